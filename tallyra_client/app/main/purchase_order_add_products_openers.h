#pragma once

namespace tallyra {

class TallyraSalesApp;

// The add products button of the active purchase order, over the root context's repositories
// while the root lives.
void registerPurchaseOrderAddProductsOpeners(TallyraSalesApp& root);

} // namespace tallyra
