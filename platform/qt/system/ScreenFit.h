#pragma once

#include <QSize>

namespace platform::qt {

// Whether a top-level window of this client size, in the toolkit's device-independent pixels,
// can be shown on the primary screen at the scale that the toolkit's settings give it. Where a
// setting makes it larger than the screen, or leaves it no size at all, the setting is named in
// one line on standard error and the program ends with status 1 (Refusal.h), the last of the
// start-up's refusals (Startup.h): the toolkit would otherwise show nothing, fill the memory with
// the picture or crash.
void checkWindowFitsScreen(QSize clientSize);

} // namespace platform::qt
