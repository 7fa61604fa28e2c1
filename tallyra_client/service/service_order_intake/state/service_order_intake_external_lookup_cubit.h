#pragma once

// The state holder of the intake's external order lookup: searches the tenant's external order
// system by text, store and the intake's customer, one page only, and keeps only the answer of
// the latest search.

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "data/models/service/service_settings.h"
#include "data/models/tallyra_user.h"
#include "data/repository/order_repository.h"
#include "service/service_order_intake/state/service_order_intake_external_lookup_state.h"

namespace tallyra {

struct ServiceOrderIntakeExternalLookupInputs {
    TallyraUser user;
    OrderRepository orders;
    // Name the store of an order that carries no store name.
    QList<ServiceStore> stores{};
    std::optional<Customer> customer{};
};

class ServiceOrderIntakeExternalLookupCubit : public Cubit<ServiceOrderIntakeExternalLookupState> {
public:
    explicit ServiceOrderIntakeExternalLookupCubit(ServiceOrderIntakeExternalLookupInputs inputs);

    void onTextChanged(const QString& text);
    void onShopsChanged(const QList<QString>& shopUids);
    // Only with a customer; the next search carries it.
    void onCustomerToggled();
    // Typing does not stop a search under way; a newer search does.
    QCoro::Task<void> onSearchSubmitted();

private:
    QString storeNameOf(const QString& storeUid) const;

    ServiceOrderIntakeExternalLookupInputs m_inputs;
    int m_requestCounter = 0;
};

} // namespace tallyra
