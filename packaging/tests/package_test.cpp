// The packaging step: patch fields found by their markers, the document
// appended at the load-image end, the limits refused, and the two help
// programs the build made read back as the viewer reads them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TAVIINCL/appended.h"
#include "TAVIINCL/patchfields.h"
#include "packaging/package.h"
#include "packaging/patching.h"
#include "platform/dos/dos.h"
#include "platform/dos/tests/elf_fixture.h"
#include "platform/pc/tests/file_status.h"

namespace textcomp {
namespace {

std::string stored(int slot, const std::string& value) {
    return tavi::patch_head(slot) + fill_value(slot, value) + tavi::patch_tail(slot);
}

// A stand-in program: some code bytes around the four stored texts.
std::string fake_image() {
    return "\x7f" "ELF code " + stored(0, "TAVI") + " data " + stored(1, "") + "\x01\x02" +
           stored(2, "") + " >>>> <<<< " + stored(3, "/-MONO") + " end";
}

PackageRequest shipped(const std::string& title) {
    PackageRequest r;
    r.title = title;
    return r;
}

TEST(Patching, OverwritesOnlyTheValue) {
    std::string image = fake_image();
    const std::string before = image;
    ASSERT_EQ(patch_field(image, tavi::PatchTitle, "7QF Shell 1.2 Docs"), "");
    ASSERT_EQ(image.size(), before.size());
    EXPECT_EQ(find_field_value(image, tavi::PatchTitle), "7QF Shell 1.2 Docs" + std::string(12, ' '));
    // Everything outside the value is as it was.
    std::size_t at = before.find(tavi::patch_head(tavi::PatchTitle)) + 6;
    EXPECT_EQ(image.substr(0, at), before.substr(0, at));
    EXPECT_EQ(image.substr(at + 30), before.substr(at + 30));
}

TEST(Patching, FillsTheDefaultSwitchesWithAStarWord) {
    EXPECT_EQ(fill_value(tavi::PatchDefaultSwitches, "/-MONO /PLPT1: /DOS . ***"),
              "/-MONO /PLPT1: /DOS . ***");
    EXPECT_EQ(fill_value(tavi::PatchDefaultSwitches, "/DOS ."), "/DOS . ******************");
    EXPECT_EQ(fill_value(tavi::PatchDate, "11/07/19"), "11/07/19      ");
    EXPECT_EQ(fill_value(tavi::PatchProgramName, "C:\\UTIL\\X"), "");  // 9 characters
}

TEST(Patching, RefusesMissingTwiceAndTooLong) {
    std::string image = fake_image();
    std::string twice = image + stored(2, "again");
    std::string missing = image;
    missing.erase(missing.find("<0>=<<"), 2);

    EXPECT_NE(patch_field(twice, tavi::PatchDate, "11/07/19 08:56").find("more than once"),
              std::string::npos);
    EXPECT_NE(patch_field(missing, tavi::PatchProgramName, "C:\\UTIL\\").find("no patch field"),
              std::string::npos);
    EXPECT_NE(patch_field(image, tavi::PatchTitle, std::string(31, 'T')).find("longer"),
              std::string::npos);
    EXPECT_EQ(image, fake_image());  // a refused value changes nothing
}

TEST(Package, AppendsAtTheImageEndAndReadsBack) {
    const std::string image = fake_image();
    std::string program = image + "old bytes behind the image";
    const std::string text = "one\r\n\r\nthree\r\n";
    ASSERT_EQ(package_bytes(program, image.size(), text, shipped("Title")), "");

    EXPECT_EQ(find_field_value(program, tavi::PatchProgramName), "C:\\UTIL\\");
    EXPECT_EQ(find_field_value(program, tavi::PatchDate), "11/07/19 08:56");
    EXPECT_EQ(find_field_value(program, tavi::PatchDefaultSwitches), "/-MONO /PLPT1: /DOS . ***");

    tavi::ReadResult r =
        tavi::read_document(std::string_view(program).substr(image.size()), image.size());
    ASSERT_TRUE(r.error.ok) << r.error.message;
    EXPECT_EQ(r.document.line_count, 3);
    EXPECT_EQ(r.document.terminator, "\r\n");
    EXPECT_EQ(r.document.glyphs.glyphs.size(), 3u);
    EXPECT_EQ(r.document.glyphs.logo_text, std::string(" \xDD\xDE\xE0 "));
    EXPECT_TRUE(r.document.logo_runs.empty());
    EXPECT_EQ(program.substr(static_cast<std::size_t>(r.document.text_start)),
              "one\r\n\r\nthree\r\n");
}

// The document's bytes are stored as they are, with its own line
// terminator: the text behind the header is the document byte for byte.
TEST(Package, StoresTheDocumentByteForByte) {
    struct Case {
        const char* what;
        std::string text;
        std::string named;   // the terminator an option names, "" = found
        std::string terminator;
        int lines;
    };
    const Case cases[] = {
        {"LF", "one\n\nthree\twith a tab\n", "", "\n", 3},
        {"CR LF", "one\r\ntwo\r\n", "", "\r\n", 2},
        {"CR", "one\rtwo\r", "", "\r", 2},
        {"CR inside a CR LF line", "first\r\ncarriage\rreturn\r\n", "", "\r\n", 2},
        {"CR LF lines named LF", "one\r\ntwo\r\n", "\n", "\n", 2},
        {"empty", "", "", "\r\n", 0},
    };
    for (const Case& c : cases) {
        const std::string image = fake_image();
        std::string program = image;
        PackageRequest request = shipped("T");
        request.terminator = c.named;
        ASSERT_EQ(package_bytes(program, image.size(), c.text, request), "") << c.what;
        tavi::ReadResult r =
            tavi::read_document(std::string_view(program).substr(image.size()), image.size());
        ASSERT_TRUE(r.error.ok) << c.what << ": " << r.error.message;
        EXPECT_EQ(r.document.terminator, c.terminator) << c.what;
        EXPECT_EQ(r.document.line_count, c.lines) << c.what;
        EXPECT_EQ(program.substr(static_cast<std::size_t>(r.document.text_start)), c.text) << c.what;
    }
}

// What the format cannot hold is refused, naming the line.
TEST(Package, RefusesALastLineWithoutTheTerminator) {
    const std::string cases[] = {"one\ntwo", "one\r\ntwo\n", "single"};
    for (const std::string& text : cases) {
        std::string program = fake_image();
        const std::string error = package_bytes(program, program.size(), text, shipped("T"));
        EXPECT_NE(error.find("Line "), std::string::npos) << text << ": " << error;
        EXPECT_EQ(program, fake_image());
    }
    EXPECT_EQ(terminator_named("crlf"), std::optional<std::string>("\r\n"));
    EXPECT_EQ(terminator_named("LF"), std::optional<std::string>("\n"));
    EXPECT_EQ(terminator_named("Cr"), std::optional<std::string>("\r"));
    EXPECT_EQ(terminator_named("LFCR"), std::nullopt);
}

TEST(Package, RefusesADocumentBeyondTheLimits) {
    std::string program = fake_image();
    std::string text;
    for (int i = 0; i < 16001; ++i) text += "x\n";
    std::string error = package_bytes(program, program.size(), text, shipped("T"));
    EXPECT_NE(error.find("16000"), std::string::npos) << error;
    EXPECT_EQ(program, fake_image());

    EXPECT_FALSE(package_bytes(program, program.size() + 1, "x\n", shipped("T")).empty());
}

// ---- The programs the build made --------------------------------------------

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Shipped {
    const char* program;
    const char* title;
    int lines, widest, text_bytes;   // the document's figures
};

class BuiltProgram : public ::testing::TestWithParam<Shipped> {};

TEST_P(BuiltProgram, CarriesItsDocumentAndPatchValues) {
    const std::string path = std::string(SEVENQ_BIN_DIR) + "/" + GetParam().program;
    const std::string file = read_file(path);
    const std::string text = read_file(std::string(SEVENQ_DOCS_DIR) + "/" + GetParam().program + ".TXT");
    ASSERT_FALSE(file.empty()) << path;
    ASSERT_FALSE(text.empty());

    std::optional<std::uint64_t> end = pf::dos::load_image_end(path);
    ASSERT_TRUE(end.has_value());
    ASSERT_LT(*end, file.size());
    tavi::ReadResult r = tavi::read_document(std::string_view(file).substr(*end), *end);
    ASSERT_TRUE(r.error.ok) << r.error.message;

    // The shipped logo: a 62-byte GlyphBlock of the codes DDh, DEh and E0h
    // with a blank, those codes and a blank as its LogoText; no logo screen.
    const tavi::LoadedDocument& d = r.document;
    EXPECT_EQ(tavi::get_u32(file, static_cast<std::size_t>(*end)), 62u);
    ASSERT_EQ(d.glyphs.glyphs.size(), 3u);
    const std::uint8_t codes[] = {0xDD, 0xDE, 0xE0};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(d.glyphs.glyphs[i].code, codes[i]);
    EXPECT_EQ(d.glyphs.logo_text, std::string(" \xDD\xDE\xE0 "));
    EXPECT_EQ(tavi::get_u32(file, static_cast<std::size_t>(*end) + 62), 4u);

    // The LineEndTable finds every line of the document, stored with CR LF.
    const tavi::SplitResult split = tavi::split_document(text, "\r\n");
    ASSERT_TRUE(split.error.ok) << split.error.message;
    const std::vector<std::string>& lines = split.lines;
    ASSERT_EQ(d.line_count, static_cast<std::int16_t>(lines.size()));
    EXPECT_EQ(d.terminator_length, 2);
    std::size_t widest = 0;
    for (std::size_t k = 1; k <= lines.size(); ++k) {
        std::size_t start = static_cast<std::size_t>(d.line_ends[k - 1] + 2 - 1);
        std::size_t length = static_cast<std::size_t>(d.line_ends[k] - d.line_ends[k - 1] - 2);
        EXPECT_EQ(file.substr(start, length), lines[k - 1]) << "line " << k;
        EXPECT_EQ(file.substr(static_cast<std::size_t>(d.line_ends[k] - 1), 2), "\r\n");
        EXPECT_LE(lines[k - 1].size(), 80u) << "line " << k;
        widest = std::max(widest, lines[k - 1].size());
    }
    EXPECT_EQ(d.widest_line, static_cast<std::int32_t>(widest));
    EXPECT_EQ(static_cast<std::size_t>(d.line_ends[lines.size()]) + 1, file.size());
    // The shipped documents' own figures.
    EXPECT_EQ(d.line_count, GetParam().lines);
    EXPECT_EQ(d.widest_line, GetParam().widest);
    EXPECT_EQ(file.size() - static_cast<std::size_t>(d.text_start), static_cast<std::size_t>(GetParam().text_bytes));
    EXPECT_EQ(file.substr(static_cast<std::size_t>(d.text_start)), text);

    // The patch fields, read back by their markers from the built file.
    std::string image = file.substr(0, *end);
    EXPECT_EQ(find_field_value(image, tavi::PatchProgramName), "C:\\UTIL\\");
    EXPECT_EQ(find_field_value(image, tavi::PatchTitle), fill_value(tavi::PatchTitle, GetParam().title));
    EXPECT_EQ(find_field_value(image, tavi::PatchDate), "11/07/19 08:56");
    EXPECT_EQ(find_field_value(image, tavi::PatchDefaultSwitches), "/-MONO /PLPT1: /DOS . ***");

    // The help documents are plain ASCII and name their maker.
    for (char c : text) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c < 127));
    EXPECT_NE(text.find("the 7Q shells project"), std::string::npos);
}

