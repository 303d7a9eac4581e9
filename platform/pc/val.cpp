#include "platform/pc/val.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "platform/pc/ascii.h"

namespace pf {

namespace {

bool is_skipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int digit_value(char c, int base) {
    c = ascii_upper(c);
    int d = -1;
    if (is_digit(c)) d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d < base ? d : -1;
}

// Digits after "&H", "&O" or "&" in their base, up to the first that is not one.
double radix_value(std::string_view text, std::size_t pos, int base) {
    double value = 0;
    for (; pos < text.size(); ++pos) {
        int d = digit_value(text[pos], base);
        if (d < 0) break;
        value = value * base + d;
    }
    return value;
}

double ampersand_value(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    char c = ascii_upper(text[pos]);
    if (c == 'H') return radix_value(text, pos + 1, 16);
    if (c == 'O') return radix_value(text, pos + 1, 8);
    return radix_value(text, pos, 8);
}

// Reads the next character that is not skipped, or 0 at the end.
struct Reader {
    std::string_view text;
    std::size_t pos = 0;
    char peek() {
        while (pos < text.size() && is_skipped(text[pos])) ++pos;
        return pos < text.size() ? ascii_upper(text[pos]) : '\0';
    }
    void take() { ++pos; }
};

// A "+" or "-" at the reader is taken; a minus goes into `out`.
void take_sign(Reader& in, std::string& out) {
    const char c = in.peek();
    if (c != '+' && c != '-') return;
    if (c == '-') out += '-';
    in.take();
}

// The digits at the reader go into `out`; true when there was one.
bool take_digits(Reader& in, std::string& out) {
    bool any = false;
    while (is_digit(in.peek())) {
        out += in.peek();
        in.take();
        any = true;
    }
    return any;
}

// Collects the decimal number's characters, blanks left out, into plain
// "[-]digits[.digits][e[-]digits]" form.
std::string decimal_chars(Reader& in) {
    std::string out;
    take_sign(in, out);
    bool any_digit = take_digits(in, out);
    if (in.peek() == '.') {
        in.take();
        std::string fraction;
        if (take_digits(in, fraction)) {
            out += '.';
            out += fraction;
            any_digit = true;
        }
    }
    if (!any_digit) return {};
    const char c = in.peek();
    if (c != 'E' && c != 'D') return out;
    in.take();
    std::string exponent = "e";
    take_sign(in, exponent);
    if (take_digits(in, exponent)) out += exponent;
    return out;
}

// The "C" locale's conversion (correctly rounded, a "." always the point),
// whatever locale the program is in.
double parse_decimal(const std::string& chars) {
    static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    errno = 0;
    const double value = ::strtod_l(chars.c_str(), nullptr, c_locale);
    if (errno != ERANGE) return value;
    // Too large or too small for a double, as the conversion found (an
    // exponent's sign alone does not tell): infinity or zero, with the sign.
    const bool negative = chars[0] == '-';
    const double magnitude = std::fabs(value) >= 1 ? HUGE_VAL : 0.0;
    return negative ? -magnitude : magnitude;
}

}  // namespace

double val(std::string_view text) {
    Reader in{text};
    if (in.peek() == '&') return ampersand_value(text, in.pos + 1);
    std::string chars = decimal_chars(in);
    if (chars.empty()) return 0;
    return parse_decimal(chars);
}

namespace {
// From 2^52 on, every double is a whole number.
constexpr double kAllWhole = 4503599627370496.0;
bool below_all_whole(double value);
}  // namespace

namespace {
bool below_all_whole(double value) { return value > -kAllWhole && value < kAllWhole; }
}  // namespace

double whole_part(double value) {
    if (!below_all_whole(value)) return value;   // whole already, or not a number
    const double whole = static_cast<double>(static_cast<long long>(value));
    if (whole == 0) return value < 0 ? -0.0 : value * 0;   // a zero keeps the sign it had
    return whole;
}

double round_half_away(double value) {
    const double whole = whole_part(value);
    // Below 2^52 the fraction is exact.
    const double fraction = value - whole;
    if (fraction >= 0.5) return whole + 1;
    if (fraction <= -0.5) return whole - 1;
    return whole;
}

double round_half_even(double value) {
    if (!below_all_whole(value)) return value;
    double floor_value = whole_part(value);
    if (floor_value > value) floor_value -= 1;
    double fraction = value - floor_value;
    if (fraction < 0.5) return floor_value;
    if (fraction > 0.5) return floor_value + 1;
    return static_cast<long long>(floor_value) % 2 == 0 ? floor_value : floor_value + 1;
}

}  // namespace pf
