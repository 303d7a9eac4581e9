#include "platform/pc/host_locale.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct LocPath : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("host_locale_test_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // <dir>/<form>/LC_CTYPE as a FIFO, a regular file or a folder.
    void fifo(const std::string& at) {
        fs::create_directories((dir / at).parent_path());
        ASSERT_EQ(::mkfifo((dir / at).c_str(), 0600), 0);
    }
    void file(const std::string& at) {
        fs::create_directories((dir / at).parent_path());
        std::ofstream(dir / at) << "x";
    }
};

// Each form the C library looks up under LOCPATH for
// xx_YY.ISO-8859-1@euro: a FIFO at any of them would hold its open.
TEST_F(LocPath, AFifoAtAnyFormOfTheNameIsRefused) {
    const char* name = "xx_YY.ISO-8859-1@euro";
    for (const char* form : {"xx_YY.ISO-8859-1@euro", "xx_YY.iso88591@euro", "xx_YY@euro", "xx_YY.ISO-8859-1",
                             "xx_YY.iso88591", "xx_YY", "xx.ISO-8859-1@euro", "xx.iso88591", "xx@euro", "xx"}) {
        SCOPED_TRACE(form);
        fs::remove_all(dir);
        fifo(std::string(form) + "/LC_CTYPE");
        EXPECT_FALSE(pf::locale_loads_without_wait(name, dir.string()));
        EXPECT_FALSE(pf::locale_loads_without_wait(name, "/nowhere::" + dir.string()));
        EXPECT_TRUE(pf::locale_loads_without_wait(name, ""));   // no LOCPATH: the system's files only
    }
    // A folder for LC_CTYPE: the file inside is the one read.
    fs::remove_all(dir);
    fifo("xx/LC_CTYPE/SYS_LC_CTYPE");
    EXPECT_FALSE(pf::locale_loads_without_wait("xx", dir.string()));
    // Character sets of digits alone are spelt with "iso" before them.
    fs::remove_all(dir);
    fifo("xx_YY.iso885915/LC_CTYPE");
    EXPECT_FALSE(pf::locale_loads_without_wait("xx_YY.8859-15", dir.string()));
}

TEST_F(LocPath, RegularFilesAndMissingOnesAreNoHarm) {
    file("xx_YY.ISO-8859-1/LC_CTYPE");
    file("xx/LC_CTYPE/SYS_LC_CTYPE");
    fifo("zz/LC_CTYPE");   // another locale's
    EXPECT_TRUE(pf::locale_loads_without_wait("xx_YY.ISO-8859-1", dir.string()));
    EXPECT_TRUE(pf::locale_loads_without_wait("xx", dir.string()));
    EXPECT_TRUE(pf::locale_loads_without_wait("yy_ZZ", dir.string()));
}

// The configuration of the character set conversions, in each folder of
// GCONV_PATH: a FIFO or a device there would hold its open; a regular
// file, a folder or none is no harm.
TEST_F(LocPath, TheConversionsConfigurationMustBeAFileOrAFolder) {
    file("file/gconv-modules");
    fs::create_directories(dir / "folder/gconv-modules");
    fs::create_directories(dir / "none");
    fifo("fifo/gconv-modules");
    fs::create_directories(dir / "device");
    fs::create_symlink("/dev/zero", dir / "device/gconv-modules");
    const std::string file = (dir / "file").string(), folder = (dir / "folder").string(),
                      none = (dir / "none").string();
    EXPECT_TRUE(pf::conversions_load_without_wait(""));
    EXPECT_TRUE(pf::conversions_load_without_wait(file + "::" + folder + ":" + none + ":/nowhere"));
    EXPECT_FALSE(pf::conversions_load_without_wait(file + "::" + (dir / "fifo").string()));
    EXPECT_FALSE(pf::conversions_load_without_wait((dir / "device").string() + ":" + file));
}

}  // namespace
