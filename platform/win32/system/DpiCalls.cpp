/*
 * Looks up by name the system calls that an older Windows may lack, and words the message for the
 * user when needed ones are absent. The constructor fills one pointer per call, null where the
 * export is not found. missing() checks those pointers against the table AllNeeded, and problem()
 * hands the resulting names to requirement(), which finds each name's module in the same table.
 */
#include "platform/win32/system/DpiCalls.h"

#include <algorithm>
#include <array>

namespace platform::win32 {

namespace {

template<typename Call> Call lookUp(HMODULE module, const char* name)
{
    // A pointer to a function of another type is what GetProcAddress gives for every export.
    return module ? reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                  : nullptr;
}

struct Needed
{
    const char* name;
    const char* module;
};

// Every call that the program cannot start without, in the order they are looked up.
constexpr std::array<Needed, 5> AllNeeded { { { "GetDpiForSystem", "user32.dll" },
    { "GetDpiForWindow", "user32.dll" }, { "GetSystemMetricsForDpi", "user32.dll" },
    { "AdjustWindowRectExForDpi", "user32.dll" },
    { "GetCurrentThreadStackLimits", "kernel32.dll" } } };

// A name outside the table gives an empty string rather than null, since requirement() builds a
// std::string from the result.
const char* moduleOf(const std::string& name)
{
    const auto found = std::find_if(AllNeeded.begin(), AllNeeded.end(),
        [&name](const Needed& needed) { return name == needed.name; });
    return found == AllNeeded.end() ? "" : found->module;
}

} // namespace

DpiCalls::DpiCalls(HMODULE user32, HMODULE kernel32)
    : dpiForSystem { lookUp<DpiForSystem>(user32, "GetDpiForSystem") }
    , dpiForWindow { lookUp<DpiForWindow>(user32, "GetDpiForWindow") }
    , systemMetricsForDpi { lookUp<SystemMetricsForDpi>(user32, "GetSystemMetricsForDpi") }
    , adjustWindowRectExForDpi { lookUp<AdjustWindowRectExForDpi>(
          user32, "AdjustWindowRectExForDpi") }
    , setProcessDpiAwarenessContext { lookUp<SetProcessDpiAwarenessContext>(
          user32, "SetProcessDpiAwarenessContext") }
    , currentThreadStackLimits { lookUp<CurrentThreadStackLimits>(
          kernel32, "GetCurrentThreadStackLimits") }
{ }

const DpiCalls& DpiCalls::system()
{
    // The program links both, so they are loaded before anything here runs.
    static const DpiCalls calls { GetModuleHandleW(L"user32.dll"),
        GetModuleHandleW(L"kernel32.dll") };
    return calls;
}

std::vector<std::string> DpiCalls::missing() const
{
    // These flags pair with AllNeeded by position, so both must keep the same order. An entry
    // added to the table alone gets a false flag here and is reported missing on every system.
    // setProcessDpiAwarenessContext has no flag, so its absence is not reported.
    const std::array<bool, AllNeeded.size()> found { dpiForSystem != nullptr,
        dpiForWindow != nullptr, systemMetricsForDpi != nullptr,
        adjustWindowRectExForDpi != nullptr, currentThreadStackLimits != nullptr };
    std::vector<std::string> names;
    for (std::size_t at { 0 }; at < AllNeeded.size(); ++at) {
        if (!found.at(at))
            names.emplace_back(AllNeeded.at(at).name);
    }
    return names;
}

std::string DpiCalls::requirement(const std::vector<std::string>& missing)
{
    // The names, each module's after one another and the module after them.
    std::string names;
    for (std::size_t at { 0 }; at < missing.size(); ++at) {
        const std::string module { moduleOf(missing[at]) };
        names += missing[at];
        // Testing for the last name first keeps missing[at + 1] in range. Only neighbours are
        // compared, so a module's names must stand together: GetDpiForSystem, GetDpiForWindow and
        // GetCurrentThreadStackLimits become "GetDpiForSystem, GetDpiForWindow (user32.dll);
        // GetCurrentThreadStackLimits (kernel32.dll)".
        if (at + 1 == missing.size() || moduleOf(missing[at + 1]) != module)
            names += " (" + module + ")" + (at + 1 == missing.size() ? "" : "; ");
        else
            names += ", ";
    }
    return "Korvane needs Windows 10, version 1607 or later. It sizes its window for each "
           "screen's resolution, and measures its stack, with calls that this Windows does not "
           "have: "
        + names + ".";
}

std::string DpiCalls::problem() const
{
    const std::vector<std::string> names { missing() };
    return names.empty() ? std::string {} : requirement(names);
}

} // namespace platform::win32
