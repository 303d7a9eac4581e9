#include "platform/host/term_keys.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/pc/keyboard.h"
#include "tests/hexdump.h"

namespace {

using pf::Event;
using pf::kb::ext;

// Decode a complete burst of input as it arrives and after the Esc delay.
std::vector<Event> decode(const std::string& bytes) {
    pf::term::KeyDecoder d;
    std::deque<Event> out;
    d.feed(bytes, out);
    d.flush(out);
    EXPECT_FALSE(d.pending());
    return {out.begin(), out.end()};
}

struct KeyCase {
    const char* name;
    std::string xterm;   // what xterm and VTE send
    std::string tmux;    // what tmux sends to the program
    std::string expected;
};

// Every key of the viewer's key loop and field editor, and the Alt digits of the access keys.
const std::vector<KeyCase> kKeys = {
    {"Up", "\x1b[A", "\x1bOA", ext(72)},
    {"Down", "\x1b[B", "\x1bOB", ext(80)},
    {"Right", "\x1b[C", "\x1bOC", ext(77)},
    {"Left", "\x1b[D", "\x1bOD", ext(75)},
    {"Home", "\x1b[H", "\x1b[1~", ext(71)},
    {"End", "\x1b[F", "\x1b[4~", ext(79)},
    {"PgUp", "\x1b[5~", "\x1b[5~", ext(73)},
    {"PgDn", "\x1b[6~", "\x1b[6~", ext(81)},
    {"Ins", "\x1b[2~", "\x1b[2~", ext(82)},
    {"Del", "\x1b[3~", "\x1b[3~", ext(83)},
    {"F1", "\x1bOP", "\x1bOP", ext(59)},
    {"F2", "\x1bOQ", "\x1bOQ", ext(60)},
    {"F3", "\x1bOR", "\x1bOR", ext(61)},
    {"F4", "\x1bOS", "\x1bOS", ext(62)},
    {"F5", "\x1b[15~", "\x1b[15~", ext(63)},
    {"F6", "\x1b[17~", "\x1b[17~", ext(64)},
    {"F7", "\x1b[18~", "\x1b[18~", ext(65)},
    {"F8", "\x1b[19~", "\x1b[19~", ext(66)},
    {"F9", "\x1b[20~", "\x1b[20~", ext(67)},
    {"F10", "\x1b[21~", "\x1b[21~", ext(68)},
    {"F11", "\x1b[23~", "\x1b[23~", ext(133)},
    {"F12", "\x1b[24~", "\x1b[24~", ext(134)},
    {"Shift-Tab", "\x1b[Z", "\x1b[Z", ext(15)},
    {"Ctrl-Left", "\x1b[1;5D", "\x1b[1;5D", ext(115)},
    {"Ctrl-Right", "\x1b[1;5C", "\x1b[1;5C", ext(116)},
    {"Ctrl-PgUp", "\x1b[5;5~", "\x1b[5;5~", ext(132)},
    {"Ctrl-PgDn", "\x1b[6;5~", "\x1b[6;5~", ext(118)},
    {"Alt-F1", "\x1b[1;3P", "\x1b\x1bOP", ext(104)},
    {"Alt-M", "\x1bm", "\x1bm", ext(50)},
    {"Alt-B", "\x1b" "b", "\x1b" "b", ext(48)},
    {"Alt-U", "\x1bu", "\x1bu", ext(22)},
    {"Alt-C", "\x1b" "c", "\x1b" "c", ext(46)},
    {"Alt-D", "\x1b" "d", "\x1b" "d", ext(32)},
    {"Alt-P", "\x1bp", "\x1bp", ext(25)},
    {"Alt-J", "\x1bj", "\x1bj", ext(36)},
    {"Alt-G", "\x1bg", "\x1bg", ext(34)},
    {"Alt-E", "\x1b" "e", "\x1b" "e", ext(18)},
    {"Alt-R", "\x1br", "\x1br", ext(19)},
    {"Alt-Shift-M", "\x1bM", "\x1bM", ext(50)},
    {"Alt-1", "\x1b" "1", "\x1b" "1", ext(120)},
    {"Alt-4", "\x1b" "4", "\x1b" "4", ext(123)},
    {"Alt-5", "\x1b" "5", "\x1b" "5", ext(124)},
    {"Alt-6", "\x1b" "6", "\x1b" "6", ext(125)},
    {"Alt-0", "\x1b" "0", "\x1b" "0", ext(129)},
    {"Esc", "\x1b", "\x1b", "\x1b"},
    {"Enter", "\r", "\r", "\r"},
    {"Backspace", "\x7f", "\x7f", "\b"},
    {"Ctrl-H", "\b", "\b", "\b"},
    {"Tab", "\t", "\t", "\t"},
    {"Ctrl-F", "\x06", "\x06", "\x06"},
    {"Ctrl-P", "\x10", "\x10", "\x10"},
    {"Ctrl-C", "\x03", "\x03", "\x03"},
    {"#", "#", "#", "#"},
    {"+", "+", "+", "+"},
    {"-", "-", "-", "-"},
    {"G", "G", "G", "G"},
    {"g", "g", "g", "g"},
    {"/", "/", "/", "/"},
    {"F", "F", "F", "F"},
    {"f", "f", "f", "f"},
    {"backslash", "\\", "\\", "\\"},
    {"blank", " ", " ", " "},
    {"tilde", "~", "~", "~"},
};

TEST(KeyDecoder, EveryKeyFromXtermAndTmux) {
    for (const KeyCase& k : kKeys) {
        for (const std::string* bytes : {&k.xterm, &k.tmux}) {
            const std::vector<Event> got = decode(*bytes);
            ASSERT_EQ(got.size(), 1u) << k.name << " from " << hexdump::of(*bytes);
            EXPECT_EQ(got[0].kind, Event::Kind::Key) << k.name;
            EXPECT_EQ(hexdump::of(got[0].key), hexdump::of(k.expected)) << k.name << " from " << hexdump::of(*bytes);
        }
    }
}

// Other terminals' forms of the same keys.
TEST(KeyDecoder, LinuxConsoleRxvtAndApplicationModeForms) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\x1b[[A", ext(59)},  {"\x1b[[E", ext(63)},   // Linux console F1, F5
        {"\x1b[1~", ext(71)},  {"\x1b[4~", ext(79)},   // Home, End
        {"\x1b[7~", ext(71)},  {"\x1b[8~", ext(79)},   // rxvt Home, End
        {"\x1bOd", ext(115)},  {"\x1bOc", ext(116)},   // rxvt Ctrl-Left, Ctrl-Right
        {"\x1b[5^", ext(132)}, {"\x1b[6^", ext(118)},  // rxvt Ctrl-PgUp, Ctrl-PgDn
        {"\x1b[11~", ext(59)}, {"\x1bOH", ext(71)},    // rxvt F1, application Home
        {"\x1bO5D", ext(115)}, {"\x1bOM", "\r"},       // old xterm Ctrl-Left, keypad Enter
        {"\x1b\x1b[A", ext(152)},                      // Alt prefix before Up
    };
    for (const auto& [bytes, expected] : cases) {
        const std::vector<Event> got = decode(bytes);
        ASSERT_EQ(got.size(), 1u) << hexdump::of(bytes);
        EXPECT_EQ(hexdump::of(got[0].key), hexdump::of(expected)) << hexdump::of(bytes);
    }
}

TEST(KeyDecoder, EscWaitsForTheDelayAndSequencesMaySplit) {
    pf::term::KeyDecoder d;
    std::deque<Event> out;
    d.feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.pending());
    d.feed("[", out);
    EXPECT_TRUE(out.empty());
    d.feed("A", out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, ext(72));
    EXPECT_FALSE(d.pending());

    out.clear();
    d.feed("\x1b", out);
    d.flush(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, "\x1b");
}

TEST(KeyDecoder, UnfinishedSequencesAfterTheDelay) {
    // ESC O alone is Alt-O; ESC [ alone is Esc and then [; ESC ESC is two Escs.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"\x1bO", {ext(24)}},
        {"\x1b[", {"\x1b", "["}},
        {"\x1b\x1b", {"\x1b", "\x1b"}},
        {"\x1b.", {"\x1b", "."}},
        {"x\x1b", {"x", "\x1b"}},
    };
    for (const auto& [bytes, expected] : cases) {
        const std::vector<Event> got = decode(bytes);
        ASSERT_EQ(got.size(), expected.size()) << hexdump::of(bytes);
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(hexdump::of(got[i].key), hexdump::of(expected[i])) << hexdump::of(bytes);
    }
}

TEST(KeyDecoder, EscRightBeforeAMouseReportStaysAKey) {
    for (const std::string bytes : {"\x1b\x1b[<35;10;5M", "\x1b\x1b[M#\x22\x21"}) {
        const std::vector<Event> got = decode(bytes);
        ASSERT_EQ(got.size(), 2u) << hexdump::of(bytes);
        EXPECT_EQ(got[0].kind, Event::Kind::Key);
        EXPECT_EQ(got[0].key, "\x1b");
        EXPECT_EQ(got[1].kind, Event::Kind::Mouse) << hexdump::of(bytes);
    }
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWithoutLosingWhatFollows) {
    const std::vector<Event> got = decode("\x1b[?1;2c\x1b[99~\x1b[1;5Xq\x1b[200~");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].key, "q");
}

