/*
 * Builds a client payment method from one the backend offers, and answers what kind it is and
 * whether its amount may be changed. The conversion copies the plain values, maps the enums and
 * sorts the agreements. The minimums of the other methods come from the caller, since a single
 * wire method does not hold them.
 */
#include "data/models/payment/order_payment_method.h"
#include "data/models/list_from_tallyra_core.h"

#include <algorithm>

#include "data/models/model_hash.h"
#include "tallyra_api/gen/AvailableOrderPaymentMethodResponseSchema.h"

namespace tallyra {

namespace {

// Because unknown becomes listed, the header's checks for a listed card, cash or external method
// also hold for a method whose visibility was not recognized.
PaymentMethodVisibilityENUM visibilityFromTallyraCore(api::PaymentMethodVisibilityENUM wire)
{
    // A visibility the client does not tell apart shows as listed.
    const auto visibility = toClientEnum(wire);
    return visibility == PaymentMethodVisibilityENUM::unknown ? PaymentMethodVisibilityENUM::listed : visibility;
}

} // namespace

OrderPaymentMethod OrderPaymentMethod::fromTallyraCore(const api::AvailableOrderPaymentMethodResponseSchema& wire,
                                                       const MinimumPaymentAmountList& minimumPaymentAmountOnOthers)
{
    OrderPaymentMethod m;
    m.allowCashback = wire.allowCashback;
    m.allowPrepayment = wire.allowPrepayment;
    m.name = wire.name;
    m.description = wire.description;
    m.parameters.reserve(wire.parameters.size());
    for (const auto& p : wire.parameters)
        m.parameters.append(PaymentMethodParameter::fromTallyraCoreAvailable(p));
    m.paymentMethodCode = toClientEnum(wire.paymentCode);
    m.storePaymentMethodUid = wire.storePaymentMethodUid;
    m.requirements = PaymentMethodRequirements::fromTallyraCore(wire.requirements);
    m.settlementCode = wire.settlementCode;
    m.visibility = visibilityFromTallyraCore(wire.visibility);
    m.position = wire.position;
    // Taken over unchanged, even below 1, so readers must apply the "no minimum" rule themselves.
    m.minimumPaymentAmount = wire.minimumPaymentAmount;
    m.minimumPaymentAmountOnOthers = minimumPaymentAmountOnOthers;
    m.amountInput = toClientEnum(wire.amountInput);
    m.useRounding = wire.useRounding;
    m.agreements = listFromTallyraCore<OrderPaymentMethodAgreement>(wire.agreements);
    // A stable sort keeps agreements with equal positions in the order they had: positions 2, 1, 2
    // become 1, the first 2, the second 2.
    std::stable_sort(m.agreements.begin(), m.agreements.end(),
                     [](const OrderPaymentMethodAgreement& a, const OrderPaymentMethodAgreement& b) {
                         return a.position < b.position;
                     });
    return m;
}

bool OrderPaymentMethod::isCard() const
{
    switch (paymentMethodCode) {
    case PaymentMethodCodeENUM::adyenCard:
    case PaymentMethodCodeENUM::netsCard:
    case PaymentMethodCodeENUM::payexCard:
    case PaymentMethodCodeENUM::stripeCard:
    case PaymentMethodCodeENUM::verifoneCard:
        return true;
    // A new card code has to be added above; until then it lands here and
    // isCardWithVisibilityListed is false for it too.
    default:
        return false;
    }
}

// Wider than isTallyraGiftcardOrStoreCredit, as it also takes in britannia and payexGiftcard.
bool OrderPaymentMethod::isGiftcardOrStoreCredit() const
{
    switch (paymentMethodCode) {
    case PaymentMethodCodeENUM::tallyragiftcard:
    case PaymentMethodCodeENUM::storeCredit:
    case PaymentMethodCodeENUM::britannia:
    case PaymentMethodCodeENUM::payexGiftcard:
        return true;
    default:
        return false;
    }
}

bool OrderPaymentMethod::isTallyraGiftcardOrStoreCredit() const
{
    return paymentMethodCode == PaymentMethodCodeENUM::tallyragiftcard
        || paymentMethodCode == PaymentMethodCodeENUM::storeCredit;
}

bool OrderPaymentMethod::canEditAmount() const
{
    // Comes first so that a forced amount stays locked even when the method allows cashback.
    if (amountInput == TenantPaymentMethodAmountInputENUM::forceRemaining)
        return false;
    // With exclusive use required, the answer is allowCashback; without it, the answer is true
    // either way.
    return !requirements.requireExclusiveUse || allowCashback;
}

std::size_t OrderPaymentMethod::hash() const
{
    return model_hash::fields("OrderPaymentMethod", allowCashback, allowPrepayment, name, description, parameters,
                              paymentMethodCode, storePaymentMethodUid, requirements, settlementCode, visibility,
                              position, minimumPaymentAmount, minimumPaymentAmountOnOthers, amountInput, useRounding,
                              agreements);
}

} // namespace tallyra
