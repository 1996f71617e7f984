#pragma once

#include "app/command_line.h"

// The whole program: creates Updater, runs the chosen mode, releases Updater (which saves the
// settings) and reports an error that reached it. Never throws; the exit status is always 0.
void RunTrolvikAutoUpdate(const CommandLineArguments& arguments) noexcept;
