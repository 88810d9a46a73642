#pragma once

namespace platform::qt {

// Puts the program's own words in place of the toolkit's where its messages mislead or speak of
// nothing that matters to Korvane, and passes every other message on as the toolkit would print
// it. Set before the toolkit starts, since some are written while it does.
void filterToolkitMessages();

} // namespace platform::qt
