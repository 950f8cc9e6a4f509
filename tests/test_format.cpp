// SPDX-License-Identifier: GPL-3.0-or-later
// Number conventions: rounding, text to number, the standard number format,
// the short form of reals and formatted printing.
#include <gtest/gtest.h>

#include <cmath>

#include "core/console/format.h"

using namespace korvanth;

// A tie goes to the even neighbour, so 1.5 and 2.5 both give 2 while 3.5 gives 4. The result for
// -0.5 may be negative zero, which compares equal to 0.
TEST(Format, RoundHalfEven) {
    struct Case {
        double in, out;
    } cases[] = {
        {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {0.49, 0}, {10.6, 11}, {0.5, 0},
    };
    for (auto c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

// The range is judged after rounding: 32767.4 becomes 32767 and fits, while 32767.5 is a tie that
// goes to 32768 and is refused.
TEST(Format, SixteenBitAssignmentRefusesWhatDoesNotFit) {
    EXPECT_EQ(ToInt16(32767.4).value(), 32767);
    EXPECT_EQ(ToInt16(-32768).value(), -32768);
    EXPECT_FALSE(ToInt16(32767.5).has_value());
    EXPECT_FALSE(ToInt16(1e30).has_value());
    EXPECT_FALSE(ToInt16(-40000).has_value());
}

// Out-of-range input is pinned to the nearer limit, and NAN, which has no nearer limit, gives 0.
// The minimum is spelled -2147483647 - 1 because 2147483648 does not fit a 32-bit int.
TEST(Format, SaturatingAssignmentNeverWraps) {
    struct Case {
        double in;
        std::int32_t out;
    } cases[] = {
        {2.5, 2},
        {-1.5, -2},
        {2147483646.6, 2147483647},
        {2147483648.0, 2147483647},
        {1e39, 2147483647},
        {INFINITY, 2147483647},
        {-2147483648.4, -2147483647 - 1},
        {-1e300, -2147483647 - 1},
        {-INFINITY, -2147483647 - 1},
        {NAN, 0},
    };
    for (auto c : cases) EXPECT_EQ(SaturatingInt32(c.in), c.out) << c.in;
}

// Blanks are skipped even between digits, so "1 2" is 12. An exponent mark without digits is
// dropped ("2e" is 2), and overflow gives the largest finite double, not infinity.
TEST(Format, NumberValueTakesTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"12abc", 12}, {"abc", 0},  {"", 0},        {"1.5", 1.5},
        {"  7", 7},    {"-3x", -3}, {".06", 0.06},  {"1E-03", 0.001},
        {"2e", 2},     {"4abc", 4}, {"+5", 5},      {"-", 0},
        {".", 0},      {"1 2", 12}, {"10.6", 10.6}, {"1e400", 1.7976931348623157e308},
    };
    for (auto c : cases) EXPECT_DOUBLE_EQ(NumberValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(Format, WholeNumberAnswers) {
    // Starting from -1 shows that the empty answer really stores 0.
    double v = -1;
    EXPECT_TRUE(IsWholeNumberText("", v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(IsWholeNumberText(" -10 ", v));
    EXPECT_EQ(v, -10);
    // "Whole" is about the text, which must be a number to its end; a fraction is accepted.
    EXPECT_TRUE(IsWholeNumberText("2.5", v));
    EXPECT_FALSE(IsWholeNumberText("12abc", v));
    EXPECT_FALSE(IsWholeNumberText("abc", v));
}

// A blank holds the sign's place for zero and positive numbers, and one blank always follows.
TEST(Format, StandardNumberFormat) {
    EXPECT_EQ(NumberText(std::int64_t{0}), " 0 ");
    EXPECT_EQ(NumberText(std::int64_t{3}), " 3 ");
    EXPECT_EQ(NumberText(std::int64_t{-1}), "-1 ");
    EXPECT_EQ(NumberText(std::int64_t{199999}), " 199999 ");
    EXPECT_EQ(NumberText(2000.0f), " 2000 ");
    EXPECT_EQ(NumberText(-19999.0f), "-19999 ");
}

// Seven significant digits are kept: 12345678 needs eight, so it turns to exponent form.
TEST(Format, ShortRealReadsBackToTheSameReal) {
    struct Case {
        float v;
        const char* text;
    } cases[] = {
        {2000.0f, "2000"}, {1234.56f, "1234.56"},         {0.06f, ".06"}, {100000.0f, "100000"},
        {0.001f, "1E-03"}, {12345678.0f, "1.234568E+07"}, {0.5f, ".5"},   {99999.94f, "99999.94"},
    };
    for (auto c : cases) EXPECT_EQ(ShortReal(c.v), c.text) << c.v;
    EXPECT_EQ(NumberText(-INFINITY), "-INF ");
    EXPECT_EQ(NumberText(NAN), " NAN ");
    // Every value the clock can reach survives the trip through text to 7
    // significant digits.
    for (float t = -20000.0f; t < 100000.0f; t += 7.77f) {
        std::string s = NumberText(t);
        float back = static_cast<float>(NumberValue(s));
        // The place value of the seventh digit: for 1234.5 the floored logarithm is 3, giving
        // 0.001. Rounding may cost half of that, plus one float step for the conversion back.
        double digitStep = std::pow(10.0, std::floor(std::log10(std::fabs(t) + 1e-30)) - 6);
        double ulp = std::nextafter(std::fabs(t), INFINITY) - std::fabs(t);
        EXPECT_LE(std::fabs(back - t), 0.5 * digitStep + ulp) << s;
    }
}

TEST(Format, FormattedPrinting) {
    // The underscore makes the following point a literal, so it does not join the fields into one
    // decimal field.
    EXPECT_EQ(FormatUsing("DAY ##_.##_.##", {7.0, 28.0, 2.0}), "DAY  7.28. 2");
    EXPECT_EQ(FormatUsing("DAY ##_.##_.###", {0.0, 0.0, 190.0}), "DAY  0. 0.190");
    // A backslash field is as wide as its blanks plus both backslashes, here 6 + 2 = 8; shorter
    // text is padded, longer text cut.
    EXPECT_EQ(FormatUsing("###) \\      \\ ", {5.0, std::string("Sh'vel")}), "  5) Sh'vel   ");
    EXPECT_EQ(FormatUsing("\\      \\|", {std::string("Abcdefghijk")}), "Abcdefgh|");
    EXPECT_EQ(FormatUsing("##", {2.5}), " 2");
    EXPECT_EQ(FormatUsing("##", {3.5}), " 4");
    // Output stops at the first field that has no value left.
    EXPECT_EQ(FormatUsing("A## B##", {1.0}), "A 1 B");
}

// Only the first letter is raised, so the one after an apostrophe is lowered too.
TEST(Format, NameCase) {
    EXPECT_EQ(NameCase("j'XEN"), "J'xen");
    EXPECT_EQ(NameCase("quilth"), "Quilth");
    EXPECT_EQ(Upper("vael_b"), "VAEL_B");
}

// The four code points take 1, 2, 3 and 4 bytes, and each call appends to the same string.
TEST(Format, Utf8OfEveryLength) {
    std::string out;
    for (char32_t cp : {U'A', U'\u00e9', U'\u2588', U'\U0001F409'}) AppendUtf8(cp, out);
    EXPECT_EQ(out, "A\xc3\xa9\xe2\x96\x88\xf0\x9f\x90\x89");
}
