/*
 * Links a filter sheet to a purchase request list through plain callbacks, so the sheet does not
 * depend on the controller's type. The caller wraps its controller with
 * PurchaseRequestsFilterTarget::of and passes the result to PurchaseRequestsFilterDialog::open
 * together with the repositories. The callbacks read the controller's state when they are called
 * and hand changes straight back to it.
 */
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/enums/order_enums.h"
#include "features/purchase_orders/purchase_requests/purchase_requests_filter.h"

class QVBoxLayout;

namespace tallyra {

class CubitBase;
class GlobalFilterDialog;
class StoreRepository;
class SupplierRepository;

// What the filter sheet asks of a purchase request list's controller, whichever kind it is.
struct PurchaseRequestsFilterTarget {
    // Keeps the controller alive for the callbacks below, which hold only a raw pointer to it. A
    // callback copied out of the target must not outlive the controller's last owner.
    std::shared_ptr<CubitBase> cubit;
    std::function<const PurchaseRequestsFilter&()> filter;
    std::function<int()> totalCount;
    std::function<void(const QString&)> onToggleStoreFilter;
    std::function<void(const QStringList&)> onStoreFilterChanged;
    std::function<void(const QString&)> onToggleSupplierFilter;
    std::function<void(const QStringList&)> onSupplierFilterChanged;
    std::function<void(OrderOrderStateENUM)> onOrderStateFilterPressed;
    std::function<void()> onFilterReset;

    // C must derive from CubitBase and offer the state fields and handlers used here, or the call
    // does not compile. c must not be null, since the callbacks dereference raw unchecked.
    template <class C>
    static PurchaseRequestsFilterTarget of(const std::shared_ptr<C>& c)
    {
        C* raw = c.get();
        PurchaseRequestsFilterTarget t;
        t.cubit = c;
        // The explicit return type is needed: without it the lambda would return a copy, and the
        // std::function would hand out a reference to a destroyed temporary.
        t.filter = [raw]() -> const PurchaseRequestsFilter& { return raw->state().filter; };
        t.totalCount = [raw] { return raw->state().totalCount; };
        t.onToggleStoreFilter = [raw](const QString& uid) { raw->onToggleStoreFilter(uid); };
        t.onStoreFilterChanged = [raw](const QStringList& uids) { raw->onStoreFilterChanged(uids); };
        t.onToggleSupplierFilter = [raw](const QString& uid) { raw->onToggleSupplierFilter(uid); };
        t.onSupplierFilterChanged = [raw](const QStringList& uids) { raw->onSupplierFilterChanged(uids); };
        t.onOrderStateFilterPressed = [raw](OrderOrderStateENUM s) { raw->onOrderStateFilterPressed(s); };
        t.onFilterReset = [raw] { raw->onFilterReset(); };
        return t;
    }
};

// Borrowed pointers that this struct does not delete, so the repositories have to outlive their
// use by the sheet.
struct PurchaseRequestsFilterRepositories {
    const StoreRepository* stores = nullptr;
    const SupplierRepository* suppliers = nullptr;
};

// The filter sheet of a purchase request list: stores, suppliers and order states. Every change
// goes to the list's controller at once.
class PurchaseRequestsFilterDialog : public QWidget {
    Q_OBJECT
public:
    // Completes when the sheet closes.
    static QCoro::Task<void> open(QWidget* context, PurchaseRequestsFilterTarget target,
                                  PurchaseRequestsFilterRepositories repositories);

    PurchaseRequestsFilterDialog(PurchaseRequestsFilterTarget target, PurchaseRequestsFilterRepositories repositories,
                                 QWidget* parent = nullptr);
    ~PurchaseRequestsFilterDialog() override;

    GlobalFilterDialog* frame() const { return m_frame; }
    void setFrame(GlobalFilterDialog* frame);

private:
    void render();
    void onResetFilter();

    PurchaseRequestsFilterTarget m_target;
    GlobalFilterDialog* m_frame = nullptr;
    QList<std::function<void()>> m_refreshers;
};

} // namespace tallyra
