// A command for the tests that does at the seam what a program may:
//   command_demo regroup-stop FILE   leaves the process group it was started
//       in for its parent's (the program that started it), stops itself
//       (SIGSTOP) and, continued, writes "continued" into FILE
//   command_demo regroup-read FILE   leaves its group so and reads a line
//       from its standard input into FILE
//   command_demo regroup-wait FILE   leaves its group so, writes its pid into
//       FILE and waits for a signal
//   command_demo regroup-deaf FILE   the same, deaf to SIGTERM
//   command_demo descriptors FILE    writes the number of each descriptor it
//       was started with into FILE, one to a line
//   command_demo nonblocking         leaves its standard input non-blocking
//       (O_NONBLOCK, which stays on the terminal's open description) and ends
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string mode = argv[1];
    if (mode == "nonblocking") return ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK) == 0 ? 0 : 1;
    if (mode == "descriptors" && argc == 3) {
        DIR* dir = ::opendir("/proc/self/fd");
        if (!dir) return 1;
        std::string list;
        while (const dirent* e = ::readdir(dir))
            if (e->d_name[0] != '.' && std::atoi(e->d_name) != ::dirfd(dir)) list += std::string(e->d_name) + "\n";
        ::closedir(dir);
        std::FILE* out = std::fopen(argv[2], "w");
        if (!out) return 4;
        std::fputs(list.c_str(), out);
        return std::fclose(out) == 0 ? 0 : 1;
    }
    if (argc != 3 || mode.rfind("regroup-", 0) != 0) return 2;
    if (::setpgid(0, ::getpgid(::getppid())) != 0) return 3;
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) return 4;
    if (mode == "regroup-read") {
        char line[256] = {};
        std::fputs(std::fgets(line, sizeof line, stdin) ? line : "nothing read\n", out);
    } else if (mode == "regroup-stop") {
        ::raise(SIGSTOP);
        std::fputs("continued\n", out);
    } else if (mode == "regroup-wait" || mode == "regroup-deaf") {
        if (mode == "regroup-deaf") ::signal(SIGTERM, SIG_IGN);
        std::fprintf(out, "%d\n", static_cast<int>(::getpid()));
        std::fclose(out);
        for (;;) ::pause();
    }
    std::fclose(out);
    return 0;
}
