#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tallyra_api/wire/json.h"

namespace tallyra::standin {

// The demo catalogue, made from a fixed seed so that every start gives the same one: ten brands, a
// product group tree of three levels, about 600 products of every type with GTINs, suppliers and
// images, each store's prices, campaigns and subsidies, and stock in the stores' warehouses.
// The catalogue changes with no request, so one copy serves the whole process; only its stock
// lives in the store, where sales and receiving change it.
struct DemoCatalogue {
    using Rows = std::vector<std::pair<QString, api::Json>>;
    // Wire records by uid, in catalogue order.
    Rows brands;
    Rows productGroups;
    Rows products;
    // By "storeUid/productUid": price, costPrice, campaignName, campaignPrice, soaAmounts.
    QHash<QString, api::Json> storePrices;
    // Rows ({"uid", "record"}) of the store's "stock" table, beside those of the demo files.
    api::Json stock;
};
const DemoCatalogue& demoCatalogue();
// A product of the demo catalogue by its uid, or none.
const api::Json* demoCatalogueProduct(const QString& productUid);

// A small PNG image of one colour for the image path of a product ("/_standin/media/NAME.png"),
// or an empty array when the name is none of the catalogue's.
QByteArray demoCatalogueImage(const QString& name);

} // namespace tallyra::standin
