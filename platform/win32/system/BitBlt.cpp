#include "platform/system/BitBlt.h"

#include "platform/win32/controls/DeviceContext.h"
#include "platform/win32/controls/PictureBoxImpl.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {

bool isLive(const DeviceContext* context) { return context && IsWindow(context->picture().handle); }

LONG clampedSum(std::int32_t start, std::int32_t length)
{
    return static_cast<LONG>(std::min<std::int64_t>(
        std::int64_t { start } + length, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::int32_t BitBlt(DeviceContext* destination, std::int32_t x, std::int32_t y, std::int32_t width,
    std::int32_t height, DeviceContext* source, std::int32_t sourceX, std::int32_t sourceY,
    std::uint32_t rasterOperation)
{
    if (rasterOperation != SourceCopy || !isLive(destination) || !isLive(source))
        return 0;
    // The system would mirror a block of negative size; one of no size copies nothing.
    if (width <= 0 || height <= 0)
        return 1;
    // The system's own copy: it reads an overlapping source whole before writing, and clips both
    // blocks to their pictures.
    const BOOL copied = ::BitBlt(destination->picture().memory.get(), x, y, width, height,
        source->picture().memory.get(), sourceX, sourceY, SRCCOPY);
    PictureBox::Impl& picture = destination->picture();
    const RECT block { x, y, clampedSum(x, width), clampedSum(y, height) };
    // A block moved by more than the picture's size takes nothing of it that the screen shows.
    const std::int64_t dx { std::int64_t { x } - sourceX };
    const std::int64_t dy { std::int64_t { y } - sourceY };
    if (&picture == &source->picture() && std::abs(dx) <= picture.width
        && std::abs(dy) <= picture.height)
        picture.moved(block, { static_cast<LONG>(dx), static_cast<LONG>(dy) });
    else
        picture.changed(block);
    return copied ? 1 : 0;
}

} // namespace platform
