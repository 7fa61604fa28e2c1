#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/customer_enums.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/accounting/accounting_configs.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_loyalty_points.h"
#include "data/models/customer_group/customer_group.h"
#include "data/repository/write_ways.h"
#include "features/customers/info/customer_info_backend.h"

namespace tallyra {

// What the customer information dialog shows of one customer and the outcome of each change.
// Operation states carry their subject: a display name (text), an extension code (int) or a
// group (CustomerGroup in the result).
struct CustomerInfoState {
    AsyncData<Customer> customer;
    AsyncData<AccountingConfigs> accountingConfig;
    QList<CustomerGroup> customerGroups;
    AsyncData<CustomerLoyaltyPoints> customerLoyaltyPoints;
    AsyncState<> customerDeleteState;
    AsyncState<> customerMembershipLabelPrintState;
    AsyncState<> customerExtensionAddState;
    AsyncState<> customerContactRemoveState;
    AsyncState<> customerContactAddState;
    AsyncState<> customerAddressDeleteState;
    AsyncState<CustomerGroup> addCustomerToCustomerGroup;
    AsyncState<CustomerGroup> removeCustomerFromCustomerGroup;
    AsyncState<> childCustomerRemoveState;
    AsyncData<Customer> parentCustomer;
    bool isOpenSaleCustomer = false;
    bool hasUpdatedCustomer = false;
    bool hasChangedServiceOrder = false;
    // A membership card print's answer was lost: it may have printed, so the next print asks first.
    bool membershipCardMayHaveGone = false;

    // Value fields not given keep their value; operation states not given go back to idle.
    struct Changes {
        std::optional<AsyncData<Customer>> customer{};
        std::optional<AsyncData<AccountingConfigs>> accountingConfig{};
        std::optional<QList<CustomerGroup>> customerGroups{};
        std::optional<AsyncData<CustomerLoyaltyPoints>> customerLoyaltyPoints{};
        std::optional<AsyncState<>> customerDeleteState{};
        std::optional<AsyncState<>> customerMembershipLabelPrintState{};
        std::optional<AsyncState<>> customerExtensionAddState{};
        std::optional<AsyncState<>> customerContactRemoveState{};
        std::optional<AsyncState<>> customerContactAddState{};
        std::optional<AsyncState<>> customerAddressDeleteState{};
        std::optional<AsyncState<CustomerGroup>> addCustomerToCustomerGroup{};
        std::optional<AsyncState<CustomerGroup>> removeCustomerFromCustomerGroup{};
        std::optional<AsyncState<>> childCustomerRemoveState{};
        std::optional<AsyncData<Customer>> parentCustomer{};
        std::optional<bool> hasUpdatedCustomer{};
        std::optional<bool> hasChangedServiceOrder{};
        std::optional<bool> membershipCardMayHaveGone{};
    };
    CustomerInfoState copyWith(Changes changes) const;

    // The loaded customer's contacts, oldest first.
    QList<CustomerContact> contacts() const;
    bool customerHasContactWithExtension(CustomerExtensionCodeENUM code) const;

    bool operator==(const CustomerInfoState&) const = default;
};

// Loads one customer with its accounting settings, groups and parent, its loyalty points on
// demand, and makes the changes of the information dialog and its tabs.
class CustomerInfoCubit final : public Cubit<CustomerInfoState> {
public:
    // Starts onInit at once.
    static std::shared_ptr<CustomerInfoCubit> create(CustomerInfoBackend backend, QString customerUid,
                                                     bool updatesOpenSale, bool isOpenSaleCustomer);

    const QString& customerUid() const { return m_customerUid; }
    bool updatesOpenSale() const { return m_updatesOpenSale; }

    QCoro::Task<void> onInit();
    QCoro::Task<void> onRefresh();
    QCoro::Task<void> onRefreshCustomerLoyaltyPoints();
    QCoro::Task<void> onDeleteCustomer();
    QCoro::Task<void> onDeleteAddress(CustomerAddress address);
    QCoro::Task<void> onRemoveChildCustomer(Customer department);
    QCoro::Task<void> onRemoveContact(CustomerContact contact);
    QCoro::Task<void> onAddContactToCustomer(CustomerContact contact);
    QCoro::Task<void> onAddCustomerToCustomerGroup(CustomerGroup group);
    QCoro::Task<void> onRemoveCustomerFromCustomerGroup(CustomerGroup group);
    QCoro::Task<void> onActivateExtension(CustomerExtensionCodeENUM code);
    QCoro::Task<void> onPrintMembershipLabel(QString printerUid);
    void onServiceOrderChanged();

    CustomerInfoCubit(CustomerInfoBackend backend, QString customerUid, bool updatesOpenSale, bool isOpenSaleCustomer);

private:
    struct FullRead;
    // The customer with its accounting settings, in one read.
    static QCoro::Task<FullRead> readFull(CustomerInfoBackend backend, QString customerUid);
    QCoro::Task<FullRead> getAccountingConfigFull();
    QCoro::Task<QList<CustomerGroup>> getCustomerGroups(Customer customer);
    QCoro::Task<void> loadParentCustomerName(QString parentUid);
    QCoro::Task<void> load(bool refresh);
    QCoro::Task<void> changeGroup(CustomerGroup group, bool add);
    // A contact write whose state goes under `field`, then the customer and accounting read again.
    QCoro::Task<void> changeContact(std::optional<AsyncState<>> CustomerInfoState::Changes::*field, QString name,
                                    std::function<QCoro::Task<void>()> write);
    struct WriteOutcome;
    // Sends write and, when readAfter, reads the customer again. After a failure whose outcome is
    // unknown the customer is read back: changed from before, the write landed and its read is
    // given; else the failure stands, and while the write may still land the customer is looked at
    // until it changes.
    QCoro::Task<WriteOutcome> writeOnCustomer(std::function<QCoro::Task<void>()> write, bool readAfter);
    void lookForCustomerChange(Customer before);
    // Deletes a customer; after a lost answer a customer the backend no longer holds was deleted,
    // and one still held is looked for while the delete may land (goneLater runs once it is gone).
    QCoro::Task<AsyncState<>> deleteCustomerOf(QString customerUid, std::function<void(CustomerInfoCubit&)> goneLater);

    CustomerInfoBackend m_backend;
    QString m_customerUid;
    bool m_updatesOpenSale;
    LandingLook m_landingLook;
    LandingLook m_deleteLook;
};

enum class CustomerShortcutENUM { createNew, editCustomer, deleteCustomer };

// Carries the dialog's shortcuts to the dialog and its tabs; every press is seen once.
class CustomerShortcutsCubit final : public PulseEmitMixin<std::optional<CustomerShortcutENUM>> {
public:
    CustomerShortcutsCubit() : PulseEmitMixin(std::nullopt) {}
    void onCreateNewShortcutActivated() { pulseEmit(CustomerShortcutENUM::createNew); }
    void onEditCustomerShortcutActivated() { pulseEmit(CustomerShortcutENUM::editCustomer); }
    void onDeleteCustomerShortcutActivated() { pulseEmit(CustomerShortcutENUM::deleteCustomer); }
};

} // namespace tallyra
