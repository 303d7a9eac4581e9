// viewer_bench: the packaged viewer against less (and most, when given) on
// generated documents of 16000 lines, all in a 25 x 80 pseudo-terminal
// emulated by libvterm, side by side in one run:
//   - time to the first screen, for a 1 MB and a 10 MB document, and the
//     processor time the program had by then (which a busy machine does
//     not stretch),
//   - peak memory (the kernel's high-water mark of resident memory) for both,
//   - time of an exact and of a case-blind search for a word that stands
//     only on the last line,
//   - time to walk every hit of a word with F3 (less, most: n) up to the
//     message that there is none further, and the bytes written for one PgDn,
//   - the viewer's first screen with a PATH folder of 10000 long names
//     sharing a stem, against one with an empty PATH folder, and with the
//     init-file search switched off.
// Every step ends when its known content is on the screen, never after a
// fixed sleep. Times are medians of RUNS launches; the first screens, of
// three times as many, the programs' launches taken in turn.
//
//   viewer_bench LESS [RUNS] [MOST]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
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
constexpr int kHitEvery = 50;   // the walked word stands on every 50th line
constexpr int kHits = kLines / kHitEvery;
constexpr int kSmallLineBytes = 64;    // text bytes of each line, before CR LF: about 1 MB
constexpr int kLargeLineBytes = 656;   // about 10.5 MB
constexpr int kPathNames = 10000;
constexpr int kStatusRow = 24;
constexpr double kStepSeconds = 30;
constexpr double kQuietSeconds = 0.3;   // no more output for this long: the frame is complete
constexpr const char* kWord = "needle";
constexpr const char* kLastWord = "endmark";   // only on the last line

std::string number5(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", n);
    return buf;
}

// Line i: its number, "needle" or "hay" ("endmark needle" on the last), then
// words drawn by a fixed generator up to the line's length, and CR LF. The
// words vary from line to line, so a frame costs what a real text costs.
bool write_document(const fs::path& path, int line_bytes) {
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
        std::string line = number5(i) + " " + (i == kLines ? std::string(kLastWord) + " " + kWord
                                               : i % kHitEvery == 0 ? kWord : "hay");
        while (line.size() < static_cast<std::size_t>(line_bytes)) {
            seed = seed * 1103515245u + 12345u;
            line += " ";
            line += words[(seed >> 16) % word_count];
        }
        line.resize(static_cast<std::size_t>(line_bytes));
        out << line << "\r\n";
    }
    return static_cast<bool>(out);
}

