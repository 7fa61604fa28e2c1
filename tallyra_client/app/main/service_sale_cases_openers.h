#pragma once

namespace tallyra {

class TallyraSalesApp;

// The service cases linked to an order for the order details, and the sale page's open order for
// the case's payment, read from the root context while the root lives.
void registerServiceSaleCasesOpeners(TallyraSalesApp& root);

} // namespace tallyra
