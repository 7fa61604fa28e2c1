/*
 * Does the host's work with Windows directly: console output, COM, the command line as UTF-8, the
 * instance mutex and the search for the first window. That search relies on markMainWindow having
 * put a window property on it, which bringWindowForward looks for under the same mark.
 * Process-wide state, such as the standard streams and the mutex, is set once and kept.
 */
#include "host/win32_platform.h"

#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

#include "host/window_placement.h"

namespace tallyra::host::win32 {

namespace {

// Reopens a standard stream on the console; when that fails, its descriptor becomes a copy of
// standard output's.
void reopenOnConsole(std::FILE* stream, int descriptor)
{
    std::FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0 || !reopened)
        _dup2(_fileno(stdout), descriptor);
}

// A stream that already leads somewhere (a file or pipe the parent gave) keeps it.
bool hasOutput(DWORD stdHandle)
{
    const HANDLE handle = GetStdHandle(stdHandle);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void syncStreams()
{
    std::ios::sync_with_stdio(true);
    // A write made before there was a console leaves a stream in a failed state, in which it drops
    // all later output until cleared.
    std::cout.clear();
    std::cerr.clear();
    std::wcout.clear();
    std::wcerr.clear();
}

} // namespace

void attachConsole()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // A GUI program's streams do not follow an attached console by themselves.
        const bool out = hasOutput(STD_OUTPUT_HANDLE);
        // Both are asked before either is reopened, so the answers describe what the parent gave.
        const bool err = hasOutput(STD_ERROR_HANDLE);
        // Output goes first, because the fallback for the error stream copies its descriptor.
        if (!out)
            reopenOnConsole(stdout, 1);
        if (!err)
            reopenOnConsole(stderr, 2);
        syncStreams();
        return;
    }
    // Reached when the parent has no console, as with a start from the desktop.
    if (!IsDebuggerPresent() || !AllocConsole())
        return;
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    syncStreams();
}

void initialiseCom() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

void uninitialiseCom() { CoUninitialize(); }

std::string toUtf8(const wchar_t* text)
{
    if (!text)
        return {};
    // The measured size counts the terminating null.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8;
    // Text that is not valid UTF-16 measures as 0; an empty text measures as 1, for its null.
    if (size <= 0 || static_cast<std::size_t>(size) > utf8.max_size())
        return {};
    utf8.resize(static_cast<std::size_t>(size));
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, utf8.data(), size, nullptr, nullptr) == 0)
        return {};
    // Cuts the terminating null: "é" measures 3 bytes and ends as a string of 2.
    utf8.resize(static_cast<std::size_t>(size) - 1);
    return utf8;
}

std::vector<std::string> commandLineArguments()
{
    int count = 0;
    // Split from the wide command line, so characters outside the local code page survive.
    wchar_t** split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(toUtf8(split[i]));
    // The array and its texts are one block, freed once after the texts are copied.
    LocalFree(split);
    return arguments;
}

bool claimInstance(const wchar_t* mutexName)
{
    // An error left by an earlier call must not be read as an existing mutex.
    SetLastError(ERROR_SUCCESS);
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, mutexName);
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        // Closes only this process's handle; the first instance's own keeps the mutex alive.
        CloseHandle(mutex);
        return false;
    }
    // The first instance keeps its handle, and the ownership, until the process ends.
    return true;
}

void markMainWindow(void* window, const wchar_t* mark)
{
    // The value only has to differ from null, which is what GetPropW gives for a window without
    // the mark.
    SetPropW(static_cast<HWND>(window), mark, reinterpret_cast<HANDLE>(1));
}

namespace {

struct MarkedWindowSearch {
    const wchar_t* mark = nullptr;
    HWND found = nullptr;
};

BOOL CALLBACK findMarkedWindow(HWND window, LPARAM search)
{
    auto* s = reinterpret_cast<MarkedWindowSearch*>(search);
    if (GetPropW(window, s->mark)) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

bool bringWindowForward(const wchar_t* mark)
{
    MarkedWindowSearch search{mark, nullptr};
    // The result is not used: stopping at a match makes it false just as a failure does.
    EnumWindows(findMarkedWindow, reinterpret_cast<LPARAM>(&search));
    const HWND window = search.found;
    if (!window)
        return false;
    WINDOWPLACEMENT placement{};
    static_assert(sizeof(placement) == 44);
    // Windows refuses the structure unless its length is set.
    placement.length = sizeof(placement);
    // A failed query gives 0, which is shown as a normal window.
    const int current = GetWindowPlacement(window, &placement) ? static_cast<int>(placement.showCmd) : 0;
    ShowWindow(window, static_cast<int>(showCommandToBringForward(current)));
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    SetForegroundWindow(window);
    // True means that the window was found, not that Windows granted it the foreground.
    return true;
}

} // namespace tallyra::host::win32

#endif
