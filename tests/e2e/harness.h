// End-to-end harness: runs a program in a pseudo-terminal, emulates the
// terminal with libvterm, sends bytes as a terminal sends them and reads the
// screen back. Every wait has a deadline; nothing sleeps a fixed time.
//
// Programs are found in the build's program folder (program_path). An e2e
// test file here is any tests/e2e/*_test.cpp; a small program of its own is
// any tests/e2e/*_demo.cpp, built as an executable of that name.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <vterm.h>

namespace e2e {

// The path of a program in the build's program folder.
std::string program_path(const std::string& name);

struct Launch {
    std::string program;                                     // full path
    std::vector<std::string> args;                           // after argv[0]
    std::vector<std::pair<std::string, std::string>> env;    // set on top of the test's environment
    std::vector<std::string> unset;                          // removed from it
    std::string cwd;                                         // empty: the test's
    int rows = 25;
    int cols = 80;
    std::string term = "xterm";                              // TERM (COLORTERM is unset unless env sets it)
    std::string stdout_path;      // standard output to this file (redirected), else the terminal
    bool stdout_closed = false;   // standard output a pipe that nobody reads (as `program | true`)
    bool honour_resize = true;    // act on CSI 8 ; rows ; cols t as xterm does
    // The terminal's character set: UTF-8, else one of 8 bits (ISO-8859-1,
    // where the bytes 128 to 159 are C1 controls, as xterm takes them).
    bool utf8 = true;
    // The switch to the alternate screen keeps a cursor of its own, as tmux
    // does: CSI ? 1049 l brings back the cursor of the last CSI ? 1049 h,
    // whatever ESC 7 saved since (xterm's and libvterm's share one).
    bool alt_screen_cursor_of_its_own = false;
    std::vector<int> closed;      // descriptors closed at start (as `program >&- 2>&-`)
    // Sent as the terminal takes the end of mouse reporting, as reports
    // (motion, a click) that were on their way to the program before it.
    std::string in_flight_at_mouse_off;
    // The terminal answers the primary device attributes request
    // (CSI c) as xterm does; false: it gives no answer.
    bool answers_attributes = true;
    // What an earlier program wrote to the terminal (modes it left set),
    // taken by the terminal before this program starts.
    std::string left_by_earlier;
};

// One cell as the terminal shows it.
struct ScreenCell {
    char32_t ch = U' ';
    std::string text;   // the character in UTF-8
    int cp437 = 32;     // its code page 437 byte, -1 when it has none
    int fg = -1;        // PC colour numbers 0-15; -1: the terminal's default
    int bg = -1;
    int fg_index = -1;  // the palette entry named (0-255); -1: a direct colour or the default
    int bg_index = -1;
    long fg_rgb = -1;   // a direct colour as 0xRRGGBB; -1: a palette entry or the default
    long bg_rgb = -1;
    bool blink = false;
    bool bold = false;
    bool reverse = false;
};

// A run with no terminal at all: no controlling terminal, standard input
// empty, standard output and error captured.
struct Detached {
    std::optional<int> exit_code;   // as Terminal::wait_exit; empty when it did not end in time
    std::string out;
    std::string err;
};
Detached run_detached(const Launch& launch, double seconds = 30);

class Terminal {
public:
    // How long a wait for what must come may take. A wait ends as soon as it
    // holds, so the deadline only matters on a slow machine or a sanitizer
    // build under load, where a short one would fail a sound program.
    static constexpr double kWait = 20;

    explicit Terminal(const Launch& launch);
    ~Terminal();   // a program still running is killed
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // The program was started.
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Bytes typed at the terminal (see keys.h for the sequences).
    void send(std::string_view bytes);
    // Text pasted at the terminal: bracketed as pasted when the program has
    // asked for that (as xterm does), else sent as it stands.
    void paste(std::string_view bytes);
    // The program has asked the terminal to bracket pasted text.
    bool bracketed_paste();
    // Read what the program writes for at most `seconds`; true if anything came.
    bool pump(double seconds);
    // Read output until `ready` holds or the time runs out.
    bool wait_for(const std::function<bool()>& ready, double seconds = kWait);
    bool wait_text(std::string_view utf8, double seconds = kWait);            // anywhere on the screen
    bool wait_row(int row, std::string_view utf8, double seconds = kWait);    // within one row

