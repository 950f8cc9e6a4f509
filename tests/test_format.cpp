#include <gtest/gtest.h>

#include "core/console/format.h"

using namespace korvanth;

TEST(Format, RoundHalfEven) {
    struct Case { double in, out; } cases[] = {
        {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {0.49, 0}, {10.6, 11}, {0.5, 0},
    };
    for (auto c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}
