#pragma once

#include <QString>
#include <optional>

#include "l10n/app_localizations.h"

namespace tallyra {

// "999 bytes", "1.5 MB", … for a text holding a byte count (units of 1000, up to GB), with
// numbers in the locale's decimal pattern and at most one decimal; none when it is no count.
std::optional<QString> formatFileSize(const QString& byteCount, const AppLocalizations& messages,
                                      const QString& locale);
// The same in the app's current language.
std::optional<QString> formatFileSize(const QString& byteCount);

} // namespace tallyra
