// Planted faults for the checks of how a test program's cases end
// (case_ends.sh): cases that pass, three that end their process with status
// 0 half-way (through exit, which runs the handlers, and through _exit and
// _Exit, which do not), two that skip and two that are disabled, one of each
// on the list the script gives. Not a test of the suite: only the script
// runs it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

TEST(Planted, Passes)
{
    EXPECT_EQ(1 + 1, 2);
}

TEST(Planted, EndsItsProcess)
{
    std::exit(0);
}

TEST(Planted, EndsItsProcessAtOnce)
{
    _exit(0);
}

TEST(Planted, EndsItsProcessAtOnceToo)
{
    std::_Exit(0);
}

TEST(Planted, AlsoPasses)
{
    EXPECT_EQ(2 + 2, 4);
}

TEST(Planted, SkipsUnlisted)
{
    GTEST_SKIP() << "planted";
}

TEST(Planted, SkipsListed)
{
    GTEST_SKIP() << "planted, and listed";
}

TEST(Planted, DISABLED_Unlisted)
{
    EXPECT_EQ(1 + 1, 2);
}

TEST(Planted, DISABLED_Listed)
{
    EXPECT_EQ(1 + 1, 2);
}
