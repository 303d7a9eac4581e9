/*
 * Keeps one set of process-wide state behind these free functions: the backend, the arguments, a
 * stored exit code and an end hook. Terminal calls go straight to the backend, and a null one is
 * made when none was set. end_program chooses the final code, then either hands it to the hook or
 * closes the backend and exits.
 */
#include "platform/pc/system.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

#include "platform/pc/backend.h"
#include "platform/pc/screen.h"
#include "platform/pc/write_all.h"

namespace pf {

namespace {
std::unique_ptr<Backend>& backend_slot() {
    static std::unique_ptr<Backend> b;
    return b;
}
int g_argc = 0;
char** g_argv = nullptr;
int g_exit_code = 0;
bool g_exit_stored = false;
EndHook g_end_hook = nullptr;
}  // namespace

void set_backend(std::unique_ptr<Backend> b) { backend_slot() = std::move(b); }

Backend& backend() {
    if (!backend_slot()) backend_slot() = make_null_backend();
    return *backend_slot();
}

void start_with(std::unique_ptr<Backend> b, int argc, char** argv) {
    g_argc = argc;
    g_argv = argv;
    set_backend(b ? std::move(b) : make_null_backend());
}

void release_terminal() { backend().release(); }
void reclaim_terminal() { backend().reclaim(); }
void set_place(Place place) { backend().set_place(place); }

// The flag is separate from the code so that a stored 0 still overrides end_program's argument;
// 256 is stored as 0, and -1 as 255.
void set_exit_code(int code) {
    g_exit_code = code & 0xFF;
    g_exit_stored = true;
}
bool exit_code_stored() { return g_exit_stored; }

void reset_exit_code() {
    g_exit_code = 0;
    g_exit_stored = false;
}

void set_end_hook(EndHook hook) { g_end_hook = hook; }

void end_program(int code) {
    const int final_code = g_exit_stored ? g_exit_code : (code & 0xFF);
    if (g_end_hook) {
        g_end_hook(final_code);
        std::abort();  // a hook must not return
    }
    // The last frame is shown before the backend shuts down; stdout is flushed only afterwards.
    backend().present();
    backend().shutdown();
    if (std::fflush(stdout) != 0) note_stdout_failure(errno);
    say_stdout_failure();
    std::exit(final_code);
}

std::string setting(const std::string& name, const std::string& fallback) {
    const std::string var = "SEVENQ_" + name;
    // A variable that is set but empty gives an empty string, not the fallback.
    const char* v = std::getenv(var.c_str());
    return v ? std::string(v) : fallback;
}

int arg_count() { return g_argc; }
char** arg_values() { return g_argv; }
void set_args(int argc, char** argv) {
    g_argc = argc;
    g_argv = argv;
}

}  // namespace pf
