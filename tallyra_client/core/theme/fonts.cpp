#include "core/theme/fonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <fontconfig/fontconfig.h>
#include <utility>

namespace tallyra {

namespace {

// The faces the themes' text styles use; a family's other faces are registered later.
constexpr int kCoreWeights[] = {300, 400, 500, 600, 700};
const char* const kCoreStyles[] = {"Light", "Regular", "Medium", "SemiBold", "Bold"};
constexpr int kRemainingFacesDelayMs = 2000;

struct FontRegistry {
    QMutex mutex;
    bool inUse = false;
    bool listed = false;
    QStringList files; // paths in the folder, the symbols font aside
    QSet<QString> registered;
    QHash<QString, QString> families; // key of a family name -> installed family
    QSet<QString> coreFamilies;       // keys of the theme names whose core faces were registered
    bool restScheduled = false;
    std::atomic<bool> stopping = false;
    QThread* worker = nullptr; // the rest of the folder
    // Fontconfig's configuration, the core faces of the family the start-up expects and Qt's
    // font database; the first use of the fonts waits for it while preparing holds.
    QThread* preparer = nullptr;
    std::atomic<bool> preparing = false;
    bool stopRoutineAdded = false;
};

FontRegistry& registry()
{
    static FontRegistry* r = new FontRegistry; // lives until the process ends
    return *r;
}

QString keyOf(QString family) { return family.remove(u' ').toLower(); }

// With the registry's mutex held.
const QStringList& folderFiles(FontRegistry& r)
{
    if (r.listed)
        return r.files;
    r.listed = true;
    const QString folder = fontDirectory();
    if (folder.isEmpty())
        return r.files;
    const QDir dir(folder);
    const QStringList names = dir.entryList(
        {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.woff"), QStringLiteral("*.woff2")},
        QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // The symbols font is large and loaded on first use (symbolIconFont).
        if (!name.startsWith(QLatin1String("material-symbols")))
            r.files.append(fontFilePath(folder, name));
    }
    return r.files;
}

// With the registry's mutex held. Appends the families of the face to loaded.
void registerFile(FontRegistry& r, const QString& path, QStringList* loaded = nullptr)
{
    if (r.registered.contains(path))
        return;
    r.registered.insert(path);
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return;
    for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
        r.families.insert(keyOf(family), family);
        if (loaded && !loaded->contains(family))
            loaded->append(family);
    }
}

// "IBMPlexSans-SemiBold.woff" -> "semibold" for the theme name "IBMPlexSans"; empty for a file
// of another family.
QString styleOfFile(const QString& path, const QString& themeFamily)
{
    const QString base = QFileInfo(path).completeBaseName();
    const QString prefix = themeFamily + u'-';
    if (!base.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    return base.mid(prefix.size()).toLower();
}

QString fontconfigString(FcPattern* face, const char* object, int index, const QString& otherwise = {})
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(face, object, index, &value) != FcResultMatch)
        return otherwise;
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// A face as fontconfig read it: the families Qt lists it under and its style.
struct FontconfigFace {
    QStringList families;
    QString style;
};

// Qt lists a face under its first family, and under each further name of the same language and
// another style as a family of its own (other names are aliases).
FontconfigFace fontconfigFace(FcPattern* pattern)
{
    FontconfigFace face;
    const QString family = fontconfigString(pattern, FC_FAMILY, 0);
    if (family.isEmpty())
        return face;
    face.families.append(family);
    face.style = fontconfigString(pattern, FC_STYLE, 0);
    const QString language = fontconfigString(pattern, FC_FAMILYLANG, 0);
    for (int k = 1;; ++k) {
        const QString other = fontconfigString(pattern, FC_FAMILY, k);
        if (other.isEmpty())
            break;
        if (fontconfigString(pattern, FC_FAMILYLANG, k, language) == language
            && fontconfigString(pattern, FC_STYLE, k, face.style) != face.style && !face.families.contains(other))
            face.families.append(other);
    }
    return face;
}

// Adds the file to fontconfig's application fonts; answers the faces read from it, none when it
// could not be read.
QList<FontconfigFace> addToFontconfig(const QString& path)
{
    QList<FontconfigFace> faces;
    const FcFontSet* before = FcConfigGetFonts(nullptr, FcSetApplication);
    const int known = before ? before->nfont : 0;
    if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(QFile::encodeName(path).constData())))
        return faces;
    if (const FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication)) {
        for (int i = known; i < set->nfont; ++i) {
            FontconfigFace face = fontconfigFace(set->fonts[i]);
            if (!face.families.isEmpty())
                faces.append(face);
        }
    }
    return faces;
}

