#pragma once

namespace platform::qt {

// The start-up, in the order it runs. Each check that finds the program cannot work refuses it
// (Refusal.h): one line on standard error and status 1, where the toolkit would abort, hang or
// run where nobody sees the window.
//   1. Before the toolkit starts, as the Application is made: startUp(), whose steps, in its
//      order, are
//        fillClosedStandardStreams()
//        ignoreBrokenPipes()
//        filterToolkitMessages()            (ToolkitMessages.h)
//        checkStack()
//        chooseWindowSystem()
//      and, unless the windows are drawn offscreen,
//        checkDisplayNamed()
//        passOverSilentSessionServices()    (SessionBus.h)
//        takeCoreInputEvents()
//   2. As the toolkit starts, still in the making of the Application: a display that it could
//      not open at all is refused from its own word of it (refuseUnreachableDisplay(), through
//      the filter of ToolkitMessages.h); once it has connected, unless the windows are drawn
//      offscreen, checkScreen(), on its connection.
//   3. With the toolkit up, in the window's constructor, before any of the window is made:
//      checkWindowFitsScreen() (ScreenFit.h), whether the window fits the screen at the scale
//      that the toolkit's settings give it, the only check that needs the window's size. It
//      cannot wait until the window is made: the form makes its controls before it is shown,
//      and its picture box takes an image of its size at that scale as it is made.
void startUp(bool offscreen);

// The steps of startUp() declared here, in its order.

// Opens the null device on each of descriptors 0-2 that is closed.
void fillClosedStandardStreams();

// Keeps a standard error whose reader has gone from ending the program.
void ignoreBrokenPipes();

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
