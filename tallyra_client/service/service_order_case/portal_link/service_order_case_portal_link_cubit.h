#pragma once

// Replacing a case's customer portal link: the ticked channels, the renewal write and why it
// failed. Any refusal ends the dialog's use.

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "service/service_order_case/rules/service_order_case_portal_link.h"

namespace tallyra {

struct ServiceOrderCasePortalLinkState {
    ServiceOrderPortalLinkModeENUM mode = ServiceOrderPortalLinkModeENUM::replace;
    QList<MessageTypeENUM> tickedChannels{};
    // Offer mode was submitted with nothing ticked.
    bool isChannelMissing = false;
    AsyncState<> write{};
    Wrapped<ServiceOrderPortalLinkRefusal> refusal{};

    bool isDead() const { return refusal.value.has_value(); }
    bool isWriting() const { return write.isInProgress(); }
    // The reachable channels, in their order, that are ticked.
    QList<MessageTypeENUM> channelsToSend(const QList<MessageTypeENUM>& reachableChannels) const;

    bool operator==(const ServiceOrderCasePortalLinkState&) const = default;
};

class ServiceOrderCasePortalLinkCubit : public Cubit<ServiceOrderCasePortalLinkState> {
    Q_OBJECT
public:
    ServiceOrderCasePortalLinkCubit(ServiceOrderPortalLinkModeENUM mode, QList<MessageTypeENUM> startTicks,
                                    TallyraUser user, ServiceRepository service, QString serviceOrderUid,
                                    QString storeUid);

    void onChannelToggled(MessageTypeENUM channel);
    QCoro::Task<void> onSubmitted(QList<MessageTypeENUM> reachableChannels);

private:
    TallyraUser m_user;
    ServiceRepository m_service;
    QString m_serviceOrderUid;
    QString m_storeUid;
};

} // namespace tallyra
