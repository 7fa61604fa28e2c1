/*
 * Takes file names and paths apart as text and derives extensions, safe base names and MIME types
 * from them. The extension functions share one search for the dot, which looks only at the last
 * path component, and the picked-file functions build on them. Only withResolvedMimeType touches
 * the disk, and even there the type comes from the name, not from the content.
 */
#include "core/files/file_utils.h"

#include <QFile>
#include <QHash>
#include <stdexcept>

namespace tallyra {

namespace {

// Both kinds count on every platform, since a name may come from another system.
bool isSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// Where the extension's "." is in the name, or -1.
qsizetype extensionDot(const QString& fileName)
{
    qsizetype end = fileName.size();
    while (end > 0 && isSeparator(fileName[end - 1]))
        --end; // "a/b.txt/" names b.txt
    qsizetype start = end;
    while (start > 0 && !isSeparator(fileName[start - 1]))
        --start;
    // Searching the last component alone keeps a dot in a folder name out: "v1.2/readme" has no
    // extension.
    const QStringView component = QStringView(fileName).mid(start, end - start);
    // Its second dot would otherwise pass as the start of an empty extension.
    if (component == u"..")
        return -1;
    const qsizetype dot = component.lastIndexOf(u'.');
    if (dot <= 0)
        return -1; // no dot, or a leading one
    // Counted from the start of the whole text: in "dir/a.txt" the component starts at 4 and its
    // dot is at 1, so the result is 5.
    return start + dot;
}

bool isTrailingPunctuation(QChar c)
{
    static const QString set = QStringLiteral("!@#$%^&*(,.?\":{}|<>");
    return set.contains(c);
}

bool isReservedOnWindows(QChar c)
{
    static const QString set = QStringLiteral("<>:\"/\\|?*");
    return set.contains(c);
}

} // namespace

QString fileExtension(const QString& fileName)
{
    // Trailing separators are left out here as in extensionDot, so that "a/b.txt/" yields "txt"
    // and not "txt/".
    qsizetype end = fileName.size();
    while (end > 0 && isSeparator(fileName[end - 1]))
        --end;
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? QString() : fileName.mid(dot + 1, end - dot - 1);
}

QString fileNameWithoutExtension(const QString& fileName)
{
    QString name = fileName;
    if (const qsizetype dot = extensionDot(fileName); dot >= 0) {
        qsizetype end = fileName.size();
        while (end > 0 && isSeparator(fileName[end - 1]))
            --end;
        name.remove(dot, end - dot);
    }
    // Has to run before the replacement below: "Why?.pdf" becomes "Why", whereas replacing first
    // would leave "Why-". A name made of such punctuation alone ends up empty.
    while (!name.isEmpty() && isTrailingPunctuation(name.back()))
        name.chop(1);
    // Separators are in the set too, so a path collapses into one flat name: "a/b:c.txt" gives
    // "a-b-c".
    for (QChar& c : name) {
        if (isReservedOnWindows(c))
            c = u'-';
    }
    return name;
}

QString mimeTypeFromFileExtension(const QString& extension)
{
    static const QHash<QString, QString> types{
        {"pdf", "application/pdf"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"bmp", "image/bmp"},
        {"webp", "image/webp"},
        {"svg", "image/svg+xml"},
        {"mp4", "video/mp4"},
        {"webm", "video/webm"},
        {"ogg", "video/ogg"},
        {"mp3", "audio/mpeg"},
        {"wav", "audio/wav"},
        {"flac", "audio/flac"},
        {"aac", "audio/aac"},
        {"wma", "audio/x-ms-wma"},
        {"m4a", "audio/mp4"},
        {"txt", "text/plain"},
        {"html", "text/html"},
        {"css", "text/css"},
        {"js", "text/javascript"},
        {"json", "application/json"},
        {"xml", "application/xml"},
        {"zip", "application/zip"},
        {"rar", "application/x-rar-compressed"},
        {"7z", "application/x-7z-compressed"},
        {"tar", "application/x-tar"},
        {"gz", "application/gzip"},
        {"bz2", "application/x-bzip2"},
        {"xz", "application/x-xz"},
        {"exe", "application/x-msdownload"},
        {"msi", "application/x-msdownload"},
        {"dmg", "application/x-apple-diskimage"},
        {"iso", "application/x-iso9660-image"},
        {"apk", "application/vnd.android.package-archive"},
        {"deb", "application/x-debian-package"},
        {"rpm", "application/x-rpm"},
        {"doc", "application/msword"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xls", "application/vnd.ms-excel"},
        {"csv", "text/csv"},
    };
    QString key = extension.toLower();
    key.remove(QLatin1Char('.'));
    // An unknown extension gets the hash's default value, an empty string.
    return types.value(key);
}

QString PickedFile::name() const
{
    // Same trimming as for extensions: "docs/b.txt/" is named "b.txt", and a path of separators
    // alone has an empty name.
    qsizetype end = path.size();
    while (end > 0 && isSeparator(path[end - 1]))
        --end;
    qsizetype start = end;
    while (start > 0 && !isSeparator(path[start - 1]))
        --start;
    return path.mid(start, end - start);
}

PickedFile pickedFileFromPath(const std::optional<QString>& path)
{
    const QString p = path.value_or(QString());
    return {p, mimeTypeFromFileExtension(fileExtension(p))};
}

PickedFile withResolvedMimeType(const PickedFile& file)
{
    QFile f(file.path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Could not read " + file.path + ": " + f.errorString()).toStdString());
    // A first block proves the file readable; a disc image is not read whole on the UI thread.
    char block[4096];
    // An empty file passes, as reading it returns 0; only a negative count or an error state
    // fails.
    if (f.read(block, sizeof block) < 0 || f.error() != QFileDevice::NoError)
        throw std::runtime_error(("Could not read " + file.path + ": " + f.errorString()).toStdString());
    return {file.path, mimeTypeFromFileExtension(fileExtension(file.path))};
}

bool isExtensionAny(const PickedFile& file, const QStringList& extensions)
{
    // Only the file's side is lowered, so the list has to hold lower-case entries without dots:
    // "PDF" in it would never match.
    QString ext = fileExtension(file.path).toLower();
    ext.remove(QLatin1Char('.'));
    return extensions.contains(ext);
}

} // namespace tallyra
