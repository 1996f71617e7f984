#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// Names each instance of a parameterised test by the `name` member of its case.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& test) const {
        return test.param.name;
    }
};

} // namespace testing_support
