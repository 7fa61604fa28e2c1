/*
 * Holds the state behind the portal link dialog: the ticked channels, the progress of the renewal
 * write and the refusal that blocks further use. Toggles and submits change a copy of the state
 * and emit it, and both are ignored while a write runs or once a refusal is stored. A submit emits
 * in progress, awaits the repository, then emits complete, or failed together with its refusal.
 */
#include "service/service_order_case/portal_link/service_order_case_portal_link_cubit.h"

#include "core/enums/customer_enums.h"
#include "data/models/service/service_order.h"

namespace tallyra {

QList<MessageTypeENUM>
ServiceOrderCasePortalLinkState::channelsToSend(const QList<MessageTypeENUM>& reachableChannels) const
{
    // Ticks that are not reachable are left out and a repeated channel is taken once: reachable B,
    // C, B with A and B ticked gives just B.
    QList<MessageTypeENUM> out;
    for (MessageTypeENUM channel : reachableChannels)
        if (tickedChannels.contains(channel) && !out.contains(channel))
            out.append(channel);
    return out;
}

ServiceOrderCasePortalLinkCubit::ServiceOrderCasePortalLinkCubit(ServiceOrderPortalLinkModeENUM mode,
                                                                 QList<MessageTypeENUM> startTicks, TallyraUser user,
                                                                 ServiceRepository service, QString serviceOrderUid,
                                                                 QString storeUid)
    : Cubit(ServiceOrderCasePortalLinkState{mode, std::move(startTicks)}), m_user(std::move(user)),
      m_service(std::move(service)), m_serviceOrderUid(std::move(serviceOrderUid)), m_storeUid(std::move(storeUid))
{}

void ServiceOrderCasePortalLinkCubit::onChannelToggled(MessageTypeENUM channel)
{
    ServiceOrderCasePortalLinkState s = state();
    if (s.isWriting() || s.isDead())
        return;
    if (s.tickedChannels.contains(channel))
        s.tickedChannels.removeAll(channel);
    else
        s.tickedChannels.append(channel);
    s.isChannelMissing = false;
    emit(s);
}

QCoro::Task<void> ServiceOrderCasePortalLinkCubit::onSubmitted(QList<MessageTypeENUM> reachableChannels)
{
    ServiceOrderCasePortalLinkState s = state();
    if (s.isWriting() || s.isDead())
        co_return;
    const QList<MessageTypeENUM> channels = s.channelsToSend(reachableChannels);
    // Only offer mode insists on a channel; replace mode goes on and hands the repository an empty
    // list. The missing-channel flag is raised only if there is something to tick.
    if (s.mode == ServiceOrderPortalLinkModeENUM::offer && channels.isEmpty()) {
        if (!reachableChannels.isEmpty()) {
            s.isChannelMissing = true;
            emit(s);
        }
        co_return;
    }
    auto self = selfPtr(this);
    s.write = AsyncState<>::inProgress();
    s.isChannelMissing = false;
    emit(s);
    std::exception_ptr failure;
    try {
        auto renewing =
            m_service.regenerateServiceOrderPortalToken(channels, m_serviceOrderUid, m_storeUid, m_user.tenantUid);
        co_await std::move(renewing);
    } catch (...) {
        failure = std::current_exception();
    }
    // Read again after the wait, through self, so that the result is laid over the state as it is
    // now and not over the copy from before the write.
    s = self->state();
    if (!failure) {
        s.write = AsyncState<>::complete();
        self->emit(s);
        co_return;
    }
    const ServiceOrderPortalLinkRefusal refusal = ServiceOrderPortalLinkRefusal::of(failure);
    // The refusal's own message comes first, then its unknown-outcome text, then an empty string.
    // The stored refusal, not this text, is what makes isDead() true.
    s.write =
        AsyncState<>::failed(refusal.message ? *refusal.message : refusal.unknownOutcomeMessage().value_or(QString()));
    s.refusal = {refusal};
    self->emit(s);
}

} // namespace tallyra
