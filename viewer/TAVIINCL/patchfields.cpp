#include "TAVIINCL/patchfields.h"

#include <cstddef>

// The stored texts. Volatile and marked used, so that the compiler neither
// folds their values into the code nor drops them: the packaging step
// rewrites these bytes in the built file, and every read must see them.
extern const volatile char tavi_patch_program[];
extern const volatile char tavi_patch_title[];
extern const volatile char tavi_patch_date[];
extern const volatile char tavi_patch_switches[];

__attribute__((used)) const volatile char tavi_patch_program[] = "<0>=<<TAVI    >>";
__attribute__((used)) const volatile char tavi_patch_title[] =
    "<1>=<<                              >>";
__attribute__((used)) const volatile char tavi_patch_date[] = "<2>=<<              >>";
__attribute__((used)) const volatile char tavi_patch_switches[] =
    ">>>>/-MONO /PLPT1: **********<<<<";

namespace tavi {
namespace {

struct SlotLayout {
    const volatile char* stored;
    char digit;  // 0 for the default switches, which have no number
    int width;
};

const SlotLayout kSlots[kPatchSlotCount] = {
    {tavi_patch_program, '0', 8},
    {tavi_patch_title, '1', 30},
    {tavi_patch_date, '2', 14},
    {tavi_patch_switches, 0, 25},
};

bool known(int slot) { return slot >= 0 && slot < kPatchSlotCount; }

std::string read_volatile(const volatile char* p, std::size_t from, std::size_t count) {
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.push_back(p[from + i]);
    return out;
}

}  // namespace

std::string patch_head(int slot) {
    if (!known(slot)) return {};
    if (kSlots[slot].digit == 0) return std::string(4, '>');
    std::string head(1, '<');
    head += kSlots[slot].digit;
    head += '>';
    head += '=';
    head += std::string(2, '<');
    return head;
}

std::string patch_tail(int slot) {
    if (!known(slot)) return {};
    return std::string(kSlots[slot].digit == 0 ? 4 : 2, kSlots[slot].digit == 0 ? '<' : '>');
}

int patch_width(int slot) { return known(slot) ? kSlots[slot].width : 0; }

std::string patch_value(int slot) {
    if (!known(slot)) return {};
    return read_volatile(kSlots[slot].stored, patch_head(slot).size(),
                         static_cast<std::size_t>(kSlots[slot].width));
}

std::string patch_stored(int slot) {
    if (!known(slot)) return {};
    std::size_t size = patch_head(slot).size() + static_cast<std::size_t>(kSlots[slot].width) +
                       patch_tail(slot).size();
    return read_volatile(kSlots[slot].stored, 0, size);
}

}  // namespace tavi
