#include "TAVIINCL/options.h"

#include <optional>
#include <vector>

#include "EXTFSPEC/extfspec.h"
#include "RINSTR/rinstr.h"
#include "SYSLIB/syslib.h"
#include "TAVIINCL/texthelp.h"
#include "platform/pc/console.h"
#include "platform/dos/dos.h"

namespace tavi {

namespace {

constexpr int kWordSlots = 20;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The platform's form of the tail: a-z upper-cased, leading blanks gone,
// ending at the first CR or NUL.
std::string reported_tail() {
    std::string tail = pf::dos::command_tail_upper();
    const std::size_t end = tail.find_first_of(std::string("\r\0", 2));
    if (end != std::string::npos) tail.resize(end);
    return ltrim(tail);
}

// The tail as typed when it agrees with the platform's, else the platform's.
std::string command_tail() {
    const std::string typed = trim(RAWTAIL());
    const std::string reported = reported_tail();
    return ltrim(upper(typed)) == reported ? typed : reported;
}

std::string environment_name(const std::string& init_name) {
    return init_name.substr(0, init_name.find('.'));
}

enum class InitChoice { Default, Off, Named };

// The init file that the control text asks for: "/-I " turns it off for
// now; every "/I" word, anywhere, cut at "=", names a file when it holds a
// "." and turns it off when it is /INUL: or /INULL. The last one wins.
InitChoice choose_init(const std::string& control, std::string& name) {
    const std::string up = upper(control);
    InitChoice choice = contains(up, "/-I ") ? InitChoice::Off : InitChoice::Default;
    for (std::size_t at = up.find("/I"); at != std::string::npos; at = up.find("/I", at + 1)) {
        std::string word = control.substr(at, control.find(' ', at) - at);
        word = word.substr(0, word.find('='));
        const std::string up_word = upper(word);
        if (contains(word, ".")) {
            name = word.substr(2);
            choice = InitChoice::Named;
        } else if (up_word == "/INUL:" || up_word == "/INULL") {
            choice = InitChoice::Off;
        }
    }
    return choice;
}

// The full path of the init file, "" when it is not there. shown is the
// name for the not-found message.
std::string locate_init(const std::string& name, std::string& shown) {
    std::int16_t code = 0;
    shown = name;
    if (contains(name, "\\") || contains(name, ":")) {
        EXTFSPEC(name, "", shown, code);
        return FILEXIST(shown) != 0 ? shown : "";
    }
    const std::string found = FINDPATH(name);
    if (found.empty()) return "";
    std::string full;
    EXTFSPEC(found, "", full, code);
    return full;
}

// An init file holds a few switch lines: one this large is a mistake (a
// log, a disk image), never read whole.
constexpr std::int64_t kMostInitBytes = 1 << 20;
constexpr char kEndOfText = 26;   // Ctrl-Z ends a text file, as on DOS

// The text of the init file up to its Ctrl-Z; nullopt when it holds more
// than kMostInitBytes before one.
std::optional<std::string> read_init(const std::string& path) {
    const int number = pf::dos::free_file();
    if (pf::dos::open(number, path, pf::dos::Mode::Input) != pf::dos::Ok) return std::string();
    std::string text;
    char buffer[4096];
    for (std::int64_t n; text.find(kEndOfText) == std::string::npos &&
                         static_cast<std::int64_t>(text.size()) <= kMostInitBytes &&
                         (n = pf::dos::read(number, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    pf::dos::close(number);
    const std::size_t end = text.find(kEndOfText);
    if (end != std::string::npos) text.resize(end);
    if (static_cast<std::int64_t>(text.size()) > kMostInitBytes) return std::nullopt;
    return text;
}

// The lines of a text, ending at CR LF (a lone CR or LF ends one too).
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            line.push_back(c);
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The switch lines of an init file's text, each followed by one blank.
std::string init_text(const std::string& file_text) {
    std::string text;
    for (const std::string& raw : split_lines(file_text)) {
        const std::string line = trim(raw);
        if (!line.empty() && line[0] == '/') text += line + " ";
    }
    return text;
}

// A source of the OptionString: leading blanks off, one blank after it.
void join_part(std::string& out, const std::string& part) {
    const std::string text = ltrim(part);
    if (!text.empty()) out += text + " ";
}

std::vector<std::string> split_path(const std::string& path) {
    std::vector<std::string> entries;
    if (path.empty()) return entries;
    std::size_t from = 0;
    for (std::size_t at; (at = path.find(';', from)) != std::string::npos; from = at + 1)
        entries.push_back(path.substr(from, at - from));
    entries.push_back(path.substr(from));
    return entries;
}

std::string program_directory() {
    const std::string path = exe_path();
    std::int16_t slash = 0;
    RINSTR(path, "\\", slash);
    return path.substr(0, static_cast<std::size_t>(slash));
}

// Puts a word into slot w; ")" characters cut off its end follow it in the
// next slots. Those that find no slot go back before the rest of the text.
void place_word(std::string word, Portion& words, int& w, std::string& rest) {
    std::size_t closing = 0;
    while (word.size() > 1 && word.back() == ')') {
        word.pop_back();
        ++closing;
    }
    words[static_cast<std::size_t>(w)] = word;
    for (; closing > 0 && w < kWordSlots; --closing) words[static_cast<std::size_t>(++w)] = ")";
    if (closing > 0) rest = std::string(closing, ')') + (rest.empty() ? "" : " " + rest);
}

}  // namespace

std::string BUILDOPT(const std::string& defaults_stored, const std::string& init_name) {
    const std::string defaults =
        defaults_stored.size() > 8 ? defaults_stored.substr(4, defaults_stored.size() - 8) : "";
    const std::string tail = command_tail();
    const std::string tavi = pf::dos::env(environment_name(init_name));
    const std::string control = defaults + " " + tail + " " + (tavi.empty() ? "" : tavi + " ");
    const bool quiet = ISREDIR() != 0 || contains(upper(control), "/Q ");

    std::string name = init_name;
    std::string from_file;
    const InitChoice choice = choose_init(control, name);
    if (choice != InitChoice::Off) {
        std::string shown;
        const std::string path = locate_init(name, shown);
        if (path.empty()) {
            if (!quiet && shown != init_name)
                pf::con::print_glyphs_line("Init file " + shown + " could not be found.  Skipping.");
        } else {
            if (!quiet) pf::con::print_glyphs_line("Reading " + path + "...");
            const std::optional<std::string> text = read_init(path);
            if (text) from_file = init_text(*text);
            else if (!quiet) pf::con::print_glyphs_line("Init file " + path + " is larger than 1 MiB.  Skipping.");
        }
    }

    std::string options;
    join_part(options, defaults);
    join_part(options, from_file);
    join_part(options, tavi);
    return options + tail;
}

std::string FINDPATH(const std::string& name) { return find_on_path(name, pf::dos::path_holding(name)); }

std::string find_on_path(const std::string& name, const std::string& path) {
    std::vector<std::string> entries{"", program_directory()};
    for (const std::string& entry : split_path(path)) entries.push_back(entry);
    for (std::string entry : entries) {
        if (!entry.empty() && entry.back() != '\\') entry += "\\";
        if (FILEXIST(entry + name) != 0) return entry + name;
    }
    return "";
}

void SPLITWRD(const std::string& text, const std::string& separator, Portion& words) {
    const char sep = separator.empty() ? ' ' : separator[0];
    words.fill("");
    std::string rest = trim(text);
    for (int w = 1; w <= kWordSlots && !rest.empty(); ++w) {
        const char first = rest[0];
        const std::size_t close =
            (first == '"' || first == '\'') ? rest.find(first, 1) : std::string::npos;
        if (close != std::string::npos) {
            words[static_cast<std::size_t>(w)] = rest.substr(1, close - 1);
            rest = ltrim(close + 2 < rest.size() ? rest.substr(close + 2) : "");
        } else if (first == '(') {
            words[static_cast<std::size_t>(w)] = "(";
            rest = ltrim(rest.substr(1));
        } else {
            const std::size_t end = rest.find(sep);
            const std::string word = rest.substr(0, end);
            rest = end == std::string::npos ? "" : ltrim(rest.substr(end + 1));
            place_word(word, words, w, rest);
        }
    }
    words[0] = rest;
}

}  // namespace tavi
