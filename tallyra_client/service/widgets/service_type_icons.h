#pragma once

#include <QString>
#include <optional>

#include "core/theme/symbol_icon.h"

namespace tallyra {

// The icon of a service type's stored icon key; unknown keys give a general service icon.
SymbolIcon serviceTypeIconForKey(const QString& key);
// The asset path of a picture that stands for the key, or none.
std::optional<QString> serviceTypePictureForKey(const QString& key);

} // namespace tallyra
