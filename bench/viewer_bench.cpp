// viewer_bench: the packaged viewer against less on one generated document
// of 16000 lines (about 1 MB), both in a 25 x 80 pseudo-terminal emulated by
// libvterm, side by side in one run:
//   - time to the first screen,
//   - time to walk every hit of a word with F3 (less: n) up to the message
//     that there is none further,
//   - bytes written to the terminal for one PgDn.
// Every step ends when its known content is on the screen, never after a
// fixed sleep.
//
//   viewer_bench LESS [RUNS]     LESS: the path of less; RUNS: first-screen
//                                launches per program (the median counts)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "tests/e2e/harness.h"
#include "tests/e2e/keys.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace keys = e2e::keys;

constexpr int kLines = 16000;
constexpr int kHitEvery = 50;   // the word stands on every 50th line
constexpr int kHits = kLines / kHitEvery;
constexpr int kLineBytes = 64;  // text bytes of each line, before CR LF
constexpr int kStatusRow = 24;
constexpr double kStepSeconds = 20;
constexpr double kQuietSeconds = 0.3;   // no more output for this long: the frame is complete
constexpr const char* kWord = "needle";

std::string number5(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", n);
    return buf;
}

// Line i: its number, "needle" or "hay", then words drawn by a fixed
// generator up to 64 bytes, and CR LF. The words vary from line to line, so
// a frame costs what a real text costs, not only the changed digits.
bool write_document(const fs::path& path) {
    static const char* const words[] = {
        "lorem", "ipsum", "dolor", "sit",  "amet",   "consectetur", "adipiscing", "elit",  "sed",
        "do",    "eiusmod", "tempor", "incididunt", "ut", "labore", "et", "magna", "aliqua",
        "enim",  "ad",    "minim", "veniam", "quis", "nostrud", "exercitation", "ullamco", "laboris",
        "nisi",  "aliquip", "ex",  "ea",   "commodo", "consequat", "duis", "aute", "irure", "in",
        "reprehenderit", "voluptate", "velit", "esse", "cillum", "fugiat", "nulla", "pariatur"};
    constexpr std::uint32_t word_count = sizeof words / sizeof words[0];
    std::uint32_t seed = 12345;
    std::ofstream out(path, std::ios::binary);
    for (int i = 1; i <= kLines; ++i) {
        std::string line = number5(i) + " " + (i % kHitEvery == 0 ? kWord : "hay");
        while (line.size() < static_cast<std::size_t>(kLineBytes)) {
            seed = seed * 1103515245u + 12345u;
            line += " ";
            line += words[(seed >> 16) % word_count];
        }
        line.resize(kLineBytes);
        out << line << "\r\n";
    }
    return static_cast<bool>(out);
}

// How one program is driven and how its screen tells that a step is done.
struct Program {
    std::string name;
    e2e::Launch launch;
    int first_row;           // screen row of the top document line
    std::string pgdn;        // keys of one screen down
    int page;                // lines it moves
    int hit_row;             // document row (from 0) where a search puts the hit
    std::string search;      // keys of a new search for the word
    std::string next;        // keys of the next hit
    std::string not_found;   // text shown when there is no further hit
    std::string quit;
    // The status row once the screen shows `top` as its first line.
    std::function<bool(const e2e::Terminal&, int top)> status_done;
};

bool shows_top(const e2e::Terminal& t, const Program& p, int top) {
    return t.row_text(p.first_row).rfind(number5(top), 0) == 0 && p.status_done(t, top);
}

bool wait_top(e2e::Terminal& t, const Program& p, int top) {
    return t.wait_for([&] { return shows_top(t, p, top); }, kStepSeconds);
}

void drain(e2e::Terminal& t) {
    while (t.pump(kQuietSeconds)) {
    }
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report_stuck(const e2e::Terminal& t, const Program& p, const std::string& step) {
    std::fprintf(stderr, "%s: %s did not show on time; the screen:\n%s\n", p.name.c_str(), step.c_str(),
                 t.screen_text().c_str());
}

void quit(e2e::Terminal& t, const Program& p) {
    for (int i = 0; i < 2 && !t.exited(); ++i) {
        t.send(p.quit);
        t.wait_exit(2);
    }
}

struct Figures {
    bool ok = false;
    double first_screen = 0;   // seconds, median of the launches
    std::size_t pgdn_bytes = 0;
    double walk = 0;           // seconds
};

// The program started and showed its first screen; said on stderr when not.
bool at_first_screen(e2e::Terminal& t, const Program& p) {
    if (t.started() && wait_top(t, p, 1)) return true;
    report_stuck(t, p, "the first screen");
    return false;
}

// Time from the launch to the first screen; -1 when it never shows.
double first_screen(const Program& p) {
    const auto start = std::chrono::steady_clock::now();
    e2e::Terminal t(p.launch);
    if (!at_first_screen(t, p)) return -1;
    const double s = seconds_since(start);
    quit(t, p);
    return s;
}

bool measure_pgdn(e2e::Terminal& t, const Program& p, Figures& f) {
    drain(t);
    t.clear_received();
    t.send(p.pgdn);
    if (!wait_top(t, p, 1 + p.page)) {
        report_stuck(t, p, "the screen after PgDn");
        return false;
    }
    drain(t);
    f.pgdn_bytes = t.received().size();
    return true;
}

// From the new search to the message after the last hit, each hit waited
// for on the screen before the next key goes.
bool measure_walk(e2e::Terminal& t, const Program& p, Figures& f) {
    const auto start = std::chrono::steady_clock::now();
    t.send(p.search);
    for (int hit = 1; hit <= kHits; ++hit) {
        if (!wait_top(t, p, hit * kHitEvery - p.hit_row)) {
            report_stuck(t, p, "hit " + std::to_string(hit));
            return false;
        }
        t.send(p.next);
    }
    if (!t.wait_text(p.not_found, kStepSeconds)) {
        report_stuck(t, p, "the message after the last hit");
        return false;
    }
    f.walk = seconds_since(start);
    return true;
}

Figures measure(const Program& p, int runs) {
    Figures f;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double s = first_screen(p);
        if (s < 0) return f;
        times.push_back(s);
    }
    std::sort(times.begin(), times.end());
    f.first_screen = times[times.size() / 2];

    e2e::Terminal t(p.launch);
    if (!at_first_screen(t, p)) return f;
    f.ok = measure_pgdn(t, p, f) && measure_walk(t, p, f);
    quit(t, p);
    return f;
}

