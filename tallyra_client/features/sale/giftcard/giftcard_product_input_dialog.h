#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/product/store_product.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/sale/giftcard/giftcard_create_cubit.h"

class QWidget;

namespace tallyra {

struct GiftcardProductInputDialogArgs {
    // Opened for a return: no amount and no "Return card" switch.
    bool isReturn = false;
    StoreProduct product;
    GiftcardLookup lookup;
    QString storeUid;
    QString tenantUid;
};

// Asks for a gift card's amount and, when an existing card is used, taken back or of PayEx, its
// number and CVC; an entered card is looked up before the dialog closes.
class GiftcardProductInputDialog {
public:
    // None when closed.
    static QCoro::Task<std::optional<GiftcardProductInput>> open(QWidget* context, GiftcardProductInputDialogArgs args);
};

} // namespace tallyra
