/*
 * Drives the option builder, the PATH search and the word splitter over scratch DOS drives and a
 * headless screen. A BUILDOPT test first puts files, the TAVI variable, PATH and program arguments
 * in place, then compares the returned string and the messages left on the screen or on standard
 * output. The path tests share the same drives and check which folder supplies a file and in what
 * form its name comes back. The splitter test needs no drives: it feeds one line of text and reads
 * the numbered slots.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "TAVIINCL/options.h"
#include "dosworld.h"
#include "platform/dos/dos.h"
#include "platform/pc/headless.h"

namespace {

using namespace tavi;
using testing_dos::EnvVar;
using testing_dos::ProgramArgs;

// The text between the >>>> and <<<< marks is what must come back; the marks themselves never
// appear in an expected result.
const std::string kStored = ">>>>/-MONO /PLPT1: /DOS . ***<<<<";
// The closing blank parts the defaults from whatever follows, so expected strings append words
// directly, as in kDefaults + "/-I".
const std::string kDefaults = "/-MONO /PLPT1: /DOS . *** ";

// C: current with \DOCS its directory; TAVI unset; no PATH.
class Options : public ::testing::Test {
protected:
    void SetUp() override {
        pf::headless::reset();
        world.current_docs();
        world.mkdir('C', "BIN");
    }
    // E: over the folder of the running program; that folder.
    static std::filesystem::path map_program_folder() {
        // The drive is laid over the real host folder, so a file written there with std::ofstream
        // is seen by the search under a DOS name such as E:\NAME.INI.
        const std::filesystem::path folder = std::filesystem::path(pf::dos::program_host_path()).parent_path();
        pf::dos::Drive e;
        e.letter = 'E';
        e.host_dir = folder.string();
        pf::dos::map_drive(e);
        return folder;
    }
    testing_dos::DosWorld world;
    EnvVar tavi{"TAVI", std::nullopt};
    // An empty PATH keeps the folders of the machine running the tests out of the search; tests
    // that need PATH set their own later.
    EnvVar path{"PATH", ""};
};

// One row of BuildOptionString: the sources that go in, and the string and message that must come
// out.
struct Case {
    const char* what;
    std::vector<std::string> args;
    // nullopt leaves TAVI unset and "" sets it to nothing; both must give the defaults alone.
    std::optional<std::string> tavi;
    std::map<std::string, std::string> files;   // below C:\DOCS
    std::string options;
    std::string message;   // expected on the screen, "" for none
};

// Eight lines, of which only the first and the last begin with a slash once leading blanks are
// dropped, so only those two are kept. The blanks around /MONO go, but a semicolon later in a kept
// line does not start a comment: "; colours off" stays in the result.
const std::string kIni = "  /MONO  \r\n-MONO\r\n; comment\r\n' note\r\n: label\r\nplain\r\n\r\n/MONO ; colours off\r\n";

// The result is put together in a fixed order: defaults, init file, TAVI, command tail. Each kept
// file line gets one blank and the file as a whole one more, so "/MONO" and "/DOS" give "/MONO
// /DOS  ". TAVI loses its leading blanks and gains one at the end, while the tail gets none. The
// size rows sit on either side of the limit: 6 bytes of "/DOS" line plus 1048570 blanks make
// exactly 1 MiB and are read, one blank more is skipped.
const Case kCases[] = {
    {"no sources", {}, std::nullopt, {}, kDefaults, ""},
    {"empty TAVI", {}, "", {}, kDefaults, ""},
    {"tail as typed", {"/Title=Abc", "x.txt"}, std::nullopt, {}, kDefaults + "/Title=Abc x.txt", ""},
    {"TAVI before the tail", {"/50"}, "  /MONO", {}, kDefaults + "/MONO /50", ""},
    {"init file lines", {}, std::nullopt, {{"TAVI.INI", kIni}},
     kDefaults + "/MONO /MONO ; colours off  ", "Reading C:\\DOCS\\TAVI.INI..."},
    {"LF line ends", {}, std::nullopt, {{"TAVI.INI", "/MONO\n/DOS\n"}},
     kDefaults + "/MONO /DOS  ", "Reading C:\\DOCS\\TAVI.INI..."},
    {"-I off, /I in TAVI wins", {"/-I"}, "/Imy.ini", {{"MY.INI", "/DOS\r\n"}, {"TAVI.INI", "/X\r\n"}},
     kDefaults + "/DOS  /Imy.ini /-I", "Reading C:\\DOCS\\MY.INI..."},
    {"-I switches off", {"/-I"}, std::nullopt, {{"TAVI.INI", "/X\r\n"}}, kDefaults + "/-I", ""},
    {"-Ix needs the blank", {"/-Ix"}, std::nullopt, {{"TAVI.INI", "/X\r\n"}},
     kDefaults + "/X  /-Ix", "Reading C:\\DOCS\\TAVI.INI..."},
    {"TAVI beats the tail", {"/Ib.ini"}, "/Ia.ini", {{"A.INI", "/A\r\n"}, {"B.INI", "/B\r\n"}},
     kDefaults + "/A  /Ia.ini /Ib.ini", "Reading C:\\DOCS\\A.INI..."},
    {"/I inside a word", {"/TITLE=A/Idx.txt"}, std::nullopt, {{"DX.TXT", "/D\r\n"}},
     kDefaults + "/D  /TITLE=A/Idx.txt", "Reading C:\\DOCS\\DX.TXT..."},
    {"cut at =", {"/INITT=&H1B.33"}, std::nullopt, {{"TAVI.INI", "/T\r\n"}},
     kDefaults + "/T  /INITT=&H1B.33", "Reading C:\\DOCS\\TAVI.INI..."},
    {"/Q quiet", {"/Q"}, std::nullopt, {{"TAVI.INI", "/T\r\n"}}, kDefaults + "/T  /Q", ""},
    {"/Q in TAVI", {}, "/Q", {{"TAVI.INI", "/T\r\n"}}, kDefaults + "/T  /Q ", ""},
    {"/QUIET is not /Q", {"/QUIET"}, std::nullopt, {{"TAVI.INI", "/T\r\n"}},
     kDefaults + "/T  /QUIET", "Reading C:\\DOCS\\TAVI.INI..."},
    {"/Q in the file", {}, std::nullopt, {{"TAVI.INI", "/Q \r\n"}},
     kDefaults + "/Q  ", "Reading C:\\DOCS\\TAVI.INI..."},
    {"missing named file", {"/Inone.ini"}, std::nullopt, {},
     kDefaults + "/Inone.ini", "Init file none.ini could not be found.  Skipping."},
    {"missing default name in small letters", {"/Itavi.ini"}, std::nullopt, {},
     kDefaults + "/Itavi.ini", "Init file tavi.ini could not be found.  Skipping."},
    {"missing file with a path", {"/Ic:\\x\\n.ini"}, std::nullopt, {},
     kDefaults + "/Ic:\\x\\n.ini", "Init file C:\\X\\N.INI could not be found.  Skipping."},
    {"file with a path", {"/I\\docs\\my.ini"}, std::nullopt, {{"MY.INI", "/M\r\n"}},
     kDefaults + "/M  /I\\docs\\my.ini", "Reading C:\\DOCS\\MY.INI..."},
    {"/INUL:", {"/INUL:"}, std::nullopt, {{"TAVI.INI", "/T\r\n"}}, kDefaults + "/INUL:", ""},
    {"/inull", {"/inull"}, std::nullopt, {{"TAVI.INI", "/T\r\n"}}, kDefaults + "/inull", ""},
    {"Ctrl-Z ends the file", {}, std::nullopt, {{"TAVI.INI", "/DOS\x1a/MONO\r\n"}},
     kDefaults + "/DOS  ", "Reading C:\\DOCS\\TAVI.INI..."},
    {"Ctrl-Z on a line of its own", {}, std::nullopt, {{"TAVI.INI", "/DOS\r\n\x1a\r\n/MONO\r\n"}},
     kDefaults + "/DOS  ", "Reading C:\\DOCS\\TAVI.INI..."},
    {"a NUL stays in its word", {}, std::nullopt, {{"TAVI.INI", std::string("/MO\0NO\r\n", 8)}},
     kDefaults + std::string("/MO\0NO  ", 8), "Reading C:\\DOCS\\TAVI.INI..."},
    {"1 MiB is read", {}, std::nullopt, {{"TAVI.INI", "/DOS\r\n" + std::string((1 << 20) - 6, ' ')}},
     kDefaults + "/DOS  ", "Reading C:\\DOCS\\TAVI.INI..."},
    {"a larger file is skipped", {}, std::nullopt, {{"TAVI.INI", "/DOS\r\n" + std::string((1 << 20) - 5, ' ')}},
     kDefaults, "Init file C:\\DOCS\\TAVI.INI is larger than 1 MiB.  Skipping."},
    {"a larger file ends at its Ctrl-Z", {}, std::nullopt,
     {{"TAVI.INI", "/DOS\r\n\x1a" + std::string(2 << 20, 'x')}}, kDefaults + "/DOS  ",
     "Reading C:\\DOCS\\TAVI.INI..."},
    {"accented tail upper-cased by the platform", {"/TITLE=über"}, std::nullopt, {},
     kDefaults + "/TITLE=\x81" "BER", ""},
};

// Runs the table in order on one set of drives, so whatever a row sets up must be gone before the
// next one starts.
TEST_F(Options, BuildOptionString) {
    for (const Case& c : kCases) {
        // Without a fresh screen, a "Reading" line from an earlier row could satisfy this row's
        // check or spoil a row that expects silence.
        pf::headless::reset();
        std::vector<std::string> written;
        for (const auto& [name, text] : c.files) world.file('C', "DOCS/" + name, text);
        ProgramArgs args(c.args);
        EnvVar tavi_value("TAVI", c.tavi);
        // The second argument is the default init file name, used when neither TAVI nor the tail
        // names a file with /I.
        EXPECT_EQ(BUILDOPT(kStored, kInitFileName), c.options) << c.what;
        const std::string screen = pf::headless::screen_text();
        // Rows without a message demand a blank screen, not merely the absence of a known text, so
        // an unexpected message fails them too.
        if (c.message.empty())
            EXPECT_EQ(screen.find_first_not_of(" \n"), std::string::npos) << c.what << "\n" << screen;
        else
            EXPECT_NE(screen.find(c.message), std::string::npos) << c.what << "\n" << screen;
        // A TAVI.INI left behind would be found by later rows; "/Itavi.ini", for one, expects that
        // no such file exists.
        for (const auto& [name, text] : c.files) std::filesystem::remove(world.host('C', "DOCS/" + name));
    }
}

// Both kinds of message are due here, one for the missing none.ini and one for reading TAVI.INI,
// yet neither may reach redirected output. The options themselves must be the same as on a screen.
TEST_F(Options, NoMessagesWhenOutputIsRedirected) {
    pf::headless::reset({.stdout_redirected = true});
    world.file('C', "DOCS/TAVI.INI", "/T\r\n");
    ProgramArgs args({"/Inone.ini", "/ITAVI.INI"});
    EXPECT_EQ(BUILDOPT(kStored, kInitFileName), kDefaults + "/T  /Inone.ini /ITAVI.INI");
    ProgramArgs missing({"/Inone.ini"});
    // The result is ignored because only the silence counts; no reset comes between the two calls,
    // so the check below covers the output of both.
    BUILDOPT(kStored, kInitFileName);
    EXPECT_EQ(pf::headless::stdout_text(), "");
}

// A FIFO or a link to a device is no init file: the search goes past it
// at once, and a named one is not found.
TEST_F(Options, SpecialFilesAreNoInitFiles) {
    ::alarm(20);   // a blocking open or an endless read ends the test here
    // Nothing ever opens these FIFOs for writing, so an ordinary blocking open for reading would
    // wait until the alarm.
    ASSERT_EQ(::mkfifo(world.host('C', "DOCS/TAVI.INI").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(world.host('C', "DOCS/PIPE.INI").c_str(), 0644), 0);
    // /dev/zero never reports an end of file, so a reader that followed the link would not finish
    // by itself.
    std::filesystem::create_symlink("/dev/zero", world.host('C', "BIN/TAVI.INI"));
    std::filesystem::create_symlink("/dev/zero", world.host('C', "DOCS/ZERO.INI"));
    world.mkdir('C', "MORE");
    // PATH is given in host form, with a colon between folders. BIN holds the device link and
    // comes first, so MORE is reached only if the link is passed over.
    EnvVar host_path("PATH", world.host('C', "BIN") + ":" + world.host('C', "MORE"));
    struct Row {
        std::vector<std::string> args;
        std::string options, message;
    } rows[] = {
        {{}, kDefaults, ""},
        {{"/Ipipe.ini"}, kDefaults + "/Ipipe.ini", "Init file pipe.ini could not be found.  Skipping."},
        {{"/Izero.ini"}, kDefaults + "/Izero.ini", "Init file zero.ini could not be found.  Skipping."},
        {{"/I\\docs\\pipe.ini"}, kDefaults + "/I\\docs\\pipe.ini",
         "Init file C:\\DOCS\\PIPE.INI could not be found.  Skipping."},
    };
    // The first row looks for the default name, meets the FIFO and then the device, and must end
    // silently, since a missing default file is no error. A file named with /I gets the "could not
    // be found" message instead.
    for (const Row& r : rows) {
        pf::headless::reset();
        ProgramArgs args(r.args);
        EXPECT_EQ(BUILDOPT(kStored, kInitFileName), r.options);
        const std::string screen = pf::headless::screen_text();
        if (r.message.empty()) EXPECT_EQ(screen.find_first_not_of(" \n"), std::string::npos) << screen;
        else EXPECT_NE(screen.find(r.message), std::string::npos) << screen;
    }
    // Past the FIFO here and the device in the first PATH folder, the file
    // in the next one is read.
    world.file('C', "MORE/TAVI.INI", "/DOS\r\n");
    pf::headless::reset();
    // The tail is empty here, so the default name is searched for, and the message must show the
    // folder that really supplied it.
    EXPECT_EQ(BUILDOPT(kStored, kInitFileName), kDefaults + "/DOS  ");
    EXPECT_NE(pf::headless::screen_text().find("Reading C:\\MORE\\TAVI.INI..."), std::string::npos);
    ::alarm(0);
}

// Covers the search with a given path first, then FINDPATH, which takes the path from the
// environment.
TEST_F(Options, SearchAlongThePath) {
    world.file('C', "DOCS/HERE.INI", "x");
    world.file('C', "BIN/BIN.INI", "x");
    world.file('C', "ROOT.INI", "x");
    // A hit in the current directory returns the name just as typed, so "here.ini" stays in small
    // letters although the file is HERE.INI. A hit along the path returns folder and name with one
    // backslash between them, whether or not the entry ends in one. Empty and nonexistent entries
    // are passed over, and "" means found nowhere.
    struct Row {
        std::string name, path, found;
    } rows[] = {{"HERE.INI", "", "HERE.INI"},
                {"here.ini", "C:\\BIN", "here.ini"},
                {"BIN.INI", "C:\\BIN", "C:\\BIN\\BIN.INI"},
                {"BIN.INI", "C:\\BIN\\", "C:\\BIN\\BIN.INI"},
                {"ROOT.INI", "C:\\BIN;C:\\", "C:\\ROOT.INI"},
                {"BIN.INI", "C:\\NONE;;C:\\BIN", "C:\\BIN\\BIN.INI"},
                {"NONE.INI", "C:\\BIN;;C:\\", ""},
                {"BIN.INI", "", ""}};
    for (const Row& r : rows) EXPECT_EQ(find_on_path(r.name, r.path), r.found) << r.name << " " << r.path;

    // PATH itself comes from the host in DOS form.
    EnvVar host_path("PATH", world.host('C', "BIN"));
    // DOCS holds no BIN.INI, so the hit can only come from the host folder in PATH, given back as
    // C:\BIN.
    EXPECT_EQ(FINDPATH("BIN.INI"), "C:\\BIN\\BIN.INI");
}

TEST_F(Options, SearchInTheProgramsDirectory) {
    const std::filesystem::path folder = map_program_folder();
    // The file goes into the real program folder, so the process number in its name keeps test
    // processes running side by side from touching each other's file.
    const std::string name = "XQ" + std::to_string(getpid() % 100000) + ".INI";
    const std::filesystem::path file = folder / name;
    std::ofstream(file) << "x";
    // PATH is empty and the current directory lacks the file, which leaves the program's folder as
    // the only place to find it.
    const std::string found = FINDPATH(name);
    // Below DOS 3 the program's path is unknown: its directory is the
    // current one once more.
    std::string old_dos;
    {
        EnvVar version("SEVENQ_DOSVER", "2.11");
        old_dos = FINDPATH(name);
    }
    // Removed by hand, because this folder belongs to the test program and not to the scratch
    // drives.
    std::filesystem::remove(file);
    EXPECT_EQ(found, "E:\\" + name);
    EXPECT_EQ(old_dos, "");
}

// SPLITWRD fills slots 1 to 20 and leaves the unsplit remainder in slot 0. Quotes group words only
// when they open a word and are closed again: /TITLE="My Doc" still splits at its blank, and "open
// keeps its quote mark. Brackets at the edge of a word become words of their own, so "(a b))"
// takes five slots. Brackets count towards the limit: with 18 numbers before "x))", x is word 19,
// the first bracket word 20, and the second stays in the rest.
TEST(SplitWords, Cases) {
    struct Row {
        std::string text;
        std::vector<std::string> words;
        std::string rest;
    } rows[] = {
        {"a  b", {"a", "b"}, ""},
        {"  a b  ", {"a", "b"}, ""},
        {"\"/TITLE=My Doc\"", {"/TITLE=My Doc"}, ""},
        {"\"/TITLE=My Doc\" /MONO", {"/TITLE=My Doc", "/MONO"}, ""},
        {"'x y'z w", {"x y", "w"}, ""},
        {"/TITLE=\"My Doc\"", {"/TITLE=\"My", "Doc\""}, ""},
        {"\"open only", {"\"open", "only"}, ""},
        {"(a b))", {"(", "a", "b", ")", ")"}, ""},
        {"( a", {"(", "a"}, ""},
        {"))", {")", ")"}, ""},
        {"", {}, ""},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
          "17", "18", "19", "20"},
         "21 22 23 24 25"},
        // ")" words that find no slot stay with the rest of the text.
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 x)) y",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
          "17", "18", "19", "x"},
         ")) y"},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 ( a",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
          "17", "18", "19", "("},
         "a"},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 ( a",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
          "17", "18", "19", "20"},
         "( a"},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 x))",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
          "17", "18", "x", ")"},
         ")"},
    };
    for (const Row& r : rows) {
        Portion words;
        // Old contents in the slots show that the splitter blanks those it does not use; a slot
        // left alone would still read "junk".
        words.fill("junk");
        SPLITWRD(r.text, " ", words);
        // Slots count from 1 and the expected words from 0, hence w - 1; slots past the last word
        // must be empty.
        for (std::size_t w = 1; w <= 20; ++w) {
            const std::string want = w <= r.words.size() ? r.words[w - 1] : "";
            EXPECT_EQ(words[w], want) << r.text << " slot " << w;
        }
        EXPECT_EQ(words[0], r.rest) << r.text;
    }
}

}  // namespace

namespace {

// An init file of one name in the current directory, in the program's own
// directory and along PATH: the first of them that is there is read.
TEST_F(Options, TheInitFileIsFoundHereThenBesideTheProgramThenAlongThePath) {
    const std::filesystem::path folder = map_program_folder();
    EnvVar host_path("PATH", world.host('C', "BIN"));
    // The name is unique to this process because one of the three copies lies in the real program
    // folder.
    const std::string name = "XO" + std::to_string(getpid() % 100000) + ".INI";
    const std::string here = world.host('C', "DOCS/" + name);
    const std::string beside = (folder / name).string();
    const std::string along = world.host('C', "BIN/" + name);
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before BUILDOPT reads it.
    std::ofstream(here) << "/HERE\r\n";
    std::ofstream(beside) << "/BESIDE\r\n";
    std::ofstream(along) << "/ALONG\r\n";
    // Every copy holds a different word, so the result tells which one was read. The steps take
    // away the winner of the step before: with all three present /HERE wins, then /BESIDE, and
    // last /ALONG.
    const struct {
        std::string gone;   // removed before this step
        std::string word, full;
    } steps[] = {
        {"", "/HERE", "C:\\DOCS\\" + name},
        {here, "/BESIDE", "E:\\" + name},
        {beside, "/ALONG", "C:\\BIN\\" + name},
    };
    // The arguments stay the same through all steps; only the files on disk change.
    ProgramArgs args({"/I" + name});
    for (const auto& s : steps) {
        SCOPED_TRACE(s.word);
        if (!s.gone.empty()) std::filesystem::remove(s.gone);
        pf::headless::reset();
        EXPECT_EQ(BUILDOPT(kStored, kInitFileName), kDefaults + s.word + "  /I" + name);
        EXPECT_NE(pf::headless::screen_text().find("Reading " + s.full + "..."), std::string::npos)
            << pf::headless::screen_text();
    }
    // The last step has normally removed this copy already; removing an absent path only returns
    // false.
    std::filesystem::remove(beside);
}

}  // namespace
