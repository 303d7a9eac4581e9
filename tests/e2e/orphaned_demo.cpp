// Runs a program where no job-control shell could see it stop: in a
// process group of its own, in front on the terminal, whose parent has
// gone (the kernel drops a Ctrl-Z stop for such an orphaned group). This
// stays as the session's leader, so the terminal stays; end it with a
// signal.
//   orphaned_demo PROGRAM [ARGS...]
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const pid_t middle = ::fork();
    if (middle < 0) return 1;
    if (middle == 0) {
        if (::fork() == 0) {
            ::setpgid(0, 0);
            ::signal(SIGTTOU, SIG_IGN);   // a background group takes the terminal
            ::tcsetpgrp(STDIN_FILENO, ::getpid());
            ::signal(SIGTTOU, SIG_DFL);
            ::execv(argv[1], argv + 1);
            ::_exit(127);
        }
        ::_exit(0);   // the program's parent goes
    }
    ::waitpid(middle, nullptr, 0);
    for (;;) ::pause();
}
