#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "platform/pc/backend.h"
#include "platform/pc/headless.h"
#include "platform/pc/keyboard.h"

namespace {

using pf::Event;

// A terminal in a flood of resizes (a window being dragged): every look
// finds one, and on the look given a key is typed as well.
class ResizeFlood : public pf::Backend {
public:
    ResizeFlood(int key_at, int looks) : key_at_(key_at), looks_left_(looks) {}
    int looks() const { return looks_; }

    bool wait_input(double, std::deque<Event>& out) override {
        if (looks_left_ == 0) return false;
        --looks_left_;
        if (++looks_ == key_at_) {
            Event key;
            key.kind = Event::Kind::Key;
            key.key = "x";
            out.push_back(key);
        }
        Event resize;
        resize.kind = Event::Kind::Resize;
        out.push_back(resize);
        return true;
    }
    void present() override {}
    void bell() override {}
    void release() override {}
    void reclaim() override {}
    void set_place(pf::Place) override {}
    void shutdown() override {}
    double monotonic() override { return 0; }
    double seconds_since_midnight() override { return 0; }
    void sleep(double) override {}
    void write_stdout(std::string_view) override {}
    bool stdout_redirected() override { return false; }

private:
    int key_at_;
    int looks_left_;
    int looks_ = 0;
};

struct DiscardTest : ::testing::Test {
    void TearDown() override { pf::headless::reset(); }
};

// In a flood of resizes what is typed before the discard goes, and the
// discard ends; a key typed while resizes keep coming is not thrown away
// with them. A look for a key that finds only a resize finds no key, so
// the look after it takes the key typed then.
TEST_F(DiscardTest, AFloodOfResizesEndsItAndKeepsWhatIsTypedAfter) {
    for (const int key_at : {1, 5}) {
        auto flood = std::make_unique<ResizeFlood>(key_at, 1000);
        ResizeFlood& terminal = *flood;
        pf::set_backend(std::move(flood));
        pf::kb::discard();
        EXPECT_EQ(terminal.looks(), key_at == 1 ? 2 : 1) << key_at;
        std::string key;
        while (key.empty() && terminal.looks() < 10) key = pf::kb::inkey();
        EXPECT_EQ(key, key_at == 1 ? "" : "x") << key_at;
        EXPECT_EQ(terminal.looks(), key_at == 1 ? 10 : key_at) << key_at;
    }
}

}  // namespace
