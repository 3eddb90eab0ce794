// A window whose picture the window system lost — mapped again, uncovered, resized, moved back on
// screen — shows the program's picture again at once, on screens where nothing changes on the
// canvas and so no new frame would bring it back.
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_canvas.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/x11_session.h"

namespace e2e
{
namespace
{

// Longer than any frame of a loaded machine, far shorter than "never".
constexpr auto ShownAgainWithin = 3s;

// Window pixels of `shot` that differ from `reference` shifted right by `dx`, over the reference.
int differences(const Screenshot &shot, const Screenshot &reference, int dx = 0)
{
    int n = 0;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            n += near(shot.at(x + dx, y), reference.at(x, y), 2) ? 0 : 1;
        }
    }
    return n;
}

bool sameAs(const Screenshot &shot, const Screenshot &reference)
{
    return shot.width == reference.width && shot.height == reference.height && differences(shot, reference) == 0;
}

enum class Still { Menu, Pause };
enum class Loss { MappedAgain, Uncovered, Resized, MovedBackOnScreen };

const char *name(Still s)
{
    return s == Still::Menu ? "Menu" : "PauseScreen";
}

const char *name(Loss l)
{
    switch (l) {
    case Loss::MappedAgain:
        return "MappedAgain";
    case Loss::Uncovered:
        return "Uncovered";
    case Loss::Resized:
        return "Resized";
    case Loss::MovedBackOnScreen:
        return "MovedBackOnScreen";
    }
    return "";
}

// How gtest prints the cases' parameters.
void PrintTo(Still s, std::ostream *out)
{
    *out << name(s);
}

void PrintTo(Loss l, std::ostream *out)
{
    *out << name(l);
}

bool showsStill(Still s, const Screenshot &shot)
{
    return s == Still::Menu ? selectedRow(shot) == 0 : showsPauseScreen(shot);
}

class Exposure : public ProgramTest, public testing::WithParamInterface<std::tuple<Still, Loss>>
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // In the screen's corner, so that the window can be moved past the screen's edge.
        program.resize(768, 816);
        program.movePointer(0, 0);
    }

    // Brings the program to the still screen and returns its picture once two screenshots a
    // moment apart agree.
    Screenshot stillPicture(Still s)
    {
        if (s == Still::Pause) {
            EXPECT_TRUE(selectMenuRow(program, 2));
            program.tap("Return");
            EXPECT_TRUE(program.waitFor(showsEmptyPlayArea)) << "Pills & Viruses did not start";
            program.tap("p");
        }
        Screenshot shot;
        EXPECT_TRUE(program.waitFor([s](const Screenshot &x) { return showsStill(s, x); }, 5s, &shot));
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(100ms);
            Screenshot next = program.screenshot();
            if (sameAs(next, shot)) {
                break;
            }
            shot = std::move(next);
        }
        return shot;
    }

    OtherClient other;
};

TEST_P(Exposure, TheWindowShowsThePictureAgainAtOnce)
{
    const auto [still, loss] = GetParam();
    const Screenshot reference = stillPicture(still);
    ASSERT_TRUE(showsStill(still, reference));
    ASSERT_EQ(reference.width, 768);
    const Window window = program.window();
    Screenshot shot;

    switch (loss) {
    case Loss::MappedAgain:
        // A window mapped again starts from whatever the screen held there: here the root window.
        other.unmap(window);
        ASSERT_FALSE(other.viewable(window));
        other.map(window);
        ASSERT_TRUE(other.viewable(window));
        break;
    case Loss::Uncovered: {
        const Rgb coverColour{0, 255, 0};
        const Window cover = other.coverScreen(coverColour);
        // Covered, the window's pixels are gone from the screen (the window is at the top left).
        bool covered = false;
        for (int i = 0; i < 100 && !covered; ++i) {
            covered =
                near(other.screenPixel(384, 408), coverColour, 0) && near(other.screenPixel(5, 5), coverColour, 0);
            std::this_thread::sleep_for(20ms);
        }
        other.destroy(cover);
        ASSERT_TRUE(covered) << "the cover did not show: " << describe(other.screenPixel(384, 408));
        break;
    }
    case Loss::Resized:
        // Wider: the canvas keeps its scale and sits between black bars; nothing in it changes.
        program.resize(1024, 816);
        EXPECT_TRUE(program.waitFor(
            [&](const Screenshot &s) {
                return s.width == 1024 && differences(s, reference, 128) == 0 && near(s.at(10, 400), Rgb{0, 0, 0}) &&
                       near(s.at(1013, 400), Rgb{0, 0, 0});
            },
            ShownAgainWithin, &shot))
            << "1024 x 816: " << differences(shot, reference, 128) << " pixels differ, bar "
            << describe(shot.at(10, 400));
        program.resize(768, 816);
        break;
    case Loss::MovedBackOnScreen:
        // Half the window past the screen's left edge, then back: that half comes back exposed.
        other.move(window, -384, 0);
        other.move(window, 0, 0);
        break;
    }

    const bool shown =
        program.waitFor([&](const Screenshot &s) { return sameAs(s, reference); }, ShownAgainWithin, &shot);
    EXPECT_TRUE(shown) << shot.width << " x " << shot.height << ", " << differences(shot, reference)
                       << " pixels differ from the picture before, centre " << describe(shot.at(384, 408));
    EXPECT_TRUE(showsStill(still, shot));
    EXPECT_TRUE(program.running());
}

INSTANTIATE_TEST_SUITE_P(StillScreens, Exposure,
                         testing::Combine(testing::Values(Still::Menu, Still::Pause),
                                          testing::Values(Loss::MappedAgain, Loss::Uncovered, Loss::Resized,
                                                          Loss::MovedBackOnScreen)),
                         [](const testing::TestParamInfo<std::tuple<Still, Loss>> &param) {
                             return std::string(name(std::get<0>(param.param))) + "_" + name(std::get<1>(param.param));
                         });

} // namespace
} // namespace e2e
