#pragma once

#include <functional>

class QWidget;

namespace korvane::qttests {

// Runs the toolkit's events until the condition holds, or until the time is up; whether it held.
bool eventually(const std::function<bool()>& condition, int milliseconds = 5000);

// Runs the toolkit's events for a while, as the event loop would while it waits.
void runEventsFor(int milliseconds);

// Whether the window of the widget was shown on the screen within the time.
bool exposedSoon(QWidget& widget);

} // namespace korvane::qttests
