#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos_spawn.h"

namespace {

using pf::dos::Child;
using pf::dos::spawn;

// A pid is ours to reap while its child has not been waited for.
bool reapable(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) >= 0 || errno != ECHILD;
}

TEST(Spawn, AChildIsWaitedForAtItsEndOrWhenGivenAnother) {
    pid_t first = -1;
    {
        pf::dos::Spawned s = spawn("/bin/true", {}, {});
        ASSERT_TRUE(s.child) << s.error;
        first = s.child.pid();
        Child moved = std::move(s.child);
        EXPECT_FALSE(s.child);
        EXPECT_EQ(moved.pid(), first);
    }
    EXPECT_FALSE(reapable(first));

    pf::dos::Spawned a = spawn("/bin/true", {}, {});
    pf::dos::Spawned b = spawn("/bin/true", {}, {});
    ASSERT_TRUE(a.child && b.child);
    const pid_t replaced = a.child.pid();
    a.child = std::move(b.child);
    EXPECT_FALSE(reapable(replaced));
    a.child.wait();
    EXPECT_FALSE(a.child);

    // Let go, it is the caller's to reap.
    pf::dos::Spawned c = spawn("/bin/true", {}, {});
    const pid_t let_go = c.child.release();
    EXPECT_FALSE(c.child);
    int status = 0;
    EXPECT_EQ(::waitpid(let_go, &status, 0), let_go);
}

TEST(Spawn, ACommandHasAProcessGroupOfItsOwnAndAPipedInputEndsIt) {
    pf::dos::Spawned s = spawn("/bin/sh", {"-c", "read line"}, {.cwd = "", .pipe_stdin = true, .command = true});
    ASSERT_TRUE(s.child) << s.error;
    EXPECT_EQ(::getpgid(s.child.pid()), s.child.pid());
    EXPECT_NE(::getpgid(s.child.pid()), ::getpgrp());
    s.stdin_fd.reset();   // the end of its input: it ends
    s.child.wait();
    EXPECT_FALSE(s.child);
}

// Without a terminal: a session of its own, which no terminal controls.
// Otherwise in ours.
TEST(Spawn, AProgramWithNoTerminalHasASessionOfItsOwn) {
    for (const bool no_terminal : {true, false}) {
        SCOPED_TRACE(no_terminal);
        pf::dos::Spawned s =
            spawn("/bin/sh", {"-c", "read line"}, {.cwd = "", .pipe_stdin = true, .no_terminal = no_terminal});
        ASSERT_TRUE(s.child) << s.error;
        // Its session is set before the exec, so seen once the exec is done.
        EXPECT_EQ(::getsid(s.child.pid()) == s.child.pid(), no_terminal);
        if (!no_terminal) { EXPECT_EQ(::getsid(s.child.pid()), ::getsid(0)); }
        s.stdin_fd.reset();
        s.child.wait();
    }
}

TEST(Spawn, AProgramThatCannotStartIsAnErrorWithNoChild) {
    char tmpl[] = "/tmp/spawn_test.XXXXXX";
    const int fd = ::mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    ::close(fd);   // a file that may not be executed (mode 0600)
    // A folder to start in that is gone by then, or is a file now.
    char gone[] = "/tmp/spawn_test.XXXXXX";
    ASSERT_NE(::mkdtemp(gone), nullptr);
    ::rmdir(gone);
    // A FIFO and a folder in the program's place, executable both: neither
    // is opened as a program (a FIFO no one writes would hold the start).
    char folder[] = "/tmp/spawn_test.XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0700), 0);
    // One argument longer than the host takes.
    const std::vector<std::string> too_long{std::string(256 * 1024, 'x')};
    struct Case {
        std::string program;
        std::string error;
        std::string cwd;
        std::vector<std::string> args;
    } cases[] = {
        {"/no/such/program", "No such file or directory", "", {}},
        {"", "No such file or directory", "", {}},
        {tmpl, "Permission denied", "", {}},
        {fifo, "Permission denied", "", {}},
        {folder, "Permission denied", "", {}},
        {"/bin/true", "Argument list too long", "", too_long},
        {"/bin/true", "The current folder no longer exists", gone, {}},
        {"/bin/true", "The current folder no longer exists", tmpl, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + " in " + c.cwd);
        pf::dos::Spawned s = spawn(c.program, c.args, {.cwd = c.cwd, .pipe_stdin = true, .command = true});
        EXPECT_FALSE(s.child);
        EXPECT_FALSE(s.stdin_fd);
        EXPECT_EQ(s.error, c.error);
    }
    ::unlink(tmpl);
    ::unlink(fifo.c_str());
    ::rmdir(folder);
}

}  // namespace
