/* The ids of the program's resources, shared by the resource script and the window's code. */
#pragma once

#define VOSTRELIN_ICON_ID 1
