#pragma once

#include <QWidget>

#include "core/enums/customer_enums.h"
#include "data/models/order/order.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

struct GlobalListItemBodyOrderOptions {
    bool showOrderStateChip = false;
    bool showOrderTypeChip = false;
    bool showOrderSettledAt = false;
    bool showValidUntilDate = false;
    bool showStore = false;
    bool showTotal = false;
    bool showOrderDeliveryState = false;
    bool showCustomer = false;
    bool showReservationInfo = false;
    bool showStockStatus = false;
    // Compact chips, for dialogs and customer views.
    bool dense = false;
};

// The row body of an order in the columns of the order lists: type, state, number, seller and
// date, settled and valid-until dates, customer, store, reservations, stock and delivery state and
// the total; a column whose flag is off is left out.
class GlobalListItemBodyOrderWidget : public QWidget {
    Q_OBJECT
public:
    GlobalListItemBodyOrderWidget(const Order& order, GlobalListItemBodyOrderOptions options,
                                  QWidget* parent = nullptr);

    // The amount of the total column: the settled total of a payment, the grand total otherwise.
    static qint64 totalOf(const Order& order);
    // The reservation summary's lines, one per reserved line.
    static QStringList reservationLines(const Order& order);
};

// A person symbol for a person, a building for every other customer type.
class GlobalListItemBodyCustomerTypeIcon : public SymbolIconView {
    Q_OBJECT
public:
    explicit GlobalListItemBodyCustomerTypeIcon(CustomerTypeENUM customerType, QWidget* parent = nullptr);
    static char32_t glyphOf(CustomerTypeENUM customerType);
};

} // namespace tallyra
