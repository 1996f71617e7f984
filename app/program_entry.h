#pragma once

#include "app/command_line.h"
#include "lookup/package_signature.h"

// The whole program: creates the updater, runs the chosen mode, saves the settings and reports an
// error that reached it. Never throws; the exit status is always 0. With a packageKey, only
// packages signed with it are kept and unpacked.
void RunTrolvikAutoUpdate(const CommandLineArguments& arguments,
                          PackageKey packageKey = {}) noexcept;