// How one program is driven and how its screen tells that a step is done.
struct Program {
    std::string name;
    std::string path;
    std::vector<std::string> args;   // before the document's name, for all but the case-blind search
    int first_row;                   // screen row of the top document line
    std::string pgdn;                // keys of one screen down
    int page;                        // lines it moves
    int hit_row;                     // document row (from 0) where a search puts the hit
    std::string exact;               // keys that start an exact search (then the word, Enter)
    std::string blind;               // the same, without regard to case
    std::vector<std::string> blind_args;   // in place of args for the case-blind search
    std::string next;                // keys of the next hit
    std::string not_found;           // text shown when there is no further hit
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

// A row of the screen begins with the last line.
bool shows_last_line(const e2e::Terminal& t) {
    const std::string want = number5(kLines) + " " + kLastWord;
    for (int r = 0; r < t.rows(); ++r)
        if (t.row_text(r).rfind(want, 0) == 0) return true;
    return false;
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

// The process's peak resident memory so far, in KiB; 0 when unknown.
long peak_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

e2e::Launch launch(const Program& p, const fs::path& dir, const std::string& document, bool blind = false,
                   const std::string& path_env = "") {
    e2e::Launch l;
    l.program = p.path;
    l.args = blind ? p.blind_args : p.args;
    if (!document.empty()) l.args.push_back(document);
    l.cwd = dir.string();
    l.env = {{"LESSHISTFILE", "-"}};
    if (!path_env.empty()) l.env.emplace_back("PATH", path_env);
    l.unset = {"TAVI", "LESS", "LESSOPEN", "LESSCLOSE", "SEVENQ_MOUSE", "SEVENQ_ADAPTER", "MOST_INITFILE"};
    return l;
}

// The program started and showed its first screen; said on stderr when not.
bool at_first_screen(e2e::Terminal& t, const Program& p) {
    if (t.started() && wait_top(t, p, 1)) return true;
    report_stuck(t, p, "the first screen");
    return false;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The processor time the process has had so far, in seconds (the
// scheduler's own count, to the nanosecond); -1 when unknown. A busy
// machine stretches the time to the screen but not this.
double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    if (!(in >> ns)) return -1;
    return static_cast<double>(ns) / 1e9;
}

struct Start {
    double wall = -1;   // from the launch to the first screen
    double cpu = -1;    // the program's processor time by then
};

Start first_screen(const Program& p, const e2e::Launch& l) {
    const auto start = std::chrono::steady_clock::now();
    e2e::Terminal t(l);
    if (!at_first_screen(t, p)) return {};
    Start s{seconds_since(start), cpu_seconds(t.pid())};
    quit(t, p);
    return s;
}

// The first screens of several programs, their launches taken in turn (a
// round of one launch each, the order turned round each round), so that a
// change in the machine's load falls on all of them alike.
std::vector<Start> first_screens_in_turn(const std::vector<std::pair<const Program*, e2e::Launch>>& those, int runs) {
    const std::size_t k = those.size();
    std::vector<std::vector<double>> walls(k), cpus(k);
    std::vector<bool> failed(k, false);
    for (int i = 0; i < runs; ++i)
        for (std::size_t j = 0; j < k; ++j) {
            const std::size_t at = (j + static_cast<std::size_t>(i)) % k;
            if (failed[at]) continue;
            const Start s = first_screen(*those[at].first, those[at].second);
            if (s.wall < 0) failed[at] = true;
            walls[at].push_back(s.wall);
            cpus[at].push_back(s.cpu);
        }
    std::vector<Start> out(k);
    for (std::size_t j = 0; j < k; ++j)
        if (!failed[j]) out[j] = {median(walls[j]), median(cpus[j])};
    return out;
}

Start first_screen_median(const Program& p, const e2e::Launch& l, int runs) {
    std::vector<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
        const Start s = first_screen(p, l);
        if (s.wall < 0) return {};
        walls.push_back(s.wall);
        cpus.push_back(s.cpu);
    }
    return {median(walls), median(cpus)};
}

// From the keys of a new search to the last line on the screen. `peak`
// gets the program's peak memory once it is there.
double search_to_last_line(const Program& p, const e2e::Launch& l, const std::string& keys, long* peak) {
    e2e::Terminal t(l);
    if (!at_first_screen(t, p)) return -1;
    drain(t);
    const auto start = std::chrono::steady_clock::now();
    t.send(keys + kLastWord + keys::enter());
    if (!t.wait_for([&] { return shows_last_line(t); }, kStepSeconds)) {
        report_stuck(t, p, "the last line after a search");
        return -1;
    }
    const double s = seconds_since(start);
    if (peak) *peak = peak_kib(t.pid());
    quit(t, p);
    return s;
}

double search_median(const Program& p, const e2e::Launch& l, const std::string& keys, int runs, long* peak) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double s = search_to_last_line(p, l, keys, i == 0 ? peak : nullptr);
        if (s < 0) return -1;
        times.push_back(s);
    }
    return median(times);
}

// Bytes written for one screen down.
long pgdn_bytes(const Program& p, const e2e::Launch& l) {
    e2e::Terminal t(l);
    if (!at_first_screen(t, p)) return -1;
    drain(t);
    t.clear_received();
    t.send(p.pgdn);
    if (!wait_top(t, p, 1 + p.page)) {
        report_stuck(t, p, "the screen after PgDn");
        return -1;
    }
    drain(t);
    const long bytes = static_cast<long>(t.received().size());
    quit(t, p);
    return bytes;
}