// A help program whose document or whose program header is damaged ends
// with a message and 255 at once, instead of reading past the end of its
// file or walking a table that the header makes endless.
TEST(BuiltProgramDamaged, EndsWithAMessageAndExitCode255) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        void (*damage)(std::string&);
    };
    const Case cases[] = {
        {"document cut short", [](std::string& f) { f.resize(f.size() - 100); }},
        {"section count from section 0 that overflows the table size",
         [](std::string& f) {
             const std::uint64_t shoff = tavi::get_u32(f, elftest::kShoff);
             elftest::put(f, elftest::kShnum, 0, 2);
             elftest::put(f, static_cast<std::size_t>(shoff) + elftest::kShSize, 0x0400000000000001u, 8);
         }},
        {"section table past the end",
         [](std::string& f) { elftest::put(f, elftest::kShoff, f.size() - 10, 8); }},
        {"section whose offset and size wrap",
         [](std::string& f) {
             const std::size_t first = static_cast<std::size_t>(tavi::get_u32(f, elftest::kShoff)) +
                                       elftest::kSectionEntry;
             elftest::put(f, first + elftest::kShType, 1, 4);
             elftest::put(f, first + elftest::kShOffset, 0xFFFFFFFFFFFFFF00u, 8);
             elftest::put(f, first + elftest::kShSize, 0x200, 8);
         }},
    };
    const fs::path dir = fs::temp_directory_path() / ("sevenq_package_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string shipped = read_file(std::string(SEVENQ_BIN_DIR) + "/7QF12HLP");
    ASSERT_GT(shipped.size(), 100u);
    for (const Case& c : cases) {
        const fs::path copy = dir / "7QF12HLP";
        std::string file = shipped;
        c.damage(file);
        {
            std::ofstream out(copy, std::ios::binary | std::ios::trunc);
            out.write(file.data(), static_cast<std::streamsize>(file.size()));
        }
        fs::permissions(copy, fs::perms::owner_all);
        const fs::path messages = dir / "messages";
        // A program that spins is stopped by the bound, and fails the test.
        const std::string command = "timeout 20 '" + copy.string() + "' </dev/null >'" +
                                    messages.string() + "' 2>&1";
        int status = std::system(command.c_str());
        std::string said = read_file(messages.string());
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        EXPECT_EQ(WEXITSTATUS(status), 255) << c.what;
        EXPECT_NE(said.find("damaged or missing"), std::string::npos) << c.what << ": " << said;
    }
    fs::remove_all(dir);
}

