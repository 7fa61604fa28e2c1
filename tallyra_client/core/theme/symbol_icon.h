#pragma once

#include <QString>

namespace tallyra {

// A symbol of the outlined symbols icon font, addressed by code point.
struct SymbolIcon {
    char32_t codePoint = 0;
    // Drawn mirrored in right-to-left text.
    bool matchTextDirection = false;

    bool operator==(const SymbolIcon&) const = default;
};

// The font family of the outlined symbols.
QString symbolIconFontFamily();

} // namespace tallyra
