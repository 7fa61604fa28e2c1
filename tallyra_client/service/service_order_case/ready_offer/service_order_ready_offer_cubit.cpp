/*
 * Loads the tenant's status rules and keeps them, together with the picked status, in one state
 * value. onInit() and onStatusPicked() each copy the current state, change their own field and
 * emit the copy, so neither overwrites what the other has stored.
 */
#include "service/service_order_case/ready_offer/service_order_ready_offer_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "data/repository/exceptions.h"

namespace tallyra {

ServiceOrderReadyOfferCubit::ServiceOrderReadyOfferCubit(QString pickedStatusUid, ServiceRepository repository,
                                                         TallyraUser user)
    : Cubit(ServiceOrderReadyOfferState{{}, std::move(pickedStatusUid)}), m_repository(std::move(repository)),
      m_user(std::move(user))
{}

QCoro::Task<void> ServiceOrderReadyOfferCubit::onInit()
{
    auto self = selfPtr(this);
    ServiceOrderReadyOfferState reading = state();
    reading.rules = AsyncData<QList<ServiceStatusRule>>::inProgress();
    emit(std::move(reading));
    AsyncData<QList<ServiceStatusRule>> read;
    try {
        auto listing = m_repository.listAllServiceStatusRules(m_user.tenantUid);
        read = AsyncData<QList<ServiceStatusRule>>::complete(co_await std::move(listing));
    } catch (const TallyraCoreApiException&) {
        read = AsyncData<QList<ServiceStatusRule>>::failed(exceptionMessage(std::current_exception()));
    } catch (...) {
        read = AsyncData<QList<ServiceStatusRule>>::idle();
    }
    // The state is read again after the await: a status may have been picked while the rules were
    // loading, and emitting the copy made before would undo that pick.
    ServiceOrderReadyOfferState next = self->state();
    next.rules = std::move(read);
    self->emit(std::move(next));
}

void ServiceOrderReadyOfferCubit::onStatusPicked(const QString& statusUid)
{
    ServiceOrderReadyOfferState next = state();
    next.pickedStatusUid = statusUid;
    emit(std::move(next));
}

} // namespace tallyra
