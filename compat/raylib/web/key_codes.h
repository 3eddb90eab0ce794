// The browser names a key by its place on the keyboard (KeyboardEvent.code), whatever the layout;
// this maps those names to the backend's keys. It needs no browser, so the unit tests check it.
#pragma once

namespace web
{
// The key for a KeyboardEvent.code, or KEY_NULL for a key the program does not use: the page
// leaves those to the browser.
int keyFromCode(const char *code);
} // namespace web
