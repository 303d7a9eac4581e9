#include "platform/dos/dos_names.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "platform/pc/ascii.h"
#include "platform/pc/cp437.h"

namespace pf::dos::names {

namespace {

constexpr std::string_view kSpecials = "!#$%&'()-@^_`{}~";

// Code-page letters whose capital the code page also has: ü é ä å ç æ ö ñ.
constexpr std::array<std::pair<unsigned char, unsigned char>, 8> kCapitals{{
    {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F},
    {0x87, 0x80}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5},
}};

constexpr std::array<unsigned char, 256> kUpper = capitals_table(kCapitals);

// The code page's letters that are a base letter and one combining mark.
struct Decomposed {
    unsigned char byte;
    char base;
    char32_t mark;
};
constexpr char32_t kGrave = 0x300, kAcute = 0x301, kCircumflex = 0x302, kTilde = 0x303, kDiaeresis = 0x308,
                   kRing = 0x30A, kCedilla = 0x327;
constexpr Decomposed kDecomposed[] = {
    {0x80, 'C', kCedilla},    {0x81, 'u', kDiaeresis}, {0x82, 'e', kAcute},      {0x83, 'a', kCircumflex},
    {0x84, 'a', kDiaeresis},  {0x85, 'a', kGrave},     {0x86, 'a', kRing},       {0x87, 'c', kCedilla},
    {0x88, 'e', kCircumflex}, {0x89, 'e', kDiaeresis}, {0x8A, 'e', kGrave},      {0x8B, 'i', kDiaeresis},
    {0x8C, 'i', kCircumflex}, {0x8D, 'i', kGrave},     {0x8E, 'A', kDiaeresis},  {0x8F, 'A', kRing},
    {0x90, 'E', kAcute},      {0x93, 'o', kCircumflex}, {0x94, 'o', kDiaeresis}, {0x95, 'o', kGrave},
    {0x96, 'u', kCircumflex}, {0x97, 'u', kGrave},     {0x98, 'y', kDiaeresis},  {0x99, 'O', kDiaeresis},
    {0x9A, 'U', kDiaeresis},  {0xA0, 'a', kAcute},     {0xA1, 'i', kAcute},      {0xA2, 'o', kAcute},
    {0xA3, 'u', kAcute},      {0xA4, 'n', kTilde},     {0xA5, 'N', kTilde},
};

// The host name (UTF-8) with every letter and combining mark that make a
// letter of the code page written as that letter; nullopt where there is
// no such pair, or where the name is not UTF-8.
std::optional<std::string> composed(std::string_view host) {
    std::string out;
    bool any = false;
    while (!host.empty()) {
        const Utf8Char c = decode_utf8(host);
        if (c.status != Utf8Char::Status::Ok) return std::nullopt;
        std::size_t taken = c.length;
        // The marks are U+0300 to U+036F, bytes 0xCC and 0xCD first.
        const bool mark_next = host.size() > 1 && (static_cast<unsigned char>(host[1]) & 0xFE) == 0xCC;
        if (c.ch < 0x80 && mark_next) {
            const Utf8Char mark = decode_utf8(host.substr(1));
            for (const Decomposed& d : kDecomposed) {
                if (mark.status != Utf8Char::Status::Ok || d.base != static_cast<char>(c.ch) || d.mark != mark.ch)
                    continue;
                append_utf8(out, cp437_to_unicode(d.byte));
                taken += mark.length;
                any = true;
                break;
            }
        }
        if (taken == c.length) out.append(host.substr(0, taken));
        host.remove_prefix(taken);
    }
    if (!any) return std::nullopt;
    return out;
}

// Bytes above 127 are letters and signs of the code page, which DOS allows.
bool allowed(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 128) return true;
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
    for (char c : upper_name(part)) {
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

// Every alias of a stem is made from its first 6 base characters and its
// extension, so stems that agree there share one counter.
std::string counter_key(const AliasStem& stem) { return stem.base.substr(0, 6) + "." + stem.ext; }

}  // namespace

std::string alias_of(std::string_view name, int n) { return alias(alias_stem(name), n); }

std::string upper_name(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
    return out;
}

bool valid_83(std::string_view name) {
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;
    return all_allowed(base) && all_allowed(ext);
}

std::string cut_form(std::string_view name) {
    const std::string up = upper_name(name);
    const auto dot = up.find('.');
    if (dot == std::string::npos) return up.substr(0, 8);
    const std::string ext = up.substr(dot + 1, 3);
    std::string cut = up.substr(0, std::min<std::size_t>(dot, 8));
    if (!ext.empty()) cut += "." + ext;
    return cut;
}

CodePageForm code_page_form(std::string_view host_name) {
    if (auto exact = host_to_cp437_exact(host_name)) return {std::move(*exact), true, false};
    if (host_text_is_utf8())
        if (const auto letters = composed(host_name))
            if (auto form = host_to_cp437_exact(*letters)) return {std::move(*form), false, true};
    return {host_to_cp437(host_name), false, false};
}

// ---- Folder ---------------------------------------------------------------

Folder::Folder(std::vector<std::string> sorted_host_names) : hosts_(std::move(sorted_host_names)) {
    const std::size_t n = hosts_.size();
    forms_.reserve(n);
    upper_.reserve(n);
    for (const auto& h : hosts_) {
        forms_.push_back(code_page_form(h));
        upper_.push_back(upper_name(forms_.back().text));
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (forms_[i].whole) first_upper_.emplace(upper_[i], i);
        else if (forms_[i].composed) first_composed_.emplace(upper_[i], i);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!forms_[i].whole || own_name(i)) continue;
        const std::string cut = cut_form(forms_[i].text);
        if (!valid_83(cut)) continue;
        auto [it, fresh] = cuts_.try_emplace(cut, Cut{i, 0});
        ++it->second.count;
    }
}

