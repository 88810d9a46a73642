#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

// A window's focusable controls with their tab indices, in keyboard order: by index, and among
// equal indices in the order they were made.
template<typename Control> using TabOrder = std::vector<std::pair<std::int32_t, Control>>;

// Puts a control into its place in the order; where it went.
template<typename Control>
typename TabOrder<Control>::iterator insertInTabOrder(
    TabOrder<Control>& order, std::int32_t tabIndex, Control control)
{
    const auto later = std::upper_bound(order.begin(), order.end(), tabIndex,
        [](std::int32_t index, const auto& entry) { return index < entry.first; });
    return order.emplace(later, tabIndex, std::move(control));
}

} // namespace platform
