#include <gtest/gtest.h>

#include "tests/support/fake_raylib.h"

namespace
{
// Every test starts from a fresh stand-in: no keys, default window, nothing recorded.
class FreshFake : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override
    {
        fake::reset();
    }
};
} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshFake);
    return RUN_ALL_TESTS();
}
