#pragma once

#include "app/command_line.h"

// The whole program: creates the updater, runs the chosen mode, saves the settings and reports an
// error that reached it. Never throws; the exit status is always 0.
void RunTrolvikAutoUpdate(const CommandLineArguments& arguments) noexcept;