// A small viewer file: an ELF header whose load image ends at 800, the
// patch fields within it, and old bytes behind it.
std::string fake_viewer() {
    std::string viewer = elftest::sound_elf64();
    const std::string fields = fake_image();
    viewer.replace(128, fields.size(), fields);
    return viewer;
}

std::string mode_text(const std::filesystem::path& p) {
    return std::to_string(static_cast<int>(std::filesystem::status(p).permissions()));
}

// Over files: the document lands byte for byte, the program takes the
// viewer's permission bits, and the output is made under a fresh name that
// follows no link standing beside it; a failed run leaves nothing behind.
TEST(Package, WritesTheProgramSafelyBesideItsName) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("sevenq_files_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string document = "An LF document\n\n\twith a tab and a stray \r in it\n";
    {
        std::ofstream(dir / "viewer", std::ios::binary) << fake_viewer();
        std::ofstream(dir / "doc.txt", std::ios::binary) << document;
        std::ofstream(dir / "victim", std::ios::binary) << "keep me";
    }
    fs::permissions(dir / "viewer", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // A link standing under the name the old tool wrote through.
    fs::create_symlink(dir / "victim", dir / "out.part");
    PackageRequest r = shipped("T");
    r.viewer_path = (dir / "viewer").string();
    r.document_path = (dir / "doc.txt").string();
    r.output_path = (dir / "out").string();
    r.glyph_file_path = (dir / "glyphs.bin").string();
    ASSERT_EQ(package(r), "");

    const std::string out = read_file((dir / "out").string());
    tavi::ReadResult doc = tavi::read_document(std::string_view(out).substr(800), 800);
    ASSERT_TRUE(doc.error.ok) << doc.error.message;
    EXPECT_EQ(doc.document.terminator, "\n");
    EXPECT_EQ(out.substr(static_cast<std::size_t>(doc.document.text_start)), document);
    EXPECT_EQ(mode_text(dir / "out"), mode_text(dir / "viewer"));
    EXPECT_EQ(read_file((dir / "victim").string()), "keep me");
    EXPECT_EQ(tavi::read_glyph_block(read_file((dir / "glyphs.bin").string())).glyphs.glyphs.size(), 3u);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"doc.txt", "glyphs.bin", "out", "out.part", "victim", "viewer"}));

    // Into a folder that does not exist: a message, and nothing made.
    r.output_path = (dir / "missing" / "out").string();
    r.glyph_file_path.clear();
    EXPECT_NE(package(r), "");
    EXPECT_FALSE(fs::exists(dir / "missing"));
    fs::remove_all(dir);
}

