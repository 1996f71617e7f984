#pragma once

#include "updater/run_log.h"

#include <functional>
#include <string>

// The frame of one update run. The steps get an empty run log to append to. Whatever way they end,
// the log replaces the file at logFilePath. An error that leaves the steps is logged as the last
// item and passed on, unless saving the log fails: the file error then leaves instead.
void RunLogged(const std::string& logFilePath, const std::function<void(TRunLog&)>& steps);
