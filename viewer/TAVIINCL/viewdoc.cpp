/*
 * Shows the loaded document: it limits the start line to the lines present, paints the first
 * screen, hands control to the key loop and closes all files once that returns.
 */
#include "TAVIINCL/viewdoc.h"

#include "TAVIINCL/keyloop.h"
#include "TAVIINCL/paintscr.h"
#include "TAVIINCL/viewstate.h"
#include "platform/dos/dos.h"

namespace tavi {

std::int16_t first_top_line(std::int16_t start_line, std::int16_t line_count) {
    if (start_line < 1) return 1;
    if (line_count < 1) return 1;
    return start_line > line_count ? line_count : start_line;
}

std::int16_t VIEWDOC(const std::int16_t& start_line) {
    ViewState& s = vs();
    s.LeftColumn = 1;
    use_colors(kRegular);
    s.TopLine = first_top_line(start_line, s.LineCount);
    PAINTSCR(s.TopLine);
    const std::int16_t result = KEYLOOP();
    pf::dos::close_all();
    return result;
}

}  // namespace tavi
