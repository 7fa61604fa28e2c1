#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

#include "backoffice/rma_orders/create_rma_order/create_rma_order_dialog.h"
#include "features/list_search_page/back_office_list_page.h"

namespace tallyra {

class GlobalButton;
class GlobalFilterDialog;
class InfinitePaginationListFrame;
class RMAOrdersCubit;

// The device's store's returns to suppliers: search, filter and sort; a row opens the return,
// "Create new" (Ctrl+N) and "Create from purchase order" make one and open it.
class RMAOrdersPage : public BackOfficeListPage {
    Q_OBJECT
public:
    explicit RMAOrdersPage(CreateRMAOrderDialogRepositories repositories, QWidget* parent = nullptr);
    ~RMAOrdersPage() override;

    // The page around context, or null.
    static RMAOrdersPage* of(QWidget* context);
    const std::shared_ptr<RMAOrdersCubit>& cubit() const { return m_cubit; }
    const CreateRMAOrderDialogRepositories& repositories() const { return m_repositories; }
    InfinitePaginationListFrame* list() const { return m_list; }
    void onCreateFromPurchaseOrder();

private:
    QWidget* makeRow(QWidget* context, const RMAOrder& order);
    QWidget* makeHeader();
    static QCoro::Task<void> createFromPurchaseOrderSequence(QPointer<RMAOrdersPage> self);

    CreateRMAOrderDialogRepositories m_repositories;
    std::shared_ptr<RMAOrdersCubit> m_cubit;
    InfinitePaginationListFrame* m_list = nullptr;
    QPointer<GlobalButton> m_fromPurchaseOrder;
    bool m_choosing = false;
};

// The filter sheet of the list: statuses, supplier, reason and creation period; every change
// searches the list at once.
class RMAOrdersFilterDialog : public QWidget {
    Q_OBJECT
public:
    // Works on the page around context; completes when the sheet closes.
    static QCoro::Task<void> open(QWidget* context);

    RMAOrdersFilterDialog(std::shared_ptr<RMAOrdersCubit> cubit, CreateRMAOrderDialogRepositories repositories,
                          QWidget* parent = nullptr);
    ~RMAOrdersFilterDialog() override;

    void setFrame(GlobalFilterDialog* frame);
    void onResetFilter();
    QWidget* firstStatusBox() const;

private:
    void build();
    void render();

    std::shared_ptr<RMAOrdersCubit> m_cubit;
    CreateRMAOrderDialogRepositories m_repositories;
    GlobalFilterDialog* m_frame = nullptr;
    QWidget* m_dropdowns = nullptr;
    int m_resetCount = 0;
    QList<std::function<void()>> m_refreshers;
    QList<QWidget*> m_statusBoxes;
    std::function<void()> m_rebuildDropdowns;
};

} // namespace tallyra
