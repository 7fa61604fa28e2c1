/*
 * Turns the backend's payment methods into the client's list in the same order, giving each one
 * the minimums that methods with other codes demand. That takes the whole answer, so it is worked
 * out here and passed to each method's conversion.
 */
#include "data/models/payment/order_payment_method_list_response.h"
#include "data/models/list_from_tallyra_core.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/AvailableOrderPaymentMethodListResponse.h"

namespace tallyra {

OrderPaymentMethodListResponse
OrderPaymentMethodListResponse::fromTallyraCore(const api::AvailableOrderPaymentMethodListResponse& wire)
{
    OrderPaymentMethodListResponse list;
    list.items.reserve(wire.items.size());
    for (const auto& method : wire.items) {
        // Methods of the same code (the method itself among them) never count.
        MinimumPaymentAmountList others;
        // With cash at 0, a card at 500 and a gift card at 200, cash gets 500 and 200, while the
        // card gets only 200.
        for (const auto& other : wire.items) {
            // Compares the wire codes, so two different ones stay apart even if both map to the
            // same client code.
            if (other.paymentCode == method.paymentCode || other.minimumPaymentAmount < 1)
                continue;
            others.items.append({other.name, toClientEnum(other.paymentCode), other.minimumPaymentAmount});
        }
        list.items.append(OrderPaymentMethod::fromTallyraCore(method, others));
    }
    list.messages = listFromTallyraCore<OrderItemMessage>(wire.messages);
    return list;
}

std::size_t OrderPaymentMethodListResponse::hash() const
{
    return model_hash::fields("OrderPaymentMethodListResponse", items, messages);
}

} // namespace tallyra
