// The appended document: writer and reader round trips, the reader's checks
// on damaged bytes, the writer's limits, the glyph block and the patch fields.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "TAVIINCL/appended.h"
#include "TAVIINCL/docfile.h"
#include "TAVIINCL/docread.h"
#include "TAVIINCL/loaddoc.h"
#include "TAVIINCL/loadglyf.h"
#include "TAVIINCL/patchfields.h"
#include "TAVIINCL/viewstate.h"
#include "platform/dos/dos.h"
#include "platform/pc/screen.h"
#include "platform/dos/tests/elf_fixture.h"
#include "viewer/tests/dosworld.h"

namespace tavi {
namespace {

GlyphEntry glyph(std::uint8_t code) {
    GlyphEntry g;
    g.code = code;
    for (int r = 0; r < kGlyphRows; ++r) g.rows[r] = static_cast<std::uint8_t>(code + r);
    return g;
}

DocumentSource crlf_source() {
    DocumentSource s;
    s.glyphs.glyphs = {glyph(0xDD), glyph(0xDE), glyph(0xE0)};
    s.glyphs.logo_text = std::string(" \xDD\xDE\xE0 ");
    s.lines = {"First line", "", "\tTabbed and wider line", "last"};
    return s;
}

std::string encoded(const DocumentSource& s) {
    EncodeResult r = encode_document(s);
    EXPECT_TRUE(r.error.ok) << r.error.message;
    return r.bytes;
}

// Line k's bytes found only through the in-memory table, as the painter does.
std::string line_via_table(const std::string& file, const LoadedDocument& d, int k) {
    std::int32_t start = d.line_ends[k - 1] + d.terminator_length;  // 1-based position
    std::int32_t length = d.line_ends[k] - d.line_ends[k - 1] - d.terminator_length;
    return file.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
}

struct RoundTripCase {
    const char* name;
    std::string terminator;
    std::vector<std::string> lines;
    std::size_t glyphs;
    std::string logo_text;
    std::string logo_runs;
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, ReaderGivesBackWhatTheWriterStored) {
    const RoundTripCase& c = GetParam();
    DocumentSource s;
    s.terminator = c.terminator;
    s.lines = c.lines;
    s.logo_runs = c.logo_runs;
    s.glyphs.logo_text = c.logo_text;
    for (std::size_t i = 0; i < c.glyphs; ++i) s.glyphs.glyphs.push_back(glyph(0xDD + i));

    const std::string image(700, 'X');  // stands for the load image
    const std::string file = image + encoded(s);
    ReadResult r = read_document(std::string_view(file).substr(image.size()), 700);
    ASSERT_TRUE(r.error.ok) << r.error.message;
    const LoadedDocument& d = r.document;

    EXPECT_EQ(d.line_count, static_cast<std::int16_t>(c.lines.size()));
    EXPECT_EQ(d.terminator, c.terminator);
    EXPECT_EQ(d.terminator_length, static_cast<std::int16_t>(c.terminator.size()));
    EXPECT_EQ(d.logo_runs, c.logo_runs);
    EXPECT_EQ(d.glyphs.logo_text, c.logo_text);
    ASSERT_EQ(d.glyphs.glyphs.size(), c.glyphs);
    for (std::size_t i = 0; i < c.glyphs; ++i) EXPECT_EQ(d.glyphs.glyphs[i].rows, glyph(0xDD + i).rows);

    // Entry 0 is TextStart + 1 - terminator length: line 1 starts at the
    // first text byte.
    ASSERT_EQ(d.line_ends.size(), c.lines.size() + 1);
    EXPECT_EQ(d.line_ends[0], d.text_start + 1 - d.terminator_length);
    std::size_t widest = 0;
    std::string text;
    for (std::size_t k = 1; k <= c.lines.size(); ++k) {
        EXPECT_EQ(line_via_table(file, d, static_cast<int>(k)), c.lines[k - 1]) << "line " << k;
        EXPECT_EQ(file.substr(static_cast<std::size_t>(d.line_ends[k] - 1), c.terminator.size()),
                  c.terminator);
        widest = std::max(widest, c.lines[k - 1].size());
        text += c.lines[k - 1] + c.terminator;
    }
    EXPECT_EQ(d.widest_line, static_cast<std::int32_t>(widest));
    EXPECT_EQ(file.substr(static_cast<std::size_t>(d.text_start)), text);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, RoundTrip,
    ::testing::Values(
        RoundTripCase{"CrLf", "\r\n", {"alpha", "", "gamma delta"}, 3, " \xDD\xDE\xE0 ", ""},
        RoundTripCase{"OneByte", "\n", {"alpha", "", "", "b"}, 0, "", ""},
        RoundTripCase{"NoLines", "\r\n", {}, 0, "", ""},
        RoundTripCase{"GlyphsNoText", "\r\n", {"x"}, 2, "", ""},
        RoundTripCase{"FiveGlyphsLogo", "\r\n", {"x", "yy"}, 5, std::string(255, 'L'),
                      std::string("\0\x1ETitle\r\n\0\x8F" "blinks", 17)}),
    [](const ::testing::TestParamInfo<RoundTripCase>& p) { return std::string(p.param.name); });

TEST(Document, OneByteTerminatorIsStoredWithABlank) {
    DocumentSource s;
    s.terminator = "\n";
    s.glyphs = {};
    s.lines = {"a"};
    std::string bytes = encoded(s);
    // Glyph block 6, logo block 4, then the header: terminator at offset 10.
    EXPECT_EQ(bytes.substr(10 + 10, 2), "\n ");
    EXPECT_EQ(static_cast<std::int32_t>(get_u32(bytes, 10 + 12)), 0);  // entry 0
}

TEST(Document, ShippedGlyphBlockIs62Bytes) {
    EncodeResult r = encode_glyph_block(crlf_source().glyphs);
    ASSERT_TRUE(r.error.ok);
    EXPECT_EQ(r.bytes.size(), 62u);
    EXPECT_EQ(get_u32(r.bytes, 0), 62u);
}

TEST(Document, MzImageEnd) {
    EXPECT_EQ(pf::dos::mz_image_end(0, 175), std::optional<std::uint64_t>(89600));
    EXPECT_EQ(pf::dos::mz_image_end(464, 175), std::optional<std::uint64_t>(89552));

    // TextStart is counted from the image end the reader is given.
    std::string bytes = encoded(crlf_source());
    ReadResult r = read_document(bytes, 89552);
    ASSERT_TRUE(r.error.ok);
    EXPECT_EQ(r.document.text_start,
              89552 + 62 + 4 + 12 + 4 * static_cast<std::int32_t>(crlf_source().lines.size() + 1));
}

TEST(Document, EveryCutOfTheBytesIsRefused) {
    std::string bytes = encoded(crlf_source());
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        ReadResult r = read_document(std::string_view(bytes).substr(0, n), 0);
        EXPECT_FALSE(r.error.ok) << "cut at " << n;
        EXPECT_FALSE(r.error.message.empty());
    }
}

// Overwrites 32 or 16 bits at an offset of a good encoding.
struct Damage {
    const char* what;
    std::size_t at;
    int bits;
    std::uint32_t value;
};

TEST(Document, DamagedFieldsAreRefused) {
    const std::string good = encoded(crlf_source());  // 4 lines: header at 66
    const std::size_t h = 66;
    const Damage cases[] = {
        {"glyph block length cutting into the logo block", 0, 32, 61},
        {"glyph block past the end", 0, 32, 100000},
        {"six glyphs", 4, 16, 0x0600u | static_cast<std::uint8_t>(good[4])},
        {"logo block below 4", 62, 32, 3},
        {"logo block past the end", 62, 32, 0x7FFFFFFF},
        {"line count over 16000", h + 4, 16, 16001},
        {"negative line count", h + 4, 16, 0xFFFF},
        {"line count past the offsets", h + 4, 16, 200},
        {"negative widest line", h + 6, 32, 0xFFFFFFFF},
        {"blank terminator", h + 10, 16, 0x2020},
        {"entry 0", h + 12, 32, 0},
        {"entries out of order", h + 16, 32, 0x7FFFFFF0},
        {"last entry past the text", h + 12 + 16, 32, 500},
    };
    for (const Damage& c : cases) {
        std::string bytes = good;
        std::string field;
        if (c.bits == 32) put_u32(field, c.value); else put_u16(field, static_cast<std::uint16_t>(c.value));
        bytes.replace(c.at, field.size(), field);
        const ReadResult r = read_document(bytes, 0);
        EXPECT_FALSE(r.error.ok) << c.what;
        EXPECT_TRUE(r.document.line_ends.empty()) << c.what;   // a damaged document keeps no table
    }
    EXPECT_TRUE(read_document(good, 0).error.ok);
}

// The header's length field and the glyph block's length say nothing the
// counts do not: whatever they hold, the document reads as written, as long
// as the glyph block's length still leads to the logo screen block.
TEST(Document, LengthFieldsThatAreNotUsedAreAccepted) {
    const std::string good = encoded(crlf_source());  // header at 66
    const ReadResult want = read_document(good, 0);
    ASSERT_TRUE(want.error.ok);
    for (std::uint32_t header_length : {0u, 12u, 99u, 0xFFFFFFFFu}) {
        std::string bytes = good;
        std::string field;
        put_u32(field, header_length);
        bytes.replace(66, 4, field);
        ReadResult r = read_document(bytes, 0);
        ASSERT_TRUE(r.error.ok) << header_length << ": " << r.error.message;
        EXPECT_EQ(r.document.line_ends, want.document.line_ends);
        EXPECT_EQ(r.document.text_start, want.document.text_start);
    }
    // A glyph block longer than its contents: the logo screen block follows
    // at its length, the glyphs come from its counts.
    std::string padded = good;
    padded.insert(62, "pad");
    std::string field;
    put_u32(field, 65);
    padded.replace(0, 4, field);
    ReadResult r = read_document(padded, 0);
    ASSERT_TRUE(r.error.ok) << r.error.message;
    EXPECT_EQ(r.document.glyphs.logo_text, crlf_source().glyphs.logo_text);
    EXPECT_EQ(r.document.glyphs.glyphs.size(), 3u);
    EXPECT_EQ(r.document.text_start, want.document.text_start + 3);
    // The glyph block alone, whatever its length field holds.
    for (std::uint32_t length : {0u, 61u, 1000u}) {
        std::string block = good.substr(0, 62);
        field.clear();
        put_u32(field, length);
        block.replace(0, 4, field);
        GlyphResult g = read_glyph_block(block);
        ASSERT_TRUE(g.error.ok) << length;
        EXPECT_EQ(g.glyphs.glyphs.size(), 3u);
        EXPECT_EQ(g.glyphs.logo_text, crlf_source().glyphs.logo_text);
    }
}

// The reader asks for the blocks, the header and the line offsets only,
// never for a byte of the text, however long the text.
TEST(Document, TheTextIsNotRead) {
    DocumentSource s = crlf_source();
    s.lines.assign(2000, std::string(300, 't'));
    const std::string bytes = encoded(s);
    std::int64_t furthest = 0;
    AppendedBytes source = appended_in(bytes);
    AppendedBytes watched;
    watched.size = source.size;
    watched.read = [&](std::int64_t at, std::size_t count, std::string& out) {
        furthest = std::max(furthest, at + static_cast<std::int64_t>(count));
        return source.read(at, count, out);
    };
    ReadResult r = read_document(watched, 5000);
    ASSERT_TRUE(r.error.ok) << r.error.message;
    EXPECT_EQ(furthest, r.document.text_start - 5000);
    EXPECT_EQ(r.document.line_count, 2000);
    // A text cut short is still found without reading it.
    watched.size -= 1;
    EXPECT_FALSE(read_document(watched, 5000).error.ok);
}

// The file cut short under the reader after its first read, anywhere in
// the blocks, the header or the line offsets: each later read fails, and
// the document is refused. (The text is not read here; its reads fail
// later, as the view asks for it.)
TEST(Document, AFileCutShortWhileItIsReadIsRefused) {
    const std::string bytes = encoded(crlf_source());
    const ReadResult good = read_document(bytes, 0);
    ASSERT_TRUE(good.error.ok);
    for (std::size_t left = 0; left < static_cast<std::size_t>(good.document.text_start); ++left) {
        const AppendedBytes whole = appended_in(bytes);
        const AppendedBytes cut = appended_in(std::string_view(bytes).substr(0, left));
        int reads = 0;
        AppendedBytes shrinking;
        shrinking.size = whole.size;
        shrinking.read = [&](std::int64_t at, std::size_t count, std::string& out) {
            return ++reads == 1 ? whole.read(at, count, out) : cut.read(at, count, out);
        };
        const ReadResult r = read_document(shrinking, 0);
        EXPECT_FALSE(r.error.ok) << "cut to " << left;
        EXPECT_TRUE(r.document.line_ends.empty()) << "cut to " << left;
    }
}

TEST(Document, LogoRunsEndingInAByteZeroAreRefused) {
    DocumentSource s = crlf_source();
    s.logo_runs = std::string("\0\x07" "ab", 4);
    std::string bytes = encoded(s);
    bytes[62 + 4 + 3] = '\0';  // "\0\x07a\0": the last 0 has no attribute
    EXPECT_FALSE(read_document(bytes, 0).error.ok);
}

TEST(Document, WriterRefusesWhatBreaksTheLimits) {
    struct Case {
        const char* what;
        DocumentSource source;
    };
    std::vector<Case> cases;
    DocumentSource s = crlf_source();
    s.lines.assign(16001, "x");
    cases.push_back({"16001 lines", s});
    s = crlf_source();
    s.glyphs.glyphs.assign(6, glyph(1));
    cases.push_back({"six glyphs", s});
    s = crlf_source();
    s.glyphs.logo_text.assign(256, 'x');
    cases.push_back({"logo text of 256", s});
    s = crlf_source();
    s.logo_runs = "\x07text";
    cases.push_back({"logo without an opening 0", s});
    s = crlf_source();
    s.logo_runs = std::string("\0\x07text\0", 7);
    cases.push_back({"logo ending in 0", s});
    s = crlf_source();
    s.terminator = " ";
    cases.push_back({"blank terminator", s});
    s = crlf_source();
    s.terminator = "";
    cases.push_back({"no terminator", s});
    s = crlf_source();
    s.lines[1] = "stray\r\nline end";
    cases.push_back({"terminator in a line", s});
    s = crlf_source();
    s.terminator = "\n";
    s.lines[1] = "stray\nline end";
    cases.push_back({"one-byte terminator in a line", s});
    for (const Case& c : cases) {
        EncodeResult r = encode_document(c.source);
        EXPECT_FALSE(r.error.ok) << c.what;
        EXPECT_FALSE(r.error.message.empty()) << c.what;
    }
    s = crlf_source();
    s.lines.assign(16000, "");
    EXPECT_TRUE(encode_document(s).error.ok);
    // A byte of the terminator alone is a byte of the line, kept.
    s = crlf_source();
    s.lines[1] = "stray\rreturn and \nfeed";
    EXPECT_TRUE(encode_document(s).error.ok);
}

// The document's own terminator is found from its first line end, and the
// lines keep every byte that is no part of it.
TEST(Document, SplitsOnTheDocumentsOwnTerminator) {
    struct Case {
        std::string text;
        std::string terminator;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", "\r\n", {}},
        {"a\nb\n", "\n", {"a", "b"}},
        {"a\r\nb\r\n", "\r\n", {"a", "b"}},
        {"a\r\n\r\nc\r\n", "\r\n", {"a", "", "c"}},
        {"\n", "\n", {""}},
        {"a\rb\r", "\r", {"a", "b"}},
        // Bytes that are no part of the terminator stay where they are.
        {"mixed\nends\r\n", "\n", {"mixed", "ends\r"}},
        {"first\r\ncr\rinside\r\nlf\ninside\r\n", "\r\n", {"first", "cr\rinside", "lf\ninside"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_terminator(c.text), c.terminator) << c.text;
        SplitResult r = split_document(c.text, c.terminator);
        EXPECT_TRUE(r.error.ok) << c.text << ": " << r.error.message;
        EXPECT_EQ(r.lines, c.lines) << c.text;
    }
    // A last line without the terminator cannot be stored as it is.
    const std::pair<std::string, std::string> unended[] = {
        {"a\nb", "Line 2"}, {"no end", "Line 1"}, {"a\r\nb\n", "Line 2"}};
    for (const auto& [text, line] : unended) {
        SplitResult r = split_document(text, find_terminator(text));
        EXPECT_FALSE(r.error.ok) << text;
        EXPECT_NE(r.error.message.find(line + " "), std::string::npos) << r.error.message;
        EXPECT_TRUE(r.lines.empty());
    }
}

TEST(Document, CopyIntoViewState) {
    std::string bytes = encoded(crlf_source());
    ReadResult r = read_document(bytes, 1000);
    ASSERT_TRUE(r.error.ok);
    auto s = std::make_unique<ViewState>();
    s->LineEndTable.fill(77);
    copy_document(r.document, *s);
    EXPECT_EQ(s->LineCount, 4);
    EXPECT_EQ(s->Terminator, "\r\n");
    EXPECT_EQ(s->TerminatorFirst, "\r");
    EXPECT_EQ(s->TerminatorLength, 2);
    EXPECT_EQ(s->TextStart, r.document.text_start);
    EXPECT_EQ(s->LineEndTable[0], s->TextStart - 1);
    EXPECT_EQ(s->LineEndTable[4], r.document.line_ends[4]);
    EXPECT_EQ(s->LineEndTable[5], 0);
}

TEST(Glyphs, BlockChainAndDevelopmentNames) {
    DocumentSource s = crlf_source();
    std::string bytes = encoded(s);
    GlyphResult first = glyph_block_at(bytes, 1);
    ASSERT_TRUE(first.error.ok);
    EXPECT_EQ(first.glyphs.logo_text, s.glyphs.logo_text);
    EXPECT_EQ(first.glyphs.glyphs.size(), 3u);
    // Blocks 2 and 3 are the logo screen block and the header; block 4
    // would start in the text, whose first bytes make a length past the end.
    EXPECT_FALSE(glyph_block_at(bytes, 5).error.ok);
    EXPECT_FALSE(glyph_block_at("", 1).error.ok);

    EXPECT_TRUE(is_development_program("C:\\WORK\\BIN\\TAVI"));
    EXPECT_TRUE(is_development_program("C:\\TAVI.EXE"));
    EXPECT_FALSE(is_development_program("C:\\TAVI\\7QG1HLP"));
    EXPECT_FALSE(is_development_program("C:\\BIN\\MYTAVI"));
}

// A 64-bit ELF header naming its section header table at `shoff`.
std::string elf_header_with_sections_at(std::uint64_t shoff) {
    std::string h(64, '\0');
    h.replace(0, 4, "\x7f" "ELF");
    h[4] = 2;  // 64-bit
    h[5] = 1;  // little-endian
    for (int i = 0; i < 8; ++i) h[0x28 + i] = static_cast<char>((shoff >> (8 * i)) & 0xFF);
    h[0x3A] = 64;  // section header size
    h[0x3C] = 1;   // one section
    return h;
}

TEST(Document, AProgramWhoseImageEndLiesPastItsEndIsRefused) {
    testing_dos::DosWorld world;
    const std::string dir = world.drive('C');
    pf::dos::set_current_drive('C');
    const std::uint64_t shoffs[] = {1000, 0x8000000000000000u, 0xFFFFFFFFFFFFFF00u};
    for (std::uint64_t shoff : shoffs) {
        world.file('C', "PROG", elf_header_with_sections_at(shoff) + std::string(100, 'x'));
        ASSERT_EQ(pf::dos::open(1, "C:\\PROG", pf::dos::Mode::Input), pf::dos::Ok);
        ReadResult r = read_program_document(1);
        pf::dos::close(1);
        EXPECT_FALSE(r.error.ok) << shoff;
        EXPECT_FALSE(r.error.message.empty());
    }
}

// The open descriptors of this process that name `host_path`, with their
// access modes (O_RDONLY, O_WRONLY or O_RDWR).
std::vector<int> access_modes_of_open(const std::string& host_path) {
    std::vector<int> modes;
    const std::filesystem::path want = std::filesystem::canonical(host_path);
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(e.path(), ec) != want) continue;
        std::ifstream info("/proc/self/fdinfo/" + e.path().filename().string());
        for (std::string word; info >> word;) {
            if (word != "flags:") continue;
            std::string octal;
            info >> octal;
            modes.push_back(std::stoi(octal, nullptr, 8) & O_ACCMODE);
        }
    }
    return modes;
}

