// Caption texts: the access key after "&", captions wrapped within a width,
// and message texts broken into lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace forms {

// A caption as shown: the text without the "&" marks, and the position of
// the access-key letter in it (-1 for none). "&&" shows one "&".
struct ShownCaption {
    std::string text;
    int key_pos = -1;
};
ShownCaption shown_caption(std::string_view caption);

// The access key as an upper-case letter or digit, 0 for none.
char access_key(std::string_view caption);

// Breaks a text into rows of at most `width` characters, at blanks where it
// can, cutting words longer than a row.
std::vector<std::string> wrap_text(std::string_view text, int width);

// Breaks a message into lines at each CR LF or LF CR pair and at each lone
// CR or LF.
std::vector<std::string> message_lines(std::string_view text);

}  // namespace forms
