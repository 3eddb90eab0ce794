#include <gtest/gtest.h>

#include "shell/input.h"
#include "tests/support/fake_raylib.h"

namespace
{
// Every test starts from a fresh stand-in: no keys, no pads, default window, nothing recorded; and
// from a program that has seen no pad yet.
class FreshFake : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override
    {
        fake::reset();
        input::reset();
    }
};
} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshFake);
    return RUN_ALL_TESTS();
}
