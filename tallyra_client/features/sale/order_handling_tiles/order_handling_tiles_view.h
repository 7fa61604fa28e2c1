#pragma once

#include <memory>

#include "features/sale/order_handling_tiles/order_handling_tiles_widget.h"

namespace tallyra {

class OrderHandlingTilesCubit;

// The tiles over their controller, drawn again on every state. A handling tile opens the list of
// its handling, the deviation tile the deviation list; the counts are refreshed when the list
// closes. Callbacks already in options are kept; the deviation tile follows the tenant's extension.
OrderHandlingTilesWidget* makeOrderHandlingTilesView(std::shared_ptr<OrderHandlingTilesCubit> cubit,
                                                     OrderHandlingTilesOptions options, QWidget* parent = nullptr);

} // namespace tallyra
