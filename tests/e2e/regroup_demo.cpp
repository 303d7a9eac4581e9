// A command that leaves the process group it was started in for its
// parent's (the program that started it), as a program that manages
// groups of its own may, and then:
//   regroup_demo stop FILE   stops itself (SIGSTOP); continued, writes "continued" into FILE
//   regroup_demo wait FILE   writes its pid into FILE and waits for a signal
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string mode = argv[1];
    if (::setpgid(0, ::getpgid(::getppid())) != 0) return 3;
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) return 4;
    if (mode == "stop") {
        ::raise(SIGSTOP);
        std::fputs("continued\n", out);
    } else if (mode == "wait") {
        std::fprintf(out, "%d\n", static_cast<int>(::getpid()));
        std::fclose(out);
        for (;;) ::pause();
    }
    std::fclose(out);
    return 0;
}