// A program file that could be written: the viewer opens it once, for
// reading only, changes nothing, and reads the glyphs and the text through
// that one open file, even once the name has gone.
TEST(Document, TheProgramFileIsOpenedOnceForReadingOnly) {
    pf::screen().reset(pf::Adapter::VGA);
    testing_dos::DosWorld world;
    const std::string dir = world.drive('C');
    pf::dos::set_current_drive('C');
    const std::string image = elftest::sound_elf64().substr(0, 800);
    const std::string program = image + encoded(crlf_source());
    world.file('C', "PROG", program);
    const std::string host = dir + "/PROG";
    ::chmod(host.c_str(), 0644);
    const auto written = std::filesystem::last_write_time(host);

    ReadResult r = open_document("C:\\PROG");
    ASSERT_TRUE(r.error.ok) << r.error.message;
    EXPECT_EQ(r.document.text_start, 800 + 62 + 4 + 12 + 4 * 5);
    EXPECT_EQ(access_modes_of_open(host), std::vector<int>{O_RDONLY});

    std::filesystem::rename(host, dir + "/GONE");
    copy_document(r.document, vs());
    vs().LogoText.clear();
    std::int16_t block = 1;
    LOADGLYF(kDevGlyphFile, block, vs().LogoText);
    EXPECT_EQ(vs().LogoText, crlf_source().glyphs.logo_text);
    EXPECT_TRUE(pf::screen().glyph_loaded(0xDD));
    EXPECT_EQ(read_at(kDocumentFile, r.document.line_ends[2] + 2, 22), "\tTabbed and wider line");
    pf::dos::close_all();

    EXPECT_EQ(testing_dos::read_host_file(dir + "/GONE"), program);
    EXPECT_EQ(std::filesystem::last_write_time(dir + "/GONE"), written);
    // A missing program file is not made.
    EXPECT_FALSE(open_document("C:\\PROG").error.ok);
    EXPECT_FALSE(std::filesystem::exists(host));
    pf::dos::close_all();
    pf::screen().reset(pf::Adapter::VGA);
}

