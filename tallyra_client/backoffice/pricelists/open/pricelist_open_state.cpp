/*
 * Answers what has been edited in a pricelist and which products already have a price in it.
 * PriceEdits keeps pairs of price uid and edit, and changing it yields a new copy, so an older
 * state stays intact for comparison. PricelistOpenState compares the new values of an edit with
 * the original price stored beside them, and looks products up in the loaded data.
 */
#include "backoffice/pricelists/open/pricelist_open_state.h"

#include <QSet>

#include "data/models/product/product.h"

namespace tallyra {

// The pointer leads into this object's own list and must not be kept beyond it.
const PricelistPriceFormData* PriceEdits::find(const QString& priceUid) const
{
    for (const auto& [uid, edit] : m_entries)
        if (uid == priceUid)
            return &edit;
    return nullptr;
}

// An existing edit is replaced where it stands and a new one is appended, so a uid is never added
// twice.
PriceEdits PriceEdits::with(const QString& priceUid, PricelistPriceFormData edit) const
{
    PriceEdits copy = *this;
    for (auto& entry : copy.m_entries)
        if (entry.first == priceUid) {
            entry.second = std::move(edit);
            return copy;
        }
    copy.m_entries.append({priceUid, std::move(edit)});
    return copy;
}

PriceEdits PriceEdits::without(const QList<QString>& priceUids) const
{
    const QSet<QString> gone(priceUids.begin(), priceUids.end());
    PriceEdits copy;
    for (const auto& entry : m_entries)
        if (!gone.contains(entry.first))
            copy.m_entries.append(entry);
    return copy;
}

// Carries over the data, the edits and the last added price. Other fields start from their
// defaults, so the outcome of an earlier operation is not carried into the next state.
PricelistOpenState PricelistOpenState::next() const
{
    PricelistOpenState s;
    s.data = data;
    s.pricesFormData = pricesFormData;
    s.lastPriceAddedInSession = lastPriceAddedInSession;
    return s;
}

const PricelistPriceFormData* PricelistOpenState::getPriceFormData(const PricelistPrice& row) const
{
    return pricesFormData.find(row.priceUid);
}

// Without an edit the result refers to the row passed in, which must therefore outlive it.
const PricelistPrice& PricelistOpenState::originalPriceOf(const PricelistPrice& row) const
{
    const PricelistPriceFormData* edit = getPriceFormData(row);
    return edit ? edit->price : row;
}

// An entry alone is no change: a price set from 10 to 12 and back to 10 gives false.
bool PricelistOpenState::priceHasChanges(const QString& priceUid) const
{
    const PricelistPriceFormData* edit = pricesFormData.find(priceUid);
    if (!edit)
        return false;
    return edit->newPrice != edit->price.price || !(edit->fromDate == edit->price.fromDate)
        || isEditedFromTimeDifferentThanOldFromTime(priceUid);
}

bool PricelistOpenState::hasChanges() const
{
    for (const auto& entry : pricesFormData.entries())
        if (priceHasChanges(entry.first))
            return true;
    return false;
}

bool PricelistOpenState::isEditedPriceDifferentThanOldPrice(const QString& priceUid) const
{
    const PricelistPriceFormData* edit = pricesFormData.find(priceUid);
    // An old price of 0 does not count here, so 0 to 5 gives false, while priceHasChanges() gives
    // true.
    return edit && edit->price.price != 0 && edit->newPrice != edit->price.price;
}

bool PricelistOpenState::isEditedFromDateDifferentThanOldFromDate(const QString& priceUid) const
{
    const PricelistPriceFormData* edit = pricesFormData.find(priceUid);
    return edit && !(edit->fromDate == edit->price.fromDate);
}

// Compares hours and minutes only; seconds in the stored date are ignored.
bool PricelistOpenState::isEditedFromTimeDifferentThanOldFromTime(const QString& priceUid) const
{
    const PricelistPriceFormData* edit = pricesFormData.find(priceUid);
    return edit
        && (edit->fromTime.hour != edit->price.fromDate.hour()
            || edit->fromTime.minute != edit->price.fromDate.minute());
}

bool PricelistOpenState::canDeletePricelist() const { return data.isComplete() && data.data->prices.isEmpty(); }

bool PricelistOpenState::hasPriceWithProduct(const Product& product) const
{
    if (!data.data)
        return false;
    const QList<PricelistPrice>& prices = data.data->prices;
    // With variants, only their uids are compared, not the product's own.
    if (!product.variantProductUids.isEmpty()) {
        for (const PricelistPrice& p : prices)
            if (product.variantProductUids.contains(p.productUid))
                return true;
        return false;
    }
    for (const PricelistPrice& p : prices)
        if (p.productUid == product.productUid)
            return true;
    return false;
}

int PricelistOpenState::variantsOfProductAddedCount(const Product& product) const
{
    if (product.variantProductUids.isEmpty() || !data.data)
        return 0;
    int count = 0;
    for (const QString& variantUid : product.variantProductUids)
        for (const PricelistPrice& p : data.data->prices)
            if (p.productUid == variantUid)
                ++count;
    return count;
}

// Without variants this is true, as 0 equals 0, so callers test for variants first.
bool PricelistOpenState::isAllVariantsOfProductAdded(const Product& product) const
{
    return variantsOfProductAddedCount(product) == product.variantProductUids.size();
}

} // namespace tallyra
