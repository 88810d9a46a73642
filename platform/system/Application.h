#pragma once

#include <memory>

namespace platform {

// The windowing system's side of the program: its event loop dispatches the handlers until the
// program is ended. The program takes no command line.
class Application final
{
public:
    // When there is nothing to show the window on, or nothing that shows it on the user's
    // desktop, this says so in one line on standard error and ends the program with status 1.
    Application();
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Dispatches events; returns only if the event loop itself ends.
    int exec();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// Ends the program at once, from wherever it is called, with status 0: no handler, the unload
// handler included, and nothing of an interrupted handler or sweep runs afterwards.
[[noreturn]] void endProgram();

} // namespace platform
