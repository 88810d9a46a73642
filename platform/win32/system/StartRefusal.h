#pragma once

#include <string_view>

namespace platform::win32 {

// Refuses the start (Startup.h): tells the user why the program cannot start, as
// explainRefusal() does, and ends it at once with status 1. Nothing runs after it.
[[noreturn]] void refuse(std::string_view problem) noexcept;

// As refuse(), once the start has found that the system makes no window: the line alone, with no
// second try at a box.
[[noreturn]] void refuseWithoutABox(std::string_view problem) noexcept;

// What refuse() says: a line on standard error, "korvane: <problem>", the only part that is seen
// when the program is started from a console, and the same in a message box, which is all that a
// program started from the Start menu or Explorer shows, where the system has a desktop to show
// one on. The tests of the checks call it to see what a refusal of theirs shows.
void explainRefusal(std::string_view problem) noexcept;

// Whether the system makes a window at all: without a desktop to show one on, it makes none.
bool systemMakesWindows();

} // namespace platform::win32
