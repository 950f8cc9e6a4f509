// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/console/format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace korvanth {

// Turns numbers into text and typed text into numbers by the game's rules, and rounds reals to
// whole numbers. Typed text goes through ScanNumber, whose count of consumed characters lets
// IsWholeNumberText be strict where NumberValue ignores what follows the number. Printed reals go
// through ShortReal, and templates through FormatUsing. The integer conversions and the numeric
// fields share one rounding, so they settle ties alike. Nothing is kept between calls.
double RoundHalfEven(double v) {
    // nearbyint follows the default rounding mode, which is to nearest, ties to even.
    return std::nearbyint(v);
}

// Rounds before the range test, so 32767.4 fits as 32767, while 32767.5 becomes 32768 and comes
// back empty.
std::optional<std::int16_t> ToInt16(double v) {
    double r = RoundHalfEven(v);
    // The test is negated so that NaN, which fails both comparisons, comes back empty instead of
    // reaching the cast.
    if (!(r >= -32768.0 && r <= 32767.0)) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::optional<std::int32_t> ToInt32(double v) {
    double r = RoundHalfEven(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
    return static_cast<std::int32_t>(r);
}

std::int32_t SaturatingInt32(double v) {
    // NaN has to leave here: both limit tests below are false for it, and casting it to an integer
    // is undefined.
    if (std::isnan(v)) return 0;
    double r = RoundHalfEven(v);
    if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

namespace {

// Scans a number from `text`, skipping blanks anywhere inside it as the old
// BASIC reader did. Returns the characters consumed (0 when no number starts).
std::size_t ScanNumber(std::string_view text, double& value) {
    // Gathers the number without its blanks, so strtod sees one unbroken text: "- 1 2" becomes
    // "-12".
    std::string digits;
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    skip();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) digits += text[i++];
    skip();
    bool any = false;
    while (true) {
        skip();
        if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            digits += text[i++];
            any = true;
        } else {
            break;
        }
    }
    std::size_t save = i;
    skip();
    if (i < text.size() && text[i] == '.') {
        std::string frac = ".";
        ++i;
        bool fracDigits = false;
        while (true) {
            skip();
            if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                frac += text[i++];
                fracDigits = true;
            } else {
                break;
            }
        }
        // A point needs a digit on at least one side: "5." and ".5" are numbers, a lone "." is put
        // back.
        if (any || fracDigits) {
            digits += frac;
            any = true;
        } else {
            i = save;
        }
    } else {
        i = save;
    }
    // A sign without digits ends here too. Reporting 0 consumed leaves the sign in the text, so
    // IsWholeNumberText refuses it.
    if (!any) {
        value = 0;
        return 0;
    }
    // An exponent counts only when digits follow it.
    std::size_t beforeExp = i;
    skip();
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        // A D exponent is rewritten with the e that strtod reads: "1D3" gives 1000.
        std::string exp = "e";
        ++i;
        skip();
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) exp += text[i++];
        bool expDigits = false;
        while (true) {
            skip();
            if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                exp += text[i++];
                expDigits = true;
            } else {
                break;
            }
        }
        // Without digits the scan goes back to before the letter, so "5E" is 5 with the E left
        // unread.
        if (expDigits)
            digits += exp;
        else
            i = beforeExp;
    } else {
        i = beforeExp;
    }
    value = std::strtod(digits.c_str(), nullptr);
    // A number too large for a double is held at the largest one, sign kept, so typed text never
    // yields infinity.
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
    return i;
}

}  // namespace

double NumberValue(std::string_view text) {
    double v = 0;
    ScanNumber(text, v);
    return v;
}

bool IsWholeNumberText(std::string_view text, double& value) {
    std::size_t used = ScanNumber(text, value);
    std::size_t i = used;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // For "abc" nothing was consumed and the a stops the blank skip, so it is refused; "12abc" is
    // refused for the letters left after 12.
    if (i == text.size()) return true;  // a number, or only blanks (0)
    return false;
}

