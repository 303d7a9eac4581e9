// Arbitrary option texts (the program's arguments, the variable TAVI and an
// init file) through the option string, the word split and the switch
// chain. Every ending of the program comes back here as an exception; the
// keyboard is scripted and waits take no time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TAVIINCL/switches.h"
#include "TAVIINCL/viewstate.h"
#include "platform/dos/dos.h"
#include "platform/pc/headless.h"
#include "platform/pc/system.h"

namespace {

struct Ended {
    int code;
};
[[noreturn]] void throw_end(int code) { throw Ended{code}; }

std::string& world_dir() {
    static std::string dir;
    return dir;
}

void require(bool ok) {
    if (!ok) __builtin_trap();
}

// The parts of the input, split at NUL bytes: the arguments (one a line),
// TAVI, the init file's text.
std::vector<std::string> parts(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && out.size() < 3)
            out.emplace_back();
        else
            out.back().push_back(static_cast<char>(data[i]));
    }
    out.resize(3);
    return out;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(line);
            line.clear();
        } else if (c != '\0') {
            line.push_back(c);
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

void check_state() {
    const tavi::ViewState& v = tavi::vs();
    require(v.StartLine >= 1);
    require(v.RowMode == 20 || v.RowMode == 38 || v.RowMode == 45);
    for (const tavi::ColorSet& c : v.Colors) {
        require(c.Foreground >= 0 && c.Foreground <= 15);
        require(c.Background >= 0 && c.Background <= 7);
        require(c.Attribute == c.Background * 16 + c.Foreground);
    }
    require(v.RulerTemplate.size() == 89);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/options-fuzz-XXXXXX";
    world_dir() = mkdtemp(pattern);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(world_dir(), ec);
    });
    setenv("PATH", "", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 2048) return 0;
    const std::uint8_t flags = data[0];
    const std::vector<std::string> part = parts(data + 1, size - 1);

    pf::headless::Options options;
    options.stdout_redirected = flags & 1;
    options.mouse_buttons = (flags & 2) ? 2 : 0;
    options.adapter = (flags & 4) ? pf::Adapter::VGA : pf::Adapter::CGA;
    pf::headless::reset(options);
    pf::set_end_hook(throw_end);
    pf::dos::clear_drives();
    pf::dos::Drive c;
    c.letter = 'C';
    c.host_dir = world_dir();
    pf::dos::map_drive(c);
    pf::dos::set_current_drive('C');
    tavi::reset_view_state();
    tavi::vs().MouseButtons = static_cast<std::int16_t>(options.mouse_buttons);
    tavi::vs().ProgramLabel = "C:\\UTIL\\";
    // An answer for the usage text's pause.
    pf::headless::pause(0.01);
    pf::headless::key((flags & 8) ? "\x1b" : "x");

    std::ofstream(world_dir() + "/TAVI.INI", std::ios::binary) << part[2];
    setenv("TAVI", part[1].c_str(), 1);
    std::vector<std::string> args = lines(part[0]);
    args.insert(args.begin(), "viewer");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pf::set_args(static_cast<int>(args.size()), argv.data());

    try {
        tavi::PARSESW();
        check_state();
    } catch (const Ended& e) {
        require(e.code == 0 || e.code == 255);
    }
    pf::dos::close_all();
    pf::set_args(0, nullptr);
    pf::set_end_hook(nullptr);
    return 0;
}
