#pragma once

namespace platform::qt {

// The start-up, in the order it runs. Each check that finds the program cannot work refuses it
// (Refusal.h): one line on standard error and status 1, where the toolkit would abort, hang or
// run where nobody sees the window.
//   1. Before the toolkit starts, as the Application is made: startUp(), whose steps follow.
//   2. Once the toolkit has connected, on its connection: checkScreen(); a display that it
//      could not open at all is refused from its own word of it (refuseUnreachableDisplay()).
//   3. With the toolkit up, as the window is made and before it is shown: whether the window
//      fits the screen at the scale that the toolkit's settings give it (ScreenFit.h), the
//      only check that needs the window's size.
void startUp(bool offscreen);

// The steps of startUp(), in its order.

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

// Keeps the toolkit from waiting on the X server each time the pointer enters one of its windows.
void takeCoreInputEvents();

// The steps once the toolkit has connected.

// Whether the toolkit's connection shows a screen that it can draw on.
void checkScreen();

// Once the toolkit has said that it cannot open the display: why, on a connection of its own.
[[noreturn]] void refuseUnreachableDisplay();

} // namespace platform::qt
