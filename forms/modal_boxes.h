// The modal MessageBox and InputBox are forms of their own, made from a
// layout for each call and run in their own event loop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/forms.h"

namespace forms {

// The button set of a MessageBox: captions, results and the Esc button.
struct BoxButton {
    const char* caption;
    int result;
    bool cancel;
};
std::vector<BoxButton> message_buttons(int set);

// The MessageBox's layout for a text and a button set.
FormLayout message_layout(std::string_view text, int set, std::string_view title);
FormLayout input_layout(std::string_view prompt, std::string_view title);

// A caption that shows the text as it is ("&" doubled).
std::string literal_caption(std::string_view text);

}  // namespace forms
