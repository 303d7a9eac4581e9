#include "platform/pc/cp437.h"

#include <gtest/gtest.h>

#include <iconv.h>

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

}  // namespace
