#include "data/models/payment/order_payment_method_x.h"

#include "core/enums/payment_enums_x.h"
#include "data/models/payment/order_payment_method.h"

namespace tallyra {

EnumIcon icon(const OrderPaymentMethod& method, std::optional<double> size)
{
    return icon(method.paymentMethodCode, size);
}

} // namespace tallyra
