#pragma once

// Plain C++: the Windows layer uses these too.

namespace tallyra::host {

// The main window's title until the application names its page and store in it.
inline constexpr char kWindowTitle[] = "Tallyra Beta";
// The mark of the main window on Windows, by which a second start finds the first's window
// whatever its title says.
inline constexpr wchar_t kMainWindowMarkWide[] = L"TallyraBetaMainWindow";

// One name for the instance lock and its socket in the user's runtime folder and, on Windows, for
// the named mutex of the login session.
inline constexpr char kInstanceName[] = "tallyra-beta-instance";
inline constexpr wchar_t kInstanceMutexName[] = L"Local\\tallyra-beta-instance";

} // namespace tallyra::host
