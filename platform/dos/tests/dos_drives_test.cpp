#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/pc/cp437.h"
#include "platform/pc/settings.h"
#include "platform/dos/tests/dos_world.h"

namespace {

using pf::dos::DriveKind;
using pf::dos::EntryKind;
namespace fs = std::filesystem;

// Settings unset, so the defaults show.
void unset_drive_settings(dostest::World& w) {
    for (char l = 'A'; l <= 'Z'; ++l) w.unset(std::string("SEVENQ_DRIVE_") + l);
    w.unset("SEVENQ_CURRENT_DRIVE");
}

TEST(Drives, DefaultsAreTwoEmptyDiskettesAndTheHostRootAsCurrentC) {
    dostest::World w;
    unset_drive_settings(w);
    const std::string old_cwd = fs::current_path();
    fs::current_path(w.dir("Work Dir"));
    pf::dos::reset_drives();
    fs::current_path(old_cwd);

    const auto drives = pf::dos::present_drives();
    ASSERT_EQ(drives.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(drives[i].letter, 'A' + i);
        EXPECT_EQ(drives[i].kind, DriveKind::Removable);
        EXPECT_FALSE(drives[i].has_medium);
    }
    EXPECT_EQ(drives[2].kind, DriveKind::Fixed);
    EXPECT_EQ(drives[2].host_dir, "/");
    EXPECT_EQ(pf::dos::current_drive(), 'C');
    const auto cur = pf::dos::current_dir('C');
    ASSERT_TRUE(cur);
    EXPECT_EQ(pf::dos::to_host("C:\\" + *cur), w.host("Work Dir"));
    EXPECT_FALSE(pf::dos::current_dir('A'));
}

// A working folder removed before the start stays C's current directory:
// a relative name names nothing there, rather than a file in the root.
TEST(Drives, AWorkingFolderRemovedBeforeTheStartStaysCurrent) {
    dostest::World w;
    unset_drive_settings(w);
    w.env("SEVENQ_DRIVE_C", w.host("c"));
    w.dir("c/WORK");
    const std::string old_cwd = fs::current_path();
    fs::current_path(w.dir("c/WORK/Gone Folder"));
    fs::remove(w.host("c/WORK/Gone Folder"));
    pf::dos::reset_drives();
    fs::current_path(old_cwd);

    EXPECT_EQ(pf::dos::current_dir('C'), "WORK\\GONE FOL");
    EXPECT_EQ(pf::dos::open(2, "OUT.TXT", pf::dos::Mode::Output), pf::dos::PathNotFound);
    EXPECT_FALSE(fs::exists(w.host("c/OUT.TXT")));
    EXPECT_EQ(pf::dos::to_host("C:\\WORK"), w.host("c/WORK"));
}

TEST(Drives, SettingsMapADriveWithLabelKindAndCurrentDirectory) {
    dostest::World w;
    unset_drive_settings(w);
    w.dir("d/Docs/old");
    w.env("SEVENQ_DRIVE_D", w.host("d") + ";fixed;SYSTEM.DSK;;docs\\OLD");
    w.env("SEVENQ_DRIVE_N", w.host("n") + ";network;;\\\\SERVER\\SHARE");
    w.env("SEVENQ_CURRENT_DRIVE", "d");
    w.dir("n");
    pf::dos::reset_drives();

    const auto d = pf::dos::drive('d');
    ASSERT_TRUE(d);
    EXPECT_EQ(d->kind, DriveKind::Fixed);
    EXPECT_EQ(d->label, "SYSTEM.DSK");
    EXPECT_EQ(pf::dos::current_drive(), 'D');
    EXPECT_EQ(pf::dos::current_dir(0), "DOCS\\OLD");
    const auto n = pf::dos::drive('N');
    ASSERT_TRUE(n);
    EXPECT_EQ(n->kind, DriveKind::Network);
    EXPECT_EQ(n->network_name, "\\\\SERVER\\SHARE");
    EXPECT_EQ(pf::dos::current_dir('N'), "");
}

// The label, the network name and the current directory of a drive
// setting are host text, taken in the code page; the host directory is a
// host path as it is. Under a locale that is not UTF-8 the bytes pass.
TEST(Drives, ASettingsTextFieldsAreTakenInTheCodePage) {
    const struct {
        bool utf8;
        const char* fields;   // after the host directory
        const char* label;
        const char* network_name;
        const char* current_dir;
    } cases[] = {
        {true, ";fixed;M\xc3\x9cLL", "M\x9aLL", "", ""},
        {true, ";network;;\\\\S\xc3\x89RVER\\\xc3\xa9t\xc3\xa9", "", "\\\\S\x90RVER\\\x82t\x82", ""},
        {true, ";;;;\\M\xc3\xbcller", "", "", "M\x9aLLER"},
        {true, ";;;;m\xc3\x9cller\\Caf\xc3\xa9", "", "", "M\x9aLLER\\CAF\x90"},
        {true, ";;\xe2\x82\xac;", "?", "", ""},   // no code-page form
        {false, ";;M\x9aLL", "M\x9aLL", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        dostest::World w;
        unset_drive_settings(w);
        pf::set_host_text_utf8(c.utf8);
        // The host directory's own letters beyond ASCII stay as the host has them.
        const std::string root = w.dir("Dr\xc3\xa9");
        w.dir("Dr\xc3\xa9/M\xc3\xbcller/Caf\xc3\xa9");
        w.env("SEVENQ_DRIVE_D", root + c.fields);
        pf::dos::reset_drives();
        const auto d = pf::dos::drive('D');
        ASSERT_TRUE(d);
        EXPECT_EQ(d->host_dir, root);
        EXPECT_EQ(d->label, c.label);
        EXPECT_EQ(d->network_name, c.network_name);
        EXPECT_EQ(pf::dos::current_dir('D'), c.current_dir);
        pf::set_host_text_utf8(true);
    }
}

// The current directory a drive setting gives must name a folder on that
// drive (through the DOS names, aliases included, in any case); a drive
// without a medium has none to check.
TEST(Drives, ASettingsCurrentDirectoryMustNameAFolder) {
    dostest::World w;
    unset_drive_settings(w);
    pf::set_host_text_utf8(true);
    const std::string d = w.dir("d");
    w.dir("d/Docs/project-1.2.3");
    w.dir("d/M\xc3\xbcller");
    w.file("d/Docs/notes.txt");
    const struct {
        const char* fields;
        bool good;
    } cases[] = {
        {";;;;\\DOCS", true},
        {";;;;docs\\projec~1.3", true},
        {";;;;/Docs/project-1.2.3/", true},
        {";;;;\\M\xc3\xbcller", true},
        {";;;;\\", true},
        {";;;;", true},
        {";;;;\\NOPE", false},
        {";;;;DOCS\\NOPE", false},
        {";;;;\\DOCS\\NOTES.TXT", false},   // a file is no folder
        {";;;;\\MULLER", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        w.env("SEVENQ_DRIVE_D", d + c.fields);
        const std::string problem = pf::settings_problem();
        if (c.good) {
            EXPECT_EQ(problem, "");
            continue;
        }
        EXPECT_EQ(problem, "SEVENQ_DRIVE_D=" + d + c.fields +
                               " is not a value it takes: hostdir;kind;label;netname;curdir with a curdir that "
                               "names a folder on the drive.");
    }
    w.env("SEVENQ_DRIVE_D", d + "-gone;;;;\\DOCS");
    EXPECT_NE(pf::settings_problem(), "");
    w.env("SEVENQ_DRIVE_D", ";removable;;;\\DOCS");
    EXPECT_EQ(pf::settings_problem(), "");
}

// The kind of a drive setting: named in any case, or left out, which makes
// the drive fixed, for A as for any other letter.
TEST(Drives, ASettingWithoutAKindIsAFixedDrive) {
    const struct {
        const char* fields;   // after the host directory
        DriveKind kind;
    } cases[] = {
        {"", DriveKind::Fixed},
        {";", DriveKind::Fixed},
        {";;LABEL", DriveKind::Fixed},
        {";fixed", DriveKind::Fixed},
        {";Removable", DriveKind::Removable},
        {";NETWORK", DriveKind::Network},
        {";cdrom", DriveKind::CdRom},
    };
    for (const auto& c : cases) {
        for (char letter : {'A', 'E'}) {
            SCOPED_TRACE(testing::Message() << letter << " \"" << c.fields << "\"");
            dostest::World w;
            unset_drive_settings(w);
            w.dir("e");
            w.env(std::string("SEVENQ_DRIVE_") + letter, w.host("e") + c.fields);
            pf::dos::reset_drives();
            const auto d = pf::dos::drive(letter);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->kind, c.kind);
            EXPECT_TRUE(d->has_medium);
            EXPECT_EQ(d->host_dir, w.host("e"));
        }
    }
}

TEST(Drives, SelectAndCurrentDirectory) {
    dostest::World w;
    w.map('C', "c");
    w.map('D', "d");
    w.map_no_medium('A');
    w.dir("d/Docs/Old");
    pf::dos::set_current_drive('C');

    EXPECT_EQ(pf::dos::current_dir(0), "");   // the root: a lone backslash for CURDIR
    EXPECT_FALSE(pf::dos::select_drive('Q'));
    EXPECT_EQ(pf::dos::current_drive(), 'C');
    EXPECT_FALSE(pf::dos::current_dir('Q'));
    EXPECT_TRUE(pf::dos::select_drive('A'));   // a drive without a medium can still be selected
    EXPECT_FALSE(pf::dos::current_dir(0));
    EXPECT_TRUE(pf::dos::select_drive('c'));

    EXPECT_TRUE(pf::dos::change_dir("d:docs\\old"));
    EXPECT_EQ(pf::dos::current_dir('D'), "DOCS\\OLD");
    EXPECT_EQ(pf::dos::current_drive(), 'C');
    EXPECT_FALSE(pf::dos::change_dir("D:\\NOPE"));
    EXPECT_EQ(pf::dos::full_path("d:..\\x.txt"), "D:\\DOCS\\x.txt");
    EXPECT_EQ(pf::dos::full_path("\\a/b\\..\\c."), "C:\\a\\c");
    EXPECT_FALSE(pf::dos::full_path("Q:x"));
}

TEST(Names, EachEntryGetsOneDosName) {
    struct Case {
        std::vector<std::string> hosts;
        std::vector<std::string> dos;
    } cases[] = {
        {{"Documents", "Readme.Txt", "build-asan", "build-asan-ubsan", "project-1.2.3"},
         {"DOCUMENT", "README.TXT", "BUILD-~1", "BUILD-~2", "PROJEC~1.3"}},
        // A valid name keeps itself; the cut form that clashes with it gives way.
        {{"DOCUMENT", "Documents"}, {"DOCUMENT", "DOCUME~1"}},
        // Names that differ only in case: the first keeps the name.
        {{"README", "readme"}, {"README", "README~1"}},
        {{".bashrc", "a b.txt", "x.tar.gz"}, {"BASHRC~1", "AB~1.TXT", "X.TAR"}},
    };
    for (const auto& c : cases) EXPECT_EQ(pf::dos::names::assign(c.hosts), c.dos);
}

TEST(Names, PathsMapBothWaysWithoutRegardToCase) {
    dostest::World w;
    w.map('C', "c");
    pf::dos::set_current_drive('C');
    const std::string readme = w.file("c/Documents/Readme.Txt", "hi");
    const std::string asan = w.dir("c/build-asan");
    const std::string ubsan = w.dir("c/build-asan-ubsan");
    const std::string project = w.file("c/project-1.2.3");

    struct Case {
        std::string dos;
        std::string host;
    } cases[] = {
        {"C:\\DOCUMENT\\README.TXT", readme},
        {"C:\\BUILD-~1", asan},
        {"C:\\BUILD-~2", ubsan},
        {"C:\\PROJEC~1.3", project},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pf::dos::to_host(c.dos), c.host);
        EXPECT_EQ(pf::dos::to_dos(c.host), c.dos);
        std::string lower = c.dos;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(pf::dos::to_host(lower), c.host);
    }
    EXPECT_EQ(pf::dos::to_host("c:\\document\\readme.txt"), readme);
    EXPECT_EQ(pf::dos::to_host("\\Documents\\readme.TXT"), readme);   // the host name, any case
    EXPECT_EQ(pf::dos::to_host("C:\\DOCUMENT\\New File.Txt"), w.host("c/Documents/New File.Txt"));
    EXPECT_EQ(pf::dos::to_host("C:\\DOCUMENT\\OUT."), w.host("c/Documents/OUT"));
    EXPECT_FALSE(pf::dos::to_host("C:\\DOCUMENT\\*.TXT"));
    EXPECT_FALSE(pf::dos::to_host("C:\\NOPE\\X.TXT"));
    EXPECT_FALSE(pf::dos::to_host("C:\\PROJEC~1.3\\X"));   // a file on the way
    EXPECT_EQ(pf::dos::to_dos(w.host("elsewhere")), std::nullopt);
}

TEST(Names, DevicesInAnyDirectoryWithAnyExtension) {
    for (const char* yes : {"NUL", "nul", "CON", "PRN", "AUX", "LPT1", "lpt2:", "LPT3:BIN", "C:\\DOCS\\LPT1.TXT",
                            "c:prn", "D:\\X\\NUL.DAT"})
        EXPECT_TRUE(pf::dos::is_device_name(yes)) << yes;
    for (const char* no : {"", "LPT4", "NULL", "LPT1:X", "C:\\LPT1\\X.TXT", "CONFIG.SYS"})
        EXPECT_FALSE(pf::dos::is_device_name(no)) << no;
}

TEST(Queries, FileAndDirectoryExistenceFailQuietly) {
    dostest::World w;
    w.map('C', "c");
    w.map_no_medium('A');
    w.file("c/CONFIG.SYS");
    w.dir("c/DOS");
    pf::dos::set_current_drive('C');

    struct Case {
        std::string path;
        bool file;        // can be opened for reading
        EntryKind kind;
    } cases[] = {
        {"", false, EntryKind::None},
        {"C:\\CONFIG.SYS", true, EntryKind::File},
        {"c:\\config.sys", true, EntryKind::File},
        {"C:\\DOS", false, EntryKind::Directory},
        {"A:\\X.TXT", false, EntryKind::None},
        {"Q:\\X.TXT", false, EntryKind::None},
        {"\\", false, EntryKind::Directory},
        {"C:", false, EntryKind::Directory},
        {"C:\\", false, EntryKind::Directory},
        {"A:", false, EntryKind::Directory},
        {"Q:", false, EntryKind::None},
        {"C:\\*.*", false, EntryKind::None},
        {"C:\\NOPE", false, EntryKind::None},
        {"NUL", true, EntryKind::Device},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pf::dos::file_exists(c.path), c.file) << c.path;
        EXPECT_EQ(pf::dos::entry_kind(c.path), c.kind) << c.path;
        EXPECT_EQ(pf::dos::current_drive(), 'C');
    }
}

// Aliases follow the entries a directory holds now: a sibling made after
// the current directory was chosen renumbers it, and relative names still
// lead into the directory that was chosen.
TEST(Drives, CurrentDirectoryStaysWhenASiblingRenumbersItsAlias) {
    dostest::World w;
    w.dir("root/project-b1");
    w.dir("root/project-b2");
    w.map('C', "root");
    pf::dos::set_current_drive('C');
    ASSERT_TRUE(pf::dos::change_dir("C:\\PROJEC~2"));
    EXPECT_EQ(pf::dos::current_dir('C'), "PROJEC~2");

    w.dir("root/project-a1");   // sorts first, so the others move up one
    EXPECT_EQ(pf::dos::current_dir('C'), "PROJEC~3");
    EXPECT_EQ(pf::dos::to_host("OUT.TXT"), w.host("root/project-b2/OUT.TXT"));
    EXPECT_EQ(pf::dos::full_path("OUT.TXT"), "C:\\PROJEC~3\\OUT.TXT");
}

}  // namespace
