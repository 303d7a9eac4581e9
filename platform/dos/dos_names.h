// DOS names for host entries: every entry of a host directory gets exactly
// one 8.3 name, and every such name stands for one entry. Pure logic over a
// list of host names, so the rules are testable without a file system.
//
// DOS names are code page 437 bytes. A host name is first taken in its
// code-page form (Müller.txt is M\x81ller.txt, upper-cased MÜLLER.TXT); a
// host name with a character that has no code-page form gets an alias.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pf::dos::names {

// A DOS name upper-cased: a-z and the code-page small letters that have a
// capital in the code page (ü é ä å ç æ ö ñ) to that capital.
std::string upper_name(std::string_view text);
// A valid DOS name: a base of 1 to 8 characters and, after one ".", an
// optional extension of 1 to 3, all of them characters DOS allows.
bool valid_83(std::string_view name);
// The name cut as the file specification expander cuts typed names: the
// base before the first "." to 8 characters, the up to 3 characters after
// it as the extension. The result may still be invalid (a second ".").
std::string cut_form(std::string_view name);
// The n-th alias (NAME~N.EXT) of a name in code page 437, as the naming of
// a folder hands them out to the entries of one stem.
std::string alias_of(std::string_view name, int n);

// A host name in code page 437 (see pf::host_to_cp437): `whole` when every
// character has a form, so that the name leads back to the host name.
// A name written decomposed (a letter followed by a combining mark, as some
// systems store names) is `composed` instead when every such pair is a
// letter of the code page and every other character has a form: its text
// is the composed letters' (cafe + U+0301 is CAF\x82), which leads back to
// the composed spelling rather than to the host name itself.
struct CodePageForm {
    std::string text;
    bool whole = true;
    bool composed = false;
};
CodePageForm code_page_form(std::string_view host_name);

// The names of one directory. Built in one pass over its host names (given
// in sorted order); a valid 8.3 name or a cut form is answered from that
// pass, and the aliases are handed out, all of them in one more pass, only
// when one is asked for. An entry may be pinned to a DOS name it was given
// before: it keeps that name whatever else the directory comes to hold, and
// the others are named around it. Entries of a composed form are named
// after all the others, with what they leave, so that they change no
// other entry's name.
class Folder {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit Folder(std::vector<std::string> sorted_host_names);

    const std::vector<std::string>& host_names() const { return hosts_; }
    // The entry with this host name exactly, or npos.
    std::size_t find_host(std::string_view host_name) const;
    // The entry whose DOS name this is (any case), or npos.
    std::size_t find_dos(std::string_view dos_name) const;
    // The first entry (sorted order) whose host name in code page 437 is
    // this name without regard to case, or npos.
    std::size_t find_ignoring_case(std::string_view name) const;
    std::string dos_name(std::size_t index) const;
    // Every DOS name, in the order of the host names.
    const std::vector<std::string>& all_dos_names() const;

    void pin(std::size_t index, const std::string& dos_name);

private:
    bool own_name(std::size_t index) const;
    bool cut_name(std::size_t index) const;

    std::vector<std::string> hosts_;
    std::vector<CodePageForm> forms_;
    std::vector<std::string> upper_;          // upper-cased code-page form
    std::unordered_map<std::string, std::size_t> first_upper_;   // whole names
    struct Cut {
        std::size_t index = 0;
        int count = 0;
    };
    std::unordered_map<std::string, Cut> cuts_;   // valid cut forms of entries without a name of their own
    std::unordered_map<std::string, std::size_t> first_composed_;   // composed names, upper-cased
    std::map<std::size_t, std::string> pins_;
    mutable std::vector<std::string> all_;        // filled on demand
    mutable std::unordered_map<std::string, std::size_t> by_dos_;
};

// A directory's host names as read, in any order, held in one buffer.
class NameList {
public:
    NameList() = default;
    NameList(const std::vector<std::string>& names) {   // NOLINT: a list of names is one
        for (const auto& n : names) add(n);
    }
    void add(std::string_view name) {
        starts_.push_back(bytes_.size());
        bytes_.append(name);
    }
    // Room for `names` more names of `bytes` bytes in all.
    void reserve(std::size_t names, std::size_t bytes) {
        starts_.reserve(starts_.size() + names);
        bytes_.reserve(bytes_.size() + bytes);
    }
    std::size_t size() const { return starts_.size(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : bytes_.size();
        return std::string_view(bytes_).substr(starts_[i], end - starts_[i]);
    }

private:
    std::string bytes_;
    std::vector<std::size_t> starts_;
};

// Answers from one scan of a directory's host names in any order, with no
// sorting, no index and no aliases: most lookups of a valid 8.3 name and the
// DOS name of most entries need none. Unknown where only the directory's
// full naming can tell (aliases, names beyond ASCII); indexes are into `hosts`.
struct Quick {
    enum Kind { Found, None, Unknown };
    Kind kind = Unknown;
    std::size_t index = 0;
};
// As Folder::find_dos and Folder::find_ignoring_case.
Quick quick_find_dos(const NameList& hosts, std::string_view dos_name);
Quick quick_find_ignoring_case(const NameList& hosts, std::string_view name);
// As Folder::dos_name; nullopt where it is unknown.
std::optional<std::string> quick_dos_name(const NameList& hosts, std::size_t index);

// The DOS name of each host name, in the order given (sorted by the caller):
// the upper-cased name when valid, else the cut form when valid and no
// other entry has it, else a NAME~N alias.
std::vector<std::string> assign(const std::vector<std::string>& host_names);

}  // namespace pf::dos::names
