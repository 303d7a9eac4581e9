#include "SYSLIB/syslib.h"

#include <algorithm>
#include <optional>

#include "platform/dos/dos.h"
#include "platform/pc/mouse.h"
#include "platform/pc/screen.h"
#include "platform/pc/system.h"

namespace tavi {

namespace {

constexpr std::int16_t kTrue = -1;
constexpr std::int16_t kFalse = 0;

std::int16_t truth(bool b) { return b ? kTrue : kFalse; }

// Only page 0 of text memory is kept; a monochrome adapter has no others
// and ignores the page it is given.
bool page_shown(std::int16_t page) {
    return page == 0 || !pf::screen().colour();
}

// The name as DOS sees it in the path buffer: up to a zero byte. The
// buffer is as long as the host's paths, so a file deep in the host's
// folders (the program's own directory, a PATH entry) is still found.
std::string path_buffer(const std::string& name) {
    std::string copy = name;
    const std::size_t zero = copy.find('\0');
    if (zero != std::string::npos) copy.resize(zero);
    return copy;
}

// A drive's number in a character: its code AND 31, A = 1.
int drive_number(char c) { return static_cast<unsigned char>(c) & 31; }

// The letter of drive number 1 to 26; nullopt for any other number.
std::optional<char> numbered_drive(char c) {
    const int number = drive_number(c);
    if (number < 1 || number > 26) return std::nullopt;
    return static_cast<char>('A' + number - 1);
}

// The drive named by the first character of a text, the current drive for
// an empty text or number 0.
std::optional<char> drive_letter(const std::string& drive) {
    if (drive.empty() || drive_number(drive[0]) == 0) return pf::dos::current_drive();
    return numbered_drive(drive[0]);
}

bool in_text(const std::string& text, std::int16_t position) {
    const auto p = static_cast<std::uint16_t>(position);
    return p >= 1 && p <= text.size();
}

bool names_drive_only(const std::string& path) {
    if (path.size() < 2 || path[1] != ':') return false;
    return path.size() == 2 || (path.size() == 3 && path[2] == '\\');
}

}  // namespace

// ---- Screen ----

void PACKATTR(std::int16_t fg, std::int16_t bg, std::int16_t& attribute) {
    attribute = ATTRBYTE(fg, bg);
}

std::int16_t ATTRBYTE(std::int16_t fg, std::int16_t bg) {
    return static_cast<std::int16_t>(((fg & 16) * 8) | ((bg & 15) * 16) | (fg & 15));
}

void SPLITATR(std::int16_t& fg, std::int16_t& bg, std::int16_t attribute) {
    const int a = attribute & 0xFF;
    fg = static_cast<std::int16_t>((a & 15) + ((a & 128) ? 16 : 0));
    bg = static_cast<std::int16_t>((a / 16) & 7);
}

void CLREOL() {
    pf::Screen& s = pf::screen();
    const int row = s.cursor_row();
    const std::uint8_t attr = s.cell(row, s.cursor_col()).attr;
    for (int col = s.cursor_col(); col < pf::kColumns; ++col) s.put(row, col, pf::Cell{32, attr});
}

std::int16_t ISEGA() { return truth(pf::screen().is_ega_class()); }

std::int16_t ISVGA() { return truth(pf::screen().is_vga()); }

void PAINTBOX(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
              std::int16_t attribute, std::int16_t page, std::int16_t /*nowait*/) {
    if (!page_shown(page)) return;
    pf::Screen& s = pf::screen();
    const auto attr = static_cast<std::uint8_t>(attribute & 0xFF);
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) s.put_attr(row - 1, col - 1, attr);
}

void FASTPRNT(const std::string& text, std::int16_t row, std::int16_t col,
              std::int16_t attribute, std::int16_t page, std::int16_t /*nowait*/) {
    if (text.empty() || !page_shown(page)) return;
    pf::Screen& s = pf::screen();
    const auto attr = static_cast<std::uint8_t>(attribute & 0xFF);
    const int first = (row - 1) * pf::kColumns + (col - 1);
    const int page_end = s.rows() * pf::kColumns;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int index = first + static_cast<int>(i);
        if (index >= page_end) return;
        s.put_at(index, pf::Cell{static_cast<std::uint8_t>(text[i]), attr});
    }
}

// ---- Strings ----

std::string RAWTAIL() { return pf::dos::command_tail(); }

void DELCHAR(std::string& text, std::int16_t position) {
    if (!in_text(text, position)) return;
    const std::size_t p = static_cast<std::uint16_t>(position) - 1;
    text.erase(p, 1);
    text.push_back(' ');
}

void INSCHAR(std::string& text, std::int16_t position) {
    if (!in_text(text, position)) return;
    const std::size_t p = static_cast<std::uint16_t>(position) - 1;
    text.pop_back();
    text.insert(p, 1, ' ');
}

