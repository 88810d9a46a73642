#pragma once

namespace platform::qt {

// The start-up, in the order it runs. Each check that finds the program cannot work refuses it
// (Refusal.h): one line on standard error and status 1, where the toolkit would abort, hang or
// run where nobody sees the window.
//   1. Before the toolkit starts, as the Application is made: startUp(), whose steps follow.
//   2. With the toolkit up, as the window is made and before it is shown: whether the window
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

// Whether the display can be reached and drawn on as the toolkit would.
void checkDisplay();

} // namespace platform::qt