// From the new search to the message after the last hit, each hit waited
// for on the screen before the next key goes.
double walk(const Program& p, const e2e::Launch& l) {
    e2e::Terminal t(l);
    if (!at_first_screen(t, p)) return -1;
    const auto start = std::chrono::steady_clock::now();
    t.send(p.exact + kWord + keys::enter());
    for (int hit = 1; hit <= kHits; ++hit) {
        // The last hit is the last line, which a program may show lower
        // than a hit elsewhere (it does not scroll past the end).
        const bool there = hit < kHits ? wait_top(t, p, hit * kHitEvery - p.hit_row)
                                       : t.wait_for([&] { return shows_last_line(t); }, kStepSeconds);
        if (!there) {
            report_stuck(t, p, "hit " + std::to_string(hit));
            return -1;
        }
        t.send(p.next);
    }
    if (!t.wait_text(p.not_found, kStepSeconds)) {
        report_stuck(t, p, "the message after the last hit");
        return -1;
    }
    const double s = seconds_since(start);
    quit(t, p);
    return s;
}

struct Figures {
    double first_small = -1, first_large = -1;
    double cpu_small = -1, cpu_large = -1;
    long peak_small = 0, peak_large = 0;
    double exact = -1, blind = -1;
    double walk = -1;
    long pgdn = -1;
    double path_empty = -1, path_full = -1;   // the viewer only
    double path_empty_cpu = -1, path_full_cpu = -1;
    double no_init = -1, no_init_cpu = -1;   // the init-file search switched off (TAVI=/-I)
};

// The first screens of every program for both documents, in turn.
void measure_first_screens(const std::vector<Program>& progs, const fs::path& dir, int runs, std::vector<Figures>& f) {
    std::vector<Program> large_progs = progs;
    std::vector<std::pair<const Program*, e2e::Launch>> small, large;
    for (std::size_t j = 0; j < progs.size(); ++j) {
        const bool viewer = progs[j].name == "viewer";
        if (viewer) large_progs[j].path = (dir / "LARGEHLP").string();
        small.emplace_back(&progs[j], launch(progs[j], dir, viewer ? "" : "SMALL.TXT"));
        large.emplace_back(&large_progs[j], launch(large_progs[j], dir, viewer ? "" : "LARGE.TXT"));
    }
    const std::vector<Start> s1 = first_screens_in_turn(small, runs);
    const std::vector<Start> s10 = first_screens_in_turn(large, runs);
    for (std::size_t j = 0; j < progs.size(); ++j) {
        f[j].first_small = s1[j].wall;
        f[j].cpu_small = s1[j].cpu;
        f[j].first_large = s10[j].wall;
        f[j].cpu_large = s10[j].cpu;
    }
}

Figures measure(const Program& p, const fs::path& dir, int runs) {
    Figures f;
    const bool viewer = p.name == "viewer";
    Program large_p = p;
    if (viewer) large_p.path = (dir / "LARGEHLP").string();
    const e2e::Launch small = launch(p, dir, viewer ? "" : "SMALL.TXT");
    const e2e::Launch large = launch(large_p, dir, viewer ? "" : "LARGE.TXT");
    f.exact = search_median(p, small, p.exact, runs, &f.peak_small);
    f.blind = search_median(p, launch(p, dir, viewer ? "" : "SMALL.TXT", true), p.blind, runs, nullptr);
    search_to_last_line(large_p, large, p.exact, &f.peak_large);
    f.walk = walk(p, small);
    f.pgdn = pgdn_bytes(p, small);
    if (viewer) {
        const char* host = std::getenv("PATH");
        const std::string host_path = host ? host : "/usr/bin:/bin";
        const Start empty = first_screen_median(p, launch(p, dir, "", false, (dir / "emptydir").string() + ":" + host_path), runs);
        const Start full = first_screen_median(p, launch(p, dir, "", false, (dir / "namesdir").string() + ":" + host_path), runs);
        f.path_empty = empty.wall;
        f.path_empty_cpu = empty.cpu;
        f.path_full = full.wall;
        f.path_full_cpu = full.cpu;
        e2e::Launch off = small;
        off.unset.erase(std::remove(off.unset.begin(), off.unset.end(), "TAVI"), off.unset.end());
        off.env.emplace_back("TAVI", "/-I");
        const Start no_init = first_screen_median(p, off, runs);
        f.no_init = no_init.wall;
        f.no_init_cpu = no_init.cpu;
    }
    return f;
}