// With the registry's mutex held. Faces added to fontconfig's application fonts before Qt fills
// its font database are listed by it, at a fraction of a registration through Qt; a face Qt
// does not list afterwards (its database was filled before) is registered through Qt.
void registerBeforeDatabase(FontRegistry& r, const QStringList& paths)
{
    QList<std::pair<QString, QList<FontconfigFace>>> added;
    for (const QString& path : paths) {
        if (!r.registered.contains(path))
            added.append({path, addToFontconfig(path)});
    }
    QHash<QString, QStringList> listedStyles; // family -> the styles Qt lists, filling its database
    for (const auto& [path, faces] : added) {
        bool listed = !faces.isEmpty();
        for (const FontconfigFace& face : faces) {
            const QString& family = face.families.first();
            auto it = listedStyles.find(family);
            if (it == listedStyles.end())
                it = listedStyles.insert(family, QFontDatabase::styles(family));
            listed = listed && it->contains(face.style);
        }
        if (!listed) {
            registerFile(r, path);
            continue;
        }
        r.registered.insert(path);
        for (const FontconfigFace& face : faces) {
            for (const QString& family : face.families)
                r.families.insert(keyOf(family), family);
        }
    }
}

// With the registry's mutex held. The upright Light to Bold faces of the family; when the folder
// names none of them so, every face of the family.
void registerCoreFaces(FontRegistry& r, const QString& themeFamily)
{
    QSet<QString> core;
    for (const char* style : kCoreStyles)
        core.insert(QString::fromLatin1(style).toLower());
    QStringList ofFamily;
    QStringList coreFaces;
    for (const QString& path : folderFiles(r)) {
        const QString style = styleOfFile(path, themeFamily);
        if (style.isEmpty())
            continue;
        ofFamily.append(path);
        if (core.contains(style))
            coreFaces.append(path);
    }
    registerBeforeDatabase(r, coreFaces.isEmpty() ? ofFamily : coreFaces);
}

void registerFamilyFaces(FontRegistry& r, const QString& themeFamily)
{
    for (const QString& path : folderFiles(r)) {
        if (!styleOfFile(path, themeFamily).isEmpty())
            registerFile(r, path);
    }
}

void finishThread(QThread*& thread)
{
    if (!thread)
        return;
    thread->wait();
    delete thread;
    thread = nullptr;
}

// Waits for the workers before the application's fonts are removed; a later application starts
// from an empty registry.
void stopWorkers()
{
    FontRegistry& r = registry();
    r.stopping = true;
    finishThread(r.preparer);
    r.preparing = false;
    finishThread(r.worker);
    QMutexLocker lock(&r.mutex);
    r.registered.clear();
    r.families.clear();
    r.coreFamilies.clear();
    r.inUse = false;
    r.restScheduled = false;
    r.stopRoutineAdded = false;
    r.stopping = false;
}

// With the registry's mutex held.
void addStopRoutine(FontRegistry& r)
{
    if (r.stopRoutineAdded)
        return;
    r.stopRoutineAdded = true;
    qAddPostRoutine(stopWorkers);
}

// With the registry's mutex held. The rest of the folder goes on a worker thread once the first
// pages have been drawn; the font database is thread-safe.
void scheduleRemainingFaces(FontRegistry& r)
{
    if (r.restScheduled)
        return;
    r.restScheduled = true;
    addStopRoutine(r);
    QTimer::singleShot(kRemainingFacesDelayMs, qApp, [] {
        FontRegistry& reg = registry();
        if (reg.worker)
            return;
        reg.worker = QThread::create([] {
            FontRegistry& w = registry();
            QStringList files;
            {
                QMutexLocker lock(&w.mutex);
                files = folderFiles(w);
            }
            for (const QString& path : files) {
                if (w.stopping)
                    return;
                QMutexLocker lock(&w.mutex);
                registerFile(w, path);
            }
            // Fills the database again here rather than at the next text on the UI thread.
            (void)QFontDatabase::families();
        });
        reg.worker->start(QThread::LowPriority);
    });
}

