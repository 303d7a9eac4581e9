// DOS names for host entries: every entry of a host directory gets exactly
// one 8.3 name, and every such name stands for one entry. Pure logic over a
// list of host names, so the rules are testable without a file system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pf::dos::names {

// A valid DOS name: a base of 1 to 8 characters and, after one ".", an
// optional extension of 1 to 3, all of them characters DOS allows.
bool valid_83(std::string_view name);
// The name cut as the file specification expander cuts typed names: the
// base before the first "." to 8 characters, the up to 3 characters after
// it as the extension. The result may still be invalid (a second ".").
std::string cut_form(std::string_view name);
// The DOS name of each host name, in the order given (sorted by the caller):
// the upper-cased name when valid, else the cut form when valid and no
// other entry has it, else a NAME~N alias.
std::vector<std::string> assign(const std::vector<std::string>& host_names);

}  // namespace pf::dos::names
