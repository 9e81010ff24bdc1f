#include "win/Handles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The handles closed so far, in order.
std::vector<int> closed;

void CloseCounted(int h)
{
    closed.push_back(h);
}

using Counted = platform::win::UniqueAny<int, &CloseCounted, -1>;  // -1 means none, as a socket's INVALID_SOCKET

class UniqueAny : public ::testing::Test {
protected:
    void SetUp() override { closed.clear(); }
};

}  // namespace

TEST_F(UniqueAny, EveryOwnedHandleIsClosedExactlyOnce)
{
    {
        Counted a(1);
        Counted b(std::move(a));  // a owns nothing now
        EXPECT_FALSE(a.valid());
        EXPECT_EQ(b.get(), 1);

        Counted c(2);
        c = std::move(b);  // closes 2, takes 1
        EXPECT_EQ(closed, std::vector<int>{2});

        c.reset(3);    // closes 1
        *c.put() = 4;  // closes 3; the call "opens" 4 into the owner
        EXPECT_EQ(closed, (std::vector<int>{2, 1, 3}));
        EXPECT_EQ(c.get(), 4);

        Counted d(5);
        EXPECT_EQ(d.release(), 5);  // given up: never closed
        EXPECT_FALSE(d);
    }
    EXPECT_EQ(closed, (std::vector<int>{2, 1, 3, 4}));
}

TEST_F(UniqueAny, TheValueThatMeansNoneIsNeverClosed)
{
    {
        Counted none;
        EXPECT_EQ(none.get(), -1);
        Counted zero(0);  // 0 is a handle of this kind
        EXPECT_TRUE(zero.valid());
        none.reset();
    }
    EXPECT_EQ(closed, std::vector<int>{0});
}

TEST(Handles, KernelOwnersCloseTheirHandles)
{
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    HANDLE copy = nullptr;
    ASSERT_TRUE(
        DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS));
    {
        platform::win::FileHandle owner(copy);  // CloseHandle closes any kernel handle
        EXPECT_TRUE(owner.valid());
    }
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(copy, &flags));  // closed with its owner
    EXPECT_TRUE(GetHandleInformation(event, &flags));  // the original is another handle
    CloseHandle(event);

    platform::win::FileHandle none;
    EXPECT_EQ(none.get(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(none);
}