std::string ratio(double a, double b) {
    if (b <= 0) return "n/a";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", a / b);
    return buf;
}

void print_figures(const Figures& v, const Figures& l) {
    std::printf("%-40s%12s%12s%8s\n", "figure", "viewer", "less", "ratio");
    std::printf("%-40s%12.3f%12.3f%8s\n", "time to the first screen (s)", v.first_screen, l.first_screen,
                ratio(v.first_screen, l.first_screen).c_str());
    const std::string walk = "walk of " + std::to_string(kHits) + " hits, F3 / n (s)";
    std::printf("%-40s%12.3f%12.3f%8s\n", walk.c_str(), v.walk, l.walk, ratio(v.walk, l.walk).c_str());
    std::printf("%-40s%12zu%12zu%8s\n", "bytes written for one PgDn", v.pgdn_bytes, l.pgdn_bytes,
                ratio(static_cast<double>(v.pgdn_bytes), static_cast<double>(l.pgdn_bytes)).c_str());
}

e2e::Launch launch(const std::string& program, const std::vector<std::string>& args, const fs::path& dir) {
    e2e::Launch l;
    l.program = program;
    l.args = args;
    l.cwd = dir.string();
    l.env = {{"LESSHISTFILE", "-"}};
    l.unset = {"TAVI", "LESS", "LESSOPEN", "LESSCLOSE", "SEVENQ_MOUSE", "SEVENQ_ADAPTER"};
    return l;
}

std::vector<Program> programs(const fs::path& dir, const std::string& less) {
    Program viewer{"viewer", launch((dir / "BENCHHLP").string(), {}, dir), 1, keys::page_down(), 20, 3,
                   "f" + std::string(kWord) + keys::enter(), keys::f(3), "not found", keys::esc(),
                   [](const e2e::Terminal& t, int top) {
                       char s[32];
                       std::snprintf(s, sizeof s, "Line %5d:%5d", top, kLines);
                       return t.row_text(kStatusRow).find(s) != std::string::npos;
                   }};
    // less ends every frame with its prompt on the bottom row: the file's
    // name on the first screen, then a colon, or "(END)" at the end. Its own
    // key for a screen down is the space (an escape sequence is echoed at
    // its prompt while it is being read).
    Program pager{"less", launch(less, {"DOC.TXT"}, dir), 0, " ", kStatusRow, 0,
                  "/" + std::string(kWord) + keys::enter(), "n", "Pattern not found", "q",
                  [](const e2e::Terminal& t, int top) {
                      const std::string prompt = t.row_text(kStatusRow);
                      if (top == 1) return prompt.find("DOC.TXT") != std::string::npos;
                      return prompt.rfind(":", 0) == 0 || prompt.rfind("(END)", 0) == 0;
                  }};
    return {viewer, pager};
}

// A copy of the viewer packaged with the document, as the build packages
// 7QF12HLP (the same default switches).
bool package(const fs::path& dir) {
    const std::vector<std::string> args = {
        e2e::program_path("textcomp"), "--viewer", e2e::program_path("tavi"), "--document",
        (dir / "DOC.TXT").string(), "--title", "Bench document", "--program", "C:\\UTIL\\",
        "--date", "01/01/26 00:00", "--switches", "/-MONO /PLPT1: /DOS . ***", "--output",
        (dir / "BENCHHLP").string()};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: viewer_bench LESS [RUNS]\n", stderr);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    char pattern[] = "/tmp/7qbench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path dir = pattern;
    int code = 1;
    if (!write_document(dir / "DOC.TXT") || !package(dir)) {
        std::fputs("viewer_bench: cannot write or package the document\n", stderr);
    } else {
        std::printf("document: %d lines, %ju bytes, \"%s\" on %d of them\n", kLines,
                    static_cast<std::uintmax_t>(fs::file_size(dir / "DOC.TXT")), kWord, kHits);
        std::vector<Figures> figures;
        for (const Program& p : programs(dir, argv[1])) figures.push_back(measure(p, runs));
        print_figures(figures[0], figures[1]);
        code = figures[0].ok && figures[1].ok ? 0 : 1;
    }
    fs::remove_all(dir);
    return code;
}
