// TEMPORARY start-up: loads the appended document and prints its lines on
// standard output, so the packaged programs can be checked before the
// viewer's real start-up and key loop take this file's place.
#include "TAVIINCL/viewmain.h"

#include <cstdio>

#include "TAVIINCL/docfile.h"
#include "TAVIINCL/docread.h"
#include "TAVIINCL/patchfields.h"
#include "TAVIINCL/viewstate.h"
#include "platform/dos.h"
#include "platform/system.h"

namespace tavi {

void VIEWMAIN(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::string label = patch_value(PatchProgramName);
    label.erase(0, label.find_first_not_of(' '));
    label.erase(label.find_last_not_of(' ') + 1);
    vs().ProgramLabel = label;
    if (pf::dos::open(kDocumentFile, pf::dos::program_path(), pf::dos::Mode::Binary) != pf::dos::Ok) {
        std::fputs("The program file cannot be opened.\n", stderr);
        pf::end_program(255);
    }
    ReadResult r = read_program_document(kDocumentFile, pf::dos::program_host_path());
    if (!r.error.ok) {
        std::fprintf(stderr, "%s\n", damaged_document_message(r.error).c_str());
        pf::end_program(255);
    }
    const LoadedDocument& d = r.document;
    for (int k = 1; k <= d.line_count; ++k) {
        std::int32_t start = d.line_ends[k - 1] + d.terminator_length;
        std::int32_t length = d.line_ends[k] - d.line_ends[k - 1] - d.terminator_length;
        std::string line = read_at(kDocumentFile, start, length);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    pf::dos::close_all();
    std::fflush(stdout);
    pf::end_program(0);
}

}  // namespace tavi
