#pragma once

#include <QString>
#include <optional>

namespace tallyra {

// The layout of an order's line rows: columns side by side, or the product above the columns.
enum class GlobalOrderItemsViewMode { normal, compact };

namespace GlobalOrderItemsViewModeX {
// Below this width the rows lay out compact.
inline constexpr int kCompactBelowWidth = 920;
// Compact below 920 logical pixels; normal otherwise, also without a bound (none).
inline GlobalOrderItemsViewMode fromAvailableWidth(std::optional<int> width)
{
    return width && *width < kCompactBelowWidth ? GlobalOrderItemsViewMode::compact : GlobalOrderItemsViewMode::normal;
}
} // namespace GlobalOrderItemsViewModeX

// "GlobalOrderItemsViewMode." and the member's name.
inline QString toString(GlobalOrderItemsViewMode mode)
{
    return mode == GlobalOrderItemsViewMode::compact ? QStringLiteral("GlobalOrderItemsViewMode.compact")
                                                     : QStringLiteral("GlobalOrderItemsViewMode.normal");
}

} // namespace tallyra
