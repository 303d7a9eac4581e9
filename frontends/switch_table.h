// The facts of a front-end's switch check boxes: one SwitchEntry per box,
// read by the handlers and the prompts.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fe {

enum class SwitchKind { Flag, RangeValue, FreeValue, VolumeLabel };

// Which rule beyond its kind a box follows.
enum class ExclusionGroup {
    None,
    Density,    // at most one of the density switches stands
    Pair,       // 7QFSHELL's /F and /M
};

struct SwitchEntry {
    int box = 0;                    // ControlNumber of the CheckBox on Form1
    std::string_view name = {};          // "Check4"
    std::string_view text = {};          // the flag text ("/DD ") or the value prefix ("/T=")
    int slot = 0;
    SwitchKind kind = SwitchKind::Flag;
    std::string_view prompt = {}, title = {};
    double low = 0, high = 0;       // range value bounds, inclusive
    std::string_view message = {};       // range or length refusal
    int max_length = 0;             // volume label
    std::string_view suffix = {};        // put behind a label (".00" for /V)
    int partner = 0;                // the other label box of the pair
    ExclusionGroup group = ExclusionGroup::None;
};

using SwitchTable = std::span<const SwitchEntry>;

// The entry of a box, or nullptr.
const SwitchEntry* FindSwitch(SwitchTable table, int box);

// The slots joined in their order, nothing between them.
std::string JoinSlots(const std::vector<std::string>& slots);

}  // namespace fe
