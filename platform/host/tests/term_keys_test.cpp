#include "platform/host/term_keys.h"

#include <gtest/gtest.h>

#include <deque>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/pc/keyboard.h"
#include "tests/hexdump.h"

namespace {

using pf::Event;
using pf::kb::ext;

// The terminal's text as a UTF-8 locale has it, whatever the test's own.
constexpr bool kUtf8 = true;

// Decode a complete burst of input as it arrives and after the Esc delay.
std::vector<Event> decode(const std::string& bytes) {
    pf::term::KeyDecoder d(kUtf8);
    std::deque<Event> out;
    d.feed(bytes, out);
    d.flush(out);
    EXPECT_FALSE(d.pending());
    return {out.begin(), out.end()};
}

std::vector<std::string> hex_keys(const std::vector<std::string>& keys);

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
        {"\x1b[5$", ext(73)},  {"\x1b[3$", ext(83)},   // rxvt Shift-PgUp, Shift-Del
        {"\x1b[6@", ext(118)}, {"\x1b[a", ext(72)},    // rxvt Ctrl-Shift-PgDn, Shift-Up
    };
    for (const auto& [bytes, expected] : cases) {
        const std::vector<Event> got = decode(bytes);
        ASSERT_EQ(got.size(), 1u) << hexdump::of(bytes);
        EXPECT_EQ(hexdump::of(got[0].key), hexdump::of(expected)) << hexdump::of(bytes);
    }
}

TEST(KeyDecoder, EscWaitsForTheDelayAndSequencesMaySplit) {
    pf::term::KeyDecoder d(kUtf8);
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
    // ESC O alone is Alt-O, ESC [ alone Alt-[; ESC ESC is two Escs; Alt
    // with a key of the main block is that Alt key, never Esc.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"\x1bO", {ext(24)}},
        {"\x1b[", {ext(26)}},
        {"\x1b\x1b", {"\x1b", "\x1b"}},
        {"\x1b.", {ext(52)}},
        {"\x1bP", {ext(25)}},
        {"\x1b]", {ext(27)}},
        // A key or report cut off on its way is neither Esc nor typed.
        {"\x1b[1;5", {}},
        {"\x1b[<0;10;", {}},
        {"\x1b[M#!", {}},
        {"\x1bO5", {}},
        {"x\x1b", {"x", "\x1b"}},
    };
    for (const auto& [bytes, expected] : cases) {
        const std::vector<Event> got = decode(bytes);
        ASSERT_EQ(got.size(), expected.size()) << hexdump::of(bytes);
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(hexdump::of(got[i].key), hexdump::of(expected[i])) << hexdump::of(bytes);
    }
}