void REVSTR(std::string& text) { std::reverse(text.begin(), text.end()); }

// ---- DOS, files and drives ----

std::int16_t FILEXIST(const std::string& name) {
    const std::string dos_name = path_buffer(name);
    if (dos_name.empty()) return kFalse;
    // A name that ends in a backslash names a directory, never a file that
    // DOS would open.
    if (dos_name.back() == '\\' || dos_name.back() == '/') return kFalse;
    const int number = pf::dos::free_file();
    if (pf::dos::open(number, dos_name, pf::dos::Mode::Input) != pf::dos::Ok) return kFalse;
    pf::dos::close(number);
    return kTrue;
}

void EXEPATH(std::string& buffer, std::int16_t& length) {
    std::int16_t major = 0, minor = 0;
    DOSVER(major, minor);
    if (major < 3) {
        length = 0;
        return;
    }
    std::string path = pf::dos::program_path();
    for (char& c : path)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Host paths may be longer than the caller's 80 places: the buffer grows
    // to hold the whole path rather than lose its end.
    if (buffer.size() < path.size()) buffer.resize(path.size(), ' ');
    buffer.replace(0, path.size(), path);
    length = static_cast<std::int16_t>(std::min<std::size_t>(path.size(), 32767));
}

std::string exe_path() {
    std::string buffer(80, ' ');
    std::int16_t length = 0;
    EXEPATH(buffer, length);
    if (length <= 0) return {};
    return buffer.substr(0, std::min(buffer.size(), static_cast<std::size_t>(length)));
}

std::string CURDRIVE() { return std::string(1, pf::dos::current_drive()); }

std::string CURDIR(const std::string& drive) {
    const std::optional<char> letter = drive_letter(drive);
    if (!letter) return "";
    const std::optional<std::string> dir = pf::dos::current_dir(*letter);
    if (!dir) return "";
    return "\\" + *dir;
}

void SETDRIVE(const std::string& drive) {
    if (drive.empty()) return;
    const std::optional<char> letter = numbered_drive(drive[0]);
    if (letter) pf::dos::select_drive(*letter);
}

std::int16_t DIREXIST(const std::string& path) {
    const std::string copy = path_buffer(path);
    if (copy.empty()) return kFalse;
    if (copy.find_first_of("?*") != std::string::npos) return kFalse;
    if (copy == "\\") return kTrue;
    if (names_drive_only(copy)) {
        const std::optional<char> letter = numbered_drive(copy[0]);
        return truth(letter && pf::dos::drive(*letter).has_value());
    }
    return truth(pf::dos::entry_kind(copy) == pf::dos::EntryKind::Directory);
}

void DOSVER(std::int16_t& major, std::int16_t& minor) {
    int ma = 0, mi = 0;
    pf::dos::version(ma, mi);
    if (ma == 0) {
        ma = 1;
        mi = 0;
    }
    major = static_cast<std::int16_t>(ma);
    minor = static_cast<std::int16_t>(mi);
}

std::int16_t ISREDIR() { return truth(!pf::dos::stdout_is_console()); }

void SETEXIT(std::int16_t code) { pf::set_exit_code(code & 0xFF); }

// ---- Mouse ----

void MOUINIT(std::int16_t& buttons) { buttons = static_cast<std::int16_t>(pf::mouse::reset()); }

void MOUSHOW() { pf::mouse::show(); }

void MOUHIDE() { pf::mouse::hide(); }

void MOUPOS(std::int16_t& row, std::int16_t& col) {
    int x = 0, y = 0;
    pf::mouse::position(x, y);
    col = static_cast<std::int16_t>(static_cast<std::uint16_t>(x) / 8 + 1);
    row = static_cast<std::int16_t>(static_cast<std::uint16_t>(y) / 8 + 1);
}

void MOUBTNS(std::int16_t& left, std::int16_t& right) {
    const int state = pf::mouse::buttons();
    left = truth(state & 1);
    right = truth(state & 2);
}

void MOUPRESS(std::int16_t& left, std::int16_t& right) {
    left = static_cast<std::int16_t>(pf::mouse::presses(0));
    right = static_cast<std::int16_t>(pf::mouse::presses(1));
}

void MOULIMIT(std::int16_t xmin, std::int16_t ymin, std::int16_t xmax, std::int16_t ymax) {
    pf::mouse::set_x_limits(xmin, xmax);
    pf::mouse::set_y_limits(ymin, ymax);
}

void MOUMOVE(std::int16_t row, std::int16_t col) {
    pf::mouse::move_to((col - 1) * 8 + 3, (row - 1) * 8 + 3);
}

}  // namespace tavi
