#pragma once

namespace platform::win32 {

// The start-up, in the order it runs, as the Application is made. Each check that finds the
// program cannot work refuses it (StartRefusal.h): a line on standard error, the same in a
// message box where there is a desktop to show one on, and status 1.
//   checkSystemCalls()      the calls newer than Windows 7 that the program needs (DpiCalls.h)
//   awareOfEachScreen()     each screen's own resolution, where the manifest has not asked for it
//   registerClasses()       the backend's own window classes (WindowClasses.h)
//   checkDesktop()          whether the system makes windows at all
//   checkScreenDepth()      a screen of high or true colour (ScreenDepth.h)
// An error while the window is built comes later, once the start-up is done, and is reported as
// a run-time error (Backend.h's showStartError), in a box and on standard error too.
void startUp();

} // namespace platform::win32
