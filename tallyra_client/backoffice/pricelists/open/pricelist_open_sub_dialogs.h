#pragma once

#include <QList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "core/time/time_of_day.h"
#include "data/models/product/product.h"
#include "tallyra_api/wire/date_time.h"

class QWidget;

namespace tallyra {

class PricelistOpenCubit;
struct PricelistPrice;

struct PricelistOpenAddProductState {
    Product product;
    // Minor units.
    qint64 price = 0;
    // Only its date is used.
    api::DateTime fromDate;
    TimeOfDay fromTime;

    // The date of fromDate at the hour and minute of fromTime, seconds zero, local time.
    api::DateTime fromDateWithTime() const;
    bool operator==(const PricelistOpenAddProductState&) const = default;
};

// The add product dialog's values: the price and the start of the new price.
class PricelistOpenAddProductCubit : public Cubit<PricelistOpenAddProductState> {
    Q_OBJECT
public:
    // Without a date: now; without a time: 00:00.
    PricelistOpenAddProductCubit(std::optional<api::DateTime> fromDate, std::optional<TimeOfDay> fromTime,
                                 Product product);

    void onPriceChanged(qint64 price);
    void onFromDateChanged(const api::DateTime& date);
    void onFromTimeChanged(TimeOfDay time);
};

// A product with a price for the open pricelist; the date and time start as those of the price
// added last while the pricelist is open.
class PricelistOpenAddProductDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<PricelistOpenCubit> cubit, Product product);
};

// Renames the open pricelist.
class PricelistOpenEditNameDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<PricelistOpenCubit> cubit);
};

// One new price for every selected row, kept as edits until saved.
class PricelistOpenSetPriceOfSelectedDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<PricelistOpenCubit> cubit,
                                  QList<PricelistPrice> rows);
};

// One start date and time for every selected row, kept as edits until saved.
class PricelistOpenSetFromDateOfSelectedDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<PricelistOpenCubit> cubit,
                                  QList<PricelistPrice> rows);
};

} // namespace tallyra
