#pragma once

namespace platform {

class CommandButton;
class Timer;
class Window;

// What a user or the system would do, queued as the toolkit queues it: each is handled by the
// next pass of the event pump or of the event loop.
namespace testing {

void postClick(CommandButton& button);
void postTick(Timer& timer);
void postClose(Window& window);

} // namespace testing

} // namespace platform
