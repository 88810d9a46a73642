#pragma once

// The system's headers, as every file of this backend takes them: the wide-character forms of
// the calls, and nothing of min and max or of the rarely used parts. The build defines the
// Windows version to aim at.
#ifndef UNICODE
#define UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