// A folder holding a small viewer and a document, and the tool run over
// them with the title T: its exit code (128 and the number of a signal that
// ended it; -1 when it did not end by itself within the bound) and what it said.
struct ToolFolder {
    std::filesystem::path dir;
    explicit ToolFolder(const std::string& name, const std::string& document = "a line\n")
        : dir(std::filesystem::temp_directory_path() / ("sevenq_" + name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "viewer", std::ios::binary) << fake_viewer();
        std::ofstream(dir / "doc.txt", std::ios::binary) << document;
    }
    ~ToolFolder() { std::filesystem::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // `viewer` and `output` are names in the folder or absolute paths; a
    // --document or --title among the `extra` options stands for the
    // folder's document or the title T.
    int run(const std::string& viewer, const std::string& output, const std::string& extra = "",
            const std::string& environment = "") const {
        auto at = [&](const std::string& p) { return p.front() == '/' ? p : path(p); };
        auto unless_in_extra = [&](const std::string& option, const std::string& value) {
            return extra.find(option + " ") == std::string::npos ? option + " '" + value + "' " : std::string();
        };
        return run_with("--viewer '" + at(viewer) + "' " + unless_in_extra("--document", path("doc.txt")) +
                            unless_in_extra("--title", "T") + "--output '" + at(output) + "' " + extra,
                        environment);
    }
    // The tool run in the folder with the arguments (shell words) as they are.
    int run_with(const std::string& arguments, const std::string& environment = "") const {
        const std::string command = "cd '" + dir.string() + "' && " + environment + " timeout 20 '" +
                                    std::string(SEVENQ_BIN_DIR) + "/textcomp' " + arguments + " 2>'" + path("said") +
                                    "'";
        // Ended by a signal: 128 and its number, as a shell tells it.
        const int status = std::system(command.c_str());
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        return WIFEXITED(status) && WEXITSTATUS(status) != 124 ? WEXITSTATUS(status) : -1;
    }
    std::string said() const { return read_file(path("said")); }
};

// The tool itself: an LF document comes out byte for byte, with the
// terminator found or named; a crafted viewer header ends it at once with a
// message and exit code 1, and nothing is written.
TEST(TextcompTool, KeepsAnLfDocumentAndRefusesACraftedViewer) {
    namespace fs = std::filesystem;
    const std::string document = "first line\n\nthird, after an empty one\n";
    const ToolFolder f("tool", document);
    std::string crafted = elftest::sound_elf64();
    elftest::put(crafted, elftest::kShnum, 0, 2);
    elftest::section(crafted, 600, 0, 0, 0, 0x0400000000000001u);
    std::ofstream(f.path("crafted"), std::ios::binary) << crafted;
    for (const std::string extra : {"", "--terminator LF", "--terminator lf"}) {
        ASSERT_EQ(f.run("viewer", "out", extra), 0) << extra << ": " << f.said();
        const std::string out = read_file(f.path("out"));
        tavi::ReadResult r = tavi::read_document(std::string_view(out).substr(800), 800);
        ASSERT_TRUE(r.error.ok) << r.error.message;
        EXPECT_EQ(r.document.terminator, "\n") << extra;
        EXPECT_EQ(out.substr(static_cast<std::size_t>(r.document.text_start)), document) << extra;
        fs::remove(f.path("out"));
    }
    EXPECT_EQ(f.run("viewer", "out", "--terminator LFCR"), 2);   // the usage
    EXPECT_EQ(f.run("crafted", "out"), 1);
    EXPECT_NE(f.said().find("damaged"), std::string::npos);
    EXPECT_FALSE(fs::exists(f.path("out")));
}

// The texts the program shows are typed as host text and held in code
// page 437, as the program shows them: under a UTF-8 locale "Müller" is
// stored with the byte 81h; a character without a form there, or a text
// too long for its field, ends the run with a message that shows the text
// as typed; under the C locale the bytes stay as typed.
TEST(TextcompTool, TakesTheTitleInTheProgramsCodePage) {
    const ToolFolder f("title");
    const struct Case {
        const char* locale;
        const char* title;
        const char* program;
        int code;
        const char* stored_title;
        const char* stored_program;
    } cases[] = {
        {"C.UTF-8", "M\xC3\xBCller Docs", "C:\\\xC3\x84\\", 0, "M\x81ller Docs", "C:\\\x8E\\"},
        {"C", "M\xC3\xBCller", "C:\\", 0, "M\xC3\xBCller", "C:\\"},
        {"C.UTF-8", "Price \xE2\x82\xAC", "C:\\", 1, nullptr, nullptr},
        {"C.UTF-8", "M\xC3\xBCller M\xC3\xBCller M\xC3\xBCller M\xC3\xBCller M\xC3\xBCll", "C:\\", 1, nullptr, nullptr},
        {"C.UTF-8", "\x1B[2J and a title too long for its field", "C:\\", 1, nullptr, nullptr},
        {"C.UTF-8", "Bad \xFF byte \xE2\x82", "C:\\", 1, nullptr, nullptr},
    };
    // A refused text is shown as it was typed, naming its option, with
    // nothing in it that acts on the terminal.
    const char* const refused[] = {
        "textcomp: --title Price \xE2\x82\xAC: a character has no code page 437 form.\n",
        "textcomp: --title: The value \"M\xC3\xBCller M\xC3\xBCller M\xC3\xBCller M\xC3\xBCller M\xC3\xBCll\" is "
        "longer than the 30 characters of field <1>=<<...>>.\n",
        "textcomp: --title: The value \"^[[2J and a title too long for its field\" is longer than the 30 "
        "characters of field <1>=<<...>>.\n",
        "textcomp: --title Bad ? byte ?: a character has no code page 437 form.\n",
    };
    const char* const* said = refused;
    for (const Case& c : cases) {
        std::filesystem::remove(f.path("out"));
        const std::string extra = "--title '" + std::string(c.title) + "' --program '" + c.program + "'";
        EXPECT_EQ(f.run("viewer", "out", extra, "LC_ALL=" + std::string(c.locale)), c.code)
            << c.title << ": " << f.said();
        if (!c.stored_title) {
            EXPECT_EQ(f.said(), *said++);
            EXPECT_FALSE(std::filesystem::exists(f.path("out")));
            continue;
        }
        const std::string image = read_file(f.path("out")).substr(0, 800);
        EXPECT_EQ(find_field_value(image, tavi::PatchTitle), fill_value(tavi::PatchTitle, c.stored_title)) << c.title;
        EXPECT_EQ(find_field_value(image, tavi::PatchProgramName), fill_value(tavi::PatchProgramName, c.stored_program))
            << c.program;
    }
}

// A file up to the bound is read whole, one beyond it not at all; what
// is no regular file is never read (an input without end, or one that
// waits, cannot hold or fill the tool).
TEST(Package, ReadsOnlyARegularFileUpToItsBound) {
    std::string bytes = "left over";
    const std::string path = std::filesystem::temp_directory_path() / ("sevenq_bound_" + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << std::string(70000, 'a');
    EXPECT_EQ(read_at_most(path, 70000, bytes), InputRead::Read);
    EXPECT_EQ(bytes, std::string(70000, 'a'));
    EXPECT_EQ(read_at_most(path, 69999, bytes), InputRead::TooLarge);
    EXPECT_TRUE(bytes.empty());
    std::filesystem::remove(path);
    EXPECT_EQ(read_at_most(path, 10, bytes), InputRead::Failed);
    EXPECT_EQ(read_at_most("/dev/zero", 100000, bytes), InputRead::NotAFile);
    EXPECT_EQ(read_at_most(std::filesystem::temp_directory_path(), 100000, bytes), InputRead::NotAFile);
    EXPECT_TRUE(bytes.empty());
}

// A document that is no regular file (a FIFO that would hold the tool in
// its open, /dev/zero that would fill its memory, the terminal that would
// wait for a line, a folder) ends the run at once with one line naming it,
// and so does a file larger than a help program can hold, whose size is
// looked at before a byte is read (its run is held to far less memory than
// reading it would take). Nothing is written.
TEST(TextcompTool, RefusesADocumentThatIsNoFileOrTooLarge) {
    namespace fs = std::filesystem;
    const ToolFolder f("document");
    ASSERT_EQ(::mkfifo(f.path("fifo").c_str(), 0600), 0);
    fs::create_directories(f.path("folder"));
    fs::resize_file(f.path("doc.txt"), std::uintmax_t{3} << 30);   // sparse: takes no room
#if defined(__SANITIZE_ADDRESS__)
    const std::string small_memory;   // the sanitizer's own reservations need more
#else
    const std::string small_memory = "ulimit -v 1000000;";
#endif
    const struct Case {
        std::string document, said;
    } cases[] = {
        {f.path("fifo"), " is not a regular file"},
        {"/dev/zero", " is not a regular file"},
        {"/dev/tty", " is not a regular file"},
        {f.path("folder"), " is not a regular file"},
        {f.path("doc.txt"), " is larger than a help program can hold"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.run("viewer", "out", "--document '" + c.document + "'", small_memory), 1) << c.document;
        const std::string said = f.said();
        EXPECT_EQ(said.find("textcomp: " + c.document + c.said), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    EXPECT_FALSE(fs::exists(f.path("out")));
}

using filetest::status_of;

bool holds_a_packaged_document(const std::string& path) {
    const std::string out = read_file(path);
    return out.size() > 800 && tavi::read_document(std::string_view(out).substr(800), 800).error.ok;
}

// An output that is there stays what it was: its owner, group and mode;
// with a second name it is the same file, both names showing the new
// program; a link to it is followed and stays a link. A new output takes
// the viewer's mode.
TEST(TextcompTool, ReplacingAnOutputKeepsWhatItIs) {
    namespace fs = std::filesystem;
    const ToolFolder f("owner");
    ::chmod(f.path("viewer").c_str(), 0755);
    std::ofstream(f.path("prog.exe"), std::ios::binary) << "old bytes";
    std::ofstream(f.path("lone.exe"), std::ios::binary) << "old bytes";
    for (const char* name : {"prog.exe", "lone.exe"}) {
        ::chmod(f.path(name).c_str(), 0750);
        if (::chown(f.path(name).c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a file away here";
    }
    ASSERT_EQ(::link(f.path("prog.exe").c_str(), f.path("prog-link").c_str()), 0);
    fs::create_symlink("prog.exe", f.path("prog-sym"));
    const filetest::Status prog = status_of(f.path("prog.exe"));
    const filetest::Status lone = status_of(f.path("lone.exe"));
    for (const char* output : {"prog.exe", "prog-sym"}) {
        ASSERT_EQ(f.run("viewer", output), 0) << output << ": " << f.said();
        EXPECT_EQ(status_of(f.path("prog.exe")), prog) << output;
        EXPECT_TRUE(holds_a_packaged_document(f.path("prog-link"))) << output;
        EXPECT_TRUE(fs::is_symlink(f.path("prog-sym"))) << output;
        std::ofstream(f.path("prog.exe"), std::ios::binary | std::ios::trunc) << "old bytes";
    }
    ASSERT_EQ(f.run("viewer", "lone.exe"), 0) << f.said();
    filetest::Status after = status_of(f.path("lone.exe"));
    after.inode = lone.inode;   // a file with one name may be a new one
    EXPECT_EQ(after, lone);
    EXPECT_TRUE(holds_a_packaged_document(f.path("lone.exe")));
    ASSERT_EQ(f.run("viewer", "new.exe"), 0) << f.said();
    EXPECT_EQ(status_of(f.path("new.exe")).mode & 07777, 0755u);

    fs::create_symlink("nowhere", f.path("dangling"));
    EXPECT_EQ(f.run("viewer", "dangling"), 1);
    EXPECT_NE(f.said().find("Cannot replace " + f.path("dangling")), std::string::npos) << f.said();
    EXPECT_TRUE(fs::is_symlink(f.path("dangling")));
    EXPECT_FALSE(fs::exists(f.path("nowhere")));
}

// A run that fails writes nothing: a glyph file that cannot be made leaves
// the old output as it was (and makes no new one), an output that cannot
// be made leaves the old glyph file as it was.
TEST(TextcompTool, AFailedRunLeavesTheOldFilesAsTheyWere) {
    namespace fs = std::filesystem;
    const ToolFolder f("failed");
    std::ofstream(f.path("g.exe"), std::ios::binary) << "old program";
    std::ofstream(f.path("glyph.bin"), std::ios::binary) << "old glyphs";
    const filetest::Status program = status_of(f.path("g.exe"));
    const filetest::Status glyphs = status_of(f.path("glyph.bin"));
    const struct Case {
        std::string output, glyph_file, said;
    } cases[] = {
        {"g.exe", "/nonexistent/glyph.bin", "/nonexistent/glyph.bin"},
        {"new.exe", "/nonexistent/glyph.bin", "/nonexistent/glyph.bin"},
        {f.path("missing/g.exe"), f.path("glyph.bin"), f.path("missing/g.exe")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.run("viewer", c.output, "--glyph-file '" + c.glyph_file + "'"), 1) << c.output;
        EXPECT_NE(f.said().find(c.said), std::string::npos) << f.said();
        EXPECT_EQ(read_file(f.path("g.exe")), "old program") << c.output;
        EXPECT_EQ(status_of(f.path("g.exe")), program) << c.output;
        EXPECT_EQ(read_file(f.path("glyph.bin")), "old glyphs") << c.output;
        EXPECT_EQ(status_of(f.path("glyph.bin")), glyphs) << c.output;
    }
    EXPECT_FALSE(fs::exists(f.path("new.exe")));
    EXPECT_FALSE(fs::exists(f.path("missing")));
}

// What is no file keeps its place: a FIFO or a device as the viewer is no
// executable and is never read (a FIFO would hold the tool, /dev/zero
// would fill its memory), a viewer that is not there is named as such,
// and a FIFO or a folder as the output is no file to replace. The tool ends at once with a message and exit code 1.
TEST(TextcompTool, RefusesSpecialFilesAsViewerAndOutput) {
    namespace fs = std::filesystem;
    const ToolFolder f("special");
    fs::create_directories(f.path("folder"));
    ASSERT_EQ(::mkfifo(f.path("fifo").c_str(), 0600), 0);
    const struct Case {
        std::string viewer, output, said;
    } cases[] = {
        {"fifo", "out", "is not an executable"},
        {"/dev/zero", "out", "is not an executable"},
        {"missing", "out", "textcomp: Cannot read " + f.path("missing") + " (No such file or directory).\n"},
        {"viewer", "fifo", "Cannot replace " + f.path("fifo")},
        {"viewer", "folder", "Cannot replace " + f.path("folder")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.run(c.viewer, c.output), 1) << c.viewer << " -> " << c.output;
        EXPECT_NE(f.said().find(c.said), std::string::npos) << f.said();
    }
    EXPECT_EQ(fs::status(f.path("fifo")).type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_empty(f.path("folder")));
    EXPECT_FALSE(fs::exists(f.path("out")));
}

// Host file names are taken and shown as they are, whatever the locale:
// they name host files and never cross to the program's code page.
TEST(TextcompTool, TakesAndShowsUtf8NamesAsTheyAre) {
    namespace fs = std::filesystem;
    const ToolFolder f("names");
    fs::create_directories(f.path("D\xC3\xB6kumente"));
    fs::copy_file(f.path("doc.txt"), f.path("D\xC3\xB6kumente/Hilfe \xE2\x82\xAC.txt"));
    for (const char* locale : {"C.UTF-8", "C"}) {
        fs::remove(f.path("M\xC3\xBCller.exe"));
        const std::string environment = "LC_ALL=" + std::string(locale);
        EXPECT_EQ(f.run_with("--viewer viewer --document 'D\xC3\xB6kumente/Hilfe \xE2\x82\xAC.txt' --title T "
                             "--output 'M\xC3\xBCller.exe'",
                             environment),
                  0)
            << locale << ": " << f.said();
        EXPECT_TRUE(holds_a_packaged_document(f.path("M\xC3\xBCller.exe"))) << locale;
        EXPECT_EQ(f.run_with("--viewer viewer --document 'D\xC3\xB6kumente/fehlt.txt' --title T --output out",
                             environment),
                  1)
            << locale;
        EXPECT_EQ(f.said(), "textcomp: Cannot read D\xC3\xB6kumente/fehlt.txt (No such file or directory).\n")
            << locale;
    }
}

// The arguments: every option once, each followed by its value, the
// files named. Anything else ends the tool with a line that says what is
// wrong, the usage and exit code 2, before any file is read or written.
TEST(TextcompTool, TakesEachOptionOnceWithItsValue) {
    namespace fs = std::filesystem;
    const ToolFolder f("arguments");
    const std::string whole = "--viewer viewer --document doc.txt --title T --output out";
    const struct Case {
        std::string arguments, said;
    } cases[] = {
        {"--viewer", "--viewer needs a value."},
        {whole + " --glyph-file", "--glyph-file needs a value."},
        {"--viewer viewer --document doc.txt --title --output out", "--title needs a value (--output follows it)."},
        {"--viewer viewer --document doc.txt --title T --output ''", "--output needs a value."},
        {"--viewer viewer --document doc.txt --title '' --output out", "--title needs a value."},
        {"--bogus x " + whole, "--bogus is not an option."},
        {whole + " extra", "extra is not an option."},
        {whole + " --title U", "--title is given twice."},
        {whole + " --glyph-file g.bin --glyph-file h.bin", "--glyph-file is given twice."},
        {whole + " --terminator LF --terminator CR", "--terminator is given twice."},
        {whole + " --terminator LFCR", "--terminator LFCR: the terminator is CRLF, LF or CR."},
        {"--viewer viewer --document doc.txt --output out", "--title is missing."},
        {"--glyph-file g.bin --output out", "--viewer is missing."},
        {"--glyph-file g.bin --document doc.txt", "--viewer is missing."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.run_with(c.arguments), 2) << c.arguments;
        const std::string said = f.said();
        EXPECT_EQ(said.substr(0, said.find('\n') + 1), "textcomp: " + c.said + "\n") << c.arguments;
        EXPECT_NE(said.find("\nusage: textcomp "), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(f.path("out"))) << c.arguments;
        EXPECT_FALSE(fs::exists(f.path("g.bin"))) << c.arguments;
        EXPECT_FALSE(fs::exists(f.path("h.bin"))) << c.arguments;
    }
    EXPECT_EQ(f.run_with(whole), 0) << f.said();
    EXPECT_EQ(f.run_with("--glyph-file g.bin"), 0) << f.said();
    EXPECT_EQ(tavi::read_glyph_block(read_file(f.path("g.bin"))).glyphs.glyphs.size(), 3u);
}

// An output that is an input, by its name, another way to its name, a link
// or a second name, or that is the other output, is refused before anything
// is written: every file stays as it was, and no output is made.
TEST(TextcompTool, RefusesAnOutputThatIsAnInputOrTheOtherOutput) {
    namespace fs = std::filesystem;
    const ToolFolder f("same");
    fs::create_symlink("viewer", f.path("viewer-sym"));
    ASSERT_EQ(::link(f.path("doc.txt").c_str(), f.path("doc-link").c_str()), 0);
    std::ofstream(f.path("old.exe"), std::ios::binary) << "old program";
    ASSERT_EQ(::link(f.path("old.exe").c_str(), f.path("old-link").c_str()), 0);
    const std::string viewer = read_file(f.path("viewer"));
    const struct Case {
        std::string output, glyph_file, said;
    } cases[] = {
        {"viewer", "", "--output viewer names the file --viewer viewer reads"},
        {"./viewer", "", "--output ./viewer names the file --viewer viewer reads"},
        {"viewer-sym", "", "--output viewer-sym names the file --viewer viewer reads"},
        {"doc-link", "", "--output doc-link names the file --document doc.txt reads"},
        {"new.exe", "viewer", "--glyph-file viewer names the file --viewer viewer reads"},
        {"new.exe", "doc.txt", "--glyph-file doc.txt names the file --document doc.txt reads"},
        {"new.exe", "new.exe", "--glyph-file new.exe names the same file as --output new.exe"},
        {"new.exe", "./new.exe", "--glyph-file ./new.exe names the same file as --output new.exe"},
        {"old.exe", "old-link", "--glyph-file old-link names the same file as --output old.exe"},
    };
    for (const Case& c : cases) {
        std::string arguments = "--viewer viewer --document doc.txt --title T --output " + c.output;
        if (!c.glyph_file.empty()) arguments += " --glyph-file " + c.glyph_file;
        EXPECT_EQ(f.run_with(arguments), 1) << arguments;
        EXPECT_EQ(f.said(), "textcomp: " + c.said + ": " +
                                (c.said.find("same file") == std::string::npos
                                     ? "an input is never written over.\n"
                                     : "one would be written over the other.\n"))
            << arguments;
        EXPECT_EQ(read_file(f.path("viewer")), viewer) << arguments;
        EXPECT_EQ(read_file(f.path("doc.txt")), "a line\n") << arguments;
        EXPECT_EQ(read_file(f.path("old.exe")), "old program") << arguments;
        EXPECT_FALSE(fs::exists(f.path("new.exe"))) << arguments;
    }
    EXPECT_EQ(status_of(f.path("old.exe")).links, 2u);
}

// Files of the pseudo file systems are regular files whose size tells
// nothing: one that holds more or less than its size gives (as a file that
// changes while it is read does) is refused, and one that waits for its
// data (the kernel's trace pipe) is not waited for, as the document and as
// the viewer; so is a file written to while it is read. The tool ends at
// once with one line naming the file.
TEST(TextcompTool, RefusesAnInputThatChangesOrWaits) {
    namespace fs = std::filesystem;
    const ToolFolder f("pseudo");
    const struct Case {
        std::string option, file, said;
    } cases[] = {
        {"--document", "/proc/self/status", "/proc/self/status changed while it was read (it does not hold the 0 "
                                            "bytes its size gives)."},
        {"--document", "/sys/devices/system/cpu/online",
         "/sys/devices/system/cpu/online changed while it was read (it does not hold the 4096 bytes its size gives)."},
        {"--document", "/sys/kernel/tracing/trace_pipe", ""},
        {"--viewer", "/sys/kernel/tracing/trace_pipe", ""},
    };
    for (const Case& c : cases) {
        if (::access(c.file.c_str(), R_OK) != 0) continue;   // not on every host
        const std::string arguments = (c.option == "--viewer" ? "--document doc.txt" : "--viewer viewer") +
                                      std::string(" --title T --output out ") + c.option + " " + c.file;
        EXPECT_EQ(f.run_with(arguments), 1) << arguments;
        const std::string said = f.said();
        if (!c.said.empty()) {
            EXPECT_EQ(said, "textcomp: " + c.said + "\n");
        }
        EXPECT_EQ(said.find("textcomp: " + c.file + " "), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_FALSE(fs::exists(f.path("out"))) << arguments;
    }
    // A document or a viewer written to as it is read, its size the same.
    for (const std::string input : {"doc.txt", "viewer"}) {
        const struct timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, f.path(input).c_str(), long_ago, 0), 0);
        const std::string environment = "LD_PRELOAD='" + std::string(SEVENQ_SEAM_SHIM) +
                                        "' ASAN_OPTIONS=verify_asan_link_order=0 SEVENQ_TEST_CHANGE_ON_READ=" +
                                        f.path(input);
        EXPECT_EQ(f.run("viewer", "out", "", environment), 1) << input;
        EXPECT_EQ(f.said(), "textcomp: " + f.path(input) + " changed while it was read.\n");
        EXPECT_FALSE(fs::exists(f.path("out"))) << input;
    }
}

// A signal that asks the tool to end (SIGINT, SIGTERM, SIGHUP), come as the
// files are written, waits until they are whole in their places, even where
// the file system makes no unnamed files and a new file has a name while it
// is written: then the tool ends by it, leaving the new program and glyph
// file whole and nothing else behind. An output with a second name (written
// in place) is as whole under both.
TEST(TextcompTool, ASignalWhileWritingLeavesNothingHalfMade) {
    namespace fs = std::filesystem;
    const ToolFolder f("signal");
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        for (const bool second_name : {false, true}) {
            fs::remove(f.path("out"));
            fs::remove(f.path("out-link"));
            fs::remove(f.path("g.bin"));
            if (second_name) {
                std::ofstream(f.path("out"), std::ios::binary) << "old program";
                ASSERT_EQ(::link(f.path("out").c_str(), f.path("out-link").c_str()), 0);
            }
            const std::string environment = "LD_PRELOAD='" + std::string(SEVENQ_SEAM_SHIM) +
                                            "' ASAN_OPTIONS=verify_asan_link_order=0 SEVENQ_TEST_WRITE_SIGNAL=" +
                                            std::to_string(sig);
            const std::string what = std::to_string(sig) + (second_name ? " with a second name" : "");
            EXPECT_EQ(f.run("viewer", "out", "--glyph-file g.bin", environment), 128 + sig) << what << f.said();
            EXPECT_TRUE(holds_a_packaged_document(f.path("out"))) << what;
            if (second_name) {
                EXPECT_EQ(read_file(f.path("out-link")), read_file(f.path("out"))) << what;
            }
            EXPECT_EQ(tavi::read_glyph_block(read_file(f.path("g.bin"))).glyphs.glyphs.size(), 3u) << what;
            std::vector<std::string> names;
            for (const auto& e : fs::directory_iterator(f.dir)) names.push_back(e.path().filename().string());
            std::sort(names.begin(), names.end());
            std::vector<std::string> expected = {"doc.txt", "g.bin", "out", "said", "viewer"};
            if (second_name) expected.insert(expected.begin() + 3, "out-link");
            EXPECT_EQ(names, expected) << what;
        }
    }
}

// The packaging tool reads the viewer's header as carefully: a crafted
// header ends the run at once with a message, and no output is made.
TEST(Package, RefusesAViewerWhoseHeaderIsDamaged) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("sevenq_crafted_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string viewer = elftest::sound_elf64();
    elftest::put(viewer, elftest::kShnum, 0, 2);
    elftest::section(viewer, 600, 0, 0, 0, 0x0400000000000001u);
    {
        std::ofstream(dir / "viewer", std::ios::binary) << viewer;
        std::ofstream(dir / "doc.txt", std::ios::binary) << "a line\n";
    }
    PackageRequest r = shipped("T");
    r.viewer_path = (dir / "viewer").string();
    r.document_path = (dir / "doc.txt").string();
    r.output_path = (dir / "out").string();
    const std::string error = package(r);
    EXPECT_NE(error.find("viewer"), std::string::npos) << error;
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir / "out"));
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Shipped, BuiltProgram,
                         ::testing::Values(Shipped{"7QF12HLP", "7QF Shell 1.2 Docs", 116, 75, 5456},
                                           Shipped{"7QG1HLP", "7Q BRAMLOCK Shell 1.0 Docs", 118, 77, 5585}),
                         [](const ::testing::TestParamInfo<Shipped>& p) {
                             return std::string("P") + p.param.program;
                         });

}  // namespace
}  // namespace textcomp
