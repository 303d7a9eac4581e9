/*
 * Builds message and input boxes as ordinary forms and runs them modally. A box text is wrapped
 * into label rows, the layout is sized and centred around them, and Click handlers are tied to the
 * buttons by control number. A nested event loop then dispatches input until a handler unloads the
 * box. The handlers write the result into locals of the calling function, which stay alive because
 * the loop ends before that function returns.
 */
#include "forms/modal_boxes.h"

#include <algorithm>

#include "forms/caption_text.h"
#include "forms/input_dispatch.h"
#include "forms/paint.h"
#include "forms/toolkit_state.h"
#include "platform/pc/screen.h"

namespace forms {

namespace {

constexpr int kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7;

// Button order matters: the first button becomes the Default one in add_buttons, and its code is
// the result MessageBox starts from.
struct ButtonSet {
    int set;
    std::vector<BoxButton> buttons;
};

// Esc presses Cancel where the set has it, OK in set 0, nothing in 2 and 4.
const std::vector<ButtonSet>& button_sets() {
    static const std::vector<ButtonSet> sets = {
        {0, {{"OK", kOk, true}}},
        {1, {{"OK", kOk, false}, {"Cancel", kCancel, true}}},
        {2, {{"&Abort", kAbort, false}, {"&Retry", kRetry, false}, {"&Ignore", kIgnore, false}}},
        {3, {{"&Yes", kYes, false}, {"&No", kNo, false}, {"Cancel", kCancel, true}}},
        {4, {{"&Yes", kYes, false}, {"&No", kNo, false}}},
        {5, {{"&Retry", kRetry, false}, {"Cancel", kCancel, true}}},
    };
    return sets;
}

constexpr int kMaxInner = 74;       // widest inner area of a box
constexpr int kInputInner = 56;
constexpr int kButtonGap = 2;

// Two blank cells' worth of room each side, at least 10 wide: "OK" gives 2 + 4 = 6 and is widened
// to 10, "Cancel" gives exactly 10.
int button_width(const char* caption) {
    return std::max(static_cast<int>(shown_caption(caption).text.size()) + 4, 10);
}

// The lines of a box text: broken at line ends, then wrapped within the width.
std::vector<std::string> box_lines(std::string_view text, int width) {
    std::vector<std::string> out;
    for (const std::string& line : message_lines(text))
        for (std::string& row : wrap_text(line, width)) out.push_back(std::move(row));
    return out;
}

// Needs the height and width set first. A box larger than the screen starts at 0 rather than at a
// negative position.
void centre(FormLayout& f) {
    const int rows = pf::screen().rows();
    f.top = std::max((rows - f.height) / 2, 0);
    f.left = std::max((pf::kColumns - f.width) / 2, 0);
}

// The outer size adds one border cell on each side of the inner area.
FormLayout box_frame(std::string_view title, int inner_height, int inner_width) {
    FormLayout f;
    f.name = "Box";
    f.caption = std::string(title);
    f.height = inner_height + 2;
    f.width = inner_width + 2;
    f.fore_color = 0;
    f.back_color = 7;
    f.border_style = 2;
    centre(f);
    return f;
}

ControlLayout label_row(int number, const std::string& text, int top, int left, int width) {
    ControlLayout c;
    c.number = number;
    c.name = "Label" + std::to_string(number);
    c.kind = ControlKind::Label;
    // Message text may hold "&"; doubled, it does not mark an access key.
    c.caption = literal_caption(text);
    c.top = top;
    c.left = left;
    c.width = width;
    c.height = 1;
    c.tab_stop = false;
    // Keeps the labels behind the text box and buttons, whose tab indexes start at 0 and 1.
    c.tab_index = 100 + number;
    return c;
}

// The buttons side by side, each followed by its gap.
int buttons_width(const std::vector<BoxButton>& buttons) {
    int total = 0;
    for (const BoxButton& b : buttons) total += button_width(b.caption) + kButtonGap;
    return total;
}

// A row of height-1 buttons centred in the inner width.
void add_buttons(FormLayout& f, const std::vector<BoxButton>& buttons, int top, int inner_width) {
    // The gap after the last button is not part of the centred row. Two buttons of 10 in an inner
    // width of 56 make 22, so they start at columns 17 and 29, with 17 cells left over at the
    // right.
    const int total = buttons_width(buttons) - kButtonGap;
    int left = std::max((inner_width - total) / 2, 0);
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        ControlLayout c;
        c.number = static_cast<int>(f.controls.size()) + 1;
        c.name = "Button" + std::to_string(k + 1);
        c.kind = ControlKind::CommandButton;
        c.caption = buttons[k].caption;
        c.top = top;
        c.left = left;
        c.height = 1;
        c.width = button_width(buttons[k].caption);
        c.tab_index = static_cast<int>(k) + 1;
        c.is_default = k == 0;
        c.is_cancel = buttons[k].cancel;
        f.controls.push_back(c);
        left += c.width + kButtonGap;
    }
}

// Takes the box off the toolkit however its loop ends.
struct ModalGuard {
    Form& box;
    std::shared_ptr<LoadedForm> outer_modal;
    Popup outer_popup;
    ~ModalGuard() {
        Toolkit& tk = toolkit();
        UnloadForm(box);
        tk.modal = outer_modal;
        // The pop-up that was open before the box returns only if its form is still loaded; a
        // handler run by the box's loop may have unloaded it.
        tk.popup = outer_popup.owner && outer_popup.owner->loaded ? outer_popup : Popup{};
        repaint();
    }
};

// Shows the box, runs its own event loop until a button closes it.
void run_modal(Form& box) {
    Toolkit& tk = toolkit();
    // Must copy the outer modal form and pop-up before the lines below replace them; this is what
    // lets one box open over another.
    ModalGuard guard{box, tk.modal, tk.popup};
    // An open pop-up takes keys and clicks ahead of any form, so it would keep them from the box.
    tk.popup = Popup{};
    LoadForm(box);
    Show(box);
    // From here keys go to the box, and a click on another form only beeps.
    tk.modal = find_loaded(box);
    while (IsLoaded(box)) dispatch_next_event();
}

}  // namespace