bool Folder::own_name(std::size_t i) const {
    if (!forms_[i].whole || !valid_83(upper_[i])) return false;
    const auto it = first_upper_.find(upper_[i]);
    return it != first_upper_.end() && it->second == i;
}

bool Folder::cut_name(std::size_t i) const {
    if (!forms_[i].whole || own_name(i)) return false;
    const std::string cut = cut_form(forms_[i].text);
    const auto it = cuts_.find(cut);
    if (it == cuts_.end() || it->second.count != 1) return false;
    // A valid name of another entry wins over a cut form.
    return !first_upper_.count(cut);
}

std::size_t Folder::find_host(std::string_view host_name) const {
    const auto it = std::lower_bound(hosts_.begin(), hosts_.end(), host_name,
                                     [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
    return it != hosts_.end() && *it == host_name ? static_cast<std::size_t>(it - hosts_.begin()) : npos;
}

std::size_t Folder::find_dos(std::string_view dos_name) const {
    const std::string up = upper_name(dos_name);
    if (!valid_83(up)) return npos;
    if (!pins_.empty()) {
        all_dos_names();
        const auto it = by_dos_.find(up);
        return it == by_dos_.end() ? npos : it->second;
    }
    if (const auto own = first_upper_.find(up); own != first_upper_.end()) return own->second;
    if (const auto cut = cuts_.find(up); cut != cuts_.end() && cut->second.count == 1) return cut->second.index;
    // Every alias holds a "~"; composed forms are named only with the rest.
    if (up.find('~') == std::string::npos && first_composed_.empty()) return npos;
    all_dos_names();
    const auto it = by_dos_.find(up);
    return it == by_dos_.end() ? npos : it->second;
}

std::size_t Folder::find_ignoring_case(std::string_view name) const {
    const std::string up = upper_name(name);
    if (const auto it = first_upper_.find(up); it != first_upper_.end()) return it->second;
    const auto it = first_composed_.find(up);
    return it == first_composed_.end() ? npos : it->second;
}

std::string Folder::dos_name(std::size_t i) const {
    if (pins_.empty()) {
        if (own_name(i)) return upper_[i];
        if (cut_name(i)) return cut_form(forms_[i].text);
    }
    return all_dos_names()[i];
}

void Folder::pin(std::size_t index, const std::string& dos_name) {
    if (index >= hosts_.size()) return;
    pins_[index] = upper_name(dos_name);
    all_.clear();
    by_dos_.clear();
}

const std::vector<std::string>& Folder::all_dos_names() const {
    const std::size_t n = hosts_.size();
    if (all_.size() == n) return all_;
    std::vector<std::string> dos(n);
    std::unordered_set<std::string> taken;
    for (const auto& [i, name] : pins_)
        if (taken.insert(name).second) dos[i] = name;
    // The entries whose form leads back to them first, then the composed
    // ones with the names those leave.
    for (const bool composed_forms : {false, true}) {
        const auto named_here = [&](std::size_t i) {
            return dos[i].empty() && (composed_forms ? !forms_[i].whole && forms_[i].composed : forms_[i].whole);
        };
        // Valid names first: they are their own DOS names (the first of two
        // that differ only in case keeps it).
        for (std::size_t i = 0; i < n; ++i)
            if (named_here(i) && valid_83(upper_[i]) && taken.insert(upper_[i]).second) dos[i] = upper_[i];
        // A cut form is kept only by an entry that has it alone.
        std::unordered_map<std::string, int> cut_count;
        std::vector<std::string> cut(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (!named_here(i)) continue;
            cut[i] = cut_form(forms_[i].text);
            ++cut_count[cut[i]];
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (!dos[i].empty() || cut[i].empty()) continue;
            if (valid_83(cut[i]) && cut_count[cut[i]] == 1 && taken.insert(cut[i]).second) dos[i] = cut[i];
        }
    }
    // The rest get NAME~N in sorted order. Every number below a stem's
    // counter is taken, so each stem goes on from where it stopped.
    std::unordered_map<std::string, int> next;
    for (std::size_t i = 0; i < n; ++i) {
        if (!dos[i].empty()) continue;
        const AliasStem stem = alias_stem(forms_[i].text);
        int& k = next.try_emplace(counter_key(stem), 1).first->second;
        while (!taken.insert(alias(stem, k)).second) ++k;
        dos[i] = alias(stem, k++);
    }
    by_dos_.clear();
    for (std::size_t i = 0; i < n; ++i) by_dos_.emplace(dos[i], i);
    all_ = std::move(dos);
    return all_;
}

// ---- Quick answers ---------------------------------------------------------

namespace {

bool is_ascii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// `s` begins with `prefix`, a-z and A-Z alike.
bool starts_ignoring_case(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (pf::ascii_upper(s[i]) != pf::ascii_upper(prefix[i])) return false;
    return true;
}

// What an entry is, for the rules: its code-page form upper-cased, whole or not.
struct Entry {
    bool whole = false;
    bool composed = false;
    std::string up;      // upper-cased form
    std::string text;    // the form
};
Entry entry_of(std::string_view host) {
    CodePageForm f = code_page_form(host);
    return {f.whole, f.composed, upper_name(f.text), std::move(f.text)};
}

// The first host name (in sorted order) of a set of indexes.
std::size_t first_of(const NameList& hosts, const std::vector<std::size_t>& set) {
    std::size_t best = set.front();
    for (std::size_t i : set)
        if (hosts[i] < hosts[best]) best = i;
    return best;
}

// Every entry whose upper-cased form is `up` (an ASCII name): a candidate
// has the same bytes in any case, as a non-ASCII character never becomes ASCII.
std::vector<std::size_t> holders_of(const NameList& hosts, std::string_view up) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        if (hosts[i].size() != up.size() || !starts_ignoring_case(hosts[i], up)) continue;
        const Entry e = entry_of(hosts[i]);
        if (e.whole && e.up == up) out.push_back(i);
    }
    return out;
}

// Every entry without a valid name of its own whose cut form is `cut` (an
// ASCII name): its form begins with the cut's base. `composed`, when
// given, tells whether an entry of a composed form has that cut form too.
std::vector<std::size_t> cutters_of(const NameList& hosts, std::string_view cut, bool* composed = nullptr) {
    const std::string_view base = cut.substr(0, cut.find('.'));
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        if (!starts_ignoring_case(hosts[i], base)) continue;
        const Entry e = entry_of(hosts[i]);
        if (!e.whole && !e.composed) continue;
        if (valid_83(e.up) || cut_form(e.text) != cut) continue;
        if (e.whole) out.push_back(i);
        else if (composed) *composed = true;
    }
    return out;
}

}  // namespace

