#pragma once

#include "app/command_line.h"
#include "lookup/package_signature.h"
#include "lookup/server_addresses.h"

// The whole program: creates the updater, runs the chosen mode, saves the settings and reports an
// error that reached it. Never throws; the exit status is always 0. With a packageKey, only
// packages signed with it are kept and unpacked. The runs ask the servers given; the program gives
// the compiled-in ones.
void RunTrolvikAutoUpdate(const CommandLineArguments& arguments, PackageKey packageKey = {},
                          const ServerAddresses& servers = ServerAddresses::CompiledIn()) noexcept;
