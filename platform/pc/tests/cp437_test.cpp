#include "platform/pc/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <iconv.h>
#include <langinfo.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using pf::cp437_to_unicode;

std::string utf8(char32_t ch) {
    std::string s;
    pf::append_utf8(s, ch);
    return s;
}

// The C library's own code page 437 converter is an independent reference
// for the upper half.
std::vector<char32_t> iconv_cp437(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-32LE", "CP437");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string in = bytes;
    std::vector<char32_t> out(bytes.size());
    char* ip = in.data();
    char* op = reinterpret_cast<char*>(out.data());
    std::size_t il = in.size(), ol = out.size() * sizeof(char32_t);
    const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) return {};
    return out;
}

TEST(Cp437, ControlBytesShowAsTheirPictures) {
    std::string shown;
    for (int b = 0; b < 32; ++b) shown += utf8(cp437_to_unicode(static_cast<std::uint8_t>(b)));
    EXPECT_EQ(shown, " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
    EXPECT_EQ(utf8(cp437_to_unicode(127)), "⌂");
}

TEST(Cp437, PrintableAsciiIsItself) {
    for (int b = 32; b < 127; ++b) EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(b)), static_cast<char32_t>(b));
}

TEST(Cp437, UpperHalfMatchesTheCLibrary) {
    std::string bytes;
    for (int b = 128; b < 256; ++b) bytes += static_cast<char>(b);
    const std::vector<char32_t> expected = iconv_cp437(bytes);
    ASSERT_EQ(expected.size(), 128u) << "iconv has no CP437";
    for (int b = 128; b < 256; ++b)
        EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(b)), expected[b - 128]) << "byte " << b;
    // A few by eye: the shades, a double frame corner, the full block, the no-break blank.
    EXPECT_EQ(utf8(cp437_to_unicode(0xB0)) + utf8(cp437_to_unicode(0xC9)) + utf8(cp437_to_unicode(0xDB)), "░╔█");
    EXPECT_EQ(cp437_to_unicode(0xFF), U'\u00A0');
}

TEST(Cp437, EveryByteButBlankZeroComesBack) {
    for (int b = 1; b < 256; ++b)
        EXPECT_EQ(pf::cp437_from_unicode(cp437_to_unicode(static_cast<std::uint8_t>(b))), b) << "byte " << b;
    EXPECT_EQ(pf::cp437_from_unicode(U' '), 32);
    EXPECT_EQ(pf::cp437_from_unicode(U'€'), -1);
}

TEST(Cp437, Utf8Encoding) {
    EXPECT_EQ(utf8(U'A'), "A");
    EXPECT_EQ(utf8(U'é'), "\xc3\xa9");
    EXPECT_EQ(utf8(U'█'), "\xe2\x96\x88");
    EXPECT_EQ(utf8(U'\U0001F600'), "\xf0\x9f\x98\x80");
}

// ---- Text crossing to and from the host -----------------------------------

class HostText : public ::testing::Test {
protected:
    void SetUp() override { pf::set_host_text_utf8(true); }
    void TearDown() override { pf::set_host_text_utf8(true); }
};

TEST_F(HostText, EveryPrintableByteRoundTrips) {
    for (int b = 32; b < 256; ++b) {
        const std::string dos(1, static_cast<char>(b));
        const std::string host = pf::cp437_to_host(dos);
        EXPECT_EQ(pf::host_to_cp437(host), dos) << "byte " << b;
        EXPECT_EQ(pf::host_to_cp437_exact(host), dos) << "byte " << b;
    }
    EXPECT_EQ(pf::cp437_to_host("\x82"), "é");
    EXPECT_EQ(pf::cp437_to_host("M\x81ller"), "Müller");
    EXPECT_EQ(pf::cp437_to_host("\xB0\xC9\xDB\xFF"), "░╔█\u00A0");
}

TEST_F(HostText, ControlBytesStayControlBytes) {
    std::string all;
    for (int b = 0; b < 32; ++b) all += static_cast<char>(b);
    all += '\x7f';
    EXPECT_EQ(pf::cp437_to_host(all), all);
    EXPECT_EQ(pf::host_to_cp437(all), all);
    // The screen's pictures of them are no text form: a host smiley is no ^A.
    EXPECT_EQ(pf::host_to_cp437("☺♪⌂"), "???");
    EXPECT_EQ(pf::host_to_cp437_exact("a☺"), std::nullopt);
}

TEST_F(HostText, HostTextWithAndWithoutACodePageForm) {
    struct Case {
        const char* host;
        const char* lossy;
        bool exact;
    };
    const Case cases[] = {
        {"Müller.txt", "M\x81ller.txt", true},
        {"Ärger ½ ±", "\x8Erger \xAB \xF1", true},
        {"", "", true},
        {"price 5€", "price 5?", false},
        {"日本", "??", false},
        {"\U0001F600x", "?x", false},
        {"bad \xff byte", "bad ? byte", false},            // not UTF-8
        {"cut \xc3", "cut ?", false},                      // ends inside a character
        {"\xe2\x82 x", "? x", false},                      // a character broken off
        {"\xc0\xaf", "??", false},                         // overlong slash
        {"\xed\xa0\x80", "???", false},                    // a surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pf::host_to_cp437(c.host), c.lossy) << c.host;
        const auto exact = pf::host_to_cp437_exact(c.host);
        EXPECT_EQ(exact.has_value(), c.exact) << c.host;
        if (exact) {
            EXPECT_EQ(pf::cp437_to_host(*exact), c.host);
        }
    }
}

