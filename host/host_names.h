#pragma once

// Plain C++: the Windows layer uses these too.

namespace tallyra::host {

// The main window's title; on Windows a second start finds the first's window by it.
inline constexpr char kWindowTitle[] = "Tallyra Beta";
inline constexpr wchar_t kWindowTitleWide[] = L"Tallyra Beta";

// One name for the instance lock and its socket in the user's runtime folder and, on Windows, for
// the named mutex of the login session.
inline constexpr char kInstanceName[] = "tallyra-beta-instance";
inline constexpr wchar_t kInstanceMutexName[] = L"Local\\tallyra-beta-instance";

} // namespace tallyra::host
