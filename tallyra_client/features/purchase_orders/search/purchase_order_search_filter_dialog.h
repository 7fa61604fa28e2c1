#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"

class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalFilterDialog;
class PurchaseOrderInfinitePaginationSearchCubit;
class StoreRepository;
class SupplierRepository;

struct PurchaseOrderSearchFilterDialogOptions {
    // The statuses offered as boxes, in this order.
    QList<PurchaseOrderStatusENUM> statuses;
    const StoreRepository* storeRepository = nullptr;
    const SupplierRepository* supplierRepository = nullptr;
};

// The filter side sheet of a purchase order search. It holds no filter: every change goes to the
// search's controller at once, and the sheet shows the controller's filter after each one.
class PurchaseOrderSearchFilterDialog : public QWidget {
    Q_OBJECT
public:
    // Opens the sheet for the purchase order search at or above context; completes when it closes,
    // at once when context lies in no search.
    static QCoro::Task<void> open(QWidget* context, PurchaseOrderSearchFilterDialogOptions options);

    PurchaseOrderSearchFilterDialog(std::shared_ptr<PurchaseOrderInfinitePaginationSearchCubit> cubit,
                                    PurchaseOrderSearchFilterDialogOptions options, QWidget* parent = nullptr);
    ~PurchaseOrderSearchFilterDialog() override;

    GlobalFilterDialog* frame() const { return m_frame; }
    void setFrame(GlobalFilterDialog* frame);
    FocusNode* createdAtFocusNode() const { return m_createdAtFocusNode; }
    int resetCount() const { return m_resetCount; }
    // The date field unless its range is a custom one, else none.
    QWidget* initialFocus() const;

private:
    void build();
    void render();
    void rebuildSupplier();
    void onResetFilter();
    void addSection(QWidget* section, std::function<void()> refresh = {});

    std::shared_ptr<PurchaseOrderInfinitePaginationSearchCubit> m_cubit;
    PurchaseOrderSearchFilterDialogOptions m_options;
    GlobalFilterDialog* m_frame = nullptr;
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_supplierSlot = nullptr;
    FocusNode* m_createdAtFocusNode;
    int m_resetCount = 0;
    QList<std::function<void()>> m_refreshers;
};

} // namespace tallyra
