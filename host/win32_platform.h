#pragma once

// What the host needs of Windows itself; plain C++ on the Windows API, no Qt.
#ifdef _WIN32

#include <string>
#include <vector>

namespace tallyra::host::win32 {

// Standard output and error go to the console of the parent process; started under a debugger
// without one, to a console of its own. Without either, the program runs with no console.
void attachConsole();

// COM on this thread as a single-threaded apartment (the result is not checked), and its end.
void initialiseCom();
void uninitialiseCom();

// The arguments after the program's own path, as UTF-8 texts in order; none when the command line
// cannot be split.
std::vector<std::string> commandLineArguments();

// One argument as UTF-8; empty for a missing text or one that is not valid UTF-16.
std::string toUtf8(const wchar_t* text);

// Creates the named mutex and keeps it for the rest of the process; false when it already
// existed, that is when another instance runs.
bool claimInstance(const wchar_t* mutexName);

// Marks the window (an HWND) as the main window, for a later start to find.
void markMainWindow(void* window, const wchar_t* mark);

// Brings the top-level window with that mark forward: a minimised one restored, a maximised one
// left maximised, on top and in the foreground. False when no such window exists.
bool bringWindowForward(const wchar_t* mark);

} // namespace tallyra::host::win32

#endif
