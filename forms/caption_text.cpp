/*
 * Turns raw caption and message strings into the text and rows to be drawn. access_key builds on
 * shown_caption, the other two split their text on their own, and nothing is kept between calls.
 */
#include "forms/caption_text.h"

#include "platform/pc/ascii.h"

namespace forms {

ShownCaption shown_caption(std::string_view caption) {
    ShownCaption out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c != '&' || i + 1 >= caption.size()) {
            out.text.push_back(c);
            continue;
        }
        ++i;
        // The first marked letter wins: "&Save &As" gives "Save As" with key_pos 0. An "&" as the
        // last character is kept as text.
        if (caption[i] != '&' && out.key_pos < 0) out.key_pos = static_cast<int>(out.text.size());
        out.text.push_back(caption[i]);
    }
    return out;
}

char access_key(std::string_view caption) {
    const ShownCaption sc = shown_caption(caption);
    if (sc.key_pos < 0) return 0;
    return pf::ascii_upper(sc.text[sc.key_pos]);
}

std::vector<std::string> wrap_text(std::string_view text, int width) {
    std::vector<std::string> rows;
    if (width <= 0) return rows;
    const std::size_t w = static_cast<std::size_t>(width);
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text.size() - pos <= w) {
            rows.emplace_back(text.substr(pos));
            break;
        }
        // The last blank within the row (or just after it) ends the row.
        std::size_t cut = text.rfind(' ', pos + w);
        // With width 5, "ab cde" is cut at the blank at 2, leaving "cde". A blank at pos itself
        // would give an empty row, so the text is cut at full width instead.
        if (cut == std::string_view::npos || cut <= pos) {
            rows.emplace_back(text.substr(pos, w));
            pos += w;
            continue;
        }
        rows.emplace_back(text.substr(pos, cut - pos));
        pos = cut + 1;
    }
    // An empty text still takes one empty row.
    if (rows.empty()) rows.emplace_back();
    return rows;
}

std::vector<std::string> message_lines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            lines.back().push_back(c);
            continue;
        }
        const char partner = c == '\r' ? '\n' : '\r';
        // Only unlike characters pair up, so two LFs make two breaks.
        if (i + 1 < text.size() && text[i + 1] == partner) ++i;
        lines.emplace_back();
    }
    return lines;
}

}  // namespace forms
