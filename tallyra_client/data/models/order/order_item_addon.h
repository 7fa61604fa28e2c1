/*
 * Declares a plain value for a product offered as an add-on, with its price and sale rules, filled
 * from the wire struct and usable as a hash key.
 */
#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/product_enums.h"
#include "data/models/product/product_cover_image.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct OrderItemAddonResponseSchema;
}

namespace tallyra {

// A product that can be sold as an add-on to an order line.
struct OrderItemAddon {
    QString productUid;
    ProductLinkTypeENUM productLinkType = ProductLinkTypeENUM::unknown;
    QString sku;
    QString name;
    // Minor units.
    qint64 price = 0;
    ProductTypeENUM productType = ProductTypeENUM::unknown;
    // The enum fields start as unknown, so a default-built add-on claims no rule.
    SerialNoRequiredENUM serialNoRequired = SerialNoRequiredENUM::unknown;
    AllowSaleENUM allowSale = AllowSaleENUM::unknown;
    api::DateTime allowSaleDate;
    ProductCoverImage coverImage;
    QString orderItemReference;

    static OrderItemAddon fromTallyraCore(const api::OrderItemAddonResponseSchema& wire);

    // Any non-empty text counts as a requirement, even one of spaces only, since nothing is
    // trimmed.
    bool hasOrderItemReferenceRequirement() const { return !orderItemReference.isEmpty(); }

    bool operator==(const OrderItemAddon&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const OrderItemAddon& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
