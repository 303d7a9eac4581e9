/*
 * Checks the answer rules against the real switch table of 7QGUI rather than made-up entries, so a
 * changed bound, length or slot in that table shows up here too. The tests call ValueInRange and
 * CheckLabel directly, without opening forms.
 */
#include <gtest/gtest.h>

#include <string>

#include "7QGUI/gshell.h"
#include "answer_rules.h"

namespace {

// An unknown name records a failure and returns the first entry, because a reference has to refer
// to something. The test then goes on.
const fe::SwitchEntry& GEntry(std::string_view name) {
    for (const fe::SwitchEntry& e : GShell_Switches())
        if (e.name == name) return e;
    ADD_FAILURE() << "no switch " << name;
    return GShell_Switches()[0];
}

TEST(ValueAnswers, RangeBoundsApplyToTheNumericPrefixValue) {
    // Spaces are skipped, so "8 2" reads as 82, and "8e1" reads as 80. "abc" reads as 0, which
    // fails the 80 to 86 range but passes 0 to 359. Fractions count: 86.0001 is already above 86.
    const struct {
        const char* box;
        std::string answer;
        bool accepted;
    } cases[] = {
        {"Check4", "80", true},     {"Check4", "86", true},   {"Check4", "79", false},
        {"Check4", "87", false},    {"Check4", "82abc", true}, {"Check4", " 82", true},
        {"Check4", "8 2", true},    {"Check4", "82.5", true},  {"Check4", "8e1", true},
        {"Check4", "abc", false},   {"Check4", "   ", false},  {"Check4", "86.0001", false},
        {"Check18", "abc", true},   {"Check18", "-1", false},  {"Check18", "359", true},
        {"Check18", "360", false},  {"Check19", "90", true},   {"Check19", "91", false},
        {"Check6", "128", true},    {"Check6", "16384", true}, {"Check6", "127", false},
        {"Check6", "16385", false}, {"Check6", "300", true},   {"Check7", "512", true},
        {"Check8", "0", false},     {"Check8", "1", true},     {"Check8", "2", true},
        {"Check8", "3", false},     {"Check5", "240", true},   {"Check5", "0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fe::ValueInRange(c.answer, GEntry(c.box)), c.accepted) << c.box << " '" << c.answer << "'";
}

TEST(LabelAnswers, LengthComesBeforeTheCharacters) {
    using V = fe::LabelVerdict;
    // "TWELVE CHARS" breaks both rules and must come back as TooLong, which fixes the order of the
    // two tests.
    const struct {
        const char* box;
        std::string label;
        V verdict;
    } cases[] = {
        {"Check12", "ELEVENCHARS", V::Valid},      {"Check12", "TWELVECHARSX", V::TooLong},
        {"Check12", "MixedCase", V::Valid},        {"Check12", "MY DISK", V::ForbiddenChar},
        {"Check12", "A*B", V::ForbiddenChar},      {"Check12", "TWELVE CHARS", V::TooLong},
        {"Check13", "DISK0001", V::Valid},         {"Check13", "DISK00001", V::TooLong},
        {"Check13", "A\"B", V::ForbiddenChar},     {"Check13", "A.B", V::Valid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fe::CheckLabel(c.label, GEntry(c.box)), c.verdict) << c.box << " '" << c.label << "'";
}

TEST(LabelAnswers, EveryForbiddenCharacterIsRefused) {
    // The count notices a character lost from the constant, which the loop below could not, as it
    // walks the same constant.
    EXPECT_EQ(fe::ForbiddenLabelChars.size(), 20u);
    for (char c : fe::ForbiddenLabelChars) {
        std::string label = std::string("AB") + c + "C";
        EXPECT_EQ(fe::CheckLabel(label, GEntry("Check12")), fe::LabelVerdict::ForbiddenChar) << c;
    }
}

TEST(LabelAnswers, TheCharacterMessageHasThreeLines) {
    std::string text(fe::kLabelCharMessage);
    auto first = text.find("\r\n");
    auto second = text.find("\r\n", first + 2);
    // This covers a missing first break too: without any break, both searches return npos.
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(text.substr(0, first), "A volume label may not contain these characters:");
    std::string middle = text.substr(first + 2, second - first - 2);
    // Nineteen groups with 18 blanks between them; "&&&" is three characters long, so 21 + 18 =
    // 39.
    EXPECT_EQ(middle.size(), 39u);
    EXPECT_EQ(middle.back(), '"');
    EXPECT_EQ(text.substr(second + 2), " A volume label may also NOT contain any SPACES.");
}

TEST(SwitchTable, SevenQGuiSlotsFollowTheCommandLine) {
    // Every slot but 11 is written; only the density group shares one.
    int writers[gshell::kSlotCount] = {};
    // Counts how many rows write to each slot, so a row moved to the wrong slot changes two
    // counts.
    for (const fe::SwitchEntry& e : GShell_Switches()) ++writers[e.slot];
    for (int slot = 0; slot < gshell::kSlotCount; ++slot)
        EXPECT_EQ(writers[slot], slot == 0 ? 3 : slot == 11 ? 0 : 1) << slot;
}

}  // namespace
