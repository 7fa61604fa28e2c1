#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "core/state/async_data.h"
#include "data/models/price/pricelist.h"
#include "data/models/price/pricelist_price.h"

namespace tallyra {

struct Product;

// The loaded pricelist and every one of its prices.
struct PricelistOpenData {
    Pricelist pricelist;
    QList<PricelistPrice> prices;

    bool operator==(const PricelistOpenData&) const = default;
};

// The rows the user touched, by price uid in the order first touched.
class PriceEdits {
public:
    const PricelistPriceFormData* find(const QString& priceUid) const;
    // Replaces the entry of the uid, or appends it.
    PriceEdits with(const QString& priceUid, PricelistPriceFormData edit) const;
    PriceEdits without(const QList<QString>& priceUids) const;

    const QList<std::pair<QString, PricelistPriceFormData>>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }

    bool operator==(const PriceEdits&) const = default;

private:
    QList<std::pair<QString, PricelistPriceFormData>> m_entries;
};

// The open pricelist dialog's state: the loaded pricelist, the unsaved edits and the outcome of
// the operation that produced it.
struct PricelistOpenState {
    AsyncData<PricelistOpenData> data;
    PriceEdits pricesFormData;
    AsyncState<> pricelistNameSaveState;
    AsyncState<> deletePricelistState;
    AsyncState<> priceDeleteState;
    AsyncState<> savePricesState;
    AsyncState<PricelistPrice> productAddState;
    std::optional<PricelistPrice> lastPriceAddedInSession;

    // A new state of the same data, edits and last added price with every operation outcome
    // idle: the outcome of an operation is carried by one published state only.
    PricelistOpenState next() const;

    const PricelistPriceFormData* getPriceFormData(const PricelistPrice& row) const;
    const PricelistPrice& originalPriceOf(const PricelistPrice& row) const;
    bool priceHasChanges(const QString& priceUid) const;
    bool hasChanges() const;
    bool isEditedPriceDifferentThanOldPrice(const QString& priceUid) const;
    bool isEditedFromDateDifferentThanOldFromDate(const QString& priceUid) const;
    bool isEditedFromTimeDifferentThanOldFromTime(const QString& priceUid) const;
    bool canDeletePricelist() const;
    bool hasPriceWithProduct(const Product& product) const;
    int variantsOfProductAddedCount(const Product& product) const;
    bool isAllVariantsOfProductAdded(const Product& product) const;

    bool operator==(const PricelistOpenState&) const = default;
};

} // namespace tallyra
