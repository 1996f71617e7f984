/*
 * Checks HasSwitch against a table of argument lists, asking each list for both "auto" and
 * "noauto". The rows expect the whole word after one dash or slash, in upper or lower case.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

struct SwitchCase {
    CommandLineArguments arguments;
    bool autoSwitch;
    bool noautoSwitch;
};

// GoogleTest finds this by argument-dependent lookup when it describes a case. The brackets make
// an empty argument or a trailing space, as in "/auto ", visible.
void PrintTo(const SwitchCase& switchCase, std::ostream* out) {
    *out << "arguments:";
    for (const std::string& argument : switchCase.arguments) {
        *out << " [" << argument << "]";
    }
}

class SwitchTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTest, FindsASwitchOnlyAfterASingleDashOrSlash) {
    EXPECT_EQ(HasSwitch(GetParam().arguments, "auto"), GetParam().autoSwitch);
    EXPECT_EQ(HasSwitch(GetParam().arguments, "noauto"), GetParam().noautoSwitch);
}

// In the last row both switches are found, since neither hides the other and unrelated arguments
// are passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchTest,
    testing::Values(SwitchCase{{}, false, false}, SwitchCase{{"/auto"}, true, false},
                    SwitchCase{{"-auto"}, true, false}, SwitchCase{{"/AUTO"}, true, false},
                    SwitchCase{{"-Auto"}, true, false}, SwitchCase{{"auto"}, false, false},
                    SwitchCase{{"--auto"}, false, false}, SwitchCase{{"/autorun"}, false, false},
                    SwitchCase{{"/auto "}, false, false}, SwitchCase{{"/"}, false, false},
                    SwitchCase{{"-"}, false, false}, SwitchCase{{""}, false, false},
                    SwitchCase{{"/NoAuto"}, false, true}, SwitchCase{{"-noauto"}, false, true},
                    SwitchCase{{"noauto", "/no", "x/auto"}, false, false},
                    SwitchCase{{"--verbose", "/noauto", "C:\\Games", "-AUTO"}, true, true}));

} // namespace
