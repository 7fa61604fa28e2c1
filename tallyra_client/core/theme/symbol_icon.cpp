#include "core/theme/symbol_icon.h"

#include <QDir>
#include <QFontDatabase>
#include <QHash>

#include "core/theme/fonts.h"

namespace tallyra {

namespace {

// Loads the font file once; true when its family is there.
bool ensureSymbolFamily(const QString& fileName, const QString& family)
{
    static QHash<QString, bool> loaded;
    if (auto it = loaded.constFind(family); it != loaded.constEnd())
        return *it;
    bool ok = QFontDatabase::families().contains(family);
    if (!ok) {
        const QString folder = fontDirectory();
        if (!folder.isEmpty()) {
            const int id = QFontDatabase::addApplicationFont(QDir(folder).filePath(fileName));
            ok = id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family);
        }
    }
    loaded.insert(family, ok);
    return ok;
}

} // namespace

QString symbolIconFontFamily() { return QStringLiteral("Material Symbols Outlined"); }

QString symbolIconRoundedFontFamily() { return QStringLiteral("Material Symbols Rounded"); }

std::optional<QFont> symbolIconFont(int pixelSize, bool rounded)
{
    const QString family = rounded ? symbolIconRoundedFontFamily() : symbolIconFontFamily();
    const QString file =
        rounded ? QStringLiteral("material-symbols-rounded.woff2") : QStringLiteral("material-symbols-outlined.woff2");
    if (!ensureSymbolFamily(file, family))
        return std::nullopt;
    QFont font(family);
    font.setPixelSize(qMax(1, pixelSize));
    return font;
}

} // namespace tallyra
