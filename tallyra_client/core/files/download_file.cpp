/*
 * Saves downloaded content where the user chooses. Both download functions reduce their input to a
 * base name, an extension and raw bytes, then hand these to one shared coroutine, which runs the
 * installed dialog and afterwards stores the chosen folder for the next download. The dialog and
 * the folder memory are process-wide pointers set from outside; without a memory, the starting
 * folder comes from the system's standard locations. Cancelling yields no path, while bad Base64
 * or a failed write throws.
 */
#include "core/files/download_file.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/named_log.h"
#include "core/files/dialog_finished.h"
#include "core/files/file_utils.h"

namespace tallyra {

namespace {

QtSaveFileDialog g_qtDialog;
// Neither pointer is owned: an installed object has to stay alive until another one or nullptr
// replaces it.
SaveFileDialog* g_dialog = nullptr;
DownloadFolderMemory* g_memory = nullptr;

SaveFileDialog& saveDialog() { return g_dialog ? *g_dialog : g_qtDialog; }

QCoro::Task<std::optional<QString>> save(QString baseName, QString extension, QByteArray bytes)
{
    const QString suggested = extension.isEmpty() ? baseName : baseName + QLatin1Char('.') + extension;
    const auto chosen = co_await saveDialog().saveFile(suggested, initialDownloadDirectory(), std::move(bytes));
    if (!chosen)
        co_return std::nullopt;
    if (g_memory) {
        // The file is already on disk here, so a failure to remember its folder is logged and the
        // download still reports its path.
        try {
            co_await g_memory->setLastUsedDownloadDirectoryPath(QFileInfo(*chosen).absolutePath());
        } catch (...) {
            namedLog(lcFiles(), QStringLiteral("downloadFile"),
                     QStringLiteral("Could not store the last used download directory: ")
                         + errorText(std::current_exception()));
        }
    }
    co_return chosen;
}

} // namespace

void setSaveFileDialog(SaveFileDialog* dialog) { g_dialog = dialog; }

void setDownloadFolderMemory(DownloadFolderMemory* memory) { g_memory = memory; }

std::optional<QString> initialDownloadDirectory()
{
    if (g_memory) {
        // A remembered folder may have been deleted or unmounted since, hence the check on disk
        // before it is used.
        const auto remembered = g_memory->lastUsedDownloadDirectoryPath();
        if (remembered && !remembered->isEmpty() && QFileInfo(*remembered).isDir())
            return remembered;
    }
    // A folder that is not there would leave the dialog in the process's working folder: the
    // downloads folder when it exists, else the documents folder, else the home folder.
    for (const auto location :
         {QStandardPaths::DownloadLocation, QStandardPaths::DocumentsLocation, QStandardPaths::HomeLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> downloadFile(Base64EncodedFile file, QString fileName)
{
    // Aborting on errors matters: the default decoding skips invalid characters and would save a
    // damaged file without notice.
    const auto decoded =
        QByteArray::fromBase64Encoding(file.content.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        throw std::runtime_error("Invalid Base64 content of " + file.filename.toStdString());
    // With fileName "March.tmp" and a record named "x.pdf", the dialog suggests "March.pdf".
    co_return co_await save(fileNameWithoutExtension(fileName), fileExtension(file.filename), decoded.decoded);
}

QCoro::Task<std::optional<QString>> downloadBytes(QByteArray bytes, QString contentType, QString fileName)
{
    Q_UNUSED(contentType);
    co_return co_await save(fileNameWithoutExtension(fileName), fileExtension(fileName), std::move(bytes));
}

QCoro::Task<std::optional<QString>>
QtSaveFileDialog::saveFile(QString suggestedName, std::optional<QString> initialDirectory, QByteArray bytes)
{
    QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
    // The selection is read after the dialog has closed, so closing must not delete it;
    // deleteLater below does that instead.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (initialDirectory)
        dialog->setDirectory(*initialDirectory);
    dialog->selectFile(suggestedName);
    dialog->open();
    DialogFinished finished{dialog.data()}; // a named awaiter: no temporary in the co_await
    const int result = co_await finished;
    // The parent window may have taken the dialog with it during the wait; this test has to come
    // before any use of the pointer.
    if (!dialog)
        co_return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty())
        co_return std::nullopt;
    const QString path = files.first();
    // The bytes go to a temporary file that replaces the target only on commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error(("Could not write " + path + ": " + out.errorString()).toStdString());
    co_return path;
}

} // namespace tallyra
