/*
 * Models a campaign as the client reads it: the discount rule, the products it covers or leaves
 * out, its stores and its price list. A Campaign holds a CampaignSelection, which holds two
 * CampaignProductSelection sides, and each type is built by its static fromTallyraCore.
 * Quantities, amounts and percentages are whole numbers in small units: a quantityThreshold of 250
 * means 2.5 pieces, a discountPercent of 1250 means 12.5 percent.
 */
#pragma once

#include <QList>
#include <QString>
#include <cstddef>

#include "core/enums/product_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
// Forward declarations are enough, since the schemas appear here just as reference parameters.
struct CampaignBrandSchema;
struct CampaignCategorySchema;
struct CampaignListResponse;
struct CampaignPricelistSchema;
struct CampaignProductGroupSchema;
struct CampaignProductSchema;
struct CampaignProductSelectionResponseSchema;
struct CampaignResponseSchema;
struct CampaignSelectionResponseSchema;
struct CampaignStoreSchema;
} // namespace tallyra::api

namespace tallyra {

// A product group as a selection names it. fromTallyraCore fills it by position, so keep the uid
// before the name.
struct CampaignProductGroup {
    QString productGroupUid;
    QString name;

    static CampaignProductGroup fromTallyraCore(const api::CampaignProductGroupSchema& wire);
    bool operator==(const CampaignProductGroup&) const = default;
    std::size_t hash() const;
};

// A brand as a selection names it, without the timestamps and external id that Brand carries.
struct CampaignBrand {
    QString brandUid;
    QString name;

    static CampaignBrand fromTallyraCore(const api::CampaignBrandSchema& wire);
    bool operator==(const CampaignBrand&) const = default;
    std::size_t hash() const;
};

// A category as a selection names it, also filled by position.
struct CampaignCategory {
    QString categoryUid;
    QString name;

    static CampaignCategory fromTallyraCore(const api::CampaignCategorySchema& wire);
    bool operator==(const CampaignCategory&) const = default;
    std::size_t hash() const;
};

// A single product named by a selection; unlike the other entry types it has a sku.
struct CampaignProduct {
    QString productUid;
    QString name;
    QString sku;

    static CampaignProduct fromTallyraCore(const api::CampaignProductSchema& wire);
    bool operator==(const CampaignProduct&) const = default;
    std::size_t hash() const;
};

// The products a selection names by group, brand, category or one by one.
struct CampaignProductSelection {
    // The four lists are filled by position in this order.
    QList<CampaignProductGroup> productGroups;
    QList<CampaignBrand> brands;
    QList<CampaignCategory> categories;
    QList<CampaignProduct> products;

    static CampaignProductSelection fromTallyraCore(const api::CampaignProductSelectionResponseSchema& wire);
    bool operator==(const CampaignProductSelection&) const = default;
    std::size_t hash() const;
};

// The campaign applies to what include names and exclude does not.
struct CampaignSelection {
    // Has the same type as exclude, so their order alone tells them apart when the struct is
    // filled.
    CampaignProductSelection include;
    CampaignProductSelection exclude;

    static CampaignSelection fromTallyraCore(const api::CampaignSelectionResponseSchema& wire);
    bool operator==(const CampaignSelection&) const = default;
    std::size_t hash() const;
};

// A store the campaign is valid in, reduced to its uid and name.
struct CampaignStore {
    QString storeUid;
    QString name;

    static CampaignStore fromTallyraCore(const api::CampaignStoreSchema& wire);
    bool operator==(const CampaignStore&) const = default;
    std::size_t hash() const;
};

// The price list tied to a campaign, reduced to its uid and name.
struct CampaignPriceList {
    QString pricelistUid;
    QString name;

    static CampaignPriceList fromTallyraCore(const api::CampaignPricelistSchema& wire);
    bool operator==(const CampaignPriceList&) const = default;
    std::size_t hash() const;
};

// A tenant-wide discount rule, valid in a time window in chosen stores.
struct Campaign {
    QString name;
    // Like the type and discount type, starts as unknown until the wire value is set.
    CampaignStatusENUM status = CampaignStatusENUM::unknown;
    QString displayName;
    // Local time.
    api::DateTime validFrom;
    // Local time too, converted the same way as validFrom.
    api::DateTime validTo;
    CampaignTypeENUM type = CampaignTypeENUM::unknown;
    CampaignDiscountTypeENUM discountType = CampaignDiscountTypeENUM::unknown;
    CampaignSelection selection;
    // Hundredths of a piece; 0 when the rule is off.
    qint64 quantityThreshold = 0;
    // Minor units; 0 when the rule is off.
    qint64 amountThreshold = 0;
    // Minor units; 0 for a percentage discount.
    qint64 discountAmount = 0;
    // Hundredths of a percent.
    qint64 discountPercent = 0;
    // 0 when unlimited.
    qint64 maxUsage = 0;
    qint64 priority = 0;
    CampaignPriceList pricelist;
    QList<CampaignStore> stores;
    QString campaignUid;
    QString campaignCode;
    // Empty without a customer group.
    QString customerGroupUid;
    bool preventCombinations = false;

    static Campaign fromTallyraCore(const api::CampaignResponseSchema& wire);

    // An empty code means the campaign has none; no separate flag is kept.
    bool hasCampaignCode() const { return !campaignCode.isEmpty(); }
    // Holds because fromTallyraCore leaves the uid empty when the wire has no group.
    bool hasCustomerGroup() const { return !customerGroupUid.isEmpty(); }

    bool operator==(const Campaign&) const = default;
    std::size_t hash() const;
};

// Lets a Campaign be a key in QHash or QSet. The nested types have hash() but no such overload
// here.
inline std::size_t qHash(const Campaign& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// One page of campaigns; it adds no members to its base.
struct CampaignListResponse : BaseListResponse<Campaign> {
    static CampaignListResponse fromTallyraCore(const api::CampaignListResponse& wire);
};

} // namespace tallyra