Quick quick_find_dos(const NameList& hosts, std::string_view dos_name) {
    const std::string up = upper_name(dos_name);
    if (!valid_83(up)) return {Quick::None};
    if (!is_ascii(up)) return {Quick::Unknown};
    if (const auto own = holders_of(hosts, up); !own.empty()) return {Quick::Found, first_of(hosts, own)};
    // A cut form: kept only by an entry that has it alone. No alias lacks a
    // "~"; an entry of a composed form may take a cut form the others leave.
    bool composed = false;
    if (const auto cut = cutters_of(hosts, up, &composed); cut.size() == 1) return {Quick::Found, cut.front()};
    return {up.find('~') == std::string::npos && !composed ? Quick::None : Quick::Unknown};
}

Quick quick_find_ignoring_case(const NameList& hosts, std::string_view name) {
    const std::string up = upper_name(name);
    if (!is_ascii(up)) return {Quick::Unknown};
    const auto holders = holders_of(hosts, up);
    if (holders.empty()) return {Quick::None};
    return {Quick::Found, first_of(hosts, holders)};
}

std::optional<std::string> quick_dos_name(const NameList& hosts, std::size_t index) {
    const Entry e = entry_of(hosts[index]);
    if (!e.whole || !is_ascii(e.up)) return std::nullopt;
    if (valid_83(e.up)) {
        // Its own name, unless an entry before it has the same one.
        if (first_of(hosts, holders_of(hosts, e.up)) == index) return e.up;
        return std::nullopt;
    }
    const std::string cut = cut_form(e.text);
    if (!valid_83(cut) || !holders_of(hosts, cut).empty()) return std::nullopt;
    if (cutters_of(hosts, cut).size() == 1) return cut;
    return std::nullopt;
}

std::vector<std::string> assign(const std::vector<std::string>& host_names) {
    return Folder(host_names).all_dos_names();
}

}  // namespace pf::dos::names