TEST(KeyDecoder, TypedCharactersBecomeTheirCodePageBytes) {
    // e acute is 130, the pound sign 156, the full block 219; the euro sign
    // has no byte; the note and smiley pictures must not act as Enter or Ctrl-A;
    // a broken UTF-8 byte is dropped.
    const std::vector<Event> got = decode("\xc3\xa9\xc2\xa3\xe2\x96\x88\xe2\x82\xac\xe2\x99\xaa\xe2\x98\xba\xff" "a");
    std::vector<std::string> keys;
    for (const Event& e : got) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"\x82", "\x9c", "\xdb", "a"}));
}

// A typed character that gives no key is told by the bell, once per burst;
// keys and broken bytes are not.
TEST(KeyDecoder, ACharacterWithoutACodePageByteIsRefused) {
    const struct {
        std::string bytes;
        bool refused;
    } cases[] = {
        {"\xe2\x82\xac", true},          // the euro sign
        {"a\xe6\x97\xa5" "b", true},     // a CJK letter among keys
        {"\xe2\x98\xba", true},          // the smiley picture: no key either
        {"\xc3\xa9x", false},
        {"\xff\x80", false},
        {"\x1b[A", false},
    };
    for (const auto& c : cases) {
        pf::term::KeyDecoder d;
        std::deque<Event> out;
        d.feed(c.bytes, out);
        d.flush(out);
        EXPECT_EQ(d.take_refused(), c.refused) << hexdump::of(c.bytes);
        EXPECT_FALSE(d.take_refused()) << hexdump::of(c.bytes);
    }
    // Split across two reads, the character is still one refusal.
    pf::term::KeyDecoder d;
    std::deque<Event> out;
    d.feed("\xe2\x82", out);
    EXPECT_FALSE(d.take_refused());
    d.feed("\xac", out);
    EXPECT_TRUE(d.take_refused());
    EXPECT_TRUE(out.empty());
}

