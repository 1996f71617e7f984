#pragma once

#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <string>

// A working directory of its own for each test, where the updater finds and writes
// TrolvikAutoUpdate.ini and which it takes as the default game directory.
class WorkingDirectoryTest : public testing::Test {
protected:
    [[nodiscard]] std::string IniPath() const { return directory_ / "TrolvikAutoUpdate.ini"; }
    [[nodiscard]] const testing_support::TemporaryDirectory& Directory() const {
        return directory_;
    }

private:
    testing_support::TemporaryDirectory directory_;
    testing_support::ScopedCurrentDirectory current_{directory_.Path()};
};