    // The screen, rows and columns from 0.
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    ScreenCell cell(int row, int col) const;
    std::string row_text(int row) const;     // UTF-8, trailing blanks removed
    std::string row_bytes(int row) const;    // code page 437 bytes, '?' where a character has none
    std::string screen_text() const;         // rows joined by '\n'
    int cursor_row() const;
    int cursor_col() const;
    bool cursor_visible() const { return cursor_visible_; }
    bool alt_screen() const { return alt_screen_; }
    int mouse_mode() const { return mouse_mode_; }   // VTERM_PROP_MOUSE_NONE .. _MOVE
    // The terminal's key modes, as the keys it would send for them show:
    // Up as ESC O A, keypad 0 as ESC O p.
    bool application_cursor_keys();
    bool application_keypad();
    // The terminal reports focus changes (as the report of gaining it shows).
    bool focus_reporting();
    int bells() const { return bells_; }
    // Bytes written to the terminal as the next program on it writes them.
    void write_as_program(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
    // Everything the program wrote, and a way to start counting afresh.
    const std::string& received() const { return received_; }
    void clear_received() { received_.clear(); }

    // The terminal stops taking output (as after Ctrl-S, or with a reader
    // that hangs): the program's writes wait; false takes it again.
    void stop_output(bool stop);
    // The program waits for room to write on one descriptor (the terminal
    // that takes no output), as its system call tells.
    bool waits_to_write() const;
    // The program waits on one descriptor, as its system call tells (a
    // wait for a key, or for room to write).
    bool waits_on_one_descriptor() const;
    // Bytes typed that the program has not read yet.
    int unread_input() const;
    // The terminal goes away (its window closed): the program's side hangs
    // up, and nothing more is read or sent.
    void hang_up();
    // The terminal changes size (the program gets SIGWINCH).
    void resize(int rows, int cols);
    void signal(int sig);
    // The program's end: its exit code, or 128 + the signal that ended it.
    std::optional<int> wait_exit(double seconds = 3 * kWait);
    bool wait_stopped(double seconds = kWait);
    bool exited() const { return exit_code_.has_value(); }

    // The pseudo-terminal's line modes, as the program left them.
    bool tty_canonical() const;
    bool tty_echo() const;
    // The line gives single keys unechoed, Ctrl-C still its interrupt: as
    // a program that reads one key (the interpreter's PAUSE) sets it, not
    // the program's own raw modes, where Ctrl-C is a key.
    bool tty_key_mode() const;
    // Line input and echo, as a job-control shell puts them back while the
    // program is stopped.
    void set_line_input();

private:
    static int on_prop(VTermProp prop, VTermValue* val, void* self);
    static int on_bell(void* self);
    static int on_csi(const char* leader, const long args[], int argc, const char* intermed, char command, void* self);
    static void on_output(const char* bytes, size_t len, void* self);
    void reap(int options);
    VTermPos cursor() const;
    bool tty_mode(unsigned flag) const;   // a local mode flag of the line (c_lflag)
    std::string keys_sent_for(VTermKey key);   // what the terminal would send, not sent
    void feed(std::string_view bytes);   // to libvterm, as the launch's terminal takes them

    pid_t pid_ = -1;
    int master_ = -1;
    int slave_ = -1;
    int rows_;
    int cols_;
    bool honour_resize_;
    bool utf8_;
    bool alt_cursor_of_its_own_;
    std::string in_flight_at_mouse_off_;
    bool answers_attributes_;
    std::optional<VTermPos> alt_cursor_;   // the cursor at the last CSI ? 1049 h
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    VTermParserCallbacks fallbacks_{};
    bool cursor_visible_ = true;
    bool alt_screen_ = false;
    int mouse_mode_ = 0;
    int bells_ = 0;
    std::string* answers_ = nullptr;   // set: the terminal's answers are kept here, not sent
    bool stopped_ = false;
    std::optional<int> exit_code_;
    std::string received_;
    std::string split_utf8_;   // the start of a character whose rest has not come yet
    std::string split_switch_;   // the start of a screen switch whose rest has not come yet
    std::vector<std::pair<int, int>> resize_requests_;
};

// A scroll region or the origin mode in force, as the cursor's moves show
// (empty: neither); the cursor comes back where it was. Only while the
// program writes nothing (ended, or a command of its waits).
std::string region_or_origin_left(Terminal& t);

// The launch run through /bin/sh with the signals named (as trap knows
// them, e.g. "HUP INT") ignored, as `trap '' HUP` or nohup leave them.
Launch with_ignored(Launch launch, const std::string& signal_names);

// The launch run by a /bin/sh that stays after it (as a login shell would),
// showing "<ended CODE" (CODE as Terminal::wait_exit gives it). The program
// then does not lead the session, so its end hangs up nothing.
Launch under_shell(Launch launch);
// The pid of the one program a shell has started and waits for.
std::optional<pid_t> child_of(pid_t shell);

// The processes of a process group that have not ended (zombies aside).
std::vector<pid_t> live_processes_of_group(pid_t group);

// What is not as a program must leave the terminal: line input and echo,
// the cursor shown, no mouse reporting, no bracketed paste, the primary
// screen. Empty when all is.
std::string modes_not_given_back(Terminal& t);

// A new empty folder in /tmp for one test (the test removes it). Its name
// is a valid DOS name of its own (eight characters), so the programs give
// it the same DOS name whatever else /tmp holds; a longer one would get a
// NAME~N alias whose number changes as other tests' folders come and go,
// and a path held in DOS form would then lead to another test's folder.
std::filesystem::path make_temp_dir();

// A folder of the test's own, gone at the end, with a command interpreter
// in it (for COMSPEC) that writes each command line it is given (what
// follows /C) as a line of its log.
class RecordingComspec {
public:
    RecordingComspec();
    ~RecordingComspec();
    RecordingComspec(const RecordingComspec&) = delete;
    RecordingComspec& operator=(const RecordingComspec&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    const std::filesystem::path& log() const { return log_; }
    const std::filesystem::path& comspec() const { return comspec_; }
    // The command lines given so far, in order.
    std::vector<std::string> commands() const;
    // Waits until `count` have been given, while the terminal runs.
    bool wait_commands(Terminal& t, std::size_t count) const;

private:
    std::filesystem::path dir_, log_, comspec_;
};

}  // namespace e2e