TEST(KeyDecoder, MouseReportsKeepTheHeldButtons) {
    struct Step {
        std::string bytes;
        int row, col;
        bool left, right;
    };
    const std::vector<Step> steps = {
        {"\x1b[<35;10;5M", 4, 9, false, false},    // motion, no button
        {"\x1b[<0;10;5M", 4, 9, true, false},      // left press
        {"\x1b[<32;11;5M", 4, 10, true, false},    // drag with the left button
        {"\x1b[<2;11;5M", 4, 10, true, true},      // right press too
        {"\x1b[<0;11;5m", 4, 10, false, true},     // left release
        {"\x1b[<2;11;5m", 4, 10, false, false},    // right release
        {"\x1b[M \x21\x21", 0, 0, true, false},    // X10 form: left press at the first cell
        {"\x1b[M#\x22\x21", 0, 1, false, false},   // X10 release
        // A drag whose press was never reported presses nothing.
        {"\x1b[<32;12;5M", 4, 11, false, false},
        {"\x1b[M@\x23\x21", 0, 2, false, false},   // the same in the X10 form
        {"\x1b[<2;12;5M", 4, 11, false, true},     // right press
        {"\x1b[<32;12;6M", 5, 11, false, true},    // a left drag keeps it, presses no left
    };
    pf::term::KeyDecoder d;
    for (const Step& s : steps) {
        std::deque<Event> out;
        d.feed(s.bytes, out);
        ASSERT_EQ(out.size(), 1u) << hexdump::of(s.bytes);
        EXPECT_EQ(out[0].kind, Event::Kind::Mouse);
        EXPECT_EQ(out[0].row, s.row) << hexdump::of(s.bytes);
        EXPECT_EQ(out[0].col, s.col) << hexdump::of(s.bytes);
        EXPECT_EQ(out[0].left, s.left) << hexdump::of(s.bytes);
        EXPECT_EQ(out[0].right, s.right) << hexdump::of(s.bytes);
    }
    std::deque<Event> wheel;
    d.feed("\x1b[<64;3;3M", wheel);
    EXPECT_TRUE(wheel.empty());
}

}  // namespace