// Text shown on the terminal as written, with nothing that acts on it.
TEST_F(HostText, ControlsAreShownAndNeverSent) {
    const struct {
        const char* host;
        const char* shown;
    } cases[] = {
        {"plain Müller ½", "plain Müller ½"},
        {"\x1b[2Jx", "^[[2Jx"},
        {"a\nb\rc\td", "a^Jb^Mc^Id"},
        {"\x07\x7f\x01\x1f", "^G^?^A^_"},
        {"csi \xc2\x9b" "2J, next \xc2\x85, nbsp \xc2\xa0", "csi ?2J, next ?, nbsp \xc2\xa0"},
        // Bytes that are no UTF-8 reach the terminal as no character: a
        // byte that starts none, a start whose rest is wrong or cut off.
        {"cut \xc2", "cut ?"},
        {"a\xff" "b\xfe", "a?b?"},
        {"x\xe2\x82y", "x?y"},
        {"over \xc0\xaf, half \xed\xa0\x80", "over ??, half ???"},
        {"\x80lone", "?lone"},
        {"end \xf0\x9f\x98", "end ?"},
        {"emoji \xf0\x9f\x98\x80", "emoji \xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(pf::controls_shown(c.host), c.shown) << c.host;
    std::string zero("a\0b", 3);
    EXPECT_EQ(pf::controls_shown(zero), "a^@b");
    // Under another locale (ISO-8859-1) a byte of 128 to 159 is itself a
    // C1 control: 0x9B starts a control sequence, as ESC [ does.
    pf::set_host_text_utf8(false);
    EXPECT_EQ(pf::controls_shown("\x1b \xc2\x9b" "2J \x85 \xa0\xe9\xff"), "^[ \xc2?2J ? \xa0\xe9\xff");
}

TEST_F(HostText, BytesPassAsTheyAreUnderALocaleThatIsNotUtf8) {
    pf::set_host_text_utf8(false);
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(pf::cp437_to_host(all), all);
    EXPECT_EQ(pf::host_to_cp437(all), all);
    EXPECT_EQ(pf::host_to_cp437_exact(all), all);
    EXPECT_EQ(pf::host_to_cp437("Müller"), "Müller");
}

TEST(Utf8Decode, TellsCharactersBrokenAndCutOnes) {
    using S = pf::Utf8Char::Status;
    struct Case {
        std::string_view in;
        S status;
        char32_t ch;
        std::size_t length;
    };
    const Case cases[] = {
        {"A", S::Ok, U'A', 1},
        {"\xc3\xa9z", S::Ok, U'é', 2},
        {"\xe2\x82\xac", S::Ok, U'€', 3},
        {"\xf4\x8f\xbf\xbf", S::Ok, U'\U0010FFFF', 4},
        {"\xc3", S::Short, 0, 0},
        {"\xf0\x9f\x98", S::Short, 0, 0},
        {"", S::Short, 0, 0},
        {"\x80", S::Bad, 0, 1},
        {"\xc1\x81", S::Bad, 0, 1},
        {"\xf5\x80\x80\x80", S::Bad, 0, 1},
        {"\xe0\x80\x80", S::Bad, 0, 1},      // overlong
        {"\xf4\x90\x80\x80", S::Bad, 0, 1},  // beyond U+10FFFF
        {"\xe2\x82x", S::Bad, 0, 2},
    };
    for (const Case& c : cases) {
        const pf::Utf8Char r = pf::decode_utf8(c.in);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(std::string(c.in));
        if (r.status == S::Ok) {
            EXPECT_EQ(r.ch, c.ch);
        }
        if (r.status != S::Short) {
            EXPECT_EQ(r.length, c.length) << testing::PrintToString(std::string(c.in));
        }
    }
}

}  // namespace

// The locale's name settles most starts without loading the locale; a
// name it cannot settle goes to the C library.
TEST(HostTextLocale, TheNameAloneTellsUtf8WhereItCan) {
    const struct {
        const char* name;
        std::optional<bool> utf8;
    } cases[] = {
        {nullptr, false},          {"C", false},
        {"POSIX", false},          {"C.UTF-8", true},
        {"C.utf8", true},          {"en_US.UTF-8", true},
        {"de_DE.utf-8@euro", true}, {"fr_FR.Utf8", true},
        {"en_US", std::nullopt},   {"en_US.ISO-8859-1", std::nullopt},
        {"ja_JP.eucJP", std::nullopt}, {"UTF-8", std::nullopt},
        {"en_US.UTF-16", std::nullopt}, {"/tmp/x.UTF-8", std::nullopt},
        {"C.UTF-8x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pf::utf8_by_locale_name(c.name), c.utf8) << (c.name ? c.name : "(none)");
}

// Where the C library has the locale, the name's answer is the locale's own.
TEST(HostTextLocale, TheNamesAnswerIsTheLocalesOwn) {
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    for (const char* name : {"C", "POSIX", "C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8"}) {
        const std::optional<bool> by_name = pf::utf8_by_locale_name(name);
        ASSERT_TRUE(by_name.has_value()) << name;
        if (!std::setlocale(LC_CTYPE, name)) continue;
        const std::string set = nl_langinfo(CODESET);
        EXPECT_EQ(*by_name, set == "UTF-8") << name << ": " << set;
    }
    std::setlocale(LC_CTYPE, saved.c_str());
}
