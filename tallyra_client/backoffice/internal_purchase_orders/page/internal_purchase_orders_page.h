#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_dialog.h"
#include "core/enums/product_enums.h"
#include "data/models/store.h"
#include "data/repository/store_repository.h"

class QVBoxLayout;

namespace tallyra {

class InternalPurchaseOrdersCubit;
class GlobalChipWidget;

struct InternalPurchaseOrdersPageRepositories {
    InternalPurchaseOrderDialogRepositories dialog;
    StoreRepository stores;
};

// The chip of a transfer's status in the list.
GlobalChipWidget* internalPurchaseOrderStatusChip(InternalPurchaseOrderStatusENUM status);

// The organisation's transfers between stores: filtered, paged, opened in their dialog, created.
// The tenant's stores are read once when the page opens (every page of them); a failure shows
// its text with Retry.
class InternalPurchaseOrdersPage : public QWidget {
    Q_OBJECT
public:
    explicit InternalPurchaseOrdersPage(InternalPurchaseOrdersPageRepositories repositories, QWidget* parent = nullptr);
    ~InternalPurchaseOrdersPage() override;

    const QList<Store>& stores() const { return m_stores; }
    std::shared_ptr<InternalPurchaseOrdersCubit> cubit() const;
    void onCreateInternalPurchaseOrder();
    void openOpenInternalPurchaseOrder(const InternalPurchaseOrder& order);
    void onOpenFilterDialog();
    void refresh();
    // The store of that uid, or none.
    std::optional<Store> storeOf(const QString& storeUid) const;

private:
    QCoro::Task<void> readStores();
    void showList();
    QWidget* makeRow(const InternalPurchaseOrder& order);
    QWidget* makeHeader();
    InternalPurchaseOrdersPageRepositories m_repositories;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    QList<Store> m_stores;
    std::shared_ptr<InternalPurchaseOrdersCubit> m_cubit;
    QPointer<QWidget> m_list;
    std::function<void()> m_refreshList;
    bool m_busy = false;
};

} // namespace tallyra
