// The appended document: writer and reader round trips, the reader's checks
// on damaged bytes, the writer's limits, the glyph block and the patch fields.
#include <gtest/gtest.h>

#include "TAVIINCL/appended.h"
#include "TAVIINCL/docfile.h"
#include "TAVIINCL/loadglyf.h"
#include "TAVIINCL/patchfields.h"
#include "TAVIINCL/viewstate.h"
#include "platform/dos/dos.h"
#include "platform/pc/screen.h"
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
        {"glyph block length", 0, 32, 61},
        {"glyph block past the end", 0, 32, 100000},
        {"six glyphs", 4, 16, 0x0600u | static_cast<std::uint8_t>(good[4])},
        {"logo block below 4", 62, 32, 3},
        {"logo block past the end", 62, 32, 0x7FFFFFFF},
        {"header length", h, 32, 12},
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
        EXPECT_FALSE(read_document(bytes, 0).error.ok) << c.what;
    }
    EXPECT_TRUE(read_document(good, 0).error.ok);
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
    s.lines[1] = "stray\rreturn";
    cases.push_back({"terminator byte in a line", s});
    for (const Case& c : cases) {
        EncodeResult r = encode_document(c.source);
        EXPECT_FALSE(r.error.ok) << c.what;
        EXPECT_FALSE(r.error.message.empty()) << c.what;
    }
    s = crlf_source();
    s.lines.assign(16000, "");
    EXPECT_TRUE(encode_document(s).error.ok);
}

TEST(Document, SplitLines) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\nc", {"a", "", "c"}},
        {"\n", {""}},
        {"mixed\nends\r\n", {"mixed", "ends"}},
    };
    for (const Case& c : cases) EXPECT_EQ(split_lines(c.text), c.lines) << c.text;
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
    // Block 2 is the logo screen block, which is no glyph block.
    EXPECT_FALSE(glyph_block_at(bytes, 2).error.ok);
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
        ReadResult r = read_program_document(1, dir + "/PROG");
        pf::dos::close(1);
        EXPECT_FALSE(r.error.ok) << shoff;
        EXPECT_FALSE(r.error.message.empty());
    }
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
