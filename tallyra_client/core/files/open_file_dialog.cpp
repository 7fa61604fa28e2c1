/*
 * Lets the user pick several existing files through a replaceable dialog. The Qt version opens
 * without blocking, suspends until the dialog finishes or is destroyed, and returns an empty list
 * unless it was accepted.
 */
#include "core/files/open_file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

#include "core/files/dialog_finished.h"

namespace tallyra {

namespace {
QtOpenFileDialog g_qtOpenDialog;
OpenFileDialog* g_openDialog = nullptr;
} // namespace

void setOpenFileDialog(OpenFileDialog* dialog) { g_openDialog = dialog; }

OpenFileDialog& openFileDialog() { return g_openDialog ? *g_openDialog : g_qtOpenDialog; }

QCoro::Task<QStringList> QtOpenFileDialog::openFiles(QStringList extensions)
{
    QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // No extensions means no filter. Both cases are listed because matching can be case-sensitive:
    // "pdf" gives "*.pdf *.PDF".
    if (!extensions.isEmpty()) {
        QStringList patterns;
        for (const QString& e : std::as_const(extensions)) {
            patterns.append(QStringLiteral("*.") + e);
            patterns.append(QStringLiteral("*.") + e.toUpper());
        }
        dialog->setNameFilter(patterns.join(QLatin1Char(' ')));
    }
    dialog->open();
    DialogFinished finished{dialog.data()}; // a named awaiter: no temporary in the co_await
    const int result = co_await finished;
    // Null when the parent window was destroyed during the wait, so there is no selection left to
    // read.
    if (!dialog)
        co_return QStringList();
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return QStringList();
    co_return files;
}

} // namespace tallyra
