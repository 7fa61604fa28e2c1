#pragma once

// The papers button of an open case ("Print", Ctrl+P): its menu opens the case's documents as PDF
// and prints the intake slip and the service label on a store printer.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "data/repository/service_repository.h"
#include "widgets/buttons.h"
#include "widgets/pdf/pdf_viewer_dialog.h"

namespace tallyra {

class GlobalButton;
class ServiceOrderCaseCubit;
class ServiceOrderCasePapersCubit;

class ServiceOrderCasePapersWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCasePapersWidget(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                 std::shared_ptr<ServiceOrderCasePapersCubit> papers, QWidget* parent = nullptr);
    ~ServiceOrderCasePapersWidget() override;

    // Shows the menu below the button.
    void open();
    // The menu's entries as they are now.
    QList<GlobalButtonOptionsItem> entries();
    GlobalButton* button() const { return m_button; }
    const std::shared_ptr<ServiceOrderCasePapersCubit>& papers() const { return m_papers; }

private:
    std::shared_ptr<ServiceOrderCaseCubit> m_caseCubit;
    std::shared_ptr<ServiceOrderCasePapersCubit> m_papers;
    GlobalButton* m_button = nullptr;
    bool m_menuOpen = false;
};

// Opens a document of the case from a view below its dialog: the damage report asks for its photos
// first; the viewer offers to send it to the customer.
QCoro::Task<void> onOpenServiceOrderCasePaper(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                              ServiceOrderDocumentTypeENUM type);

// Reads a document as PDF behind the loading overlay and shows it; a failed read is an error banner.
QCoro::Task<void> onOpenServiceOrderPaper(QWidget* context, ServiceRepository service, QString serviceOrderUid,
                                          QString storeUid, QString tenantUid, ServiceOrderDocumentTypeENUM type,
                                          std::optional<QList<QString>> assetUids = std::nullopt,
                                          std::optional<GlobalPdfViewerEmailAction> emailAction = std::nullopt);

// The viewer's width: the screen less 48, at most 760.
int serviceOrderPaperViewerWidth(int screenWidth);

} // namespace tallyra
