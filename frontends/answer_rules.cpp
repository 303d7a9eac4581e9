/*
 * Decides whether a typed value or volume label is acceptable, without showing anything itself.
 */
#include "answer_rules.h"

#include "platform/pc/val.h"

namespace fe {

const std::string_view kLabelCharMessage =
    "A volume label may not contain these characters:\r\n"
    "* ? / \\ | , ; : + = [ ] ( ) &&& ^ < > \"\r\n"
    " A volume label may also NOT contain any SPACES.";

bool ValueInRange(std::string_view answer, const SwitchEntry& e) {
    // Text after the number is ignored: "82abc" counts as 82, and "abc" as 0, which passes only
    // where low is 0.
    double value = pf::val(answer);
    return value >= e.low && value <= e.high;
}

LabelVerdict CheckLabel(std::string_view label, const SwitchEntry& e) {
    // With a limit of 11, "TWELVE CHARS" is TooLong despite its blank.
    if (label.size() > static_cast<std::size_t>(e.max_length)) return LabelVerdict::TooLong;
    if (label.find_first_of(ForbiddenLabelChars) != std::string_view::npos)
        return LabelVerdict::ForbiddenChar;
    return LabelVerdict::Valid;
}

}  // namespace fe
