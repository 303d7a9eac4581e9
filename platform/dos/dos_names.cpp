#include "platform/dos/dos_names.h"

#include <map>
#include <set>

#include "platform/pc/ascii.h"

namespace pf::dos::names {

namespace {

constexpr std::string_view kSpecials = "!#$%&'()-@^_`{}~";

bool allowed(char c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    return kSpecials.find(c) != std::string_view::npos;
}

bool all_allowed(std::string_view part) {
    for (char c : part)
        if (!allowed(c)) return false;
    return true;
}

// Alias characters: blanks and dots go, anything else DOS refuses becomes "_".
std::string alias_part(std::string_view part) {
    std::string out;
    for (char c : ascii_upper(part)) {
        if (c == ' ' || c == '.') continue;
        out += allowed(c) ? c : '_';
    }
    return out;
}

// NAME~N.EXT from the part before the last "." and the part after it.
struct AliasStem {
    std::string base;
    std::string ext;
};

AliasStem alias_stem(std::string_view name) {
    while (!name.empty() && name.front() == '.') name.remove_prefix(1);
    const auto dot = name.rfind('.');
    AliasStem stem;
    stem.base = alias_part(name.substr(0, dot));
    if (dot != std::string_view::npos) stem.ext = alias_part(name.substr(dot + 1)).substr(0, 3);
    if (stem.base.empty()) stem.base = "_";
    return stem;
}

std::string alias(const AliasStem& stem, int n) {
    const std::string tail = "~" + std::to_string(n);
    const std::size_t keep = std::min<std::size_t>(6, 8 - tail.size());
    std::string name = stem.base.substr(0, keep) + tail;
    if (!stem.ext.empty()) name += "." + stem.ext;
    return name;
}

}  // namespace

bool valid_83(std::string_view name) {
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;
    return all_allowed(base) && all_allowed(ext);
}

std::string cut_form(std::string_view name) {
    const std::string up = ascii_upper(name);
    const auto dot = up.find('.');
    if (dot == std::string::npos) return up.substr(0, 8);
    const std::string ext = up.substr(dot + 1, 3);
    std::string cut = up.substr(0, std::min<std::size_t>(dot, 8));
    if (!ext.empty()) cut += "." + ext;
    return cut;
}

std::vector<std::string> assign(const std::vector<std::string>& host_names) {
    const std::size_t n = host_names.size();
    std::vector<std::string> dos(n);
    std::set<std::string> taken;
    // Valid names first: they are their own DOS names (the first of two that
    // differ only in case keeps it).
    for (std::size_t i = 0; i < n; ++i) {
        const std::string up = ascii_upper(host_names[i]);
        if (valid_83(up) && taken.insert(up).second) dos[i] = up;
    }
    // A cut form is kept only by an entry that has it alone.
    std::map<std::string, int> cut_count;
    for (std::size_t i = 0; i < n; ++i)
        if (dos[i].empty()) ++cut_count[cut_form(host_names[i])];
    for (std::size_t i = 0; i < n; ++i) {
        if (!dos[i].empty()) continue;
        const std::string cut = cut_form(host_names[i]);
        if (valid_83(cut) && cut_count[cut] == 1 && taken.insert(cut).second) dos[i] = cut;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!dos[i].empty()) continue;
        const AliasStem stem = alias_stem(host_names[i]);
        int k = 1;
        while (!taken.insert(alias(stem, k)).second) ++k;
        dos[i] = alias(stem, k);
    }
    return dos;
}

}  // namespace pf::dos::names
