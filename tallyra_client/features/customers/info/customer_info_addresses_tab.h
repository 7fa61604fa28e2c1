#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/customers/customer_feature_context.h"
#include "features/customers/info/customer_info_cubit.h"

class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalFocusScope;
class GlobalListItem;

// The inputs every list tab of the customer information dialog gets from the dialog.
struct CustomerInfoTabInputs {
    // The page's focus scope: entering it lands on the tab's first control (its create button).
    GlobalFocusScope* pageScope = nullptr;
    std::function<void()> onBackToTabBar;
};

// The small dialog that asks for the type of a new stored address.
class SelectAddressTypeDialog {
public:
    // The chosen type, or none when dismissed.
    static QCoro::Task<std::optional<CustomerAddressTypeENUM>> open(QWidget* context);
};

// A customer's stored delivery and invoice addresses: add, copy to another type, edit and delete.
class CustomerInfoAddressesTabWidget : public QWidget {
    Q_OBJECT
public:
    CustomerInfoAddressesTabWidget(CustomerFeatureContext feature, std::shared_ptr<CustomerInfoCubit> cubit,
                                   std::shared_ptr<CustomerShortcutsCubit> shortcuts, CustomerInfoTabInputs inputs,
                                   QWidget* parent = nullptr);
    ~CustomerInfoAddressesTabWidget() override;

    // Null for a read-only customer.
    GlobalButton* addButton() const { return m_add; }
    QList<GlobalListItem*> rows() const { return m_rows; }
    bool isReadOnly() const;

    void onAddAddress();
    void onCopyAddress(const CustomerAddress& address);
    void onEditAddress(const CustomerAddress& address);
    void onDeleteAddress(const CustomerAddress& address);

private:
    void rebuild();
    void follow();
    QWidget* addressRow(const CustomerAddress& address, bool first);
    static QCoro::Task<void> addSequence(QPointer<CustomerInfoAddressesTabWidget> self,
                                         std::optional<CustomerAddress> copyOf);
    static QCoro::Task<void> editSequence(QPointer<CustomerInfoAddressesTabWidget> self, CustomerAddress address);
    static QCoro::Task<void> deleteSequence(QPointer<CustomerInfoAddressesTabWidget> self, CustomerAddress address);

    CustomerFeatureContext m_feature;
    std::shared_ptr<CustomerInfoCubit> m_cubit;
    std::shared_ptr<CustomerShortcutsCubit> m_shortcuts;
    CustomerInfoTabInputs m_inputs;
    FocusNode* m_firstAddressEditFocusNode = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_content;
    GlobalButton* m_add = nullptr;
    QList<GlobalListItem*> m_rows;
    std::optional<Customer> m_shownCustomer;
    CustomerInfoState m_previous;
};

} // namespace tallyra
