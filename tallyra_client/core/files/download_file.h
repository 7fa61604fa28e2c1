#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/files/base64_encoded_file.h"

namespace tallyra {

// The system's save-file dialog: the user places the file, the dialog writes the bytes.
class SaveFileDialog {
public:
    virtual ~SaveFileDialog() = default;
    // The chosen path after the bytes are written there, or none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, std::optional<QString> initialDirectory,
                                                         QByteArray bytes) = 0;
};

// Where the current registration remembers its last used download folder.
class DownloadFolderMemory {
public:
    virtual ~DownloadFolderMemory() = default;
    virtual std::optional<QString> lastUsedDownloadDirectoryPath() const = 0;
    virtual QCoro::Task<void> setLastUsedDownloadDirectoryPath(QString path) = 0;
};

// A non-modal QFileDialog awaited through its finished signal; writes atomically.
class QtSaveFileDialog final : public SaveFileDialog {
public:
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, std::optional<QString> initialDirectory,
                                                 QByteArray bytes) override;
};

// The dialog and folder memory the downloads use. By default the Qt dialog and no memory;
// the device context installs its memory, tests install fakes. The caller keeps ownership.
void setSaveFileDialog(SaveFileDialog* dialog);
void setDownloadFolderMemory(DownloadFolderMemory* memory);

// The folder the dialog opens in: the remembered one when it still exists, else the
// system's downloads folder, else none.
std::optional<QString> initialDownloadDirectory();

// Decodes the record's content (a bad Base64 text fails) and lets the user save it under a
// safe name with the record's own extension. The chosen path, or none when cancelled.
QCoro::Task<std::optional<QString>> downloadFile(Base64EncodedFile file, QString fileName);
// The same for raw bytes; the extension is the given name's own, the content type plays no part.
QCoro::Task<std::optional<QString>> downloadBytes(QByteArray bytes, QString contentType, QString fileName);

} // namespace tallyra
