/*
 * Sends one request to create a shipment box and moves the write state from in progress to
 * complete or failed. The receiver and the trimmed texts form a signature, the shared key holder
 * gives the uid for it, and that uid goes out with the request. The key is retired only after a
 * success, so a retry after a failure asks a holder that still has it.
 */
#include "service/shipments/cubit/service_shipment_create_cubit.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "core/diagnostics/exception_message.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"

namespace tallyra {

namespace {

QJsonValue jsonOf(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); }

std::optional<QString> noneWhenEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

std::shared_ptr<ServiceShipmentCreateCubit>
ServiceShipmentCreateCubit::create(ServiceRepository repository, TallyraUser user,
                                   std::shared_ptr<ServiceIntakeIdempotencyKeys> keys)
{
    return std::make_shared<ServiceShipmentCreateCubit>(std::move(repository), std::move(user), std::move(keys));
}

ServiceShipmentCreateCubit::ServiceShipmentCreateCubit(ServiceRepository repository, TallyraUser user,
                                                       std::shared_ptr<ServiceIntakeIdempotencyKeys> keys)
    : Cubit(ServiceShipmentCreateState{}), m_repository(std::move(repository)), m_user(std::move(user)),
      m_keys(std::move(keys))
{}

QCoro::Task<void> ServiceShipmentCreateCubit::onSubmitted(QString note,
                                                          std::optional<QString> receiverExternalWorkshopUid,
                                                          std::optional<QString> receiverStoreUid,
                                                          QString trackingNumber)
{
    // The two has_value results are equal when both receivers are given or neither is, so either
    // case ends here, as does a second submit while one is running.
    if (state().write.isInProgress() || receiverExternalWorkshopUid.has_value() == receiverStoreUid.has_value())
        co_return;
    auto self = selfPtr(this);
    const QString tracking = trackingNumber.trimmed();
    const QString trimmedNote = note.trimmed();
    ServiceShipmentCreateState next = state();
    next.write = AsyncData<ServiceShipment>::inProgress();
    emit(std::move(next));
    // The absent receiver goes in as null, so store A starts the array with A, null and workshop A
    // with null, A, which keeps the two apart. The texts are already trimmed, so a stray space
    // does not change the signature.
    const QJsonArray signature{jsonOf(receiverStoreUid), jsonOf(receiverExternalWorkshopUid), tracking, trimmedNote};
    const QString uid = m_keys->keyFor(QString::fromUtf8(QJsonDocument(signature).toJson(QJsonDocument::Compact)));
    std::exception_ptr failure;
    try {
        auto creating = m_repository.createServiceShipment(uid, receiverStoreUid, receiverExternalWorkshopUid,
                                                           noneWhenEmpty(tracking), noneWhenEmpty(trimmedNote),
                                                           m_user.storeUid, m_user.tenantUid);
        ServiceShipment created = co_await std::move(creating);
        m_keys->retire();
        next = state();
        next.write = AsyncData<ServiceShipment>::complete(std::move(created));
        emit(std::move(next));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    next = state();
    next.write = AsyncData<ServiceShipment>::failed(exceptionMessage(failure));
    // Once set, the flag stays set: a later failure with a known outcome does not rule out that an
    // earlier try made the box.
    next.isAnswerLost = next.isAnswerLost || serviceSendWithoutUidOutcomeIsUnknown(failure);
    emit(std::move(next));
}

} // namespace tallyra
