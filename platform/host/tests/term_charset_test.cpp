#include "platform/host/term_charset.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pc/cp437.h"

namespace {

namespace fs = std::filesystem;

// A locale of its own, made into a temporary folder (never the system's)
// and chosen by LOCPATH and LC_ALL for one test.
class LocaleOfItsOwn {
public:
    LocaleOfItsOwn(const char* source, const char* set) {
        dir_ = fs::temp_directory_path() / ("charset_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const std::string name = std::string(source) + "." + set;
        const std::string cmd = "localedef -f " + std::string(set) + " -i " + source + " " + (dir_ / name).string() +
                                " >/dev/null 2>&1";
        made_ = std::system(cmd.c_str()) == 0 && fs::exists(dir_ / name);
        old_utf8_ = pf::host_text_is_utf8();
        ::setenv("LOCPATH", dir_.c_str(), 1);
        ::setenv("LC_ALL", name.c_str(), 1);
        pf::set_host_text_utf8(false);
    }
    ~LocaleOfItsOwn() {
        ::unsetenv("LOCPATH");
        ::unsetenv("LC_ALL");
        pf::set_host_text_utf8(old_utf8_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bool made() const { return made_; }

private:
    fs::path dir_;
    bool made_ = false;
    bool old_utf8_ = false;
};

std::string sent(const pf::term::Charset& c, std::uint8_t cp437) {
    std::string out;
    bool shifted = false;
    c.append(out, pf::cp437_to_unicode(cp437), shifted);
    if (shifted) out += '\x0f';
    return out;
}

// The locale's own set first: KOI8-R has the box drawing and ISO-8859-1
// the accented letters; what a set lacks is drawn by the terminal's line
// drawing or an ASCII stand-in.
TEST(HostCharset, AnEightBitLocaleGivesItsOwnBytes) {
    struct Sent {
        std::uint8_t cp437;
        const char* want;
    };
    const struct {
        const char* source;
        const char* set;
        std::vector<Sent> sent;
    } cases[] = {
        {"en_US", "ISO-8859-1", {{0x82, "\xe9"}, {0xC4, "\x0eq\x0f"}}},   // é, ─
        {"ru_RU", "KOI8-R", {{0xC4, "\x80"}, {0x82, "?"}}},                 // ─ is KOI8-R's, é is not
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        LocaleOfItsOwn locale(c.source, c.set);
        if (!locale.made()) GTEST_SKIP() << "localedef cannot make " << c.set;
        const pf::term::Charset charset = pf::term::host_charset();
        EXPECT_FALSE(charset.utf8());
        for (const Sent& s : c.sent) EXPECT_EQ(sent(charset, s.cp437), s.want) << int(s.cp437);
    }
}

// Where nothing names the terminal's set (C, POSIX, a locale the C library
// does not have), the terminal is taken to be UTF-8, as most are.
TEST(HostCharset, CAndMissingLocalesStayUtf8) {
    const bool old = pf::host_text_is_utf8();
    pf::set_host_text_utf8(false);
    for (const char* name : {"C", "POSIX", "xx_YY.ISO-8859-1"}) {
        ::setenv("LC_ALL", name, 1);
        const pf::term::Charset charset = pf::term::host_charset();
        EXPECT_TRUE(charset.utf8()) << name;
        EXPECT_EQ(sent(charset, 0xC4), "─") << name;
    }
    ::unsetenv("LC_ALL");
    pf::set_host_text_utf8(old);
}

}  // namespace
