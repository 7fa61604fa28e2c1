#pragma once

// The ready offer dialog's controller: the tenant's status rules, read once when the dialog opens
// (they tell on which channels a ready status messages the customer), and the status picked.

#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/service/service_configuration.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"

namespace tallyra {

struct ServiceOrderReadyOfferState {
    AsyncData<QList<ServiceStatusRule>> rules{};
    QString pickedStatusUid{};

    // The backend's refusal of the rules read; none for any other failure.
    std::optional<QString> rulesRefusal() const { return rules.isError() ? rules.error : std::nullopt; }

    bool operator==(const ServiceOrderReadyOfferState&) const = default;
};

class ServiceOrderReadyOfferCubit : public Cubit<ServiceOrderReadyOfferState> {
    Q_OBJECT
public:
    ServiceOrderReadyOfferCubit(QString pickedStatusUid, ServiceRepository repository, TallyraUser user);

    QCoro::Task<void> onInit();
    void onStatusPicked(const QString& statusUid);

private:
    ServiceRepository m_repository;
    TallyraUser m_user;
};

} // namespace tallyra
