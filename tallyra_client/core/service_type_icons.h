#pragma once

#include <QString>
#include <optional>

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

// The icon of a service type's stored icon key; unknown keys give a general service icon.
SymbolIcon serviceTypeIconForKey(const QString& key);
// The asset path of a picture that stands for the key, or none.
std::optional<QString> serviceTypePictureForKey(const QString& key);

} // namespace tallyra
