#pragma once

#include <memory>

namespace platform {

// The toolkit's side of the program: it connects to the display, and its event loop dispatches
// the handlers until the program is ended.
class Application final
{
public:
    // Without a display to open this says so on standard error and ends with status 1. Of the
    // command line only the program's name is used.
    Application(int& argc, char** argv);
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Dispatches events; returns only if the toolkit's loop itself ends.
    int exec();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Ends the program at once, from wherever it is called, with status 0: no handler, the unload
// handler included, and nothing of an interrupted handler or sweep runs afterwards.
[[noreturn]] void endProgram();

// Runs the handlers of all pending events (ticks, clicks, paints) inside the call, then returns
// without waiting. A handler run here may call it again, its own caller's handler included.
void pumpEvents();

} // namespace platform
