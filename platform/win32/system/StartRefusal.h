#pragma once

#include <string>

namespace platform::win32 {

// Tells the user why the program cannot start: in a message box, which is all that a program
// started from the Start menu or Explorer shows, and as a line on standard error, the only part
// that is seen when it is started from a console.
void explainRefusal(const std::string& text);

} // namespace platform::win32