std::string ShortReal(float v) {
    if (std::isnan(v)) return "NAN";
    // The sign is dropped here; NumberText puts its own in front from the original value.
    if (v < 0) v = -v;
    if (std::isinf(v)) return "INF";
    if (v == 0) return "0";
    // The fewest significant digits (at most 7) that read back as the same real.
    char buf[64];
    int prec = 1;
    for (; prec <= 7; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*e", prec - 1, static_cast<double>(v));
        if (static_cast<float>(std::strtod(buf, nullptr)) == v) break;
    }
    // Some reals need more than 7 digits to read back exactly. They settle for 7: 16777216 shows
    // as 1.677722E+07.
    if (prec > 7) {
        prec = 7;
        std::snprintf(buf, sizeof buf, "%.*e", prec - 1, static_cast<double>(v));
    }
    // buf is d.ddddde[+-]xx
    std::string s(buf);
    std::size_t e = s.find('e');
    std::string mant = s.substr(0, e);
    // The exponent comes from the rounded text, so a carry into the next power of ten is already
    // counted.
    int exp10 = std::atoi(s.c_str() + e + 1);
    std::string digits;
    for (char c : mant)
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // Plain notation covers exponents -2 to 6: 0.06 stays .06, but 0.001 becomes 1E-03 and
    // 10000000 becomes 1E+07.
    if (exp10 >= 7 || exp10 < -2) {
        std::string out(1, digits[0]);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
        return out + eb;
    }
    if (exp10 < 0) return "." + std::string(static_cast<std::size_t>(-exp10 - 1), '0') + digits;
    std::size_t intLen = static_cast<std::size_t>(exp10) + 1;
    // Pads with zeros when the digits end before the point: 2000 has the digit "2" and intLen 4.
    // For 1234.56 the next line splits "123456" after 4 digits.
    if (digits.size() <= intLen) return digits + std::string(intLen - digits.size(), '0');
    return digits.substr(0, intLen) + "." + digits.substr(intLen);
}

std::string NumberText(std::int64_t v) {
    std::string s = v < 0 ? "-" : " ";
    s += std::to_string(v < 0 ? -v : v);
    s += ' ';
    return s;
}

std::string NumberText(float v) {
    // Negative zero is not below 0, so it prints with the blank, like plain zero.
    std::string s = v < 0 ? "-" : " ";
    s += ShortReal(v);
    s += ' ';
    return s;
}

std::string FormatUsing(std::string_view format, const std::vector<UsingValue>& values) {
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        // An underscore that ends the format has nothing to escape and prints as itself.
        if (c == '_' && i + 1 < format.size()) {
            out += format[i + 1];
            i += 2;
        } else if (c == '#') {
            std::size_t width = 0;
            while (i < format.size() && format[i] == '#') {
                ++width;
                ++i;
            }
            // Literal text already copied stays in the result; only the rest of the format is
            // dropped.
            if (next >= values.size()) break;
            double v = 0;
            // A text value in a numeric field prints as 0 but is still used up, so later fields
            // keep their places.
            if (auto* d = std::get_if<double>(&values[next])) v = *d;
            ++next;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.0f", RoundHalfEven(v));
            std::string num = buf;
            // Rounding -0.4 gives negative zero, which would print as "-0".
            if (num == "-0") num = "0";
            // The width is a minimum: 7 in "###" gets two blanks before it, while 123 in "##"
            // prints in full.
            if (num.size() < width) out += std::string(width - num.size(), ' ');
            out += num;
        } else if (c == '\\' && i + 7 < format.size() && format[i + 7] == '\\' && format.substr(i + 1, 6) == "      ") {
            if (next >= values.size()) break;
            std::string text;
            if (auto* s = std::get_if<std::string>(&values[next])) text = *s;
            ++next;
            // Pads a short text with blanks and cuts a long one, so the field is 8 characters wide
            // either way.
            text.resize(8, ' ');
            out += text;
            i += 8;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because toupper is undefined for negative char values
    // other than EOF.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Each byte after the first carries six bits under the 0x80 mark. U+00E9 takes two: 0xC0 | 3 is
// 0xC3, and 0x80 | 0x29 is 0xA9.
void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only the very first character is raised, so "JOHN SMITH" becomes "John smith".
std::string NameCase(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        out[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return out;
}

}  // namespace korvanth
