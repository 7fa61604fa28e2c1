#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"

namespace tallyra {

class NotificationRepository;
struct Notification;
struct NotificationCreateRequest;

// What the SMS dialog sends: one text to every number.
struct CustomerMessage {
    QStringList recipients;
    QString message;
};

struct CreateSmsNotificationState {
    AsyncState<> sendState;

    bool operator==(const CreateSmsNotificationState&) const = default;
};

using SendNotificationFn =
    std::function<QCoro::Task<Notification>(NotificationCreateRequest request, QString storeUid, QString tenantUid)>;

// Sends one SMS per number, one after the other, for the store and tenant of the device. It
// remembers the numbers that got the text, so a new attempt after a failure sends only to the
// others; a changed text (or other references) goes to every number again.
class CreateSmsNotificationCubit final : public Cubit<CreateSmsNotificationState> {
public:
    static std::shared_ptr<CreateSmsNotificationCubit> create(SendNotificationFn send);
    static std::shared_ptr<CreateSmsNotificationCubit> create(const NotificationRepository& repository);

    QCoro::Task<void> onSendCustomerSMSMessage(CustomerMessage message, std::optional<QString> customerUid,
                                               std::optional<QString> orderUid, std::optional<QString> purchaseOrderUid,
                                               std::optional<QString> receivementUid);

    // The numbers that got the text of the last attempt.
    const QSet<QString>& sentRecipients() const { return m_sent; }

    explicit CreateSmsNotificationCubit(SendNotificationFn send);

private:
    SendNotificationFn m_send;
    // What the numbers in m_sent got: the text and its references.
    QStringList m_sentWhat;
    QSet<QString> m_sent;
};

} // namespace tallyra