std::vector<Program> programs(const fs::path& dir, const std::string& less, const std::string& most) {
    std::vector<Program> out;
    Program viewer{"viewer", (dir / "SMALLHLP").string(), {}, 1, keys::page_down(), 20, 3, "/", "f", {}, keys::f(3),
                   "not found", keys::esc(),
                   [](const e2e::Terminal& t, int top) {
                       char s[32];
                       std::snprintf(s, sizeof s, "Line %5d:%5d", top, kLines);
                       return t.row_text(kStatusRow).find(s) != std::string::npos;
                   }};
    out.push_back(viewer);
    // less ends every frame with its prompt on the bottom row: the file's
    // name on the first screen, then a colon, or "(END)" at the end. Its own
    // key for a screen down is the space. -I makes its searches case-blind.
    Program pager{"less", less, {}, 0, " ", kStatusRow, 0, "/", "/", {"-I"}, "n", "Pattern not found", "q",
                  [](const e2e::Terminal& t, int top) {
                      const std::string prompt = t.row_text(kStatusRow);
                      if (top == 1) return prompt.find(".TXT") != std::string::npos;
                      return prompt.rfind(":", 0) == 0 || prompt.rfind("(END)", 0) == 0;
                  }};
    out.push_back(pager);
    if (!most.empty()) {
        // most keeps a status line above its bottom row and moves 23 lines
        // a screen; its searches are case-blind unless -c. Its hit goes to
        // the top row.
        Program m{"most", most, {"-c"}, 0, " ", kStatusRow - 1, 0, "/", "/", {}, "n", "Search failed", "q",
                  [](const e2e::Terminal& t, int) {
                      for (int r = kStatusRow - 2; r <= kStatusRow; ++r)
                          if (t.row_text(r).find(".TXT") != std::string::npos) return true;
                      return false;
                  }};
        out.push_back(m);
    }
    return out;
}

// A copy of the viewer packaged with a document, as the build packages
// 7QF12HLP (the same default switches).
bool package(const fs::path& dir, const std::string& document, const std::string& output) {
    const std::vector<std::string> args = {
        e2e::program_path("textcomp"), "--viewer", e2e::program_path("tavi"), "--document",
        (dir / document).string(), "--title", "Bench document", "--program", "C:\\UTIL\\",
        "--date", "01/01/26 00:00", "--switches", "/-MONO /PLPT1: /DOS . ***", "--output",
        (dir / output).string()};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool make_path_folders(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir / "emptydir", ec);
    fs::create_directories(dir / "namesdir", ec);
    if (ec) return false;
    for (int i = 1; i <= kPathNames; ++i)
        if (!std::ofstream(dir / "namesdir" / ("file_with_long_name_" + std::to_string(i)))) return false;
    return true;
}

std::string cell_time(double s) {
    char buf[32];
    if (s < 0) return "n/a";
    std::snprintf(buf, sizeof buf, "%.1f ms", s * 1000);
    return buf;
}

std::string cell_mib(long kib) {
    char buf[32];
    if (kib <= 0) return "n/a";
    std::snprintf(buf, sizeof buf, "%.1f MiB", kib / 1024.0);
    return buf;
}

std::string cell_count(long n) { return n < 0 ? "n/a" : std::to_string(n); }

std::string ratio(double a, double b) {
    if (a < 0 || b <= 0) return "n/a";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", a / b);
    return buf;
}

void print_row(const std::string& figure, const std::vector<std::string>& cells, const std::string& r) {
    std::printf("%-46s", figure.c_str());
    for (const auto& c : cells) std::printf("%12s", c.c_str());
    std::printf("%8s\n", r.c_str());
}

