// The fixture of the shell's tests: its frames over the four spy games, on a canvas of their own.
#pragma once

#include <gtest/gtest.h>

#include "shell/canvas.h"
#include "shell/shell.h"
#include "tests/support/spy_games.h"

namespace testsupport
{

class SpyShell : public testing::Test, protected SpyGames
{
  protected:
    SpyShell() : canvas(loadCanvas()) {}
    ~SpyShell() override
    {
        unloadCanvas(canvas);
    }

    void frame()
    {
        shellFrame(shell, games, canvas);
    }

    Canvas canvas;
    Shell shell;
};

} // namespace testsupport
