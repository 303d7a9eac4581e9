// The console's number form and its formatted print templates.
#include <charconv>
#include <cmath>
#include <cstddef>

#include "platform/pc/console.h"
#include "platform/pc/val.h"

namespace pf::con {

namespace {

// Integers below this print as plain digits; beyond it a double no longer
// holds every integer, and the shortest digits with an exponent serve.
constexpr double kPlainLimit = 1e16;

std::string shortest_digits(double value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, res.ptr);
    for (char& c : s) {
        if (c == 'e') c = 'E';
    }
    // The console writes no zero before the decimal point: .5, -.25
    const std::size_t zero = (!s.empty() && s[0] == '-') ? 1 : 0;
    if (s.size() > zero + 1 && s[zero] == '0' && s[zero + 1] == '.') s.erase(zero, 1);
    return s;
}

// The digits and the sign, without the surrounding blanks.
std::string signed_digits(double value) {
    if (whole_part(value) == value && std::fabs(value) < kPlainLimit) {
        return std::to_string(static_cast<long long>(value));
    }
    return shortest_digits(value);
}

// A number for a "#" field: whole, rounded half away from zero.
std::string whole_digits(double value) {
    double r = round_half_away(value);
    if (r == 0) r = 0;   // no "-0"
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 0);
    return std::string(buf, res.ptr);
}

enum class FieldKind { None, Text, Number };

struct Field {
    FieldKind kind = FieldKind::None;
    std::size_t width = 1;
};

// The field that starts at template position i, if any.
Field field_at(std::string_view tmpl, std::size_t i) {
    if (tmpl[i] == '#') {
        std::size_t j = i;
        while (j < tmpl.size() && tmpl[j] == '#') ++j;
        return {FieldKind::Number, j - i};
    }
    if (tmpl[i] == '\\') {
        std::size_t j = i + 1;
        while (j < tmpl.size() && tmpl[j] == ' ') ++j;
        if (j < tmpl.size() && tmpl[j] == '\\') return {FieldKind::Text, j - i + 1};
    }
    return {};
}

std::string text_field(const Value& v, std::size_t width) {
    std::string s = v.is_text ? v.text : signed_digits(v.number);
    s.resize(width, ' ');
    return s;
}

std::string number_field(const Value& v, std::size_t width) {
    const std::string s = v.is_text ? v.text : whole_digits(v.number);
    if (s.size() > width) return "%" + s;
    return std::string(width - s.size(), ' ') + s;
}

std::string render(const Field& f, const Value& v) {
    return f.kind == FieldKind::Text ? text_field(v, f.width) : number_field(v, f.width);
}

}  // namespace

std::string number_text(double value) {
    const std::string digits = signed_digits(value);
    const bool has_sign = !digits.empty() && digits[0] == '-';
    return (has_sign ? "" : " ") + digits + " ";
}

// Literal characters go out as they stand; output stops at the first field
// for which no value is left. A template with no field at all is printed
// once, however many values are given.
std::string format_using(std::string_view tmpl, const std::vector<Value>& values) {
    std::string out;
    std::size_t next = 0;
    for (;;) {
        bool used = false;
        std::size_t i = 0;
        while (i < tmpl.size()) {
            const Field f = field_at(tmpl, i);
            if (f.kind == FieldKind::None) {
                out.push_back(tmpl[i++]);
                continue;
            }
            if (next == values.size()) return out;
            out += render(f, values[next++]);
            used = true;
            i += f.width;
        }
        if (!used || next == values.size()) return out;
    }
}

}  // namespace pf::con