// What a terminal of today sends for keys beyond the plain ones, and the
// replies and reports it may send unasked: each is the key the user pressed,
// or nothing, and what follows is not lost.
TEST(KeyDecoder, ModernKeyFormsAndRepliesAreTheKeysPressedOrNothing) {
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> keys;
    } cases[] = {
        // Alt as an Esc prefix with keys that have no letter: never Esc.
        {"Alt-.", "\x1b.", {ext(52)}},
        {"Alt--", "\x1b-", {ext(130)}},
        {"Alt-Enter", "\x1b\r", {ext(28)}},
        {"Alt-Tab", "\x1b\t", {ext(165)}},
        {"Alt-Backspace", "\x1b\x7f", {ext(14)}},
        {"Alt-Ctrl-H", "\x1b\b", {ext(14)}},
        {"Alt-!", "\x1b!x", {"!", "x"}},
        {"Ctrl-Alt-C", "\x1b\x03", {"\x03"}},
        // xterm's modifyOtherKeys.
        {"mok Alt-M", "\x1b[27;3;109~", {ext(50)}},
        {"mok Ctrl-C", "\x1b[27;5;99~", {"\x03"}},
        {"mok Enter", "\x1b[27;5;13~", {"\r"}},
        {"mok Shift-Tab", "\x1b[27;2;9~", {ext(15)}},
        {"mok !", "\x1b[27;2;33~", {"!"}},
        // The kitty keyboard protocol, asked for or not.
        {"kitty a", "\x1b[97u", {"a"}},
        {"kitty Shift-a", "\x1b[97;2u", {"A"}},
        {"kitty Shift-1", "\x1b[49:33;2u", {"!"}},
        {"kitty Alt-B", "\x1b[98;3u", {ext(48)}},
        {"kitty Ctrl-P", "\x1b[112;5u", {"\x10"}},
        {"kitty Esc", "\x1b[27u", {"\x1b"}},
        {"kitty Backspace", "\x1b[127u", {"\b"}},
        {"kitty release", "\x1b[97;1:3u", {}},
        {"kitty Up released", "\x1b[1;1:3A\x1b[1;5:3A", {}},
        {"kitty Up repeated", "\x1b[1;1:2A", {ext(72)}},
        {"kitty Ctrl-PgDn", "\x1b[6;5:1~", {ext(118)}},
        {"kitty e acute", "\x1b[233u", {"\x82"}},
        {"kitty F13", "\x1b[57376u", {}},
        // The keypad in application mode.
        {"keypad digits", "\x1bOp\x1bOq\x1bOy", {"0", "1", "9"}},
        {"keypad signs", "\x1bOk\x1bOm\x1bOj\x1bOo\x1bOn", {"+", "-", "*", "/", "."}},
        // Replies and reports.
        {"cursor position", "\x1b[24;80R\x1b[3;1Rq", {"q"}},
        {"Ctrl-F3 stays", "\x1b[1;5R", {ext(96)}},
        {"mode report", "\x1b[4;1$yq", {"q"}},
        {"device attributes", "\x1b[?64;1;2;6;22c\x1b[>41;354;0cq", {"q"}},
        {"focus", "\x1b[I\x1b[Oq", {"q"}},
        {"DCS reply", "\x1bP1$r0;1m\x1b\\q", {"q"}},
        {"version reply", "\x1bP>|xterm(390)\x1b\\q", {"q"}},
        {"OSC colour, ST", "\x1b]11;rgb:0000/0000/0000\x1b\\q", {"q"}},
        {"OSC colour, BEL", "\x1b]10;rgb:ffff/ffff/ffff\aq", {"q"}},
        {"APC", "\x1b_Gi=1;OK\x1b\\q", {"q"}},
        {"string cut by ESC", "\x1b]11;rgb\x1b[A", {ext(72)}},
        // A broken sequence is dropped whole, none of it typed.
        {"negative number", "\x1b[1;-5Aq", {"q"}},
        {"intermediate then digits", "\x1b[1 2Aq", {"q"}},
    };
    for (const auto& c : cases) {
        const std::vector<Event> got = decode(c.bytes);
        std::vector<std::string> keys;
        for (const Event& e : got) {
            EXPECT_EQ(e.kind, Event::Kind::Key) << c.name;
            keys.push_back(hexdump::of(e.key));
        }
        EXPECT_EQ(keys, hex_keys(c.keys)) << c.name;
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
    const std::vector<Event> got = decode("\x1b[?1;2c\x1b[99~\x1b[1;5Xq\x1b[201~");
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
        pf::term::KeyDecoder d(kUtf8);
        std::deque<Event> out;
        d.feed(c.bytes, out);
        d.flush(out);
        EXPECT_EQ(d.take_refused(), c.refused) << hexdump::of(c.bytes);
        EXPECT_FALSE(d.take_refused()) << hexdump::of(c.bytes);
    }
    // Split across two reads, the character is still one refusal.
    pf::term::KeyDecoder d(kUtf8);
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
    pf::term::KeyDecoder d(kUtf8);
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

