#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/report/report_file_cubits.h"

namespace tallyra {

class StoreRepository;
class TillRepository;

struct ReportFileDialogContext {
    ReportFilesBackend backend;
    const StoreRepository* stores = nullptr;
    const TillRepository* tills = nullptr;
};

// Store, till and day; each request opens the PDF viewer over the dialog.
class ZReportDialog {
public:
    static QCoro::Task<void> open(QWidget* context, ReportFileDialogContext dialog);
};

// Store and day; each request opens the PDF viewer over the dialog.
class CashControlReportDialog {
public:
    static QCoro::Task<void> open(QWidget* context, ReportFileDialogContext dialog);
};

} // namespace tallyra
