/*
 * Follows raw descriptor numbers through their owners to see when they are really closed. The
 * number is copied out first, since an owner that has ended or let go can no longer give it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "platform/pc/unique_fd.h"

namespace {

// fcntl fails on a closed number. The answer holds only while nothing else has opened a file and
// been given that number.
bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(UniqueFd, ClosesAtItsEndAndOnResetButNotWhenReleasedOrMoved) {
    int raw = -1;
    {
        pf::UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        raw = fd.get();
        ASSERT_TRUE(fd);
        EXPECT_TRUE(is_open(raw));
    }
    EXPECT_FALSE(is_open(raw));

    pf::UniqueFd a(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    raw = a.get();
    pf::UniqueFd b = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_TRUE(is_open(raw));
    pf::UniqueFd c;
    c = std::move(b);
    EXPECT_EQ(c.get(), raw);
    EXPECT_TRUE(is_open(raw));
    c.reset();
    EXPECT_FALSE(is_open(raw));

    pf::UniqueFd d(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    // From here on the test must close the number itself.
    raw = d.release();
    EXPECT_FALSE(d);
    EXPECT_TRUE(is_open(raw));
    ::close(raw);
}

TEST(UniqueFd, PipeEndsAreOwned) {
    int r = -1, w = -1;
    {
        pf::UniqueFd read_end, write_end;
        ASSERT_TRUE(pf::make_pipe(read_end, write_end, O_CLOEXEC));
        r = read_end.get();
        w = write_end.get();
        ASSERT_EQ(::write(w, "x", 1), 1);
        char c = 0;
        // The byte arrives only if the two ends were not swapped.
        ASSERT_EQ(::read(r, &c, 1), 1);
        EXPECT_EQ(c, 'x');
    }
    EXPECT_FALSE(is_open(r));
    EXPECT_FALSE(is_open(w));
}

}  // namespace
