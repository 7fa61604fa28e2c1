#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/service/service_shipment.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"

namespace tallyra {

class ServiceIntakeIdempotencyKeys;

struct ServiceShipmentCreateState {
    AsyncData<ServiceShipment> write;
    // A failed create may have been made on the backend all the same.
    bool isAnswerLost = false;

    bool operator==(const ServiceShipmentCreateState&) const = default;
};

// What the create dialog ends with.
struct ServiceShipmentCreateEnd {
    std::optional<ServiceShipment> shipment;
    bool isAnswerLost = false;

    bool operator==(const ServiceShipmentCreateEnd&) const = default;
};

// Creates an empty box under a client-made uid that stays the same for the same inputs until a
// create succeeds. The keys belong to the page and outlive the controller.
class ServiceShipmentCreateCubit : public Cubit<ServiceShipmentCreateState> {
public:
    static std::shared_ptr<ServiceShipmentCreateCubit> create(ServiceRepository repository, TallyraUser user,
                                                              std::shared_ptr<ServiceIntakeIdempotencyKeys> keys);
    ServiceShipmentCreateCubit(ServiceRepository repository, TallyraUser user,
                               std::shared_ptr<ServiceIntakeIdempotencyKeys> keys);

    // Exactly one of the receiver uids; blank texts go as none.
    QCoro::Task<void> onSubmitted(QString note, std::optional<QString> receiverExternalWorkshopUid,
                                  std::optional<QString> receiverStoreUid, QString trackingNumber);

private:
    ServiceRepository m_repository;
    TallyraUser m_user;
    std::shared_ptr<ServiceIntakeIdempotencyKeys> m_keys;
};

} // namespace tallyra
