/*
 * Reads or overwrites a slot's value in an image held in memory. Both directions share one search,
 * which gives the offset of the first value character, and go on only when it finds exactly one
 * place. A write pads the value first, then searches, and changes the image last, so a refusal
 * leaves it untouched.
 */
#include "packaging/patching.h"

#include <vector>

#include "TAVIINCL/patchfields.h"
#include "platform/pc/cp437.h"

namespace textcomp {
namespace {

// Every place where the slot's head, a value of its width and its tail stand.
std::vector<std::size_t> field_places(const std::string& image, int slot) {
    const std::string head = tavi::patch_head(slot);
    const std::string tail = tavi::patch_tail(slot);
    const std::size_t width = static_cast<std::size_t>(tavi::patch_width(slot));
    std::vector<std::size_t> places;
    // An empty head would match at every offset.
    if (head.empty()) return places;
    for (std::size_t at = image.find(head); at != std::string::npos; at = image.find(head, at + 1)) {
        std::size_t tail_at = at + head.size() + width;
        // The bound comes first: compare() throws when its start lies past the end.
        if (tail_at + tail.size() <= image.size() && image.compare(tail_at, tail.size(), tail) == 0)
            places.push_back(at + head.size());
    }
    return places;
}

}  // namespace

std::string fill_value(int slot, const std::string& value) {
    const std::size_t width = static_cast<std::size_t>(tavi::patch_width(slot));
    if (value.size() > width) return {};
    std::string out = value;
    std::size_t room = width - value.size();
    // With 25 characters, "/DOS ." leaves 19: a blank and 18 stars. A single spare character has
    // no room for both and becomes a blank.
    if (slot == tavi::PatchDefaultSwitches && room >= 2)
        out += " " + std::string(room - 1, '*');
    else
        out += std::string(room, ' ');
    return out;
}

std::string patch_field(std::string& image, int slot, const std::string& value) {
    const std::string name = tavi::patch_head(slot) + "..." + tavi::patch_tail(slot);
    std::string stored = fill_value(slot, value);
    // A slot of width zero also gives an empty text, so emptiness alone does not mean too long.
    if (stored.empty() && tavi::patch_width(slot) > 0)
        return "The value \"" + pf::cp437_to_host(value) + "\" is longer than the " +
               std::to_string(tavi::patch_width(slot)) + " characters of field " + name + ".";
    std::vector<std::size_t> places = field_places(image, slot);
    if (places.empty()) return "The program has no patch field " + name + ".";
    if (places.size() > 1) return "The patch field " + name + " appears more than once in the program.";
    image.replace(places[0], stored.size(), stored);
    return {};
}

std::string find_field_value(const std::string& image, int slot) {
    std::vector<std::size_t> places = field_places(image, slot);
    if (places.size() != 1) return {};
    return image.substr(places[0], static_cast<std::size_t>(tavi::patch_width(slot)));
}

}  // namespace textcomp
