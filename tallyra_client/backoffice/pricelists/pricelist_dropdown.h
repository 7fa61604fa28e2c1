#pragma once

#include <functional>

#include "data/models/price/pricelist.h"
#include "widgets/dropdown_button.h"

namespace tallyra {

class PriceRepository;

// "Price-list", required: the tenant's pricelists, read once when the field is made (the
// backend's first page in its own order), each by its name; nothing is chosen at first.
class FuturePricelistDropdownWidget : public GlobalFutureDropDownButtonWidget<Pricelist> {
public:
    FuturePricelistDropdownWidget(const PriceRepository& prices, std::function<void(const Pricelist&)> onChanged,
                                  QWidget* parent = nullptr);
};

} // namespace tallyra
