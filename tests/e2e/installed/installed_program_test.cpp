// The Debian package as a user gets it: its control data, the files it lays out under /usr, and
// the installed program started from the unpacked tree on a private Xvfb display.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_canvas.h"
#include "tests/e2e/x11_session.h"

namespace e2e
{
namespace
{

const std::string PackageDir = VOSTRELIN_PACKAGE_DIR;
const std::string Root = PackageDir + "/root";
// Debian keeps games in /usr/games, which is on every user's PATH.
const std::string InstalledPath = Root + "/usr/games/vostrelin";
const std::string AppId = VOSTRELIN_APP_ID;

std::string commandOutput(const std::string &command)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[256];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    pclose(pipe);
    return output;
}

std::string fileText(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isExecutableFile(const std::string &path)
{
    struct stat info {
    };
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXOTH) != 0;
}

TEST(Package, DependsOnTheRuntimeLibrariesTheProgramLinks)
{
    const std::string depends = commandOutput("dpkg-deb -f '" + PackageDir + "/vostrelin.deb' Depends");
    ASSERT_FALSE(depends.empty()) << "no Depends field";
    std::vector<std::string> expected{"libc6", "libstdc++6"};
#ifdef VOSTRELIN_COMPAT_BACKEND
    expected.insert(expected.end(), {"libsdl2-2.0-0", "libpixman-1-0"});
#endif
    for (const std::string &package : expected) {
        EXPECT_NE(depends.find(package + " "), std::string::npos) << package << " missing from: " << depends;
    }
    // Build-time packages have no place on a player's system.
    EXPECT_EQ(depends.find("-dev"), std::string::npos) << depends;
}

TEST(Package, InstallsTheProgramADesktopEntryAndItsIcon)
{
    EXPECT_TRUE(isExecutableFile(InstalledPath)) << InstalledPath;

    // Software centres find the entry under the id of the metadata that names it.
    const std::string entry = fileText(Root + "/usr/share/applications/" + AppId + ".desktop");
    ASSERT_FALSE(entry.empty()) << "no desktop entry";
    for (const char *line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Vostrelin Game Collection I\n",
                             "\nExec=vostrelin\n", "\nIcon=vostrelin\n", "\nTerminal=false\n"}) {
        EXPECT_NE(entry.find(line), std::string::npos) << "missing " << line;
    }

    const std::string icon = fileText(Root + "/usr/share/icons/hicolor/scalable/apps/vostrelin.svg");
    EXPECT_NE(icon.find("<svg"), std::string::npos) << "no SVG icon";
}

// A new version needs its changelog entry: the newest one names the package's own version.
TEST(Package, ItsChangelogStartsWithThisVersion)
{
    const std::string version = commandOutput("dpkg-deb -f '" + PackageDir + "/vostrelin.deb' Version");
    ASSERT_FALSE(version.empty()) << "no Version field";
    const std::string firstLine =
        commandOutput("gzip -dc '" + Root + "/usr/share/doc/vostrelin/changelog.gz' | head -n 1");
    EXPECT_EQ(firstLine.rfind("vostrelin (" + version.substr(0, version.find('\n')) + ") ", 0), 0U)
        << "package version " << version << "changelog begins: " << firstLine;
}

class InstalledProgram : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.waitForWindow()) << program.standardError();
        program.focus();
    }

    Program program{{InstalledPath}, {}};
};

TEST_F(InstalledProgram, OpensOnTheMenuAndQuitsWithEsc)
{
    EXPECT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 0; })) << "no menu";
    program.tap("Escape");
    EXPECT_EQ(program.waitForExit(), 0);
}

// The program keeps no log: a run through every game leaves nothing on the standard error and,
// on the standard output, only the backend's INFO lines for the window opening and closing.
TEST_F(InstalledProgram, APlayThroughEveryGameWritesNoLogOfItsOwn)
{
    for (int row = 0; row < 4; ++row) {
        ASSERT_TRUE(selectMenuRow(program, row));
        program.tap("Return");
        ASSERT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) < 0; })) << "row " << row;
        program.tap("p");
        ASSERT_TRUE(program.waitFor(showsPauseScreen)) << "row " << row;
        program.tap("Escape"); // resumes
        std::this_thread::sleep_for(200ms);
        program.tap("Escape"); // leaves for the menu
        ASSERT_TRUE(program.waitFor([row](const Screenshot &s) { return selectedRow(s) == row; })) << "row " << row;
    }
    program.tap("Escape");
    ASSERT_EQ(program.waitForExit(), 0);

    EXPECT_EQ(program.standardError(), "");
    std::istringstream lines(program.standardOutput());
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_EQ(line.rfind("INFO: ", 0), 0U) << line;
    }
    EXPECT_LE(count, 4) << program.standardOutput();
}

} // namespace
} // namespace e2e
