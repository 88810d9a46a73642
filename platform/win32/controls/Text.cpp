#include "platform/win32/controls/Text.h"

#include "platform/win32/Win32.h"

#include <algorithm>
#include <limits>

namespace platform::win32 {

namespace {

// A text longer than the calls can count is cut at what they can, rather than lost.
int countOf(std::size_t size)
{
    return static_cast<int>(std::min<std::size_t>(size, std::numeric_limits<int>::max()));
}

} // namespace

std::wstring toWide(const std::string& text)
{
    if (text.empty())
        return {};
    const int length = countOf(text.size());
    const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    // Cannot fail: the buffer has the size the first call asked for. An invalid sequence
    // becomes U+FFFD rather than an error, without MB_ERR_INVALID_CHARS.
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), needed);
    return wide;
}

std::string toUtf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int length = countOf(text.size());
    const int needed
        = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(needed), '\0');
    // Cannot fail: the buffer has the size the first call asked for.
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), needed, nullptr, nullptr);
    return narrow;
}

std::wstring windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(window, text.data(), countOf(text.size()))));
    return text;
}

} // namespace platform::win32
