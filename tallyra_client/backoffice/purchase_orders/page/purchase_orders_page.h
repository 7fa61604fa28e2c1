#pragma once

#include <memory>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/create/create_purchase_order_dialog.h"
#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "features/purchase_orders/search/purchase_order_search_filter.h"

namespace tallyra {

class GlobalButton;
class PurchaseOrderSearchView;

// What the purchases and receiving pages and their dialogs read and write through.
struct PurchaseOrdersPageRepositories {
    PurchaseOrderDialogRepositories dialog;
    CreatePurchaseOrderDialogRepositories create;
};

struct PurchaseOrdersPageOptions {
    PurchaseOrderSearchFilter filter;
    // The statuses the filter sheet offers.
    QList<PurchaseOrderStatusENUM> statuses;
    // A "Create new" button, and Ctrl+N, that create an order and open it.
    bool createNew = false;
    // The create button's label; none: "Create new".
    std::optional<QString> createNewLabel;
    QString objectName = QStringLiteral("purchaseOrdersPage");
    // The filter the page had when it was last shown: it starts with it and keeps it up to date.
    // Reset still goes back to filter.
    std::shared_ptr<std::optional<PurchaseOrderSearchFilter>> keptFilter{};
};

// A searchable list of purchase orders; a row opens in the purchase order dialog and the list is
// read again when the dialog asks for it.
class PurchaseOrdersPage : public QWidget {
    Q_OBJECT
public:
    PurchaseOrdersPage(PurchaseOrdersPageRepositories repositories, PurchaseOrdersPageOptions options,
                       QWidget* parent = nullptr);
    ~PurchaseOrdersPage() override;

    PurchaseOrderSearchView* searchView() const { return m_view; }
    void onCreateNew();
    void onOpen(const PurchaseOrder& order);
    // The current search again from the first page.
    void refresh();

private:
    PurchaseOrdersPageRepositories m_repositories;
    PurchaseOrdersPageOptions m_options;
    PurchaseOrderSearchView* m_view = nullptr;
    // The list asks for its actions on every change and keeps the ones it is given again.
    QPointer<GlobalButton> m_createNew;
    bool m_busy = false;
};

// Creates an order in the create dialog and opens it; none when nothing was created.
QCoro::Task<std::optional<PurchaseOrderDialogResult>>
onOpenPurchaseOrderCreateDialog(QWidget* context, PurchaseOrdersPageRepositories repositories,
                                std::optional<QList<PurchaseRequestProduct>> purchaseRequestProducts = std::nullopt);

} // namespace tallyra
