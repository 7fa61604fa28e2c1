#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tallyra {

// The file name without its last extension, with a trailing run of punctuation removed and
// every character that Windows reserves in names (< > : " / \ | ? *) replaced by "-".
QString fileNameWithoutExtension(const QString& fileName);
// The last extension of the last path component ("/" and "\" both separate), without the ".";
// "" when there is none. A leading "." (".profile") is no extension.
QString fileExtension(const QString& fileName);
// The MIME type of an extension (any case, dots ignored), or "".
QString mimeTypeFromFileExtension(const QString& extension);

// A file the user picked.
struct PickedFile {
    QString path;
    QString mimeType;

    QString name() const;
    bool operator==(const PickedFile&) const = default;
};

// The picked file of a picker's result path (an absent path gives "").
PickedFile pickedFileFromPath(const std::optional<QString>& path);
// Reads the file's first block (failing when it cannot be read), then gives it the MIME type of its
// extension.
PickedFile withResolvedMimeType(const PickedFile& file);
// The file's extension, in lower case without ".", is one of the given ones (compared as given).
bool isExtensionAny(const PickedFile& file, const QStringList& extensions);

} // namespace tallyra
