// Loaded into a program under test (LD_PRELOAD): a child it starts stops
// (SIGSTOP) just before its exec, as Ctrl-Z may stop a command just as it
// starts; continued, the exec goes on, without this library.
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

extern "C" int execv(const char* path, char* const argv[]) {
    using Execv = int (*)(const char*, char* const[]);
    const auto real = reinterpret_cast<Execv>(::dlsym(RTLD_NEXT, "execv"));
    ::unsetenv("LD_PRELOAD");
    ::raise(SIGSTOP);
    return real(path, argv);
}
