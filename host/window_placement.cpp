/*
 * Keeps the rule for showing a window asked forward in one place, for the Qt window and the
 * Windows layer alike.
 */
#include "host/window_placement.h"

namespace tallyra::host {

ShowCommand showCommandToBringForward(int placementShowCommand)
{
    switch (placementShowCommand) {
    case static_cast<int>(ShowCommand::minimised):
        return ShowCommand::restore;
    case static_cast<int>(ShowCommand::maximised):
        return ShowCommand::maximised;
    default:
        return ShowCommand::normal;
    }
}

} // namespace tallyra::host
