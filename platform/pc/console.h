// Console output as a DOS program's PRINT sees it: text in the colours in
// force, control characters, wrap deferred past column 80, scrolling at the
// bottom row; clear, locate, colour; formatted print with text and number
// fields. While standard output is redirected and the program has not taken
// the screen, the text goes to standard output instead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pf::con {

void print(std::string_view text);        // no line end
void print_line(std::string_view text);   // then CR LF
void print_number(double value);          // the console's number format
// Text that holds what the user wrote (a switch word, a file name, a
// title): every byte shown as its character, control bytes as their
// pictures (byte 0 as a blank), never acted on or left out, one cell each.
void print_glyphs(std::string_view text);
void print_glyphs_line(std::string_view text);   // then CR LF
void new_line();

void cls();                      // whole screen in the colours in force, cursor home
void locate(int row, int col);   // 1-based
void color(int fg, int bg);      // fg 0..31 (16.. blink), bg 0..15
int foreground();
int background();
int csrlin();                    // cursor row, 1-based
int pos();                       // cursor column, 1-based
// Start afresh: colours 7 on 0, no wrap pending (a fresh platform).
void reset();

// " 5 " / "-2.5 ": a blank or a minus sign, the digits, one trailing blank.
std::string number_text(double value);

// A value for a formatted print: a text or a number.
struct Value {
    bool is_text = true;
    std::string text;
    double number = 0;
    Value(std::string_view t) : is_text(true), text(t) {}
    Value(const char* t) : is_text(true), text(t) {}
    Value(double n) : is_text(false), number(n) {}
    Value(int n) : is_text(false), number(n) {}
    Value(long n) : is_text(false), number(static_cast<double>(n)) {}
};

// Formatted print template: "\  \" is a text field as wide as the two
// backslashes and the blanks between them (cut or padded), "#" runs are
// number fields (right-aligned; a value too wide is printed whole with "%"
// in front); other characters stand as they are. Values are used in order;
// the template is reused while values remain.
std::string format_using(std::string_view tmpl, const std::vector<Value>& values);
void print_using(std::string_view tmpl, const std::vector<Value>& values);

}  // namespace pf::con