TEST(Glyphs, TheGlyphFileIsReadAndAMissingOneNotCreated) {
    testing_dos::DosWorld world;
    world.drive('C');
    pf::dos::set_current_drive('C');
    DocumentSource s = crlf_source();
    world.file('C', "GLYPHS.BIN", encode_glyph_block(s.glyphs).bytes);
    GlyphResult good = read_glyph_file("GLYPHS.BIN");
    ASSERT_TRUE(good.error.ok) << good.error.message;
    EXPECT_EQ(good.glyphs.logo_text, s.glyphs.logo_text);
    EXPECT_EQ(good.glyphs.glyphs.size(), 3u);

    EXPECT_FALSE(read_glyph_file(kDevGlyphFile).error.ok);
    EXPECT_FALSE(pf::dos::file_exists(kDevGlyphFile));
}

TEST(Glyphs, NothingLoadedWithoutAVga) {
    pf::screen().reset(pf::Adapter::EGA);
    std::int16_t block = 1;
    std::string logo;
    LOADGLYF(kDevGlyphFile, block, logo);
    EXPECT_TRUE(logo.empty());
    EXPECT_EQ(pf::screen().glyph_loads(), 0);
    pf::screen().reset(pf::Adapter::VGA);
}

TEST(Glyphs, InstallLoadsEveryGlyphEvenWithoutLogoText) {
    pf::screen().reset(pf::Adapter::VGA);
    GlyphSet set = crlf_source().glyphs;
    set.logo_text.clear();
    std::string logo = "old";
    install_glyphs(set, logo);
    EXPECT_EQ(logo, "");  // the help screen loads them again next time
    for (const GlyphEntry& g : set.glyphs) {
        EXPECT_TRUE(pf::screen().glyph_loaded(g.code));
        EXPECT_EQ(pf::screen().glyph(g.code), g.rows);
    }
    EXPECT_FALSE(pf::screen().glyph_loaded('A'));
    pf::screen().reset(pf::Adapter::VGA);
}

TEST(PatchFields, StoredTextsKeepTheirMarkersAndWidths) {
    const int widths[kPatchSlotCount] = {8, 30, 14, 25};
    const char* heads[kPatchSlotCount] = {"<0>=<<", "<1>=<<", "<2>=<<", ">>>>"};
    const char* tails[kPatchSlotCount] = {">>", ">>", ">>", "<<<<"};
    for (int slot = 0; slot < kPatchSlotCount; ++slot) {
        EXPECT_EQ(patch_width(slot), widths[slot]);
        EXPECT_EQ(patch_head(slot), heads[slot]);
        EXPECT_EQ(patch_tail(slot), tails[slot]);
        EXPECT_EQ(patch_value(slot).size(), static_cast<std::size_t>(widths[slot]));
        EXPECT_EQ(patch_stored(slot), heads[slot] + patch_value(slot) + tails[slot]);
    }
    EXPECT_EQ(patch_value(4), "");
    EXPECT_EQ(patch_value(-1), "");
}

}  // namespace
}  // namespace tavi
