/*
 * Runs EXTFSPEC on short file specs and compares the full DOS path and the code it gives. The
 * specs are resolved against mapped host folders, so which drives and directories exist decides
 * part of the answers. A table covers the rules for names, extensions, directories and errors, and
 * two further tests cover letter case, one string used as both input and output, and a current
 * drive other than the one named.
 */
#include <gtest/gtest.h>

#include <string>

#include "EXTFSPEC/extfspec.h"
#include "dosworld.h"
#include "platform/dos/dos.h"
#include "platform/pc/headless.h"

namespace {

using namespace tavi;

// C: current with \DOCS its current directory, C:\DOCS\SUB exists, no Q:.
class ExtFspec : public ::testing::Test {
protected:
    void SetUp() override {
        pf::headless::reset();
        world.current_docs();
        world.mkdir('C', "DOCS/SUB");
        world.drive('D');
        world.mkdir('D', "OLD");
        pf::dos::set_current_drive('C');
    }
    // Each test gets its own fixture object and so its own folders, which go when the fixture is
    // destroyed.
    testing_dos::DosWorld world;
};

struct Row {
    std::string spec, ext, result;
    std::int16_t code;
};

// Names are cut to 8 and 3 characters, so verylongname.text becomes VERYLONG.TEX. An existing
// directory gets \*.* added. The extension argument is used when the spec has none, with or
// without its dot.
const Row kRows[] = {
    {"out", "", "C:\\DOCS\\OUT.", 0},
    {"out", ".txt", "C:\\DOCS\\OUT.TXT", 0},
    {"out", "text", "C:\\DOCS\\OUT.TEX", 0},
    {"notes.", "", "C:\\DOCS\\NOTES.", 0},
    {"..\\x.txt", "", "C:\\X.TXT", 0},
    {"sub", "", "C:\\DOCS\\SUB\\*.*", 0},
    {"c:", "", "C:\\DOCS\\*.*", 0},
    {"\\", "", "C:\\*.*", 0},
    {"verylongname.text", "", "C:\\DOCS\\VERYLONG.TEX", 0},
    {"*.txt", "", "C:\\DOCS\\*.TXT", 0},
    {"a/b.txt", "", "C:\\DOCS\\A\\B.TXT", 2},
    {"q:x", "", "Q:\\X.", 1},
    {"ab:x", "", ":\\", -1},
    {"x>y", "", "", -1},
    {"", "", "", -1},
    {"c:\\..\\x", "", "C:\\", -1},
    {"c:\\docs\\\\x", "", "C:\\DOCS\\", -1},
    {"a.b.c", "", "C:\\DOCS\\A.B.C", -1},
    {"a.b.c\\x", "", "C:\\DOCS\\A.B.C\\", -1},
    // Beyond the table: other drives, steps, invalid drives and names.
    {"d:old", "", "D:\\OLD\\*.*", 0},
    {"d:x.txt", "", "D:\\X.TXT", 0},
    {".", "", "C:\\DOCS\\*.*", 0},
    {"..", "", "C:\\*.*", 0},
    {"sub\\.\\..\\sub\\", "", "C:\\DOCS\\SUB\\*.*", 0},
    {"a\\", "", "C:\\DOCS\\A\\*.*", 2},
    {"q:\\a\\b\\c.d", "", "Q:\\A\\B\\C.D", 1},
    {"q:a\\", "", "Q:\\A\\*.*", 2},
    {"x:y:z", "", "X:\\", -1},
    {"a;b", "", "", -1},
    {"a\x7f", "", "", -1},
    {"abc.d.e", ".txt", "C:\\DOCS\\ABC.D.E", -1},
    {"my file.txt", "", "C:\\DOCS\\MY FILE.TXT", 0},
};

TEST_F(ExtFspec, TableOfFileSpecs) {
    for (const Row& r : kRows) {
        // Both outputs start with values no row expects, so a call that leaves one unset fails.
        std::string result = "junk";
        std::int16_t code = 99;
        EXTFSPEC(r.spec, r.ext, result, code);
        EXPECT_EQ(result, r.result) << r.spec;
        EXPECT_EQ(code, r.code) << r.spec;
        EXPECT_EQ(pf::dos::current_drive(), 'C') << r.spec;
    }
}

TEST_F(ExtFspec, CaseAndAccentsAndSharedText) {
    // The literals are split after \x81 and \x9A because b and e are hex digits too and would be
    // read as part of the escape.
    struct Case {
        std::string spec, result;
    } cases[] = {{"SUB", "C:\\DOCS\\SUB\\*.*"},
                 {"C:\\Docs\\Sub", "C:\\DOCS\\SUB\\*.*"},
                 {"\x81" "ber.txt", "C:\\DOCS\\\x9A" "BER.TXT"},
                 {"ni\xA4o", "C:\\DOCS\\NI\xA5O."}};
    for (const auto& c : cases) {
        std::string text = c.spec;
        std::int16_t code = 99;
        // The same string is the spec and the result, so the spec must not be lost when the result
        // is first written.
        EXTFSPEC(text, "", text, code);
        EXPECT_EQ(text, c.result) << c.spec;
        EXPECT_EQ(code, 0) << c.spec;
    }
}

// The directory comes from the drive named, C: with DOCS, though D: is current.
TEST_F(ExtFspec, CurrentDriveStaysAfterNamingAnother) {
    pf::dos::set_current_drive('D');
    std::string result;
    std::int16_t code = 99;
    EXTFSPEC("c:out", "", result, code);
    EXPECT_EQ(result, "C:\\DOCS\\OUT.");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(pf::dos::current_drive(), 'D');
}

}  // namespace
