#pragma once

#include <QString>
#include <QStringList>

namespace tallyra {

// Loads the fonts of the themes from the font folder: the environment variable TALLYRA_FONT_DIR,
// else the folder the build was configured with. Missing fonts leave the system font in place.
// The symbols icon font is left for symbolIconFont to load on first use.
// Returns the families that were loaded; a second call loads nothing more.
QStringList loadApplicationFonts();

// The installed family for a theme's font name ("IBMPlexSans" -> "IBM Plex Sans"), or the
// application's default family when that font is not loaded.
QString resolvedFontFamily(const QString& themeFamily);

// The folder searched for font files.
QString fontDirectory();

} // namespace tallyra
