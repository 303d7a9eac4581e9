#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/pc/replace_file.h"
#include "platform/pc/write_all.h"

namespace {

namespace fs = std::filesystem;

struct Replace : ::testing::Test {
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/rfXXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }
    mode_t mode(const std::string& name) const {
        struct stat sb {};
        ::lstat(path(name).c_str(), &sb);
        return sb.st_mode;
    }
};

TEST_F(Replace, PutsTheNewBytesInPlaceWithTheGivenModeAndLeavesNoOtherFile) {
    write("out", "old bytes");
    struct Case {
        std::string bytes;
        mode_t mode;
    } cases[] = {{"new", 0640}, {std::string(100000, 'x'), 0755}, {"", 0600}};
    for (const auto& c : cases) {
        EXPECT_EQ(pf::replace_file(path("out"), c.bytes, c.mode), "");
        EXPECT_EQ(read("out"), c.bytes);
        EXPECT_EQ(mode("out") & 07777, c.mode);
        EXPECT_EQ(entries(), std::set<std::string>{"out"});
    }
    EXPECT_EQ(pf::replace_file(path("fresh"), "made", 0644), "");   // no old file: made
    EXPECT_EQ(read("fresh"), "made");
}

TEST_F(Replace, ALinkStandingAtTheTargetIsReplacedNotFollowed) {
    write("real", "keep me");
    fs::create_symlink(path("real"), path("out"));
    EXPECT_EQ(pf::replace_file(path("out"), "new", 0644), "");
    EXPECT_EQ(read("real"), "keep me");
    EXPECT_TRUE(S_ISREG(mode("out")));
    EXPECT_EQ(read("out"), "new");
}

TEST_F(Replace, AnEndWithoutCommitLeavesTheTargetAndNoTemporaryFile) {
    write("out", "old");
    {
        pf::FileReplacement r;
        ASSERT_TRUE(r.begin(path("out"), 0644)) << r.error();
        ASSERT_TRUE(pf::write_all(r.fd(), "half"));
    }
    EXPECT_EQ(read("out"), "old");
    EXPECT_EQ(entries(), std::set<std::string>{"out"});

    pf::FileReplacement r;
    ASSERT_TRUE(r.begin(path("out"), 0644));
    r.discard();
    EXPECT_FALSE(r.active());
    EXPECT_FALSE(r.commit());
    EXPECT_EQ(read("out"), "old");
    EXPECT_EQ(entries(), std::set<std::string>{"out"});
}

TEST_F(Replace, AMovedReplacementIsCommittedOnce) {
    write("out", "old");
    pf::FileReplacement a;
    ASSERT_TRUE(a.begin(path("out"), 0644));
    ASSERT_TRUE(pf::write_all(a.fd(), "new"));
    pf::FileReplacement b = std::move(a);
    EXPECT_FALSE(a.active());
    ASSERT_TRUE(b.commit()) << b.error();
    EXPECT_EQ(read("out"), "new");
    EXPECT_EQ(entries(), std::set<std::string>{"out"});
}

TEST_F(Replace, AFailedWriteKeepsTheOldFileWholeAndLeavesNothingBehind) {
    write("out", "old bytes");
    // A file-size limit below the new file: its write fails as on a full disk.
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = pf::replace_file(path("out"), std::string(10000, 'n'), 0644);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_NE(error.find("Cannot write " + path("out")), std::string::npos) << error;
    EXPECT_EQ(read("out"), "old bytes");
    EXPECT_EQ(entries(), std::set<std::string>{"out"});
}

// What stands under the name and is no file keeps its place: the new
// bytes go nowhere, and nothing is left beside it.
TEST_F(Replace, AFolderOrFifoUnderTheNameIsAMessageAndStaysWhatItIs) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_directory(path("folder"));
    const struct Case {
        const char* name;
        const char* said;
        bool (*still)(mode_t);
    } cases[] = {{"fifo", "(not a regular file)", [](mode_t m) { return S_ISFIFO(m); }},
                 {"folder", "(Is a directory)", [](mode_t m) { return S_ISDIR(m); }}};
    for (const Case& c : cases) {
        const std::string error = pf::replace_file(path(c.name), "new", 0644);
        EXPECT_EQ(error, "Cannot replace " + path(c.name) + " " + c.said) << c.name;
        EXPECT_TRUE(c.still(mode(c.name))) << c.name;
        pf::FileReplacement r;
        EXPECT_FALSE(r.begin(path(c.name), 0644)) << c.name;
        EXPECT_FALSE(r.active()) << c.name;
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"fifo", "folder"}));
}

TEST_F(Replace, AFolderThatIsNotThereIsAMessageAndNothingIsMade) {
    const std::string error = pf::replace_file(path("missing/out"), "x", 0644);
    EXPECT_NE(error.find("Cannot make a new file beside " + path("missing/out")), std::string::npos) << error;
    EXPECT_TRUE(entries().empty());
}

}  // namespace
