// A small headless world for the toolkit's tests: a fresh platform and
// toolkit per case, an ending that returns to the test, layouts built in a
// line each, and a trace of handler runs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/forms.h"
#include "platform/dos/dos.h"
#include "platform/pc/headless.h"
#include "platform/pc/screen.h"
#include "platform/pc/system.h"

namespace formstest {

struct ProgramEnded {
    int code;
};

[[noreturn]] inline void throw_end(int code) { throw ProgramEnded{code}; }

// Runs the startup form until the program ends; the exit code (255 when the
// script ran out and the loop still waited for input).
inline int run(forms::Form& form) {
    try {
        forms::RunStartupForm(form);
    } catch (const ProgramEnded& e) {
        return e.code;
    }
    return -1;
}

inline forms::ControlLayout control(int number, const std::string& name, forms::ControlKind kind,
                                    const std::string& caption, int top, int left, int height, int width,
                                    int tab_index) {
    forms::ControlLayout c;
    c.number = number;
    c.name = name;
    c.kind = kind;
    c.caption = caption;
    c.top = top;
    c.left = left;
    c.height = height;
    c.width = width;
    c.tab_index = tab_index;
    return c;
}

inline forms::FormLayout form_layout(const std::string& name, int top, int left, int height, int width) {
    forms::FormLayout f;
    f.name = name;
    f.caption = name + " caption";
    f.top = top;
    f.left = left;
    f.height = height;
    f.width = width;
    return f;
}

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::headless::reset();
        pf::set_end_hook(&throw_end);
        pf::dos::clear_drives();
        pf::dos::Drive a;
        a.letter = 'A';
        a.kind = pf::dos::DriveKind::Removable;
        a.has_medium = false;
        pf::dos::map_drive(a);
        forms::ResetToolkit();
    }
    void TearDown() override {
        forms::ResetToolkit();
        pf::set_end_hook(nullptr);
    }

    // A handler that records its run (and runs `inner` between its marks).
    forms::Handler record(const std::string& what, std::function<void()> inner = {}) {
        return [this, what, inner](std::int16_t index) {
            trace.push_back(what + (index >= 0 ? "[" + std::to_string(index) + "]" : std::string()));
            if (!inner) return;
            inner();
            trace.push_back("/" + what);
        };
    }

    std::string row(int r) const { return pf::headless::row_text(r); }
    pf::Cell cell(int r, int c) const { return pf::screen().cell(r, c); }

    std::vector<std::string> trace;
};

}  // namespace formstest
