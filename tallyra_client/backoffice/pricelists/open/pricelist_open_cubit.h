#pragma once

#include <QList>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "backoffice/pricelists/open/pricelist_open_state.h"
#include "core/state/cubit.h"
#include "core/time/time_of_day.h"
#include "data/repository/price_repository.h"
#include "data/repository/write_ways.h"

namespace tallyra {

// The open pricelist: loads it with all its prices, keeps the unsaved edits of price rows by
// price uid, and writes renames, removals, added prices and the saved edits. The tenant comes
// from the device at the time of each call.
class PricelistOpenCubit : public Cubit<PricelistOpenState> {
    Q_OBJECT
public:
    // Starts the load at once.
    static std::shared_ptr<PricelistOpenCubit> create(PriceRepository prices, QString pricelistUid);

    const QString& pricelistUid() const { return m_pricelistUid; }

    QCoro::Task<void> onInit();

    void onPriceNewPriceChanged(qint64 newPrice, const PricelistPrice& row);
    void onPriceFromDateChanged(const api::DateTime& date, const PricelistPrice& row);
    void onPriceFromTimeChanged(TimeOfDay time, const PricelistPrice& row);
    void onMultiplePriceNewPriceChanged(qint64 newPrice, const QList<PricelistPrice>& rows);
    void onMultiplePriceFromDateChanged(const api::DateTime& date, TimeOfDay time, const QList<PricelistPrice>& rows);

    QCoro::Task<void> onSavePricesSubmitted();
    QCoro::Task<void> onPricesDeleted(QList<QString> priceUids);
    QCoro::Task<void> onProductAdded(PricelistPriceCreate create);
    QCoro::Task<void> onPricelistNameSaved(QString name);
    QCoro::Task<void> onDeletePricelist();

    PricelistOpenCubit(PriceRepository prices, QString pricelistUid);

private:
    QCoro::Task<PricelistOpenData> load() const;
    PriceEdits editedNewPrice(PriceEdits edits, qint64 newPrice, const PricelistPrice& row) const;
    PriceEdits editedFromDate(PriceEdits edits, const api::DateTime& date, const PricelistPrice& row) const;
    PriceEdits editedFromTime(PriceEdits edits, TimeOfDay time, const PricelistPrice& row) const;
    void publishEdits(PriceEdits edits);
    // After a change whose answer was lost and which the read after it did not show yet: the
    // pricelist is read until it changed, and shown.
    void lookForLandingChange(PricelistOpenData before);

    PriceRepository m_prices;
    // The uid of a new price, kept while the same input may be sent again.
    KeptUids m_createUids;
    QString m_pricelistUid;
    LandingLook m_landingLook;
    // A delete whose answer was lost, while the pricelist is still read.
    LandingLook m_deleteLook;
};

// The saved start of an edited row: the calendar day of its date with the hour and minute of its
// time, seconds zero, in UTC.
api::DateTime pricelistPriceSavedFromDate(const PricelistPriceFormData& edit);

} // namespace tallyra
