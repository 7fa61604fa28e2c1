#include "core/theme/fonts.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QHash>

namespace tallyra {

namespace {

QHash<QString, QString>& loadedFamilies()
{
    static QHash<QString, QString> families;
    return families;
}

QString keyOf(QString family) { return family.remove(u' ').toLower(); }

} // namespace

QString fontDirectory()
{
    const QString fromEnv = qEnvironmentVariable("TALLYRA_FONT_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
#ifdef TALLYRA_FONT_DIR
    return QStringLiteral(TALLYRA_FONT_DIR);
#else
    return {};
#endif
}

QStringList loadApplicationFonts()
{
    static bool done = false;
    QStringList result;
    if (done)
        return result;
    done = true;
    const QString folder = fontDirectory();
    if (folder.isEmpty())
        return result;
    QDir dir(folder);
    const QStringList files = dir.entryList(
        {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.woff"), QStringLiteral("*.woff2")},
        QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // The symbols font is large and loaded on first use (symbolIconFont).
        if (file.startsWith(QLatin1String("material-symbols")))
            continue;
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        if (id < 0)
            continue;
        for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
            loadedFamilies().insert(keyOf(family), family);
            if (!result.contains(family))
                result.append(family);
        }
    }
    return result;
}

QString resolvedFontFamily(const QString& themeFamily)
{
    if (auto it = loadedFamilies().constFind(keyOf(themeFamily)); it != loadedFamilies().constEnd())
        return *it;
    return QApplication::font().family();
}

} // namespace tallyra
