#include "ui/window_centring.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace {

struct CentringCase {
    const char* name;
    int screen;
    int window;
    int origin;
};

class CentringTest : public testing::TestWithParam<CentringCase> {};

TEST_P(CentringTest, RoundsEachHalfOnItsOwnHalvesToEven) {
    EXPECT_EQ(ui::CentredOrigin(GetParam().screen, GetParam().window), GetParam().origin);
}

// 375 / 2 = 187.5 rounds up to 188, 373 / 2 = 186.5 rounds down to 186: a plain (a - b) / 2 or
// rounding halves away from zero gives a pixel more or less.
constexpr CentringCase kCentringCases[] = {
    {"EvenScreenEvenWindow", 1024, 470, 277},       {"HalfRoundsUpToEven", 768, 375, 196},
    {"HalfRoundsDownToEven", 768, 373, 198},        {"OddScreenHalfToEven", 1023, 470, 277},
    {"OddScreenAndWindowBothDown", 1021, 373, 324}, {"WindowLargerThanScreen", 600, 801, -100},
};

INSTANTIATE_TEST_SUITE_P(Sizes, CentringTest, testing::ValuesIn(kCentringCases),
                         test_support::CaseName());

} // namespace
