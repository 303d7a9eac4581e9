#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/replace_file.h"
#include "platform/pc/tests/file_status.h"
#include "platform/pc/tests/small_disk.h"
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
    std::set<std::string> entries(const std::string& folder = "") const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.empty() ? dir : path(folder)))
            names.insert(e.path().filename().string());
        return names;
    }
    mode_t mode(const std::string& name) const {
        struct stat sb {};
        ::lstat(path(name).c_str(), &sb);
        return sb.st_mode;
    }
};

// A new file takes the mode asked for; a file there keeps its own.
TEST_F(Replace, PutsTheNewBytesInPlaceAndLeavesNoOtherFile) {
    struct Case {
        std::string bytes;
        mode_t mode;
    } cases[] = {{"new", 0640}, {std::string(100000, 'x'), 0755}, {"", 0600}};
    for (const auto& c : cases) {
        ASSERT_EQ(pf::replace_file(path("out"), c.bytes, c.mode), "");   // no old file: made
        EXPECT_EQ(read("out"), c.bytes);
        EXPECT_EQ(mode("out") & 07777, c.mode);
        EXPECT_EQ(pf::replace_file(path("out"), "again " + c.bytes, 0666), "");
        EXPECT_EQ(read("out"), "again " + c.bytes);
        EXPECT_EQ(mode("out") & 07777, c.mode);
        EXPECT_EQ(entries(), std::set<std::string>{"out"});
        fs::remove(path("out"));
    }
}

// A link is followed: the file it names takes the new bytes, and the link
// stays a link. A link to nothing is refused and stays as it is.
TEST_F(Replace, ALinkIsFollowedToTheFileItNames) {
    write("real", "old");
    fs::create_symlink("real", path("out"));
    fs::create_symlink(path("out"), path("link to link"));
    EXPECT_EQ(pf::replace_file(path("out"), "new", 0644), "");
    EXPECT_EQ(read("real"), "new");
    EXPECT_EQ(pf::replace_file(path("link to link"), "newer", 0644), "");
    EXPECT_EQ(read("real"), "newer");
    EXPECT_TRUE(S_ISLNK(mode("out")));
    EXPECT_TRUE(S_ISLNK(mode("link to link")));

    fs::create_symlink(path("gone"), path("dangling"));
    EXPECT_EQ(pf::replace_file(path("dangling"), "x", 0644), "Cannot replace " + path("dangling") + " (a link to nothing)");
    EXPECT_TRUE(S_ISLNK(mode("dangling")));
    EXPECT_EQ(entries(), (std::set<std::string>{"real", "out", "link to link", "dangling"}));
}

using filetest::Status;
using filetest::status_of;

// A read-only file is not replaced, by its own name or through a link, and
// the files asked for with it stay as they were.
TEST_F(Replace, AReadOnlyFileIsNotReplaced) {
    fs::create_symlink("ro", path("link"));
    write("other", "other old");
    for (const filetest::WriteBitsCase& c : filetest::kWriteBitsCases) {
        if (c.as_root_only && ::geteuid() != 0) continue;
        for (const char* name : {"ro", "link"}) {
            std::ostringstream trace;
            trace << name << ", mode " << std::oct << c.mode;
            SCOPED_TRACE(trace.str());
            ::chmod(path("ro").c_str(), 0644);
            write("ro", "old bytes");
            ASSERT_EQ(::chmod(path("ro").c_str(), c.mode), 0);
            const Status before = status_of(path("ro"));
            const std::vector<pf::NewContents> files = {{path("other"), "other new", 0644}, {path(name), "new", 0644}};
            const std::string error = pf::replace_files(files);
            if (c.refused) {
                EXPECT_EQ(error, "Cannot replace " + path(name) + " (Permission denied)");
                EXPECT_EQ(read("ro"), "old bytes");
                EXPECT_EQ(read("other"), "other old");
                EXPECT_EQ(status_of(path("ro")), before);
            } else {
                EXPECT_EQ(error, "");
                EXPECT_EQ(read("ro"), "new");
                EXPECT_EQ(read("other"), "other new");
                EXPECT_EQ(mode("ro") & 07777, c.mode);
                write("other", "other old");
            }
            EXPECT_TRUE(S_ISLNK(mode("link")));
            EXPECT_EQ(entries(), (std::set<std::string>{"ro", "link", "other"}));
        }
    }
}

