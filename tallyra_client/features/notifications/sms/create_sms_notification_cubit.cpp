/*
 * Sends one text to a list of numbers, one request at a time, and publishes the progress as state.
 * The state goes from in progress to complete, or to failed with a message at the first number
 * that fails, and the numbers after it are not tried. Progress is remembered per text: with A, B
 * and C, a failure at B leaves only A in m_sent, and the next attempt with the same text sends to
 * B and C.
 */
#include "features/notifications/sms/create_sms_notification_cubit.h"

#include <exception>

#include "core/diagnostics/exception_message.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/repository/notification_repository.h"

namespace tallyra {

CreateSmsNotificationCubit::CreateSmsNotificationCubit(SendNotificationFn send)
    : Cubit<CreateSmsNotificationState>({}), m_send(std::move(send))
{}

std::shared_ptr<CreateSmsNotificationCubit> CreateSmsNotificationCubit::create(SendNotificationFn send)
{
    return std::make_shared<CreateSmsNotificationCubit>(std::move(send));
}

std::shared_ptr<CreateSmsNotificationCubit> CreateSmsNotificationCubit::create(const NotificationRepository& repository)
{
    // The repository is captured by reference, so it must outlive the cubit and any send still
    // running.
    return create([&repository](NotificationCreateRequest request, QString storeUid, QString tenantUid) {
        return repository.sendNotification(std::move(request), storeUid, tenantUid);
    });
}

QCoro::Task<void> CreateSmsNotificationCubit::onSendCustomerSMSMessage(CustomerMessage message,
                                                                       std::optional<QString> customerUid,
                                                                       std::optional<QString> orderUid,
                                                                       std::optional<QString> purchaseOrderUid,
                                                                       std::optional<QString> receivementUid)
{
    // A second call during a send returns at once; it is neither queued nor reported.
    if (state().sendState.isInProgress())
        co_return;
    // Keeps the cubit alive across the waits below, as the caller may drop its own pointer during
    // a send.
    auto self = selfPtr(this);
    // Identifies what was sent. The recipients are not part of it, so adding a number keeps the
    // memory of the others. A missing uid and an empty one count as the same.
    const QStringList what{message.message, customerUid.value_or(QString()), orderUid.value_or(QString()),
                           purchaseOrderUid.value_or(QString()), receivementUid.value_or(QString())};
    if (what != m_sentWhat) {
        m_sentWhat = what;
        m_sent.clear();
    }
    // This copy does not change during the loop, so a number listed twice is skipped only if an
    // earlier attempt reached it, not because of this one.
    const QSet<QString> sentBefore = m_sent;
    emit({AsyncState<>::inProgress()});
    std::exception_ptr failure;
    try {
        for (const QString& recipient : message.recipients) {
            if (sentBefore.contains(recipient))
                continue;
            NotificationCreateRequest request;
            request.messageType = MessageTypeENUM::sms;
            request.recipient = recipient;
            request.message = message.message;
            request.customerUid = customerUid;
            request.orderUid = orderUid;
            request.purchaseOrderUid = purchaseOrderUid;
            request.receivementUid = receivementUid;
            // Read inside the try, so an exception here also ends in the failed state. The
            // reference is not used after the wait.
            const DeviceInfo& device = DeviceManager::instance().deviceInfo();
            auto sending = m_send(std::move(request), device.storeUid(), device.tenantInfo.tenantUid);
            co_await std::move(sending);
            // Recorded only after the send has completed, so a number whose request threw is tried
            // again.
            m_sent.insert(recipient);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        emit({AsyncState<>::failed(exceptionMessage(failure))});
    else
        emit({AsyncState<>::complete()});
}

} // namespace tallyra
