// The whole program under valgrind's memcheck: the menu, each game started and left, quit. No
// invalid read or write anywhere, no definite leak outside the suppressions file (which holds only
// leaks of system libraries, each explained).
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_canvas.h"
#include "tests/e2e/x11_session.h"

namespace e2e
{
namespace
{

TEST(UnderMemcheck, EveryScreenRunsWithoutMemoryErrorsOrLeaks)
{
    Program program({"valgrind", "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite",
                     "--errors-for-leak-kinds=definite", "--error-exitcode=99", "--num-callers=40",
                     "--suppressions=" VOSTRELIN_VALGRIND_SUPPRESSIONS, programPath()},
                    {});
    ASSERT_TRUE(program.waitForWindow(120s)) << program.standardError();
    program.focus();
    // Under memcheck a frame takes many times longer, so every wait is generous.
    constexpr auto slow = 60s;
    for (int row = 0; row < 4; ++row) {
        if (row > 0) {
            program.tap("Down");
            ASSERT_TRUE(program.waitFor([row](const Screenshot &s) { return selectedRow(s) == row; }, slow));
        }
        program.tap("Return");
        ASSERT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) < 0; }, slow)) << row;
        program.tap("Escape");
        ASSERT_TRUE(program.waitFor([row](const Screenshot &s) { return selectedRow(s) == row; }, slow)) << row;
    }
    program.tap("Escape");
    const int exitCode = program.waitForExit(slow);
    const std::string report = program.standardError();
    EXPECT_EQ(exitCode, 0) << report;

    // Every process memcheck followed (the program, and any helper a library forks) ends clean.
    std::istringstream lines(report);
    std::string line;
    int summaries = 0;
    while (std::getline(lines, line)) {
        if (line.find("ERROR SUMMARY:") != std::string::npos) {
            ++summaries;
            EXPECT_NE(line.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
        }
    }
    EXPECT_GT(summaries, 0) << report;
}

} // namespace
} // namespace e2e
