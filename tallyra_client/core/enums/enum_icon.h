#pragma once

#include <QColor>
#include <optional>

#include "core/theme/symbol_icon.h"

namespace tallyra {

// An icon that an enumeration member stands for: a glyph of the symbols icon font, drawn by a view.
struct EnumIcon {
    SymbolIcon symbol;
    // The rounded style of the glyph rather than the outlined one.
    bool rounded = false;
    // Logical size in points; none for the default icon size.
    std::optional<double> size;
    // None for the text colour of the view that draws it.
    std::optional<QColor> color;

    bool operator==(const EnumIcon&) const = default;
};

// The default icon size, in points.
inline constexpr double kDefaultIconSize = 24;

} // namespace tallyra
