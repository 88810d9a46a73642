#include "platform/win32/controls/HostWindowWatch.h"

namespace platform::win32 {

namespace {

// The name under which Wine's X11 driver keeps a window's X window.
constexpr wchar_t HostWindowProperty[] { L"__wine_x11_whole_window" };
constexpr ULONGLONG LookInterval { 100 };

} // namespace

bool HostWindowWatch::lost(HWND window)
{
    const ULONGLONG now { GetTickCount64() };
    if (now - m_lookedAt < LookInterval)
        return false;
    m_lookedAt = now;
    const bool hasHostWindow { GetPropW(window, HostWindowProperty) != nullptr };
    m_hadHostWindow = m_hadHostWindow || hasHostWindow;
    return m_hadHostWindow && !hasHostWindow && IsWindowVisible(window);
}

} // namespace platform::win32
