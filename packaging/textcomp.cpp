// textcomp: makes a help program from the built viewer.
//
//   textcomp --viewer FILE --document FILE --title TEXT --output FILE
//            [--program TEXT] [--date TEXT] [--switches TEXT] [--glyph-file FILE]
//            [--terminator CRLF|LF|CR]
//
// The document is stored byte for byte with its own line terminator (that
// of its first line end unless --terminator names it); every line, the
// last one included, must end in it.
//   textcomp --glyph-file FILE      (the development glyph file alone)
#include <cstdio>
#include <cstring>
#include <string>

#include "packaging/package.h"

namespace {

struct Option {
    const char* name;
    std::string textcomp::PackageRequest::*field;
};

const Option kOptions[] = {
    {"--viewer", &textcomp::PackageRequest::viewer_path},
    {"--document", &textcomp::PackageRequest::document_path},
    {"--output", &textcomp::PackageRequest::output_path},
    {"--glyph-file", &textcomp::PackageRequest::glyph_file_path},
    {"--program", &textcomp::PackageRequest::program_name},
    {"--title", &textcomp::PackageRequest::title},
    {"--date", &textcomp::PackageRequest::date},
    {"--switches", &textcomp::PackageRequest::switches},
};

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
    std::string error;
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
