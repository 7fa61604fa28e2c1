// A Windows program of the Windows layer alone, with the program's resources: it proves that the
// layer compiles and links for Windows. It keeps one instance per login session and brings the
// first one's window forward, as the host does, and writes its arguments to the console.
#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

#include "host/host_names.h"
#include "host/win32_platform.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    using namespace tallyra::host;
    win32::attachConsole();
    win32::initialiseCom();
    const auto arguments = win32::commandLineArguments();
    if (!win32::claimInstance(kInstanceMutexName)) {
        win32::bringWindowForward(kMainWindowMarkWide);
        return 1;
    }
    for (const auto& argument : arguments)
        std::printf("%s\n", argument.c_str());
    win32::uninitialiseCom();
    return 0;
}

#endif
