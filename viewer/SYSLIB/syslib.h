// The viewer's library of small low-level routines for the screen, strings,
// DOS, files, drives and the mouse, under their DOS names. Integers are
// 16-bit signed, truth values -1 and 0, rows, columns and string positions
// count from 1. The string routines change characters in place, never a
// text's length. No routine shows a message: a failed query gives its
// failed result (0 or an empty text), and no drive query ever asks the user.
#pragma once

#include <cstdint>
#include <string>

namespace tavi {

// ---- Screen ----

// attribute := ((fg AND 16) * 8) OR ((bg AND 15) * 16) OR (fg AND 15)
void PACKATTR(std::int16_t fg, std::int16_t bg, std::int16_t& attribute);
std::int16_t ATTRBYTE(std::int16_t fg, std::int16_t bg);
// fg := 0 to 31 (16 and up: blinking), bg := 0 to 7.
void SPLITATR(std::int16_t& fg, std::int16_t& bg, std::int16_t attribute);
// Blanks from the cursor to the end of its row, in the attribute under the
// cursor; the cursor stays.
void CLREOL();
std::int16_t ISEGA();   // an EGA-class adapter (EGA or VGA)
std::int16_t ISVGA();
// Sets the attribute of every cell of the rectangle (corners included);
// characters stay. Rows of 80 cells.
void PAINTBOX(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
              std::int16_t attribute, std::int16_t page, std::int16_t nowait);
// Writes the text into consecutive cells from (row, col), running on into
// the next rows, never past the page. The cursor stays.
void FASTPRNT(const std::string& text, std::int16_t row, std::int16_t col,
              std::int16_t attribute, std::int16_t page, std::int16_t nowait);

// ---- Strings ----

// The command tail exactly as stored: leading blank and letter case kept.
std::string RAWTAIL();
// 1 <= position <= length: the rest moves left, the last place a blank.
void DELCHAR(std::string& text, std::int16_t position);
// 1 <= position <= length: the rest moves right (the last is lost), a blank at position.
void INSCHAR(std::string& text, std::int16_t position);
void REVSTR(std::string& text);

// ---- DOS, files and drives ----

// -1 when a file of that name exists and can be opened for reading.
std::int16_t FILEXIST(const std::string& name);
// The running program's full path, upper-cased a-z, into the first length
// places of buffer (which grows when the path is longer); length := the
// path's length.
void EXEPATH(std::string& buffer, std::int16_t& length);
// EXEPATH's path as a string; empty below DOS 3.
std::string exe_path();
std::string CURDRIVE();                           // one upper-case letter
// A backslash and the drive's current directory; empty on failure.
// The drive is the first character of drive; empty = the current drive.
std::string CURDIR(const std::string& drive);
void SETDRIVE(const std::string& drive);          // a missing drive is not selected
// -1 for an existing directory, a drive root or a drive.
std::int16_t DIREXIST(const std::string& path);
void DOSVER(std::int16_t& major, std::int16_t& minor);
std::int16_t ISREDIR();                           // -1 when standard output is not the console
// The program returns code's low 8 bits whatever its ending passes.
void SETEXIT(std::int16_t code);

// ---- Mouse (8 pixels to a cell) ----

void MOUINIT(std::int16_t& buttons);              // 0 when there is no mouse
void MOUSHOW();
void MOUHIDE();
void MOUPOS(std::int16_t& row, std::int16_t& col);
void MOUBTNS(std::int16_t& left, std::int16_t& right);    // -1 pressed, 0 released
void MOUPRESS(std::int16_t& left, std::int16_t& right);   // presses since the last query
void MOULIMIT(std::int16_t xmin, std::int16_t ymin, std::int16_t xmax, std::int16_t ymax);
void MOUMOVE(std::int16_t row, std::int16_t col);

}  // namespace tavi
