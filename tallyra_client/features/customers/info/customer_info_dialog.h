#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/customer/customer.h"
#include "features/customers/customer_feature_context.h"
#include "features/customers/info/customer_info_cubit.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "widgets/tabs.h"

class QLabel;

namespace tallyra {

class CustomerInfoDetailsTabWidget;
class CustomerInfoLoyaltyTabWidget;
class GlobalFocusScope;
class LoadingOverlayHold;
struct DeviceInfo;

// What the customer information dialog completes with: changed when the customer was changed or
// deleted, the customer as last shown (none after deletion), and whether a service order changed.
struct CustomerInfoDialogResult : ListSearchPageLayoutModalResult {
    std::optional<Customer> customer;
    bool hasChangedServiceOrder = false;
};

enum class CustomerInfoTabENUM {
    general,
    orders,
    serviceOrders,
    messages,
    addresses,
    contacts,
    departments,
    customerGroups,
    loyalty
};

struct CustomerInfoTabEntry {
    CustomerInfoTabENUM id = CustomerInfoTabENUM::general;
    GlobalTab tab;
};

// The tabs of a customer, in order, each only when its condition holds.
QList<CustomerInfoTabEntry> customerInfoTabs(const Customer& customer, const DeviceInfo& device);

// The name of the customer (with the inter-store icon for one that represents a store) and, for a
// department, "a part of" its parent.
class CustomerDialogHeader : public QWidget {
    Q_OBJECT
public:
    explicit CustomerDialogHeader(std::shared_ptr<CustomerInfoCubit> cubit, QWidget* parent = nullptr);
    QLabel* nameLabel() const { return m_name; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    static std::optional<QString> subtitleFor(const CustomerInfoState& state);

private:
    void render();
    std::shared_ptr<CustomerInfoCubit> m_cubit;
    QWidget* m_storeIcon = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_subtitle = nullptr;
};

// One customer with its tabs; edits, deletes and texts it.
class CustomerInfoDialog : public QWidget {
    Q_OBJECT
public:
    struct Args {
        bool allowEdit = true;
        bool updatesOpenSale = true;
    };

    // Completes with the dialog's result, or none when it was taken down from outside.
    static QCoro::Task<std::optional<CustomerInfoDialogResult>> open(QWidget* context, CustomerFeatureContext feature,
                                                                     QString customerUid, Args args);

    CustomerInfoDialog(CustomerFeatureContext feature, std::shared_ptr<CustomerInfoCubit> cubit,
                       std::shared_ptr<CustomerShortcutsCubit> shortcuts, Args args,
                       std::function<void(CustomerInfoDialogResult)> finish, QWidget* parent = nullptr);
    ~CustomerInfoDialog() override;

    const std::shared_ptr<CustomerInfoCubit>& cubit() const { return m_cubit; }
    GlobalTabViewWidget* tabView() const { return m_tabView; }
    QList<CustomerInfoTabENUM> shownTabs() const { return m_shownTabs; }
    CustomerInfoDetailsTabWidget* generalTab() const { return m_general; }
    // Null until the loyalty tab was first chosen.
    CustomerInfoLoyaltyTabWidget* loyaltyTab() const { return m_loyalty; }
    CustomerInfoDialogResult currentResult() const;

    void onOpenEditCustomer();
    void onDeleteCustomer();
    void focusTabBar();
    // The count badges of the addresses, contacts and groups tabs, as the customer now has them.
    void showTabCounts(const Customer& customer);

private:
    static QCoro::Task<void> editSequence(QPointer<CustomerInfoDialog> self);
    static QCoro::Task<void> deleteSequence(QPointer<CustomerInfoDialog> self);
    void follow();
    void onShortcut();
    void onTabChosen(int index);
    QWidget* pageFor(CustomerInfoTabENUM id);
    QWidget* timesFooter();

    CustomerFeatureContext m_feature;
    std::shared_ptr<CustomerInfoCubit> m_cubit;
    std::shared_ptr<CustomerShortcutsCubit> m_shortcuts;
    Args m_args;
    std::function<void(CustomerInfoDialogResult)> m_finish;
    GlobalFocusScope* m_tabsScope = nullptr;
    GlobalFocusScope* m_pageScope = nullptr;
    GlobalTabViewWidget* m_tabView = nullptr;
    QList<CustomerInfoTabENUM> m_shownTabs;
    QList<QWidget*> m_pageSlots;
    CustomerInfoDetailsTabWidget* m_general = nullptr;
    CustomerInfoLoyaltyTabWidget* m_loyalty = nullptr;
    QLabel* m_created = nullptr;
    QLabel* m_modified = nullptr;
    CustomerInfoState m_previous;
    bool m_editing = false;
};

} // namespace tallyra
