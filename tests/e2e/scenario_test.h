#pragma once

#include "tests/e2e/scenario.h"

#include <gtest/gtest.h>

// Every end-to-end scenario runs the same way: prepare, run the installed program while meeting its
// windows, compare what is on disk. The tables of scenarios instantiate this test.
class ScenarioTest : public testing::TestWithParam<e2e::Scenario> {};
