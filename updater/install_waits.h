#pragma once

#include "platform/named_lock.h"
#include "updater/run_log.h"
#include "updater/update_front_end.h"

#include <string>
#include <vector>

// Two programs must not write to one game folder at once: not the game while it runs, not
// another update run.

// Returns once no program holds the executables (their paths), asking the user to close the
// game meanwhile. EQuitException when the user cancels: nothing has changed yet.
void WaitUntilGameIsClosed(UpdateFrontEnd& frontEnd, TRunLog& log,
                           const std::vector<std::string>& executables);

// Returns holding lock, the lock of the game folder, once no other update run holds it; while
// one does, behind a notice that lets the user cancel. EQuitException when the user cancels.
void WaitForOtherUpdates(UpdateFrontEnd& frontEnd, TRunLog& log, platform::NamedLock& lock);
