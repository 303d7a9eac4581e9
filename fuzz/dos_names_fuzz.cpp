// Arbitrary host names (the input split at NUL and "/" bytes, as a folder
// can hold them) through the DOS name mapper, with and without a UTF-8
// host. Every name given is a valid DOS name, unique in its folder, and
// leads back to its host entry, asked in any case, asked first or after
// all the others; a name that leads back to the host without an alias is
// the host name in the code page.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos_names.h"
#include "platform/pc/cp437.h"

namespace {

void require(bool ok) {
    if (!ok) __builtin_trap();
}

std::vector<std::string> host_names(const std::uint8_t* data, std::size_t size) {
    std::set<std::string> names;
    std::string name;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0 || data[i] == '/') {
            if (!name.empty() && name != "." && name != "..") names.insert(name);
            name.clear();
            continue;
        }
        name += static_cast<char>(data[i]);
    }
    return {names.begin(), names.end()};   // sorted, as a folder is read
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    pf::set_host_text_utf8(data[0] & 1);
    const auto hosts = host_names(data + 1, size - 1);
    using pf::dos::names::Folder;
    const Folder all(hosts);
    const auto dos = all.all_dos_names();
    require(dos.size() == hosts.size());
    std::set<std::string> seen;
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        require(pf::dos::names::valid_83(dos[i]));
        require(pf::dos::names::upper_name(dos[i]) == dos[i]);
        require(seen.insert(dos[i]).second);
        require(all.find_dos(dos[i]) == i);
        require(all.find_dos(lower(dos[i])) == i);
        require(all.find_host(hosts[i]) == i);
        // A folder asked for one name alone answers as the whole pass does.
        const Folder one(hosts);
        require(one.dos_name(i) == dos[i]);
        require(Folder(hosts).find_dos(dos[i]) == i);
        if (dos[i].find('~') == std::string::npos) {
            const auto form = pf::dos::names::code_page_form(hosts[i]);
            require(form.whole || form.composed);
            require(dos[i] == pf::dos::names::upper_name(form.text) || dos[i] == pf::dos::names::cut_form(form.text));
        }
    }
    // Answers from one scan of the names in another order agree with the
    // whole naming wherever they give one, for every DOS name and for every
    // name a user might type (a host name, its cut form).
    const std::vector<std::string> reversed(hosts.rbegin(), hosts.rend());
    const pf::dos::names::NameList shuffled(reversed);
    auto host_at = [&](std::size_t j) { return std::string(shuffled[j]); };
    for (std::size_t j = 0; j < shuffled.size(); ++j) {
        const std::size_t i = hosts.size() - 1 - j;
        if (const auto quick = pf::dos::names::quick_dos_name(shuffled, j)) require(*quick == dos[i]);
        const auto q = pf::dos::names::quick_find_dos(shuffled, dos[i]);
        require(q.kind != pf::dos::names::Quick::None);
        if (q.kind == pf::dos::names::Quick::Found) require(host_at(q.index) == hosts[i]);
        for (const std::string& typed : {hosts[i], pf::dos::names::cut_form(hosts[i])}) {
            const std::size_t want = all.find_dos(typed);
            const auto got = pf::dos::names::quick_find_dos(shuffled, typed);
            if (got.kind == pf::dos::names::Quick::Found) require(want != Folder::npos && host_at(got.index) == hosts[want]);
            if (got.kind == pf::dos::names::Quick::None) require(want == Folder::npos);
            const std::size_t want_case = all.find_ignoring_case(typed);
            const auto got_case = pf::dos::names::quick_find_ignoring_case(shuffled, typed);
            if (got_case.kind == pf::dos::names::Quick::Found)
                require(want_case != Folder::npos && host_at(got_case.index) == hosts[want_case]);
            if (got_case.kind == pf::dos::names::Quick::None) require(want_case == Folder::npos);
        }
    }
    // The first entry of a pinned folder keeps the name it is pinned to,
    // and the folder still names each entry once.
    if (!hosts.empty()) {
        Folder pinned(hosts);
        pinned.pin(0, "PIN~1");
        const auto after = pinned.all_dos_names();
        require(after[0] == "PIN~1");
        std::set<std::string> once(after.begin(), after.end());
        require(once.size() == after.size());
        for (std::size_t i = 0; i < hosts.size(); ++i) require(pinned.find_dos(after[i]) == i);
    }
    return 0;
}