// Doubles each "&", so "R&D" becomes "R&&D".
std::string literal_caption(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out.push_back('&');
        out.push_back(c);
    }
    return out;
}

std::vector<BoxButton> message_buttons(int set) {
    for (const ButtonSet& s : button_sets())
        if (s.set == set) return s.buttons;
    // An unknown set number gets the lone OK button of set 0.
    return button_sets().front().buttons;
}

FormLayout message_layout(std::string_view text, int set, std::string_view title) {
    const std::vector<BoxButton> buttons = message_buttons(set);
    std::vector<std::string> lines = box_lines(text, kMaxInner - 4);
    // The box is 6 rows taller than its text, so on 25 rows at most 19 lines are kept and the box
    // fills the screen exactly.
    const int max_lines = std::max(pf::screen().rows() - 6, 1);
    if (static_cast<int>(lines.size()) > max_lines) lines.resize(static_cast<std::size_t>(max_lines));
    int widest = static_cast<int>(title.size()) + 4;
    for (const std::string& l : lines) widest = std::max(widest, static_cast<int>(l.size()) + 4);
    const int inner_width = std::min(std::max(widest, buttons_width(buttons) + 2), kMaxInner);
    const int n = static_cast<int>(lines.size());
    // Inner rows: a blank, n text lines, a blank, the buttons, a blank.
    FormLayout f = box_frame(title, n + 4, inner_width);
    for (int k = 0; k < n; ++k) f.controls.push_back(label_row(k + 1, lines[k], k + 1, 2, inner_width - 4));
    add_buttons(f, buttons, n + 2, inner_width);
    return f;
}

FormLayout input_layout(std::string_view prompt, std::string_view title) {
    const int inner_width = kInputInner;
    std::vector<std::string> lines = box_lines(prompt, inner_width - 4);
    const int n = static_cast<int>(lines.size());
    FormLayout f = box_frame(title, n + 8, inner_width);
    ControlLayout field;
    field.number = 1;
    field.name = "Text1";
    field.kind = ControlKind::TextBox;
    field.top = n + 2;
    field.left = 2;
    field.height = 3;
    field.width = inner_width - 4;
    field.border_style = 1;
    field.fore_color = 0;
    field.back_color = 7;
    field.tab_index = 0;
    // The field and buttons go in before the prompt labels so that they are always controls 1, 2
    // and 3, the numbers InputBox uses, however many lines the prompt has.
    f.controls.push_back(field);
    add_buttons(f, {{"OK", kOk, false}, {"Cancel", kCancel, true}}, n + 6, inner_width);
    for (int k = 0; k < n; ++k)
        f.controls.push_back(label_row(static_cast<int>(f.controls.size()) + 1, lines[k], k + 1, 2, inner_width - 4));
    return f;
}

int MessageBox(std::string_view text, int buttons, std::string_view title) {
    Form box;
    box.layout = message_layout(text, buttons, title);
    const std::vector<BoxButton> set_buttons = message_buttons(buttons);
    int result = set_buttons.front().result;
    std::size_t k = 0;
    for (const ControlLayout& c : box.layout.controls) {
        // The labels come first and vary in number, so the buttons are found by kind and paired in
        // order with the set's result codes.
        if (c.kind != ControlKind::CommandButton || k >= set_buttons.size()) continue;
        const int code = set_buttons[k++].result;
        // The code is captured by value, since each button needs its own.
        box.events.push_back({c.number, EventCode::Click, [&box, &result, code](std::int16_t) {
                                  result = code;
                                  UnloadForm(box);
                              }});
    }
    run_modal(box);
    return result;
}

std::string InputBox(std::string_view prompt, std::string_view title) {
    Form box;
    box.layout = input_layout(prompt, title);
    std::string answer;
    box.events.push_back({2, EventCode::Click, [&box, &answer](std::int16_t) {
                              // The text is read while the box is still loaded; Cancel skips this
                              // and leaves the answer empty.
                              answer = GetText(box, 1, PropertyCode::Text);
                              UnloadForm(box);
                          }});
    box.events.push_back({3, EventCode::Click, [&box](std::int16_t) { UnloadForm(box); }});
    run_modal(box);
    return answer;
}

}  // namespace forms
