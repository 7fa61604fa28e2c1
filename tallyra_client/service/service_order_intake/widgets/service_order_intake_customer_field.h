#pragma once

// The intake's customer field: the chosen customer, Enter or a click to choose another, the
// notice when an external order matched several customers, and the contact line with its edit
// button.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/models/customer/customer.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalTextFieldWidget;
class ServiceOrderIntakeCubit;
struct CustomerDialogsContext;

// The dialogs the field opens; neither may change the open sale.
struct ServiceOrderIntakeCustomerOpeners {
    std::function<QCoro::Task<std::optional<Customer>>(QWidget* context)> select;
    std::function<QCoro::Task<std::optional<Customer>>(QWidget* context, Customer customer)> edit;

    // The customer search of the registered openers and, with the dialogs given, the customer form.
    static ServiceOrderIntakeCustomerOpeners standard(std::optional<CustomerDialogsContext> dialogs);
};

// The chosen customer's e-mail, mobile and language, and the edit button.
class ServiceOrderIntakeCustomerContactLine : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeCustomerContactLine(std::function<void()> onEdit, QWidget* parent = nullptr);

    void show(const Customer& customer);
    static QString summaryOf(const Customer& customer);
    // The whole summary; the label shows it cut short with an ellipsis when the line is narrow.
    QString summaryText() const { return m_full; }
    QLabel* summary() const { return m_summary; }
    GlobalButton* editButton() const { return m_edit; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_full;
    QLabel* m_summary;
    GlobalButton* m_edit;
};

class ServiceOrderIntakeCustomerFieldWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeCustomerFieldWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                          ServiceOrderIntakeCustomerOpeners openers, QWidget* parent = nullptr);

    // The text shown for a customer: its name, or the words for a customer with none on record.
    static QString nameOf(const std::optional<Customer>& customer);

    GlobalTextFieldWidget* field() const { return m_field; }
    // The control that holds the focus.
    QWidget* focusTarget() const;
    ServiceOrderIntakeCautionLineWidget* severalNotice() const { return m_several; }
    ServiceOrderIntakeCustomerContactLine* contactLine() const { return m_contact; }

private:
    void render();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    ServiceOrderIntakeCustomerOpeners m_openers;
    GlobalTextFieldWidget* m_field;
    QVBoxLayout* m_column;
    QPointer<ServiceOrderIntakeCautionLineWidget> m_several;
    int m_severalCount = 0;
    ServiceOrderIntakeCustomerContactLine* m_contact;
    std::optional<Customer> m_shownCustomer;
};

// Opens the customer choice unless the registration runs or the shared fields are locked; the
// focus comes back to the field 20 ms after the dialog, and a chosen customer goes to the holder.
QCoro::Task<void> onSelectServiceOrderIntakeCustomer(QWidget* field, std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                     ServiceOrderIntakeCustomerOpeners openers);
// Opens the customer form for the read customer; the saved one goes to the holder.
QCoro::Task<void> onEditServiceOrderIntakeCustomer(QWidget* context, std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                   ServiceOrderIntakeCustomerOpeners openers);

// The customer e-mail tick under an e-mail question: fills the answer with the read customer's
// address.
class ServiceOrderIntakeEmailTickWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeEmailTickWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit, QString fieldUid,
                                      QWidget* parent = nullptr);

    // None while nothing can be offered; the empty text for a customer without an address.
    static std::optional<QString> offeredEmail(const std::shared_ptr<ServiceOrderIntakeCubit>& cubit);
    class ServiceOrderCustomerEmailTickWidget* tick() const { return m_tick; }

private:
    void render();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    QString m_fieldUid;
    class ServiceOrderCustomerEmailTickWidget* m_tick;
};

} // namespace tallyra