// Waits for the start-up's preparation while it runs, so that the calling thread neither loads
// fontconfig's configuration a second time nor registers the faces it brings.
void awaitPreparation(FontRegistry& r)
{
    if (!r.preparing)
        return;
    QThread* preparer = nullptr;
    {
        QMutexLocker lock(&r.mutex);
        preparer = r.preparer;
    }
    if (!preparer || preparer == QThread::currentThread())
        return;
    preparer->wait();
    r.preparing = false;
}

bool isCoreWeight(int weight)
{
    return std::find(std::begin(kCoreWeights), std::end(kCoreWeights), weight) != std::end(kCoreWeights);
}

} // namespace

QString fontFilePath(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    if (fileName.endsWith(QLatin1String(".woff")) || fileName.endsWith(QLatin1String(".woff2"))) {
        const QString ttf =
            dir.filePath(QStringLiteral("ttf/") + QFileInfo(fileName).completeBaseName() + QStringLiteral(".ttf"));
        if (QFileInfo::exists(ttf))
            return ttf;
    }
    return dir.filePath(fileName);
}

QString fontDirectory()
{
    const QString fromEnv = qEnvironmentVariable("TALLYRA_FONT_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // An installed program's own, beside it (cmake --install puts them there).
    if (QCoreApplication::instance()) {
        const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tallyra/fonts");
        if (QFileInfo(installed).isDir())
            return QDir(installed).absolutePath();
    }
#ifdef TALLYRA_FONT_DIR
    return QStringLiteral(TALLYRA_FONT_DIR);
#else
    return {};
#endif
}

void waitForFontPreparation() { awaitPreparation(registry()); }

void useApplicationFonts()
{
    FontRegistry& r = registry();
    awaitPreparation(r);
    QMutexLocker lock(&r.mutex);
    r.inUse = true;
}

void prepareApplicationFonts(const QString& themeFamily)
{
    if (!qGuiApp || QCoreApplication::closingDown())
        return;
    FontRegistry& r = registry();
    QMutexLocker lock(&r.mutex);
    if (r.preparer || r.coreFamilies.contains(keyOf(themeFamily)))
        return;
    addStopRoutine(r);
    r.preparer = QThread::create([themeFamily] {
        // Loads the configuration of the process; until this thread ends, no other thread does.
        FcInit();
        FontRegistry& w = registry();
        {
            QMutexLocker workerLock(&w.mutex);
            if (w.stopping)
                return;
            registerCoreFaces(w, themeFamily);
        }
        // Fills Qt's font database here rather than at the first text on the UI thread.
        (void)QFontDatabase::families();
    });
    r.preparing = true;
    r.preparer->start();
}

QStringList loadApplicationFonts()
{
    QStringList result;
    if (!qGuiApp)
        return result;
    FontRegistry& r = registry();
    awaitPreparation(r);
    QMutexLocker lock(&r.mutex);
    for (const QString& path : folderFiles(r))
        registerFile(r, path, &result);
    return result;
}

QString resolvedFontFamily(const QString& themeFamily, int weight)
{
    const QString key = keyOf(themeFamily);
    FontRegistry& r = registry();
    awaitPreparation(r);
    QMutexLocker lock(&r.mutex);
    if (r.inUse && qGuiApp) {
        if (!r.coreFamilies.contains(key)) {
            r.coreFamilies.insert(key);
            registerCoreFaces(r, themeFamily);
            scheduleRemainingFaces(r);
        }
        if (!isCoreWeight(weight))
            registerFamilyFaces(r, themeFamily);
    }
    if (auto it = r.families.constFind(key); it != r.families.constEnd())
        return *it;
    lock.unlock();
    return QApplication::font().family();
}

} // namespace tallyra
