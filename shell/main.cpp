#include "game_module.h"
#include "shell.h"

int main()
{
    return runShell(GameList);
}
