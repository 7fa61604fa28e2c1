#pragma once

namespace tallyra {

// Why a unit no longer counts as the product of its sale line, in this order.
enum class ServiceIntakeSaleDisconnectReasonENUM {
    productChanged,
    serialChanged,
};

} // namespace tallyra
