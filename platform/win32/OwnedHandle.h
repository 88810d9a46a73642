#pragma once

#include "platform/win32/Win32.h"

#include <memory>
#include <type_traits>

namespace platform::win32 {

// What lets go of each kind of handle that the backend makes, so that one made before a later
// step fails goes with the failure. Each call fails only for what is already gone, and then there
// is nothing left to free.
struct DestroyWindowCall
{
    void operator()(HWND window) const noexcept { DestroyWindow(window); }
};

struct DeleteObjectCall
{
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};

struct DeleteDcCall
{
    void operator()(HDC context) const noexcept { DeleteDC(context); }
};

struct DestroyIconCall
{
    void operator()(HICON icon) const noexcept { DestroyIcon(icon); }
};

struct CloseHandleCall
{
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};

template<class Handle, class Release>
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<Handle>, Release>;

using OwnedWindow = OwnedHandle<HWND, DestroyWindowCall>;
using OwnedFont = OwnedHandle<HFONT, DeleteObjectCall>;
using OwnedBrush = OwnedHandle<HBRUSH, DeleteObjectCall>;
using OwnedBitmap = OwnedHandle<HBITMAP, DeleteObjectCall>;
using OwnedPen = OwnedHandle<HPEN, DeleteObjectCall>;
using OwnedRegion = OwnedHandle<HRGN, DeleteObjectCall>;
using OwnedMemoryDc = OwnedHandle<HDC, DeleteDcCall>;
using OwnedIcon = OwnedHandle<HICON, DestroyIconCall>;
using OwnedKernelHandle = OwnedHandle<HANDLE, CloseHandleCall>;

} // namespace platform::win32