// A terminal may report a drag out of its window with a column or row
// beyond its edge: the report keeps its button and its cell, negative
// (a column or row 0 of the report's own count from 1, too) or huge, and
// none of it is typed.
TEST(KeyDecoder, ReportsBeyondTheWindowKeepTheirButtonsAndCells) {
    struct Step {
        std::string bytes;
        int row, col;
        bool left;
    };
    const std::vector<Step> steps = {
        {"\x1b[<0;10;5M", 4, 9, true},             // left press
        {"\x1b[<32;-3;5M", 4, -4, true},           // dragged out on the left
        {"\x1b[<32;10;-12M", -13, 9, true},        // and above
        {"\x1b[<0;10;-12m", -13, 9, false},        // let go up there
        {"\x1b[<0;0;0M", -1, -1, true},            // a press at column and row 0
        {"\x1b[<0;-1;-1m", -2, -2, false},
        {"\x1b[<0;900000;800000M", 799999, 899999, true},
    };
    pf::term::KeyDecoder d(kUtf8);
    for (const Step& s : steps) {
        std::deque<Event> out;
        for (char ch : s.bytes + "q") d.feed(std::string(1, ch), out);   // in pieces too
        ASSERT_EQ(out.size(), 2u) << hexdump::of(s.bytes);
        EXPECT_EQ(out[0].kind, Event::Kind::Mouse) << hexdump::of(s.bytes);
        EXPECT_EQ(out[0].row, s.row) << hexdump::of(s.bytes);
        EXPECT_EQ(out[0].col, s.col) << hexdump::of(s.bytes);
        EXPECT_EQ(out[0].left, s.left) << hexdump::of(s.bytes);
        EXPECT_EQ(out[1].key, "q") << hexdump::of(s.bytes);
    }
}

// The wheel and the extra buttons (back, forward: 128 on) are no PC
// buttons: in neither form do they press, release or move anything.
TEST(KeyDecoder, WheelAndExtraButtonsAreNoButtons) {
    const std::string reports[] = {
        "\x1b[<64;3;3M", "\x1b[<65;3;3M", "\x1b[<128;3;3M", "\x1b[<129;3;3M",
        "\x1b[<130;3;3M", "\x1b[<131;3;3M", "\x1b[<130;3;3m", "\x1b[<160;3;3M",
        "\x1b[M`\x23\x23", "\x1b[Ma\x23\x23", "\x1b[M\xa0\x23\x23", "\x1b[M\xa2\x23\x23",
        "\x1b[M\xa3\x23\x23",
    };
    pf::term::KeyDecoder d(kUtf8);
    std::deque<Event> out;
    d.feed("\x1b[<0;5;5M", out);   // the left button held
    for (const std::string& r : reports) {
        d.feed(r, out);
        ASSERT_EQ(out.size(), 1u) << hexdump::of(r);
    }
    EXPECT_FALSE(d.pending());
    d.feed("\x1b[<32;6;5M", out);   // a drag after them: the left still held, no right
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[1].left);
    EXPECT_FALSE(out[1].right);
}

// xterm sends 0 for a column or row past 223 in the X10 form: a cell
// beyond the screen, not its first one.
TEST(KeyDecoder, AnX10CoordinatePastItsRangeIsBeyondTheScreen) {
    const std::vector<Event> got = decode(std::string("\x1b[M#\x25\x00", 6));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_GT(got[0].row, 223);
    EXPECT_EQ(got[0].col, 4);
}

// The key texts of the events, in order.
std::vector<std::string> keys_of(const std::deque<Event>& events) {
    std::vector<std::string> keys;
    for (const Event& e : events) keys.push_back(hexdump::of(e.key));
    return keys;
}

std::vector<std::string> hex_keys(const std::vector<std::string>& keys) {
    std::vector<std::string> out;
    for (const std::string& k : keys) out.push_back(hexdump::of(k));
    return out;
}

