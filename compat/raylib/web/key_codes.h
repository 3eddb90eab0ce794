// The browser names a key by its place on the keyboard (KeyboardEvent.code), whatever the layout;
// this maps those names to the backend's keys through the browser column of key_names.h, and says
// which keys' browser actions the page stops. It needs no browser, so the unit tests check it.
#pragma once

namespace web
{
// The key for a KeyboardEvent.code, or KEY_NULL for one that names no key of raylib.h.
int keyFromCode(const char *code);

// Whether the page stops the browser's own action for a key: only for the keys that the collection
// plays with, so that arrows and Space do not scroll the page and F11 is the program's fullscreen,
// while every other key (Tab, F5, ...) keeps its meaning in the page.
bool blocksBrowserAction(int key);
} // namespace web
