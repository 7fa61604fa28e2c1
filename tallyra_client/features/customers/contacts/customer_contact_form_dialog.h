#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/customers/contacts/customer_contact_form_cubit.h"

class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalFormScope;
class GlobalPhoneNumberInputWidget;
class GlobalTextFieldWidget;

// The fields of one contact with its times and linked customers, create or update, and delete of
// a contact linked to no customer: the form of the write dialog that open() frames.
class CustomerContactFormWidget : public QWidget {
    Q_OBJECT
public:
    explicit CustomerContactFormWidget(std::shared_ptr<CustomerContactFormCubit> cubit, QWidget* parent = nullptr);
    ~CustomerContactFormWidget() override;

    GlobalTextFieldWidget* firstnameField() const { return m_firstname; }
    GlobalTextFieldWidget* lastnameField() const { return m_lastname; }
    GlobalTextFieldWidget* emailField() const { return m_email; }
    GlobalPhoneNumberInputWidget* mobileField() const { return m_mobile; }
    // Null while the address fields are hidden.
    GlobalTextFieldWidget* postalCodeField() const { return m_postalCode; }
    GlobalButton* addAddressButton() const { return m_addAddress; }
    GlobalButton* submitButton() const { return m_submit; }
    // Null unless a stand-alone contact is edited.
    GlobalButton* deleteButton() const { return m_delete; }
    bool showsAddressFields() const { return m_addressShown; }
    QWidget* initialFocus() const;

    void submit();
    void onDelete();

private:
    void showAddressFields();
    void follow();
    static QCoro::Task<void> deleteSequence(QPointer<CustomerContactFormWidget> self);

    std::shared_ptr<CustomerContactFormCubit> m_cubit;
    GlobalFormScope* m_form = nullptr;
    QVBoxLayout* m_addressColumn = nullptr;
    GlobalTextFieldWidget* m_firstname = nullptr;
    GlobalTextFieldWidget* m_lastname = nullptr;
    GlobalTextFieldWidget* m_email = nullptr;
    GlobalPhoneNumberInputWidget* m_mobile = nullptr;
    GlobalTextFieldWidget* m_postalCode = nullptr;
    GlobalButton* m_addAddress = nullptr;
    GlobalButton* m_submit = nullptr;
    GlobalButton* m_delete = nullptr;
    bool m_addressShown = false;
};

class CustomerContactFormDialog {
public:
    struct Args {
        std::optional<QString> customerUid;
        std::optional<CustomerContact> customerContact;
        std::optional<CustomerContactWithCustomers> customerContactWithCustomers;
    };
    // The outcome, or none when closed without one.
    static QCoro::Task<std::optional<CustomerContactAction>> open(QWidget* context, CustomerContactsBackend backend,
                                                                  Args args);
};

} // namespace tallyra