// Pasted text is only text: its line ends and tabs are blanks, Esc and the
// other control bytes are dropped (so nothing in it is Enter, Tab, Esc or an
// Alt key), characters are taken as typed; after its end keys are keys again.
TEST(KeyDecoder, PastedTextIsOnlyText) {
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> keys;
        bool utf8 = kUtf8;
    } cases[] = {
        {"a line end", "\x1b[200~ab\rcd\x1b[201~", {"a", "b", " ", "c", "d"}},
        {"LF, CR LF, Tab", "\x1b[200~a\nb\r\nc\td\x1b[201~", {"a", " ", "b", " ", "c", " ", "d"}},
        {"empty lines", "\x1b[200~a\r\n\r\nb\r\rc\n\nd\n\re\x1b[201~",
         {"a", " ", " ", "b", " ", " ", "c", " ", " ", "d", " ", " ", "e"}},
        {"a CR LF cut by the paste's end", "\x1b[200~a\r\x1b[201~\n\x1b[200~\nb\x1b[201~",
         {"a", " ", "\n", " ", "b"}},
        {"Esc, Alt-B, a key's sequence",
         "\x1b[200~\x1b" "b\x1b\x1b[Ax\x1b\x1b[201~", {"b", "[", "A", "x"}},
        {"control bytes", std::string("\x1b[200~") + '\0' + "\x01\x03\b\x06\x1f\x7fz\x1b[201~", {"z"}},
        {"characters beyond ASCII", "\x1b[200~\xc3\xa9\xe2\x82\xac\xe2\x96\x88\xff!\x1b[201~",
         {"\x82", "\xdb", "!"}},
        {"a paste's start within it", "\x1b[200~a\x1b[200~b\x1b[201~", {"a", "[", "2", "0", "0", "~", "b"}},
        {"keys after the end", "\x1b[200~a\x1b[201~\r\t\x1bm\x1b[A", {"a", "\r", "\t", ext(50), ext(72)}},
        {"an end without a start", "x\x1b[201~\r", {"x", "\r"}},
        {"an empty paste", "\x1b[200~\x1b[201~\r", {"\r"}},
        {"bytes of another locale", "\x1b[200~\xe9\r\x82\x1b[201~\r", {"\xe9", " ", "\x82", "\r"}, false},
    };
    for (const auto& c : cases) {
        pf::term::KeyDecoder d(c.utf8);
        std::deque<Event> out;
        d.feed(c.bytes, out);
        d.flush(out);
        EXPECT_FALSE(d.pending()) << c.name;
        EXPECT_EQ(keys_of(out), hex_keys(c.keys)) << c.name;
    }
}

std::vector<bool> pasted_of(const std::deque<Event>& events) {
    std::vector<bool> pasted;
    for (const Event& e : events) pasted.push_back(e.pasted);
    return pasted;
}

// The paste's start and end are known wherever the reads cut them, and a
// cut end is kept back until it is whole. The pasted keys say so; the
// typed ones do not.
TEST(KeyDecoder, APasteSplitAcrossReadsIsTheSame) {
    const std::string bytes = "\x1b[200~a\rb\r\nc\x1b[201~\rd";
    const std::vector<std::string> expected = hex_keys({"a", " ", "b", " ", "c", "\r", "d"});
    const std::vector<bool> pasted = {true, true, true, true, true, false, false};
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        pf::term::KeyDecoder d(kUtf8);
        std::deque<Event> out;
        d.feed(bytes.substr(0, cut), out);
        d.feed(bytes.substr(cut), out);
        EXPECT_EQ(keys_of(out), expected) << "cut at " << cut;
        EXPECT_EQ(pasted_of(out), pasted) << "cut at " << cut;
        EXPECT_FALSE(d.pending()) << "cut at " << cut;
    }
    pf::term::KeyDecoder d(kUtf8);
    std::deque<Event> out;
    for (char ch : bytes) d.feed(std::string(1, ch), out);
    EXPECT_EQ(keys_of(out), expected);
    EXPECT_EQ(pasted_of(out), pasted);
}

