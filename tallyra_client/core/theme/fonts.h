#pragma once

#include <QString>
#include <QStringList>

namespace tallyra {

// From now on the theme fonts of the font folder are registered as resolvedFontFamily first
// names them; until then it answers the application's default family. The theme calls it.
void useApplicationFonts();

// On a worker thread: loads fontconfig's configuration, registers the upright Light to Bold faces
// of a theme family and fills Qt's font database, so that the theme's first use of the fonts finds
// them ready. While it runs, useApplicationFonts, resolvedFontFamily and loadApplicationFonts wait
// for it: the fonts are not to be used on another thread until then. What the families answer is
// unchanged.
void prepareApplicationFonts(const QString& themeFamily);

// Returns once that preparation has ended (at once when none runs). Text laid out before the theme
// is applied waits for it: fontconfig's faces are not to be read while the worker adds to them.
void waitForFontPreparation();

// Registers every font face of the font folder not registered yet: the environment variable
// TALLYRA_FONT_DIR, else the folder the build was configured with. The symbols icon font is left
// for symbolIconFont to load on first use. Returns the families of the faces it registered.
QStringList loadApplicationFonts();

// The installed family for a theme's font name ("IBMPlexSans" -> "IBM Plex Sans"), or the
// application's default family when that font is not in the folder or the fonts are not in use
// yet (useApplicationFonts). The first call for a family
// registers its upright Light to Bold faces (files "IBMPlexSans-Regular.woff" and so on); a weight
// other than 300 to 700 registers the family's other faces at once. The rest of the folder is
// registered a little later on a worker thread. Missing fonts leave the system font in place.
QString resolvedFontFamily(const QString& themeFamily, int weight = 400);

// The folder searched for font files.
QString fontDirectory();

// The file to open for a font file of that folder: a WOFF or WOFF2 file the install unpacked
// (ttf/NAME.ttf beside NAME.woff) opens without being unpacked again; otherwise the file itself.
QString fontFilePath(const QString& folder, const QString& fileName);

} // namespace tallyra
