#pragma once

#include "app/command_line.h"

class TUpdater;

enum class RunMode { Unattended, Interactive };

// Unattended when (FSkipGUI is set or the switch auto is given) and the game is installed and the
// switch noauto is absent; interactive otherwise.
[[nodiscard]] RunMode ChooseRunMode(const TUpdater& updater, const CommandLineArguments& arguments);