// A paste whose end never comes is not kept back and does not last for
// ever: once it has run on far past anything a box holds it is over, and
// Enter is Enter again.
TEST(KeyDecoder, APasteThatNeverEndsIsBounded) {
    pf::term::KeyDecoder d(kUtf8);
    std::deque<Event> out;
    d.feed("\x1b[200~", out);
    const std::string lines(4096, '\r');
    for (int i = 0; i < 256; ++i) {   // a megabyte of line ends
        d.feed(lines, out);
        EXPECT_FALSE(d.pending());
    }
    ASSERT_GT(out.size(), 4096u);
    for (std::size_t i = 0; i < 4096; ++i) ASSERT_EQ(out[i].key, " ") << i;
    out.clear();
    d.feed("\r", out);
    EXPECT_EQ(keys_of(out), hex_keys({"\r"}));
}

// A typed character split across reads at every place, in every way: it
// is kept back until its last byte and then is its one key (or its one
// refusal); nothing comes before.
TEST(KeyDecoder, ACharacterSplitAcrossReadsIsJoined) {
    const struct {
        std::string bytes;
        std::string key;   // empty: no code page byte, refused
    } cases[] = {
        {"\xc3\xa9", "\x82"},              // e acute
        {"\xc2\xa3", "\x9c"},              // the pound sign
        {"\xe2\x96\x88", "\xdb"},          // the full block
        {"\xe2\x89\xa5", "\xf2"},          // greater than or equal
        {"\xe2\x82\xac", ""},              // the euro sign
        {"\xf0\x9f\x98\x80", ""},          // an emoji: four bytes
        {"\xf4\x8f\xbf\xbf", ""},          // the last character there is
    };
    for (const auto& c : cases) {
        const std::size_t n = c.bytes.size();
        // Each bit of `cuts` puts a read boundary after that byte.
        for (unsigned cuts = 1; cuts < (1u << (n - 1)); ++cuts) {
            pf::term::KeyDecoder d(kUtf8);
            std::deque<Event> out;
            std::size_t from = 0;
            std::string what = hexdump::of(c.bytes) + "cuts " + std::to_string(cuts);
            for (std::size_t i = 0; i < n; ++i) {
                if (i + 1 < n && !(cuts & (1u << i))) continue;
                d.feed(std::string_view(c.bytes).substr(from, i + 1 - from), out);
                from = i + 1;
                if (from < n) {
                    EXPECT_TRUE(out.empty()) << what;
                    EXPECT_TRUE(d.pending()) << what;
                    EXPECT_FALSE(d.take_refused()) << what;
                }
            }
            EXPECT_FALSE(d.pending()) << what;
            if (c.key.empty()) {
                EXPECT_TRUE(out.empty()) << what;
                EXPECT_TRUE(d.take_refused()) << what;
            } else {
                EXPECT_EQ(keys_of(out), std::vector<std::string>{hexdump::of(c.key)}) << what;
                EXPECT_FALSE(d.take_refused()) << what;
            }
        }
    }
}

