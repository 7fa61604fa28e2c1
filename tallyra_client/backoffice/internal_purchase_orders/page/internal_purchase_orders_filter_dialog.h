#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/repository/store_repository.h"

class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalFilterDialog;
class InternalPurchaseOrdersCubit;

// The transfers list's filter sheet: stores, creation date and statuses, applied at once.
class InternalPurchaseOrdersFilterDialog : public QWidget {
    Q_OBJECT
public:
    // Over the page's own controller; completes when the sheet closes.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<InternalPurchaseOrdersCubit> cubit,
                                  StoreRepository stores);

    InternalPurchaseOrdersFilterDialog(std::shared_ptr<InternalPurchaseOrdersCubit> cubit, StoreRepository stores,
                                       QWidget* parent = nullptr);
    ~InternalPurchaseOrdersFilterDialog() override;

    void setFrame(GlobalFilterDialog* frame);
    void onResetFilter();
    QWidget* initialFocus() const;

private:
    void buildStores();
    void render();
    std::shared_ptr<InternalPurchaseOrdersCubit> m_cubit;
    StoreRepository m_stores;
    GlobalFilterDialog* m_frame = nullptr;
    QVBoxLayout* m_storeSlot = nullptr;
    FocusNode* m_fromFocus = nullptr;
    QList<std::function<void()>> m_refreshers;
    int m_resetCount = 0;
};

} // namespace tallyra
