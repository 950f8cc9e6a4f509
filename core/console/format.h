// SPDX-License-Identifier: GPL-3.0-or-later
// Number conventions of the game: how numbers print, how typed text becomes a
// number, how reals become whole numbers. Pure functions, no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvanth {

// Nearest whole number, ties to even (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
double RoundHalfEven(double v);

// The whole number a real is assigned to in a 16-bit or 32-bit variable;
// empty when it does not fit.
std::optional<std::int16_t> ToInt16(double v);
std::optional<std::int32_t> ToInt32(double v);
// The nearest whole number held within the 32-bit range (0 for a value that
// is not a number): for values the rules round into a 32-bit variable where
// an overflow must not wrap.
std::int32_t SaturatingInt32(double v);

// The number value of a text: blanks are skipped, then a sign, digits, a
// point and fraction and an exponent are taken as long as they form a number.
// "12abc" is 12, "abc" and "" are 0.
double NumberValue(std::string_view text);

// True when the whole text (blanks around it allowed) is one number; an empty
// text counts as 0. This is what a numeric answer must be.
bool IsWholeNumberText(std::string_view text, double& value);

// The short decimal form of a 32-bit real, at most 7 significant digits and
// without a sign: 2000, 1234.56, .06, 1E-03. Infinity and not-a-number show
// as INF and NAN; the save never holds them.
std::string ShortReal(float v);

// The standard number format: a blank or a minus sign, the digits, a blank.
std::string NumberText(std::int64_t v);
std::string NumberText(float v);

// One value for a formatted print.
using UsingValue = std::variant<double, std::string>;

// Formatted printing: a run of '#' is a numeric field (rounded, right-aligned),
// '_' makes the next character literal, a backslash, six blanks and a backslash
// is an 8-place text field. Output stops at the first field with no value left.
std::string FormatUsing(std::string_view format, const std::vector<UsingValue>& values);

// Appends a code point as UTF-8 (one to four bytes).
void AppendUtf8(char32_t cp, std::string& out);

// Text in capitals / as a name (first letter capital, the rest small).
std::string Upper(std::string_view s);
std::string Lower(std::string_view s);
std::string NameCase(std::string_view s);

}  // namespace korvanth
