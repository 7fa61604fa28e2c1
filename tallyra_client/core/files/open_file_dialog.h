#pragma once

#include <QStringList>

#include <qcoro/qcorotask.h>

namespace tallyra {

// The system's open-file dialog for several files at once.
class OpenFileDialog {
public:
    virtual ~OpenFileDialog() = default;
    // The paths the user chose among files with the extensions (without dots), none when cancelled.
    virtual QCoro::Task<QStringList> openFiles(QStringList extensions) = 0;
};

// A non-modal QFileDialog awaited through its finished signal.
class QtOpenFileDialog final : public OpenFileDialog {
public:
    QCoro::Task<QStringList> openFiles(QStringList extensions) override;
};

// The dialog the pickers use: the Qt dialog unless one is installed (tests install fakes). The
// caller keeps ownership; nullptr restores the Qt dialog.
void setOpenFileDialog(OpenFileDialog* dialog);
OpenFileDialog& openFileDialog();

} // namespace tallyra
