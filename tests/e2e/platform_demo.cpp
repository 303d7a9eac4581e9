// A small program for the platform's own end-to-end tests: it writes known
// cells, then shows every key and mouse report it gets until Esc.
//   platform_demo [idle] [--alt] [--noblink] [--mouse] [--rows=43|50]
// "idle" only waits for a key and ends; "print" prints a line on the
// console before it takes the screen, and one after. The key s runs the command
// interpreter (COMSPEC) with the terminal handed over, and then shows "back";
// the key w shows "sleeping", sleeps 3 seconds and shows "awake". The keys
// F, O, D, U and I end it with a fault of its own (a write through a null
// pointer, a stack overflow, a division by zero, a read of a mapped file
// past its end, an illegal instruction), T with an exception nothing
// catches, X with exit(5) from deep within.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/dos/dos.h"
#include "platform/pc/input.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/screen.h"
#include "platform/pc/system.h"
#include "platform/host/host.h"
#include "tests/hexdump.h"

namespace {

struct DemoOptions {
    bool idle = false;
    bool print = false;
    bool alternate = false;
    bool blink = true;
    bool mouse = false;
    int rows = 25;
};

DemoOptions parse(int argc, char** argv) {
    DemoOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "idle") o.idle = true;
        else if (a == "print") o.print = true;
        else if (a == "--alt") o.alternate = true;
        else if (a == "--noblink") o.blink = false;
        else if (a == "--mouse") o.mouse = true;
        else if (a.rfind("--rows=", 0) == 0) o.rows = std::atoi(a.c_str() + 7);
    }
    return o;
}

void text(int row, int col, const std::string& s, std::uint8_t attr) {
    for (std::size_t i = 0; i < s.size(); ++i)
        pf::screen().put(row, col + static_cast<int>(i), pf::Cell{static_cast<std::uint8_t>(s[i]), attr});
}

void clear_row(int row) {
    for (int c = 0; c < pf::kColumns; ++c) pf::screen().put(row, c, pf::Cell{' ', 7});
}

// Every byte with itself as the attribute: rows 2 to 9, 32 to a row.
void draw_table() {
    pf::Screen& s = pf::screen();
    text(0, 0, "PLATFORM DEMO", 0x1F);
    for (int b = 0; b < 256; ++b) s.put(2 + b / 32, b % 32, pf::Cell{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(b)});
    text(s.rows() - 1, 0, "BOTTOM ROW", 0x70);
    s.set_cursor(20, 5);
}

void show_event(const pf::Event& e) {
    if (e.kind == pf::Event::Kind::Key) {
        clear_row(12);
        text(12, 0, "key " + hexdump::of(e.key), 7);
    } else if (e.kind == pf::Event::Kind::Mouse) {
        clear_row(13);
        text(13, 0, "mouse " + std::to_string(e.row) + " " + std::to_string(e.col) + (e.left ? " L" : "") +
                        (e.right ? " R" : "") + " presses " + std::to_string(pf::mouse::presses(0)),
             7);
    } else if (e.kind == pf::Event::Kind::Resize) {
        clear_row(14);
        text(14, 0, "resized", 7);
    }
}

// The program's own faults, made as a faulty program makes them (the
// sanitizers are kept out of the way, so the fault itself comes).
#define DEMO_FAULT __attribute__((noinline, no_sanitize("address", "undefined")))

#pragma GCC diagnostic ignored "-Winfinite-recursion"

volatile int g_zero = 0;
volatile int* volatile g_null = nullptr;

DEMO_FAULT void write_through_null() { *g_null = 1; }

DEMO_FAULT int overflow_stack(int depth) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    return (g_zero == 0 ? overflow_stack(depth + 1) : 0) + frame[0];
}

volatile int g_sink = 0;

DEMO_FAULT void divide_by_zero() { g_sink = 7 / g_zero; }

DEMO_FAULT void read_past_the_mapped_end() {
    std::FILE* f = std::tmpfile();
    if (!f) return;
    void* p = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, ::fileno(f), 0);   // an empty file
    if (p == MAP_FAILED) return;
    g_sink = *static_cast<volatile char*>(p);
}

DEMO_FAULT void illegal_instruction() { __builtin_trap(); }

void deep_exit(int depth) {
    if (depth > 0) {
        deep_exit(depth - 1);
        return;
    }
    std::exit(5);
}

void fault(const std::string& key) {
    if (key == "F") write_through_null();
    if (key == "O") overflow_stack(0);
    if (key == "D") divide_by_zero();
    if (key == "U") read_past_the_mapped_end();
    if (key == "I") illegal_instruction();
    if (key == "T") throw std::runtime_error("nothing catches this");
    if (key == "X") deep_exit(10);
}

}  // namespace

int main(int argc, char** argv) {
    const DemoOptions o = parse(argc, argv);
    pf::start(o.alternate ? pf::Place::Alternate : pf::Place::Primary, argc, argv);
    if (o.idle) {
        text(0, 0, "IDLE", 7);
        pf::kb::wait_key(-1);
        pf::end_program(0);
    }
    if (o.print) pf::con::print_line("printed before the screen was taken");
    if (o.rows != 25) pf::screen().set_rows(o.rows);
    pf::screen().set_blink(o.blink);
    draw_table();
    if (o.print) {
        pf::con::locate(16, 1);
        pf::con::print("printed on the screen");
        pf::screen().set_cursor(20, 5);
    }
    if (o.mouse && pf::mouse::reset() > 0) pf::mouse::show();
    for (;;) {
        const pf::Event e = pf::next_event(-1);
        if (e.kind == pf::Event::Kind::Key && e.key == "\x1b") break;
        if (e.kind == pf::Event::Kind::Key && e.key == "b") pf::beep();
        if (e.kind == pf::Event::Kind::Key && e.key == "q") pf::end_program(3);
        if (e.kind == pf::Event::Kind::Key) fault(e.key);
        if (e.kind == pf::Event::Kind::Key && e.key == "w") {
            text(15, 0, "sleeping", 7);
            pf::clk::sleep(3);
            text(15, 0, "awake   ", 7);
        }
        if (e.kind == pf::Event::Kind::Key && e.key == "s") {
            pf::dos::run_command("");
            text(15, 0, "back", 7);
        }
        show_event(e);
    }
    clear_row(pf::screen().rows() - 1);
    pf::screen().set_cursor(pf::screen().rows() - 2, 0);
    pf::end_program(0);
}
