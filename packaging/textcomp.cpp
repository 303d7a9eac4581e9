// textcomp: makes a help program from the built viewer.
//
//   textcomp --viewer FILE --document FILE --title TEXT --output FILE
//            [--program TEXT] [--date TEXT] [--switches TEXT] [--glyph-file FILE]
//            [--terminator CRLF|LF|CR]
//
// The document is stored byte for byte with its own line terminator (that
// of its first line end unless --terminator names it); every line, the
// last one included, must end in it. The program name, title, date and
// switches are taken from the host's text into code page 437.
//   textcomp --glyph-file FILE      (the development glyph file alone)
//
// Every option is given once and followed by its value; a file name is
// never empty. Arguments that are not so end the tool with a line saying
// why, the usage and exit code 2; a run that fails ends with a line and
// exit code 1, and writes nothing.
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "packaging/package.h"
#include "platform/pc/cp437.h"

namespace {

struct Option {
    const char* name;
    std::string textcomp::PackageRequest::*field;
    bool text;   // shown by the program: host text, held in code page 437
};

const Option kOptions[] = {
    {"--viewer", &textcomp::PackageRequest::viewer_path, false},
    {"--document", &textcomp::PackageRequest::document_path, false},
    {"--output", &textcomp::PackageRequest::output_path, false},
    {"--glyph-file", &textcomp::PackageRequest::glyph_file_path, false},
    {"--program", &textcomp::PackageRequest::program_name, true},
    {"--title", &textcomp::PackageRequest::title, true},
    {"--date", &textcomp::PackageRequest::date, true},
    {"--switches", &textcomp::PackageRequest::switches, true},
};

// The texts the program shows, from the host's text to its code page
// (bytes as they are under a locale that is not UTF-8). Empty when done,
// else the option whose text has a character without a form there.
std::string texts_to_cp437(textcomp::PackageRequest& request) {
    for (const Option& o : kOptions) {
        if (!o.text) continue;
        std::string& value = request.*(o.field);
        const std::optional<std::string> dos = pf::host_to_cp437_exact(value);
        if (!dos) return std::string(o.name) + " " + value + ": a character has no code page 437 form.";
        value = *dos;
    }
    return {};
}

int usage() {
    std::fputs("usage: textcomp --viewer FILE --document FILE --title TEXT --output FILE\n"
               "                [--program TEXT] [--date TEXT] [--switches TEXT] [--glyph-file FILE]\n"
               "                [--terminator CRLF|LF|CR]\n"
               "       textcomp --glyph-file FILE\n",
               stderr);
    return 2;
}

// A message on the standard error, with nothing in it that acts on the
// terminal (a name or a text may hold control characters).
void say(const std::string& message) {
    std::fprintf(stderr, "textcomp: %s\n", pf::controls_shown(message).c_str());
}

bool is_option(const std::string& word) {
    if (word == "--terminator") return true;
    for (const Option& o : kOptions)
        if (word == o.name) return true;
    return false;
}

// Takes the arguments into `request`: empty when they make a request,
// else what is wrong with them. Every option is given once, followed by
// its value; a file name is never empty.
std::string take_arguments(int argc, char** argv, textcomp::PackageRequest& request) {
    std::set<std::string> given;
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        if (!is_option(name)) return name + " is not an option.";
        if (i + 1 >= argc) return name + " needs a value.";
        const std::string value = argv[i + 1];
        if (is_option(value)) return name + " needs a value (" + value + " follows it).";
        if (!given.insert(name).second) return name + " is given twice.";
        if (name == "--terminator") {
            const std::optional<std::string> bytes = textcomp::terminator_named(value);
            if (!bytes) return "--terminator " + value + ": the terminator is CRLF, LF or CR.";
            request.terminator = *bytes;
            continue;
        }
        for (const Option& o : kOptions) {
            if (name != o.name) continue;
            // A file is named, and the title shown; the other texts may be empty.
            if (value.empty() && (!o.text || o.field == &textcomp::PackageRequest::title))
                return name + " needs a value.";
            request.*(o.field) = value;
        }
    }
    // The glyph file alone, or a whole help program.
    if (!given.contains("--viewer") && given.size() == 1 && given.contains("--glyph-file")) return {};
    for (const char* needed : {"--viewer", "--document", "--title", "--output"})
        if (!given.contains(needed)) return std::string(needed) + " is missing.";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    textcomp::PackageRequest request;
    if (argc < 2) return usage();
    std::string error = take_arguments(argc, argv, request);
    if (!error.empty()) {
        say(error);
        return usage();
    }
    error = texts_to_cp437(request);
    if (error.empty())
        error = request.viewer_path.empty() ? textcomp::write_glyph_file(request.glyph_file_path)
                                            : textcomp::package(request);
    if (!error.empty()) {
        say(error);
        return 1;
    }
    return 0;
}
