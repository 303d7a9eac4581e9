/*
 * Turns the option words into viewer settings. PARSESW writes the start values, splits the option
 * text into numbered slots and runs each word down a chain of rows, where the first matching row's
 * handler writes the shared ViewState. A later word therefore overrides an earlier one that set
 * the same field. Colours are the exception: they gather in the Pass and reach the ViewState only
 * after the last word, because their defaults depend on the final Mono flag.
 */
#include "TAVIINCL/switches.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "SYSLIB/syslib.h"
#include "TAVIINCL/options.h"
#include "TAVIINCL/patchfields.h"
#include "TAVIINCL/prnstr.h"
#include "TAVIINCL/texthelp.h"
#include "TAVIINCL/usage.h"
#include "TAVIINCL/viewstate.h"
#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/screen.h"
#include "platform/pc/val.h"

namespace tavi {

namespace {

constexpr std::size_t kWordSlots = 20;
constexpr std::int16_t kLastLine = 32767;

// The word loop's working state.
struct Pass {
    // Slots are used from 1 to kWordSlots; w is the current one and lives here so that a handler
    // can move the loop past words it has consumed.
    Portion words;
    std::size_t w = 0;
    std::string word;   // as typed, a leading "-" made "/"
    std::string test;   // upper-cased
    int file_specs = 0;
    std::array<std::array<double, 2>, 4> colors{};   // set, then foreground/background
};

enum class Test { Equals, Begins, BeginsWithDot, PositiveLine, Any };

// Equals compares with every text that is not null; the other tests look at the first text only.
// Row order matters: were "/P" placed before "/PORT=", the word /PORT=LPT2: would give the port
// ORT=LPT2:.
struct SwitchRow {
    Test test;
    std::array<const char*, 3> texts;
    void (*effect)(Pass&);
};

// Counts characters from 1, so the handlers pass the switch's length plus one: character 7 of
// /PORT=LPT2: starts LPT2:. The size test keeps substr from throwing on a word that is too short.
std::string from(const std::string& word, std::size_t character) {
    return character <= word.size() ? word.substr(character - 1) : "";
}

bool begins(const std::string& text, const char* head) {
    return text.rfind(head, 0) == 0;
}

std::int16_t whole(double value) {
    return static_cast<std::int16_t>(pf::round_half_even(value));
}

// The start line a "/" word gives: 0 when it comes to less than 1.
double start_line_value(const std::string& test) {
    const double line = pf::round_half_even(pf::val(from(test, 2)));
    return std::isnan(line) ? 0 : line;
}

// Accepts a word that needs no action in this chain, so that it does not fall through to the
// unexpected-parameter rows.
void nothing(Pass&) {}
void usage(Pass&) { usage_and_end(); }
// Cut from the word as typed, not from the upper-cased test text, so small letters in the printer
// string survive.
void after_full(Pass& p) { vs().AfterFull = PRNSTR(from(p.word, 9)); }
void after_partial(Pass& p) { vs().AfterPartial = PRNSTR(from(p.word, 9)); }
void colour_mode(Pass&) { vs().Mono = 0; }
void mono_mode(Pass&) { vs().Mono = -1; }
void no_date(Pass&) { vs().DateText.clear(); }
void debug_on(Pass&) { vs().DebugOn = -1; }
void dos_off(Pass&) { vs().DosAllowed = 0; }
void dos_on(Pass&) { vs().DosAllowed = -1; }
void init_narrow(Pass& p) { vs().InitNarrow = PRNSTR(from(p.word, 8)); }
void init_wide(Pass& p) { vs().InitWide = PRNSTR(from(p.word, 8)); }
void mouse_off(Pass&) { vs().MouseButtons = 0; }
void port_equals(Pass& p) { vs().PrinterPort = upper(from(p.word, 7)); }
void port_short(Pass& p) { vs().PrinterPort = upper(from(p.word, 3)); }
void title(Pass& p) { vs().Title = from(p.word, 8); }

void mouse_on(Pass&) {
    if (vs().MouseButtons != 0) return;
    pf::beep();
    pf::con::print_line("/MOUSE ignored--no mouse detected");
    pf::clk::sleep(1.0);
}

// The adapter decides the height, not the word: /EGA on a VGA adapter gives RowMode 45 and thus 50
// rows.
void more_rows(Pass&) {
    vs().RowMode = tallest_row_mode();
    pf::screen().set_rows(vs().RowMode + 5);
}

// Three characters per set: two for the foreground, one for the background.
// The numbers are whole from the start, as the colour sets keep them, so
// the defaults test and the range checks see the values that will be used
// (a foreground of .4 is 0 and leaves set 1 at 0 on 0).
void colour_set(Pass& p, std::size_t set, const std::string& digits) {
    p.colors[set][0] = pf::round_half_even(pf::val(digits.substr(0, 2)));
    p.colors[set][1] = pf::round_half_even(pf::val(digits.size() > 2 ? digits.substr(2, 1) : ""));
}

// The first set follows the "=", the other three come from the next slots, whatever those hold; a
// slot past the last counts as empty. With the switch in slot 4, slots 5 to 7 are consumed, w
// becomes 7 and the loop goes on at 8, so the digits are not taken for file names.
void colours(Pass& p) {
    colour_set(p, 0, from(p.word, 8));
    for (std::size_t set = 1; set < 4; ++set) {
        const std::size_t slot = p.w + set;
        colour_set(p, set, slot <= kWordSlots ? p.words[slot] : "");
    }
    p.w += 3;
}

// Refused below 1 (so /0 and /0.4 are unexpected, row 27); above the
// 16-bit range it is the last line.
void start_line(Pass& p) {
    vs().StartLine = static_cast<std::int16_t>(std::min<double>(start_line_value(p.test), kLastLine));
}

// Replaces any title or date setting made by an earlier word; a later /TITLE= or /DATE=NONE still
// wins.
void appended_document(Pass&) {
    vs().TextStart = -1;
    vs().Title = rtrim(patch_value(PatchTitle));
    vs().DateText = rtrim(patch_value(PatchDate));
    const std::string& date = vs().DateText;
    // A text shaped like 05/21/95 stays the date. Anything else is taken as more title text, and
    // the size test makes index 5 valid.
    if (date.size() >= 6 && date[2] == '/' && date[5] == '/') return;
    // date refers to DateText itself, so it must be appended before the clear.
    vs().Title += date;
    vs().DateText.clear();
}

void unexpected(Pass& p) {
    pf::con::print_glyphs_line("Unexpected parameter \"" + p.word + "\"");
    usage_and_end();
}

// Reached by words no earlier row took. The first is only counted here; a second one ends the
// program.
void file_spec(Pass& p) {
    if (++p.file_specs == 1) return;
    pf::con::print_glyphs_line("Unexpected parameter \"" + p.word + "\"");
    SETEXIT(255);
    usage_and_end();
}

// In order; the first row that matches decides.
const SwitchRow kSwitchChain[] = {
    {Test::Equals, {"/?", "/HELP", "HELP"}, usage},
    {Test::Begins, {"/AFTERF="}, after_full},
    {Test::Begins, {"/AFTERP="}, after_partial},
    {Test::Equals, {"/COLOR", "/-MONO"}, colour_mode},
    {Test::Begins, {"/COLOR="}, colours},
    {Test::Equals, {"/DATE=NONE"}, no_date},
    {Test::Equals, {"/DEBUG"}, debug_on},
    {Test::Equals, {"/-DOS"}, dos_off},
    {Test::Equals, {"/DOS"}, dos_on},
    {Test::Equals, {"/EGA", "/VGA"}, more_rows},
    {Test::Equals, {"/-I"}, nothing},
    {Test::Begins, {"/INITT="}, init_narrow},
    {Test::Begins, {"/INITW="}, init_wide},
    {Test::BeginsWithDot, {"/I"}, nothing},
    {Test::Equals, {"/INUL:", "/INULL"}, nothing},
    {Test::Equals, {"/MONO", "/-COLOR"}, mono_mode},
    {Test::Equals, {"/-MOUSE"}, mouse_off},
    {Test::Equals, {"/MOUSE"}, mouse_on},
    {Test::Begins, {"/PORT="}, port_equals},
    {Test::Begins, {"/PTYPE="}, nothing},
    {Test::Begins, {"/P"}, port_short},
    {Test::Equals, {"/Q"}, nothing},
    {Test::Begins, {"/TITLE="}, title},
    {Test::PositiveLine, {"/"}, start_line},
    {Test::Equals, {"."}, appended_document},
    {Test::Begins, {"@"}, nothing},
    {Test::Begins, {"/"}, unexpected},
    {Test::Any, {}, file_spec},
};

bool matches(const SwitchRow& row, const std::string& test) {
    switch (row.test) {
        case Test::Equals:
            return std::any_of(row.texts.begin(), row.texts.end(),
                               [&](const char* t) { return t != nullptr && test == t; });
        case Test::Begins:
            return begins(test, row.texts[0]);
        case Test::BeginsWithDot:
            return begins(test, row.texts[0]) && test.find('.') != std::string::npos;
        case Test::PositiveLine:
            return begins(test, row.texts[0]) && start_line_value(test) >= 1;
        case Test::Any:
            return true;
    }
    return false;
}

// True for an empty text as well, which keeps unused slots from reaching the last row and being
// counted as file names.
bool filler(const std::string& test) {
    return test.find_first_not_of('*') == std::string::npos;
}

// Leaves MouseButtons alone, since VIEWMAIN has already stored the driver's count there. The "Y"
// merely makes DateText non-empty, which selects the status format with a date.
void start_values() {
    ViewState& v = vs();
    v.DateText = "Y";
    v.DosAllowed = -1;
    v.TextStart = 0;
    v.StartLine = 1;
    v.Mono = 0;
    v.PrinterPort = "LPT1:";
    v.InitNarrow.clear();
    v.InitWide.clear();
    v.AfterPartial = "\f";
    v.AfterFull = "\f";
}

void apply_words(Pass& p) {
    for (p.w = 1; p.w <= kWordSlots; ++p.w) {
        std::string& word = p.words[p.w];
        if (vs().DebugOn != 0 && !word.empty()) pf::con::print_glyphs_line("DEBUG: Portion$()=" + word);
        // Changes the slot itself, and only its first character: -MONO becomes /MONO, while /-MONO
        // keeps its inner dash.
        if (!word.empty() && word[0] == '-') word[0] = '/';
        p.word = word;
        p.test = upper(word);
        if (filler(p.test)) continue;
        for (const SwitchRow& row : kSwitchChain) {
            if (!matches(row, p.test)) continue;
            row.effect(p);
            break;
        }
    }
}

struct Pair {
    double fg, bg;
};
constexpr Pair kColourDefaults[4] = {{15, 0}, {15, 1}, {15, 7}, {14, 3}};
constexpr Pair kMonoDefaults[4] = {{15, 0}, {0, 7}, {0, 7}, {15, 6}};

void check_colour(double value, double highest, const char* message) {
    if (value >= 0 && value <= highest) return;
    pf::con::print_line(message + pf::con::number_text(value));
    usage_and_end();
}

// A first set of 0 on 0 means no colours were chosen, and then all four sets are replaced, even if
// the others held values.
void settle_colours(Pass& p) {
    if (p.colors[0][0] == 0 && p.colors[0][1] == 0) {
        const Pair* defaults = vs().Mono != 0 ? kMonoDefaults : kColourDefaults;
        for (std::size_t set = 0; set < 4; ++set) p.colors[set] = {defaults[set].fg, defaults[set].bg};
    }
    // The range check comes before the ViewState is written: 169 gives foreground 16 and ends the
    // program with the usage text.
    for (const auto& set : p.colors) {
        check_colour(set[0], 15, "Invalid foreground color");
        check_colour(set[1], 7, "Invalid background color");
    }
    if (vs().DebugOn != 0) {
        std::string line = "DEBUG: Colors=";
        for (const auto& set : p.colors) line += pf::con::number_text(set[0]) + pf::con::number_text(set[1]);
        pf::con::print_line(line);
    }
    for (std::size_t set = 0; set < 4; ++set) {
        ColorSet& c = vs().Colors[set];
        c.Foreground = whole(p.colors[set][0]);
        c.Background = whole(p.colors[set][1]);
        PACKATTR(c.Foreground, c.Background, c.Attribute);
    }
}

// 89 characters: a tick at 5, 15, ... 85 and ".0" at 10, 20, ... 80.
std::string ruler_template() {
    std::string ruler(89, static_cast<char>(209));
    for (std::size_t at = 5; at <= 85; at += 10) ruler[at - 1] = static_cast<char>(216);
    // Each replacement swaps two characters for two, at positions 10 and 11 first, so the length
    // stays 89 and later positions do not shift.
    for (std::size_t at = 10; at <= 80; at += 10) ruler.replace(at - 1, 2, ".0");
    return ruler;
}

}  // namespace

void PARSESW() {
    start_values();
    Pass p;
    SPLITWRD(BUILDOPT(patch_stored(PatchDefaultSwitches), kInitFileName), " ", p.words);
    apply_words(p);
    settle_colours(p);
    vs().RulerOn = 0;
    vs().RulerColumn = 0;
    vs().RulerTemplate = ruler_template();
}

}  // namespace tavi
