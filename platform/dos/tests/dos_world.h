// A small DOS world for tests: a temporary host folder, drives mapped over
// it, settings that last as long as the world, and nothing left behind.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <pthread.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>

#include "platform/dos/dos.h"
#include "platform/pc/headless.h"
#include "platform/pc/tests/small_disk.h"

namespace dostest {

namespace fs = std::filesystem;

class World {
public:
    World() {
        // Eight characters make a valid 8.3 name of its own, so the world's
        // DOS name never depends on what else the host's /tmp holds.
        char tmpl[] = "/tmp/sqXXXXXX";
        root_ = ::mkdtemp(tmpl);
        pf::headless::reset();
        pf::dos::close_all();
        pf::dos::clear_drives();
    }
    ~World() {
        pf::dos::close_all();
        for (const auto& [name, old] : saved_env_) {
            if (old) ::setenv(name.c_str(), old->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        pf::dos::reset_drives();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const std::string& root() const { return root_; }
    std::string host(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }

    std::string dir(const std::string& rel) {
        fs::create_directories(host(rel));
        return host(rel);
    }
    std::string file(const std::string& rel, const std::string& content = "") {
        fs::create_directories(fs::path(host(rel)).parent_path());
        std::ofstream(host(rel), std::ios::binary) << content;
        return host(rel);
    }
    std::string script(const std::string& rel, const std::string& body) {
        const std::string path = file(rel, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
        return path;
    }
    std::string read(const std::string& rel) const {
        std::ifstream in(host(rel), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Drive `letter` over a folder of the world (made when missing).
    void map(char letter, const std::string& rel, pf::dos::DriveKind kind = pf::dos::DriveKind::Fixed,
             const std::string& label = "") {
        pf::dos::Drive d;
        d.letter = letter;
        d.kind = kind;
        d.host_dir = dir(rel);
        d.label = label;
        pf::dos::map_drive(d);
    }
    void map_no_medium(char letter) {
        pf::dos::Drive d;
        d.letter = letter;
        d.kind = pf::dos::DriveKind::Removable;
        d.has_medium = false;
        pf::dos::map_drive(d);
    }

    // An environment variable for the life of the world.
    void env(const std::string& name, const std::string& value) {
        remember(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name) {
        remember(name);
        ::unsetenv(name.c_str());
    }

private:
    void remember(const std::string& name) {
        if (saved_env_.count(name)) return;
        const char* old = std::getenv(name.c_str());
        saved_env_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    std::string root_;
    std::map<std::string, std::optional<std::string>> saved_env_;
};

// While this lives, no file may grow past `bytes`: a write beyond fails
// as it does on a full disk.
class SizeLimit {
public:
    explicit SizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_ {};
};

// A small file system held in memory, mounted on a folder of the world
// (made when missing) for as long as this lives.
class SmallDisk : public filetest::SmallDisk {
public:
    SmallDisk(World& w, const std::string& rel, const std::string& size) : filetest::SmallDisk(w.dir(rel), size) {}
};

// Sets a path's times `seconds` back from now, at `nsec` into that second.
inline void set_back(const std::string& path, long seconds, long nsec) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const timespec back[2] = {{now.tv_sec - seconds, nsec}, {now.tv_sec - seconds, nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), back, 0), 0);
}

// A folder's times an hour back: its names, once read, are trusted until
// it changes.
inline void backdate(const std::string& path) { set_back(path, 3600, 0); }

// Runs `action` with standard input read from `input` and standard output
// written to a file in `dir`; returns what it wrote. `consumed` gets the
// number of input bytes it read.
template <class F>
std::string with_standard_io(const std::string& dir, const std::string& input, F action,
                             std::size_t* consumed = nullptr) {
    const std::string in_path = dir + "/stdin", out_path = dir + "/stdout";
    std::ofstream(in_path, std::ios::binary) << input;
    std::fflush(stdout);
    const int saved_in = ::dup(0), saved_out = ::dup(1);
    const int in = ::open(in_path.c_str(), O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    action();
    const off_t read_so_far = ::lseek(0, 0, SEEK_CUR);
    ::dup2(saved_in, 0);
    ::dup2(saved_out, 1);
    for (int fd : {saved_in, saved_out, in, out}) ::close(fd);
    if (consumed) *consumed = static_cast<std::size_t>(read_so_far);
    std::ifstream written(out_path, std::ios::binary);
    std::stringstream ss;
    ss << written.rdbuf();
    return ss.str();
}

// Runs `checks` in a child process, as another user (nobody) when the test
// runs as root, who may read every folder; the child's exit code (0 when
// every check held, another number naming the one that failed), or -1
// when it did not exit.
inline int exit_code_as_another_user(const std::function<int()>& checks) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        ::_exit(checks());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// While this lives, another thread sends `sig` to the thread that made
// it, one every two milliseconds or so, for at most `most` (a test that
// fails must still end); a handler that does nothing takes each, so each
// breaks off a wait of that thread, as a flood of resizes would.
class SignalFlood {
public:
    explicit SignalFlood(std::chrono::milliseconds most, int sig = SIGWINCH) : sig_(sig), target_(::pthread_self()) {
        struct sigaction catcher {};
        catcher.sa_handler = [](int) {};
        sigemptyset(&catcher.sa_mask);
        ::sigaction(sig_, &catcher, &old_);
        sender_ = std::thread([this, most] {
            const auto until = std::chrono::steady_clock::now() + most;
            while (!stop_ && std::chrono::steady_clock::now() < until) {
                ::pthread_kill(target_, sig_);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~SignalFlood() {
        stop_ = true;
        sender_.join();
        ::sigaction(sig_, &old_, nullptr);
    }
    SignalFlood(const SignalFlood&) = delete;
    SignalFlood& operator=(const SignalFlood&) = delete;

private:
    int sig_;
    pthread_t target_;
    struct sigaction old_ {};
    std::atomic<bool> stop_ = false;
    std::thread sender_;
};

// The time `action` takes.
template <class F>
std::chrono::milliseconds time_of(F action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

}  // namespace dostest
