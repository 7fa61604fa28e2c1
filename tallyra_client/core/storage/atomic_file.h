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

// A folder or file that others may read is set back to the owner alone (700 or 600); a link is
// left as it is. True when it was changed.
bool restrictToOwner(const QString& path);

// Creates the folder and its missing parents; a folder made here is accessible by its owner only.
void ensureOwnerFolder(const QString& path);

// Keeps a damaged file beside itself as "<name>.damaged-<UTC time>" (with "-2", "-3"... when that
// name is taken), readable by its owner only, and answers the path it was kept at. move: the file
// itself goes there (its name is then free); else its bytes are copied. Throws
// PreferencesException when it cannot be kept, so nothing is replaced that was not kept.
QString keepDamagedFileAside(const QString& path, bool move);

} // namespace tallyra
