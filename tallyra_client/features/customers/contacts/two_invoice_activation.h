#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/time/clock.h"
#include "data/models/customer/customer_contact.h"
#include "data/repository/write_ways.h"
#include "features/customers/contacts/customer_contacts_backend.h"

class QWidget;

namespace tallyra {

struct Customer;

struct TwoInvoiceExtensionActivationState {
    // The request, then complete with the contact once it carries TWO invoice.
    AsyncData<CustomerContact> activationState;
    bool pollingError = false;
    // The request's answer was lost and the contact did not carry TWO invoice while it could have
    // landed: it is asked again only on the user's yes.
    bool requestUnseen = false;
    bool operator==(const TwoInvoiceExtensionActivationState&) const = default;
};

// Requests TWO invoice for one contact of one customer, then reads the contact every 3 seconds
// until it carries the extension, a read fails or the controller is closed. After a request whose
// answer was lost, the contact is read as long as the request may land, and no longer.
class TwoInvoiceExtensionActivationCubit final : public Cubit<TwoInvoiceExtensionActivationState> {
public:
    static constexpr int kPollIntervalMs = 3000;

    TwoInvoiceExtensionActivationCubit(CustomerContactsBackend backend, CustomerContact contact, QString customerUid);
    ~TwoInvoiceExtensionActivationCubit() override;

    QCoro::Task<void> onInit();
    void close() override;
    bool isPolling() const { return m_timer.isActive(); }

private:
    void startPollingForExtensionActivation();
    QCoro::Task<void> poll();
    QCoro::Task<CustomerContact> readContact();

    CustomerContactsBackend m_backend;
    CustomerContact m_contact;
    QString m_customerUid;
    TimerHandle m_timer;
    LandingLook m_landingLook;
};

// Starts TWO invoice for a contact: asks for the contact's e-mail and mobile first when one is
// missing, then waits for the contact to confirm.
QCoro::Task<void> onAddTwoInvoiceToContact(QWidget* context, CustomerContactsBackend backend, CustomerContact contact,
                                           Customer customer);

// The waiting dialog; closes when the activation is done, a read fails or the user closes it.
class TwoInvoiceExtensionActivationDialog {
public:
    static QCoro::Task<void> open(QWidget* context, CustomerContactsBackend backend, CustomerContact contact,
                                  QString customerUid);
};

} // namespace tallyra
