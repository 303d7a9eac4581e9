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
#include <cstdio>
#include <cstring>
#include <optional>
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
               "                [--terminator CRLF|LF|CR]\n",
               stderr);
    return 2;
}

bool set_option(textcomp::PackageRequest& request, const char* name, const char* value) {
    if (std::strcmp(name, "--terminator") == 0) {
        const std::optional<std::string> bytes = textcomp::terminator_named(value);
        if (bytes) request.terminator = *bytes;
        return bytes.has_value();
    }
    for (const Option& o : kOptions) {
        if (std::strcmp(o.name, name) != 0) continue;
        request.*(o.field) = value;
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    textcomp::PackageRequest request;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc || !set_option(request, argv[i], argv[i + 1])) return usage();
    }
    std::string error = texts_to_cp437(request);
    if (!error.empty()) {
        std::fprintf(stderr, "textcomp: %s\n", error.c_str());
        return 1;
    }
    if (request.viewer_path.empty() && !request.glyph_file_path.empty())
        error = textcomp::write_glyph_file(request.glyph_file_path);
    else if (request.viewer_path.empty() || request.document_path.empty() ||
        request.output_path.empty() || request.title.empty())
        return usage();
    else
        error = textcomp::package(request);
    if (!error.empty()) {
        std::fprintf(stderr, "textcomp: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
