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

// Code points of the glyphs the enumerations use.
namespace Glyph {
inline constexpr char32_t history = 0xE889;
inline constexpr char32_t payments = 0xEF63;
inline constexpr char32_t receipt = 0xE8B0;
inline constexpr char32_t sendToMobile = 0xF05C;
inline constexpr char32_t creditCard = 0xE870;
inline constexpr char32_t keyboardReturn = 0xE31B;
inline constexpr char32_t percent = 0xEB58;
inline constexpr char32_t foreignCash = 59898;
inline constexpr char32_t giftCard = 0xE8F6;
inline constexpr char32_t loyalty = 0xE89A;
inline constexpr char32_t money = 0xE57D;
inline constexpr char32_t smartphone = 0xE32C;
inline constexpr char32_t notificationsNone = 0xE7F5;
inline constexpr char32_t personCheck = 0xE174;
inline constexpr char32_t stickyNote = 0xF1FC;
inline constexpr char32_t priceTag = 0xE54E;
inline constexpr char32_t arrowUpward = 0xE5D8;
inline constexpr char32_t today = 0xE8DF;
inline constexpr char32_t warning = 0xE002;
inline constexpr char32_t taskDone = 0xE2E6;
inline constexpr char32_t chatBubbleOutline = 0xE0CB;
inline constexpr char32_t inventory = 0xE1A1;
inline constexpr char32_t swapHorizontal = 0xE8D4;
inline constexpr char32_t deliveryTruck = 0xE558;
} // namespace Glyph

} // namespace tallyra
