#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace tallyra::api {
struct OrderDiscountResponseSchema;
struct OrderResponseSchema;
} // namespace tallyra::api

namespace tallyra::standin {

struct StandinStore;

// What the back office's pricelists and campaigns make of a sale: the price a line is sold at and
// the campaign discounts on the order's lines, as the campaigns in force at the stand-in's clock
// give them (active, valid at that moment, in the store, for the order's customer).
namespace sale_pricing {

// A line's price before any discount and where it comes from ("PRODUCT" or "CAMPAIGN").
struct LinePrice {
    qint64 price = 0;
    QString origin;
    QString campaignName;
};

// The customer's groups; none for no customer or one the store does not know.
QStringList customerGroupsOf(StandinStore& store, const QString& customerUid);

// The price of the product in the store: the lowest price of an active pricelist campaign's
// pricelist that is in force now, when below the store's own price, else that price.
LinePrice linePrice(StandinStore& store, const QString& storeUid, const QString& productUid, qint64 storePrice,
                    const QStringList& customerGroupUids, const QDateTime& now);

// Prices the order's open lines again (those whose price the seller did not set) and puts the
// discounts of the active campaigns without a code on the lines they select, in place of the
// ones an earlier pricing put there. True when a price or a discount changed.
bool priceOrder(StandinStore& store, api::OrderResponseSchema& order, const QDateTime& now);

// The discount a campaign code gives on the order: the active campaign of that code in the store,
// on the lines its selection holds. An unknown code, one already on the order or an order without
// the campaign's products is refused with 422.
api::OrderDiscountResponseSchema codeDiscount(StandinStore& store, const api::OrderResponseSchema& order,
                                              const QString& code, const QDateTime& now);

// What the product search shows of today's campaigns for a product: the price after the first
// campaign that applies to anyone in the store (no code, no customer group, no threshold) and the
// campaign's display name; none when no campaign applies.
std::optional<std::pair<qint64, QString>> campaignPriceToday(StandinStore& store, const QString& storeUid,
                                                             const QString& productUid, qint64 storePrice,
                                                             const QDateTime& now);

} // namespace sale_pricing

} // namespace tallyra::standin
