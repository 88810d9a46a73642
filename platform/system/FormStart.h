#pragma once

#include <functional>

namespace platform {

// Runs what builds the program's window and shows it. A run-time error raised there, where no
// handler has begun and nothing is left to go on with, ends it and is reported as the other
// refusals of a start are; the answer is then false, and the program should end with status 1.
[[nodiscard]] bool openForm(const std::function<void()>& open) noexcept;

} // namespace platform
