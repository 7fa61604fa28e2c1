#pragma once

// Plain C++: the Windows layer uses this too.

namespace tallyra::host {

// Show commands of a Windows window placement, by their values.
enum class ShowCommand : int {
    normal = 1,    // SW_SHOWNORMAL
    minimised = 2, // SW_SHOWMINIMIZED
    maximised = 3, // SW_SHOWMAXIMIZED
    restore = 9,   // SW_RESTORE
};

// How the first instance's window is shown when another start asks it forward, by the show
// command of its current placement: minimised is restored, maximised stays maximised, anything
// else is shown normally.
ShowCommand showCommandToBringForward(int placementShowCommand);

} // namespace tallyra::host
