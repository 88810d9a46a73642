#pragma once

namespace platform::qt {

// What is settled before the toolkit starts, in this order. Each check that finds the program
// cannot work says why in one line on standard error and ends it with status 1, where the
// toolkit would abort or run where nobody sees the window.

// Keeps a standard error whose reader has gone from ending the program.
void ignoreBrokenPipes();

// Opens the null device on each of descriptors 0-2 that is closed.
void fillClosedStandardStreams();

// Whether the stack limit leaves the toolkit's start-up enough room.
void checkStack();

// Tells the toolkit which of its platforms to start: the X11 one, or offscreen for tests.
void chooseWindowSystem(bool offscreen);

// Whether DISPLAY names a display at all.
void checkDisplayNamed();

// Once the toolkit has said that it cannot open the display: why, on a connection of its own.
[[noreturn]] void refuseUnreachableDisplay();

// Whether the toolkit's connection shows a screen that it can draw on.
void checkScreen();

// Keeps the toolkit from waiting on the X server each time the pointer enters one of its windows.
void takeCoreInputEvents();

} // namespace platform::qt