// The start of a character whose rest never comes is broken UTF-8, as a
// byte that can never complete is: dropped without a bell, and what follows
// it (now or after the delay) is read as it stands.
TEST(KeyDecoder, ACharacterThatNeverCompletesIsDropped) {
    const struct {
        std::vector<std::string> reads;   // "" stands for the delay passing
        std::vector<std::string> keys;
    } cases[] = {
        {{"\xc3", "a"}, {"a"}},                       // a lead, then ASCII
        {{"\xe2\x82", "a"}, {"a"}},
        {{"\xf0\x9f\x98", "x"}, {"x"}},
        {{"\xc3" "a\xc3\xa9"}, {"a", "\x82"}},          // the next character is whole
        {{"\xe2\x82\xc3\xa9"}, {"\x82"}},
        {{"\xc3", "\x1b[A"}, {ext(72)}},               // a lead, then a key's sequence
        {{"\xa9" "b"}, {"b"}},                           // a continuation byte without a lead
        {{"\xc3\xc3\xa9"}, {"\x82"}},                // a lead after a lead
        {{"\xc0\xaf\xed\xa0\x80z"}, {"z"}},         // an overlong form, a surrogate
        {{"\xc3", "", "\xa9"}, {}},                  // the rest too late
        {{"\xe2\x82", "", "\xac", "c"}, {"c"}},
        {{"\xf0", "", "\x9f\x98\x80" "d"}, {"d"}},
        {{"q\xe2", ""}, {"q"}},
    };
    for (const auto& c : cases) {
        pf::term::KeyDecoder d(kUtf8);
        std::deque<Event> out;
        std::string what;
        for (const std::string& bytes : c.reads) {
            what += bytes.empty() ? "(delay) " : hexdump::of(bytes);
            if (bytes.empty()) d.flush(out);
            else d.feed(bytes, out);
        }
        d.flush(out);
        std::vector<std::string> expected;
        for (const std::string& k : c.keys) expected.push_back(hexdump::of(k));
        EXPECT_EQ(keys_of(out), expected) << what;
        EXPECT_FALSE(d.take_refused()) << what;
        EXPECT_FALSE(d.pending()) << what;
    }
}

// Under a locale that is not UTF-8 each byte the terminal sends is a key of
// its own, the byte as it stands, as the host's text is taken everywhere
// else: never kept back as the start of a character, never refused.
TEST(KeyDecoder, UnderALocaleThatIsNotUtf8EveryByteIsItsOwnKey) {
    std::string all;
    std::vector<std::string> expected;
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::string byte(1, static_cast<char>(b));
        pf::term::KeyDecoder d(false);
        std::deque<Event> out;
        d.feed(byte, out);
        EXPECT_FALSE(d.pending()) << hexdump::of(byte);
        EXPECT_EQ(keys_of(out), std::vector<std::string>{hexdump::of(byte)});
        EXPECT_FALSE(d.take_refused()) << hexdump::of(byte);
        all += byte;
        expected.push_back(hexdump::of(byte));
    }
    // A burst of them, the UTF-8 of e acute among them, and the keys'
    // sequences still as under UTF-8.
    all += "\xc3\xa9\x1b[A\xe9";
    for (const char* k : {"\xc3", "\xa9"}) expected.push_back(hexdump::of(k));
    expected.push_back(hexdump::of(ext(72)));
    expected.push_back(hexdump::of("\xe9"));
    pf::term::KeyDecoder d(false);
    std::deque<Event> out;
    d.feed(all, out);
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(keys_of(out), expected);
    EXPECT_FALSE(d.take_refused());
}

// The wait for the rest of kept-back bytes starts when they start: bytes
// that only carry an Esc's sequence further keep its start, while a new
// character's first byte after a finished key starts a wait of its own.
TEST(KeyDecoder, TheKeptBytesTellWhenTheyStartAnew) {
    pf::term::KeyDecoder d(kUtf8);
    std::deque<Event> out;
    const unsigned start = d.held();
    d.feed("\x1b", out);
    const unsigned esc = d.held();
    EXPECT_NE(esc, start);
    d.feed("[", out);
    EXPECT_EQ(d.held(), esc);               // the same sequence, further on
    d.feed("A\xc3", out);                   // a key, and a new character's start
    EXPECT_EQ(keys_of(out), std::vector<std::string>{hexdump::of(ext(72))});
    const unsigned c3 = d.held();
    EXPECT_NE(c3, esc);
    d.feed("\xa9", out);
    EXPECT_FALSE(d.pending());
    d.feed("\xe2", out);                    // kept back after nothing was
    EXPECT_NE(d.held(), c3);
}

