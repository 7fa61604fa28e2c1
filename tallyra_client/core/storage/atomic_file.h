#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QSaveFile;

namespace tallyra {

// Replaces the file's whole content at once: the bytes go to a new file in the same folder,
// which then takes the old one's place. A crash before that leaves the old file as it was.
// The file is readable and writable by its owner only. Throws PreferencesException.
// beforeCommit runs after the bytes are written and before the new file takes the old one's place.
void writeFileAtomically(const QString& path, const QByteArray& bytes,
                         const std::function<void(QSaveFile&)>& beforeCommit = {});

// Creates the folder and its missing parents; a folder made here is accessible by its owner only.
void ensureOwnerFolder(const QString& path);

} // namespace tallyra