void print_figures(const std::vector<Program>& progs, const std::vector<Figures>& f) {
    std::vector<std::string> head;
    for (const auto& p : progs) head.push_back(p.name);
    print_row("figure", head, "v/less");
    auto times = [&](const char* name, double Figures::*m) {
        std::vector<std::string> c;
        for (const auto& x : f) c.push_back(cell_time(x.*m));
        print_row(name, c, ratio(f[0].*m, f[1].*m));
    };
    auto mems = [&](const char* name, long Figures::*m) {
        std::vector<std::string> c;
        for (const auto& x : f) c.push_back(cell_mib(x.*m));
        print_row(name, c, ratio(static_cast<double>(f[0].*m), static_cast<double>(f[1].*m)));
    };
    times("first screen, 1 MB document", &Figures::first_small);
    times("first screen, 10 MB document", &Figures::first_large);
    times("  its processor time, 1 MB document", &Figures::cpu_small);
    times("  its processor time, 10 MB document", &Figures::cpu_large);
    mems("peak memory, 1 MB document", &Figures::peak_small);
    mems("peak memory, 10 MB document", &Figures::peak_large);
    times("exact search to the last line", &Figures::exact);
    times("case-blind search to the last line", &Figures::blind);
    const std::string w = "walk of " + std::to_string(kHits) + " hits, F3 / n";
    times(w.c_str(), &Figures::walk);
    std::vector<std::string> c;
    for (const auto& x : f) c.push_back(cell_count(x.pgdn));
    print_row("bytes written for one PgDn", c,
              ratio(static_cast<double>(f[0].pgdn), static_cast<double>(f[1].pgdn)));
    std::printf("\nviewer, first screen with the init-file search along PATH:\n");
    std::printf("  the search switched off (TAVI=/-I):          %s (processor %s)\n", cell_time(f[0].no_init).c_str(),
                cell_time(f[0].no_init_cpu).c_str());
    std::printf("  an empty PATH folder first:                  %s (processor %s)\n", cell_time(f[0].path_empty).c_str(),
                cell_time(f[0].path_empty_cpu).c_str());
    std::printf("  a folder of %d names sharing a stem first: %s (processor %s), %s x\n", kPathNames,
                cell_time(f[0].path_full).c_str(), cell_time(f[0].path_full_cpu).c_str(),
                ratio(f[0].path_full, f[0].path_empty).c_str());
    auto check = [](const char* what, bool ok) { std::printf("  %-62s %s\n", what, ok ? "yes" : "NO"); };
    std::printf("\nchecks:\n");
    check("first screen, 1 MB: at most less's", f[0].first_small >= 0 && f[0].first_small <= f[1].first_small);
    check("peak memory, 10 MB: at most 1.5 x less's", f[0].peak_large > 0 && f[0].peak_large <= 1.5 * f[1].peak_large);
    check("case-blind search: at most 1.5 x the exact one", f[0].blind >= 0 && f[0].blind <= 1.5 * f[0].exact);
    check("first screen with 10000 names: at most 3 x with an empty folder",
          f[0].path_full >= 0 && f[0].path_full <= 3 * f[0].path_empty);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: viewer_bench LESS [RUNS] [MOST]\n", stderr);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const std::string most = argc > 3 ? argv[3] : "";
    char pattern[] = "/tmp/7qbench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path dir = pattern;
    int code = 1;
    if (!write_document(dir / "SMALL.TXT", kSmallLineBytes) || !write_document(dir / "LARGE.TXT", kLargeLineBytes) ||
        !package(dir, "SMALL.TXT", "SMALLHLP") || !package(dir, "LARGE.TXT", "LARGEHLP") || !make_path_folders(dir)) {
        std::fputs("viewer_bench: cannot write or package the documents\n", stderr);
    } else {
        std::printf("documents: %d lines each, %ju and %ju bytes; \"%s\" on %d lines, \"%s\" on the last; "
                    "medians of %d runs\n\n",
                    kLines, static_cast<std::uintmax_t>(fs::file_size(dir / "SMALL.TXT")),
                    static_cast<std::uintmax_t>(fs::file_size(dir / "LARGE.TXT")), kWord, kHits, kLastWord, runs);
        std::vector<Program> progs = programs(dir, argv[1], most);
        std::vector<Figures> figures;
        for (const Program& p : progs) figures.push_back(measure(p, dir, runs));
        // The first screens take little each: three times the launches.
        measure_first_screens(progs, dir, 3 * runs, figures);
        print_figures(progs, figures);
        code = 0;
        for (const auto& f : figures)
            if (f.first_small < 0 || f.exact < 0 || f.blind < 0) code = 1;
    }
    fs::remove_all(dir);
    return code;
}
