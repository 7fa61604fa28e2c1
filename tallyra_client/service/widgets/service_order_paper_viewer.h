#pragma once

// A document of a case as PDF in the viewer: the case's papers button and the intake's print
// choices open it.

#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "data/repository/service_repository.h"
#include "widgets/pdf/pdf_viewer_dialog.h"

class QWidget;

namespace tallyra {

// Reads a document as PDF behind the loading overlay and shows it; a failed read is an error banner.
QCoro::Task<void> onOpenServiceOrderPaper(QWidget* context, ServiceRepository service, QString serviceOrderUid,
                                          QString storeUid, QString tenantUid, ServiceOrderDocumentTypeENUM type,
                                          std::optional<QList<QString>> assetUids = std::nullopt,
                                          std::optional<GlobalPdfViewerEmailAction> emailAction = std::nullopt);

// The viewer's width: the screen less 48, at most 760.
int serviceOrderPaperViewerWidth(int screenWidth);

} // namespace tallyra