// What the user sees of a replaced file stays: its owner, group and mode
// always; a file with a second name or extended attributes is written in
// place, so it stays the same file, and its other name shows the new bytes.
TEST_F(Replace, AReplacedFileStaysWhatItWas) {
    write("other owner", "old");
    ::chmod(path("other owner").c_str(), 0750);
    if (::chown(path("other owner").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a file away here";
    write("two names", "old");
    ASSERT_EQ(::link(path("two names").c_str(), path("second name").c_str()), 0);
    write("attributes", "old");
    const bool attributes = ::setxattr(path("attributes").c_str(), "user.note", "kept", 4, 0) == 0;
    const struct Case {
        const char* name;
        bool same_file;
    } cases[] = {{"other owner", false}, {"two names", true}, {"attributes", true}};
    for (const Case& c : cases) {
        if (std::string(c.name) == "attributes" && !attributes) continue;
        const Status before = status_of(path(c.name));
        ASSERT_EQ(pf::replace_file(path(c.name), "new", 0644), "") << c.name;
        EXPECT_EQ(read(c.name), "new") << c.name;
        Status after = status_of(path(c.name));
        if (!c.same_file) after.inode = before.inode;
        EXPECT_EQ(after, before) << c.name;
    }
    EXPECT_EQ(read("second name"), "new");
    char note[8] = {};
    if (attributes) EXPECT_EQ(::getxattr(path("attributes").c_str(), "user.note", note, sizeof note), 4);
    else std::cout << "(extended attributes are not kept here: that case is left out)\n";
    EXPECT_EQ(entries(), (std::set<std::string>{"other owner", "two names", "second name", "attributes"}));
}

// The owner and group go with the new file from its start.
TEST_F(Replace, ANewFileTakesTheOldOnesOwnerAndGroup) {
    write("out", "old");
    if (::chown(path("out").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a file away here";
    pf::FileReplacement r;
    ASSERT_TRUE(r.begin(path("out"), 0640)) << r.error();
    struct stat made {};
    ASSERT_EQ(::fstat(r.fd(), &made), 0);
    EXPECT_EQ(made.st_uid, 65534u);
    EXPECT_EQ(made.st_gid, 65534u);
    EXPECT_EQ(made.st_mode & 07777, 0640u);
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

// A file-size limit below the new files while it lives: their writes fail
// as on a full disk.
struct SmallFileLimit {
    rlimit saved {};
    SmallFileLimit() {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SmallFileLimit() { ::setrlimit(RLIMIT_FSIZE, &saved); }
};

// Renamed over or written in place, a file whose new bytes do not all go
// out keeps its old ones, and is the same file as before.
TEST_F(Replace, AFailedWriteKeepsTheOldFileWholeAndLeavesNothingBehind) {
    write("out", "old bytes");
    write("in place", "old bytes");
    ASSERT_EQ(::link(path("in place").c_str(), path("second name").c_str()), 0);
    for (const char* name : {"out", "in place"}) {
        const Status before = status_of(path(name));
        std::string error;
        {
            const SmallFileLimit limit;
            error = pf::replace_file(path(name), std::string(10000, 'n'), 0644);
        }
        EXPECT_NE(error.find("Cannot write " + path(name)), std::string::npos) << error;
        EXPECT_EQ(read(name), "old bytes") << name;
        EXPECT_EQ(status_of(path(name)), before) << name;
    }
    EXPECT_EQ(read("second name"), "old bytes");
    EXPECT_EQ(entries(), (std::set<std::string>{"out", "in place", "second name"}));
}

// $TMPDIR set to a value, or unset, while this lives.
class TmpDir {
public:
    explicit TmpDir(const std::optional<std::string>& value) {
        if (const char* old = std::getenv("TMPDIR")) saved_ = old;
        if (value) ::setenv("TMPDIR", value->c_str(), 1);
        else ::unsetenv("TMPDIR");
    }
    ~TmpDir() {
        if (saved_) ::setenv("TMPDIR", saved_->c_str(), 1);
        else ::unsetenv("TMPDIR");
    }
    TmpDir(const TmpDir&) = delete;
    TmpDir& operator=(const TmpDir&) = delete;

private:
    std::optional<std::string> saved_;
};

// Written in place, a file's old bytes go where there is room, never many
// of them to memory; one whose old bytes no place takes is refused before
// any file changes, the one renamed before it too.
TEST_F(Replace, OldBytesGoWhereThereIsRoomAndNeverInBulkToMemory) {
    using filetest::KeptAt;
    using filetest::TmpFolder;
    fs::create_directory(path("small"));
    fs::create_directory(path("memory tmp"));
    fs::create_directory(path("tmp"));
    write("renamed", "old");
    for (const filetest::AsideCase& c : filetest::kAsideCases) {
        SCOPED_TRACE(c.name);
        const filetest::SmallDisk disk(path("small"), c.disk);
        const filetest::SmallDisk memory_tmp(path("memory tmp"), "64m");
        if (!disk.mounted() || !memory_tmp.mounted()) GTEST_SKIP() << "no file system may be mounted here";
        if (c.tmp == TmpFolder::OnDisk && filetest::held_in_memory(path("tmp"))) continue;   // no disk to be had
        const TmpDir tmp(c.tmp == TmpFolder::OnDisk     ? std::optional(path("tmp"))
                         : c.tmp == TmpFolder::InMemory ? std::optional(path("memory tmp"))
                                                        : std::optional(path("no such folder")));
        // A second name: the file is written in place.
        const std::string target = path("small/out"), second = path("small/second name");
        const std::string old_bytes = std::string(c.size - 1, 'o') + "!";
        std::ofstream(target, std::ios::binary) << old_bytes;
        ASSERT_EQ(fs::file_size(target), c.size);   // the file system holds it
        ASSERT_EQ(::link(target.c_str(), second.c_str()), 0);
        const Status before = status_of(target), renamed = status_of(path("renamed"));

        const std::vector<pf::NewContents> files = {{path("renamed"), "new", 0644}, {target, "new", 0644}};
        const std::string error = pf::replace_files(files);
        if (c.kept != KeptAt::Refused) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(read("small/second name"), "new");
            EXPECT_EQ(read("renamed"), "new");
            write("renamed", "old");
        } else {
            EXPECT_EQ(error, "Cannot replace " + target + " (its old contents cannot be kept aside)");
            EXPECT_TRUE(read("small/second name") == old_bytes);
            EXPECT_EQ(read("renamed"), "old");
            EXPECT_EQ(status_of(path("renamed")), renamed);
        }
        EXPECT_EQ(status_of(target).inode, before.inode);
        EXPECT_EQ(entries("small"), (std::set<std::string>{"out", "second name"}));
        EXPECT_TRUE(entries("tmp").empty());
        EXPECT_TRUE(entries("memory tmp").empty());
        fs::remove(target);
        fs::remove(second);
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"small", "memory tmp", "tmp", "renamed"}));
}

// Several files are replaced all or none: when one cannot be, those put in
// place before it are taken back (a renamed one is the old file again, a
// new one goes), and what was written in place gets its old bytes back.
TEST_F(Replace, SeveralFilesAreReplacedAllOrNone) {
    write("renamed", "old");
    write("in place", "old");
    ASSERT_EQ(::link(path("in place").c_str(), path("second name").c_str()), 0);
    write("in place too", "old too");
    ASSERT_EQ(::link(path("in place too").c_str(), path("its other name").c_str()), 0);
    const std::set<std::string> names = {"renamed", "in place", "second name", "in place too", "its other name"};
    const std::string big(10000, 'n');
    const struct Case {
        const char* what;
        std::vector<pf::NewContents> files;
        bool limited;
    } cases[] = {
        {"the last has no folder",
         {{path("renamed"), "new", 0644}, {path("in place"), "new", 0644}, {path("missing/x"), "new", 0644}},
         false},
        {"the last is too large to write in place",
         {{path("renamed"), "new", 0644}, {path("made"), "new", 0644}, {path("in place"), big, 0644}},
         true},
        {"the last is too large to write in place after one written in place",
         {{path("in place"), "new", 0644}, {path("renamed"), "new", 0644}, {path("in place too"), big, 0644}},
         true},
    };
    for (const Case& c : cases) {
        const Status renamed = status_of(path("renamed"));
        const Status in_place = status_of(path("in place"));
        std::string error;
        {
            std::optional<SmallFileLimit> limit;
            if (c.limited) limit.emplace();
            error = pf::replace_files(c.files);
        }
        EXPECT_NE(error, "") << c.what;
        EXPECT_EQ(read("renamed"), "old") << c.what;
        EXPECT_EQ(status_of(path("renamed")), renamed) << c.what;
        EXPECT_EQ(read("in place"), "old") << c.what;
        EXPECT_EQ(status_of(path("in place")), in_place) << c.what;
        EXPECT_EQ(read("in place too"), "old too") << c.what;
        EXPECT_EQ(entries(), names) << c.what;
    }
    const std::vector<pf::NewContents> all = {
        {path("renamed"), "new", 0644}, {path("in place"), "new in place", 0644}, {path("made"), "made", 0600}};
    EXPECT_EQ(pf::replace_files(all), "");
    EXPECT_EQ(read("renamed"), "new");
    EXPECT_EQ(read("second name"), "new in place");
    EXPECT_EQ(read("made"), "made");
    std::set<std::string> and_made = names;
    and_made.insert("made");
    EXPECT_EQ(entries(), and_made);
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