// A sequence that could go on forever (parameters without an end) is
// broken once it is longer than any key's: dropped, never kept back without
// bound, and the same whether it comes whole or in pieces.
TEST(KeyDecoder, ARunawaySequenceIsNotKeptWithoutBound) {
    for (const std::string start : {"\x1b[", "\x1bO", "\x1b\x1b["}) {
        std::string bytes = start;
        for (int i = 0; i < 500; ++i) bytes += "12";
        pf::term::KeyDecoder pieces(kUtf8);
        std::deque<Event> by_piece;
        pieces.feed(start, by_piece);
        for (std::size_t at = start.size(); at < bytes.size(); at += 2) {
            pieces.feed(std::string_view(bytes).substr(at, 2), by_piece);
            if (at > 64) {
                EXPECT_FALSE(pieces.pending()) << hexdump::of(start) << at;
            }
        }
        EXPECT_FALSE(by_piece.empty()) << hexdump::of(start);
        for (const Event& e : by_piece) EXPECT_NE(e.key, "\x1b") << hexdump::of(start);
        pf::term::KeyDecoder whole(kUtf8);
        std::deque<Event> at_once;
        whole.feed(bytes, at_once);
        EXPECT_EQ(keys_of(at_once), keys_of(by_piece)) << hexdump::of(start);
    }
    // Where the parameters reach the bound just before a byte that could
    // end them (rxvt's Shift's $, a final byte), the cut is the same too.
    for (std::size_t digits = 58; digits <= 66; ++digits) {
        for (const std::string end : {"$x", "~x"}) {
            const std::string bytes = "\x1b[" + std::string(digits, '7') + end;
            pf::term::KeyDecoder pieces(kUtf8), whole(kUtf8);
            std::deque<Event> by_piece, at_once;
            for (char ch : bytes) pieces.feed(std::string(1, ch), by_piece);
            pieces.flush(by_piece);
            whole.feed(bytes, at_once);
            whole.flush(at_once);
            EXPECT_EQ(keys_of(at_once), keys_of(by_piece)) << digits << end;
        }
    }
    // A mouse report with the largest coordinates still arrives whole in pieces.
    pf::term::KeyDecoder d(kUtf8);
    std::deque<Event> out;
    const std::string report = "\x1b[<35;99999;99999M";
    for (char ch : report) d.feed(std::string(1, ch), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Event::Kind::Mouse);
}

// A flood of input (a huge paste) is taken a bounded piece at a time: the
// rest stays in the terminal, which then stops sending, and every byte of
// it still comes, in order, over the following looks; the end of input
// tells the terminal is gone.
TEST(ReadKeys, AFloodIsTakenABoundedPieceAtATime) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    constexpr std::size_t kFlood = 4 * pf::term::kMostBytesReadAtOnce + 100;
    ASSERT_GE(::fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(2 * kFlood)), static_cast<int>(kFlood));
    std::string flood;
    for (std::size_t i = 0; i < kFlood; ++i) flood += static_cast<char>('a' + i % 26);
    ASSERT_EQ(::write(fds[1], flood.data(), flood.size()), static_cast<ssize_t>(flood.size()));

    pf::term::KeyDecoder d(kUtf8);
    std::deque<Event> out;
    EXPECT_EQ(pf::term::read_keys(fds[0], d, out), pf::term::ReadOutcome::Bounded);
    EXPECT_EQ(out.size(), pf::term::kMostBytesReadAtOnce);
    int left = 0;
    ASSERT_EQ(::ioctl(fds[0], FIONREAD, &left), 0);
    EXPECT_EQ(static_cast<std::size_t>(left), kFlood - pf::term::kMostBytesReadAtOnce);

    int looks = 1;
    while (pf::term::read_keys(fds[0], d, out) == pf::term::ReadOutcome::Bounded) ++looks;
    EXPECT_EQ(looks, 4);
    std::string keys;
    for (const Event& e : out) keys += e.key;
    EXPECT_EQ(keys, flood);

    ::close(fds[1]);
    EXPECT_EQ(pf::term::read_keys(fds[0], d, out), pf::term::ReadOutcome::Gone);
    ::close(fds[0]);
}

}  // namespace
