/*
 * Checks which show command brings a window forward for a given placement value, and that the
 * ShowCommand values are the Windows numbers.
 */
#include <gtest/gtest.h>

#include "host/window_placement.h"

using tallyra::host::ShowCommand;
using tallyra::host::showCommandToBringForward;

namespace {

struct PlacementCase {
    int placement;
    ShowCommand shown;
};

// The show commands of GetWindowPlacement: 1 normal, 2 minimised, 3 maximised; the others do not
// come back from it, and show normally.
constexpr PlacementCase kPlacementCases[] = {
    {1, ShowCommand::normal}, {2, ShowCommand::restore}, {3, ShowCommand::maximised}, {0, ShowCommand::normal},
    {6, ShowCommand::normal}, {7, ShowCommand::normal},  {9, ShowCommand::normal},    {-1, ShowCommand::normal},
};

} // namespace

TEST(WindowPlacement, MinimisedIsRestoredMaximisedStaysAnythingElseShowsNormally)
{
    // The placement value is streamed into the message because the loop runs all cases in one
    // test.
    for (const auto& c : kPlacementCases)
        EXPECT_EQ(showCommandToBringForward(c.placement), c.shown) << "placement " << c.placement;
}

TEST(WindowPlacement, ShowCommandsHaveTheWindowsValues)
{
    // A cast to int can go straight to ShowWindow only while these hold: SW_SHOWNORMAL,
    // SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED and SW_RESTORE.
    EXPECT_EQ(static_cast<int>(ShowCommand::normal), 1);
    EXPECT_EQ(static_cast<int>(ShowCommand::minimised), 2);
    EXPECT_EQ(static_cast<int>(ShowCommand::maximised), 3);
    EXPECT_EQ(static_cast<int>(ShowCommand::restore), 9);
}
