#include "platform/win32/system/WineHost.h"

#include "platform/seams/Seams.h"
#include "platform/win32/Win32.h"

namespace platform::win32 {

bool WineHost::present()
{
    if (seams().underWine)
        return *seams().underWine;
    // Every process has ntdll.dll loaded before its first instruction.
    static const bool found { [] {
        const HMODULE ntdll { GetModuleHandleW(L"ntdll.dll") };
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }() };
    return found;
}

} // namespace platform::win32
