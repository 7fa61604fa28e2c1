#include "features/purchase_orders/purchase_order_create_openers.h"

namespace tallyra {

PurchaseOrderCreateOpeners& PurchaseOrderCreateOpeners::instance()
{
    static PurchaseOrderCreateOpeners openers;
    return openers;
}

} // namespace tallyra
