// A small DOS world for one test: host folders under a fresh temporary
// directory mapped as drives, removed again when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <optional>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/pc/cp437.h"
#include "platform/pc/system.h"

namespace testing_dos {

class DosWorld {
public:
    DosWorld() {
        char pattern[] = "/tmp/viewer-test-XXXXXX";
        root_ = mkdtemp(pattern);
        pf::dos::clear_drives();
    }
    ~DosWorld() {
        pf::dos::clear_drives();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    DosWorld(const DosWorld&) = delete;
    DosWorld& operator=(const DosWorld&) = delete;

    // A drive over a fresh host folder; current_dir in DOS form ("DOCS").
    std::string drive(char letter, const std::string& current_dir = "") {
        const std::string dir = root_ + "/" + std::string(1, letter);
        std::filesystem::create_directories(dir);
        pf::dos::Drive d;
        d.letter = letter;
        d.host_dir = dir;
        d.current_dir = current_dir;
        pf::dos::map_drive(d);
        return dir;
    }
    // C: current, with \DOCS its current directory.
    void current_docs() {
        drive('C', "DOCS");
        mkdir('C', "DOCS");
        pf::dos::set_current_drive('C');
    }
    // A host path below a drive's folder, e.g. host('C', "DOCS/SUB").
    std::string host(char letter, const std::string& rel) const {
        return root_ + "/" + std::string(1, letter) + "/" + rel;
    }
    void mkdir(char letter, const std::string& rel) const {
        std::filesystem::create_directories(host(letter, rel));
    }
    void file(char letter, const std::string& rel, const std::string& text) const {
        std::ofstream(host(letter, rel), std::ios::binary) << text;
    }
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

// A host file's bytes; empty when it cannot be read.
inline std::string read_host_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program's arguments for one test, as a UTF-8 host gives them.
class ProgramArgs {
public:
    explicit ProgramArgs(std::vector<std::string> args) : args_(std::move(args)) {
        pf::set_host_text_utf8(true);
        args_.insert(args_.begin(), "viewer");
        for (std::string& a : args_) ptrs_.push_back(a.data());
        ptrs_.push_back(nullptr);
        pf::set_args(static_cast<int>(args_.size()), ptrs_.data());
    }
    ~ProgramArgs() { pf::set_args(0, nullptr); }
    ProgramArgs(const ProgramArgs&) = delete;
    ProgramArgs& operator=(const ProgramArgs&) = delete;

private:
    std::vector<std::string> args_;
    std::vector<char*> ptrs_;
};

// An environment variable set (or unset) for one test, restored after it.
class EnvVar {
public:
    EnvVar(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace testing_dos
