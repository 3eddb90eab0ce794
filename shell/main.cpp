/*
 * Runs the shell over GameList and exits with 1 if no window opens.
 */
#include "shell/game_module.h"
#include "shell/shell.h"

int main()
{
    return runShell(GameList);
}
