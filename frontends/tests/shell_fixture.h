// A small world for the front-end tests: a temporary folder with drives A
// (diskette, current) and D (fixed, label WORK), a recording command
// interpreter, the headless platform and a fresh toolkit. The program's
// end (EndProgram, or a key that the script never gives) comes back as an
// Ended exception.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "platform/dos/dos.h"
#include "platform/pc/headless.h"
#include "platform/pc/system.h"
#include "engine.h"

namespace fixture {

// The screen is taken at the end, before any box is unwound.
struct Ended {
    int code;
    std::string screen;
};

[[noreturn]] inline void ThrowEnded(int code) { throw Ended{code, pf::headless::screen_text()}; }

class ShellWorld : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/7qfe-XXXXXX";
        root_ = mkdtemp(pattern);
        std::filesystem::create_directories(root_ / "a");
        std::filesystem::create_directories(root_ / "d");
        log_ = root_ / "commands.log";
        std::filesystem::path script = root_ / "comspec.sh";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "if [ $# -ge 2 ]; then printf '%s\\n' \"$2\"; else echo '<interactive>'; fi >> '"
                              << log_.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        setenv("COMSPEC", script.c_str(), 1);

        pf::headless::reset();
        pf::set_end_hook(ThrowEnded);
        pf::dos::clear_drives();
        MapDrive('A', pf::dos::DriveKind::Removable, "a", "");
        MapDrive('D', pf::dos::DriveKind::Fixed, "d", "WORK");
        pf::dos::set_current_drive('A');
        forms::ResetToolkit();
    }

    void MapDrive(char letter, pf::dos::DriveKind kind, const char* dir, const char* label) {
        pf::dos::Drive d;
        d.letter = letter;
        d.kind = kind;
        d.host_dir = (root_ / dir).string();
        d.label = label;
        pf::dos::map_drive(d);
    }

    void TearDown() override {
        forms::ResetToolkit();
        pf::set_end_hook(nullptr);
        unsetenv("COMSPEC");
        std::filesystem::remove_all(root_);
    }

    // The command lines the interpreter was given, in order.
    std::vector<std::string> Commands() const {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    void ForgetCommands() const { std::filesystem::remove(log_); }

    // Runs an action that should wait for a key the script does not give
    // (a box left open) and returns the screen at that moment.
    template <class F>
    std::string ScreenWhenStuck(F action) {
        try {
            action();
        } catch (const Ended& e) {
            EXPECT_EQ(e.code, 255);
            return e.screen;
        }
        ADD_FAILURE() << "the action did not wait for a key";
        return {};
    }

    // Runs an action that should finish without waiting for a key.
    template <class F>
    void Finishes(std::string_view what, F action) {
        try {
            action();
        } catch (const Ended& e) {
            ADD_FAILURE() << what << ": ended with " << e.code << ", the screen:\n" << e.screen;
        }
    }

    // A fresh toolkit and program record, its main form loaded.
    void StartProgram(void (*init)(), fe::ShellState& state, int text1) {
        forms::ResetToolkit();
        init();
        shell_ = &state;
        text1_ = text1;
        forms::LoadForm(state.form1);
    }

    // ---- The main form of the program under test (shell_, text1_) ----
    int Box(std::string_view name) const {
        for (const forms::ControlLayout& c : shell_->form1.layout.controls)
            if (c.name == name) return c.number;
        ADD_FAILURE() << "no control " << name;
        return 0;
    }
    std::string Line() const { return forms::GetText(shell_->form1, text1_, forms::PropertyCode::Text); }
    void SetLine(std::string_view text) const {
        forms::SetText(shell_->form1, text1_, forms::PropertyCode::Text, text);
    }
    int Value(std::string_view name) const {
        return forms::GetProperty(shell_->form1, Box(name), forms::PropertyCode::Value);
    }
    bool Enabled(std::string_view name) const {
        return forms::GetProperty(shell_->form1, Box(name), forms::PropertyCode::Enabled) != 0;
    }
    // The user's tick or untick, with the keys that answer what it asks.
    void Set(std::string_view name, int value, std::string_view answer = "") const {
        pf::headless::keys(answer);
        forms::SetProperty(shell_->form1, Box(name), forms::PropertyCode::Value, value);
    }
    void Tick(std::string_view name, std::string_view answer = "") const { Set(name, 1, answer); }
    void Untick(std::string_view name) const { Set(name, 0); }
    const std::string& Slot(int n) const { return shell_->SwitchSlots[n]; }

    fe::ShellState* shell_ = nullptr;
    int text1_ = 0;

    std::filesystem::path root_;
    std::filesystem::path log_;
};

}  // namespace fixture
