/*
 * Declares two cubits of the same build, each pairing a write's progress with the refusal it ended
 * in. The shared helper that settles a write relies on both states naming these fields write and
 * refusal. Both cubits send their writes to a target fixed at construction.
 */
#pragma once

// Recording the customer's answer to a quote, and withdrawing a quote; after a conflict or an
// unknown outcome each is stale for good.

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "service/service_order_case/rules/service_order_quote.h"

namespace tallyra {

struct ServiceOrderQuoteDecisionState {
    // Empty until the user chooses; a submit needs both this and via.
    std::optional<ServiceQuoteDecisionENUM> decision{};
    std::optional<ServiceQuoteDecisionViaENUM> via{};
    // A save was tried with a choice missing.
    bool showsMissing = false;
    AsyncState<> write{};
    Wrapped<ServiceOrderQuoteRefusal> refusal{};

    // Only a refusal that ends the dialog counts; after any other one the user may change the
    // choices and submit again.
    bool isStale() const { return refusal.value && refusal.value->endsTheDialog(); }

    // Compares every member, so a field added to the state joins in by itself and needs its own
    // equality.
    bool operator==(const ServiceOrderQuoteDecisionState&) const = default;
};

// Where the quote writes go.
struct ServiceOrderQuoteTarget {
    TallyraUser user;
    ServiceRepository service;
    // Filled by position, and the next field is a string too, so swapping the two would still
    // compile.
    QString serviceOrderUid;
    QString storeUid;
};

class ServiceOrderQuoteDecisionCubit : public Cubit<ServiceOrderQuoteDecisionState> {
    Q_OBJECT
public:
    explicit ServiceOrderQuoteDecisionCubit(ServiceOrderQuoteTarget target);

    void onDecisionChanged(ServiceQuoteDecisionENUM decision);
    void onViaChanged(ServiceQuoteDecisionViaENUM via);
    QCoro::Task<void> onSubmitted();

private:
    // Guards both choices and the submit, so the request cannot drift from what is shown while it
    // is being sent.
    bool takesChanges() const { return !state().write.isInProgress() && !state().isStale(); }
    ServiceOrderQuoteTarget m_target;
};

struct ServiceOrderQuoteWithdrawState {
    AsyncState<> write{};
    Wrapped<ServiceOrderQuoteRefusal> refusal{};

    bool isStale() const { return refusal.value && refusal.value->endsTheDialog(); }

    bool operator==(const ServiceOrderQuoteWithdrawState&) const = default;
};

class ServiceOrderQuoteWithdrawCubit : public Cubit<ServiceOrderQuoteWithdrawState> {
    Q_OBJECT
public:
    explicit ServiceOrderQuoteWithdrawCubit(ServiceOrderQuoteTarget target);

    QCoro::Task<void> onWithdrawn();

private:
    ServiceOrderQuoteTarget m_target;
};

} // namespace tallyra
