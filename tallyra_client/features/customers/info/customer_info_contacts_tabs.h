/*
 * Two QWidget tabs, one for a customer's contacts and one for its departments, that show and
 * change what a CustomerInfoCubit holds. Both own that cubit and the shortcuts cubit jointly
 * through shared pointers, so neither cubit goes away while a tab lives. Actions come in through
 * the public methods, and the steps that have to wait are static coroutines tied to the widget
 * only by a QPointer.
 */
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/customers/customer_feature_context.h"
#include "features/customers/info/customer_info_addresses_tab.h"
#include "features/customers/info/customer_info_cubit.h"

class QVBoxLayout;

namespace tallyra {

class CustomerSearchView;
class FocusNode;
class GlobalButton;
class GlobalListItem;

// The contact persons linked to a customer: link or create, edit, unlink, and TWO invoice.
class CustomerInfoContactsTabWidget : public QWidget {
    Q_OBJECT
public:
    CustomerInfoContactsTabWidget(CustomerFeatureContext feature, std::shared_ptr<CustomerInfoCubit> cubit,
                                  std::shared_ptr<CustomerShortcutsCubit> shortcuts, CustomerInfoTabInputs inputs,
                                  QWidget* parent = nullptr);
    ~CustomerInfoContactsTabWidget() override;

    // Null for a read-only customer.
    GlobalButton* addButton() const { return m_add; }
    QList<GlobalListItem*> rows() const { return m_rows; }
    bool isReadOnly() const;
    // The second line of a contact's row.
    static QString secondLineOf(const CustomerContact& contact);

    void onAddContact();
    void onEditContact(const CustomerContact& contact);
    void onRemoveContact(const CustomerContact& contact);
    void onTwoInvoice(const CustomerContact& contact);

private:
    void rebuild();
    void follow();
    QWidget* contactRow(const CustomerContact& contact, bool first);
    // Static, so no this is held across a co_await: the dialog may be closed meanwhile, and self
    // then reads null. Test it again after each wait. The contact is taken by value because a
    // reference could dangle once the caller has returned.
    static QCoro::Task<void> addSequence(QPointer<CustomerInfoContactsTabWidget> self);
    static QCoro::Task<void> editSequence(QPointer<CustomerInfoContactsTabWidget> self, CustomerContact contact);
    static QCoro::Task<void> removeSequence(QPointer<CustomerInfoContactsTabWidget> self, CustomerContact contact);

    CustomerFeatureContext m_feature;
    std::shared_ptr<CustomerInfoCubit> m_cubit;
    std::shared_ptr<CustomerShortcutsCubit> m_shortcuts;
    CustomerInfoTabInputs m_inputs;
    FocusNode* m_firstContactEditFocusNode = nullptr;
    QVBoxLayout* m_column = nullptr;
    // Turns null by itself when the widget is destroyed; the raw pointers in m_add and m_rows do
    // not.
    QPointer<QWidget> m_content;
    GlobalButton* m_add = nullptr;
    QList<GlobalListItem*> m_rows;
    std::optional<Customer> m_shownCustomer;
    // A whole state held by value, so a newer one can be compared with it field by field.
    CustomerInfoState m_previous;
};

// The departments of a parent customer: the customer list of its children, create, view, delete.
class CustomerInfoChildrenTabWidget : public QWidget {
    Q_OBJECT
public:
    CustomerInfoChildrenTabWidget(CustomerFeatureContext feature, std::shared_ptr<CustomerInfoCubit> cubit,
                                  std::shared_ptr<CustomerShortcutsCubit> shortcuts, CustomerInfoTabInputs inputs,
                                  QWidget* parent = nullptr);
    ~CustomerInfoChildrenTabWidget() override;

    GlobalButton* createNewButton() const { return m_createNew; }
    CustomerSearchView* list() const { return m_list; }
    FocusNode* searchFocusNode() const { return m_searchFocusNode; }

    void onCreateDepartment();
    void refreshList();

private:
    void buildList();
    void follow();
    // The struct keyword declares the item type on the spot. That is enough for this declaration,
    // but a caller needs its full definition.
    QList<struct GlobalListItemAction> departmentActions(const Customer& department, std::function<void()> refresh);
    static QCoro::Task<void> createSequence(QPointer<CustomerInfoChildrenTabWidget> self);
    static QCoro::Task<void> viewSequence(QPointer<CustomerInfoChildrenTabWidget> self, Customer department);
    static QCoro::Task<void> deleteSequence(QPointer<CustomerInfoChildrenTabWidget> self, Customer department);

    CustomerFeatureContext m_feature;
    std::shared_ptr<CustomerInfoCubit> m_cubit;
    std::shared_ptr<CustomerShortcutsCubit> m_shortcuts;
    CustomerInfoTabInputs m_inputs;
    FocusNode* m_searchFocusNode = nullptr;
    FocusNode* m_createNewFocusNode = nullptr;
    GlobalButton* m_createNew = nullptr;
    QVBoxLayout* m_listSlot = nullptr;
    CustomerSearchView* m_list = nullptr;
    // Empty until assigned, and calling an empty std::function throws, so test it first.
    std::function<void()> m_listRefresh;
    CustomerInfoState m_previous;
};

} // namespace tallyra
