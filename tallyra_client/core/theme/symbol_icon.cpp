#include "core/theme/symbol_icon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QHash>
#include <QRawFont>

#include "core/theme/fonts.h"

namespace tallyra {

namespace {

// A symbols family as first loaded. The face is kept open: Qt closes a font file with its last
// font engine (its cache drops unused engines), and opening the WOFF2 file again decompresses
// all of it for the next size drawn.
struct LoadedSymbolFamily {
    bool ok = false;
    QRawFont face;
};

QHash<QString, LoadedSymbolFamily>& loadedSymbolFamilies()
{
    static QHash<QString, LoadedSymbolFamily> families;
    return families;
}

// The engines the kept faces hold go before the application's font machinery.
void releaseSymbolFamilies() { loadedSymbolFamilies().clear(); }

// Loads the font file on the first call for its family; later calls answer from that first
// result, a failure included.
bool ensureSymbolFamily(const QString& fileName, const QString& family, int pixelSize)
{
    QHash<QString, LoadedSymbolFamily>& loaded = loadedSymbolFamilies();
    if (auto it = loaded.constFind(family); it != loaded.constEnd())
        return it->ok;
    if (loaded.isEmpty())
        qAddPostRoutine(releaseSymbolFamilies);
    LoadedSymbolFamily entry;
    entry.ok = QFontDatabase::families().contains(family);
    if (!entry.ok) {
        const QString folder = fontDirectory();
        if (!folder.isEmpty()) {
            const int id = QFontDatabase::addApplicationFont(fontFilePath(folder, fileName));
            entry.ok = id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family);
        }
    }
    if (entry.ok) {
        QFont font(family);
        font.setPixelSize(pixelSize);
        entry.face = QRawFont::fromFont(font);
    }
    loaded.insert(family, entry);
    return entry.ok;
}

} // namespace

QString symbolIconFontFamily() { return QStringLiteral("Material Symbols Outlined"); }

QString symbolIconRoundedFontFamily() { return QStringLiteral("Material Symbols Rounded"); }

std::optional<QFont> symbolIconFont(int pixelSize, bool rounded)
{
    const QString family = rounded ? symbolIconRoundedFontFamily() : symbolIconFontFamily();
    const QString file =
        rounded ? QStringLiteral("material-symbols-rounded.woff2") : QStringLiteral("material-symbols-outlined.woff2");
    const int size = qMax(1, pixelSize);
    if (!ensureSymbolFamily(file, family, size))
        return std::nullopt;
    QFont font(family);
    font.setPixelSize(size);
    return font;
}

} // namespace tallyra
