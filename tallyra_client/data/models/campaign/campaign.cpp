/*
 * Builds campaigns and their nested parts from the wire schemas and hashes them. Conversion runs
 * from the outside in: a page converts its campaigns, a campaign its selection, price list and
 * stores, and a selection its include and exclude sides with four lists each. Most of the small
 * types are filled by position, so their member order in the header matters.
 */
#include "data/models/campaign/campaign.h"

#include "core/time/date_utils.h"
#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/CampaignListResponse.h"

namespace tallyra {

CampaignProductGroup CampaignProductGroup::fromTallyraCore(const api::CampaignProductGroupSchema& wire)
{
    // Both members are QString, so swapping them in the header would put the name into the uid
    // without a type error.
    return {wire.productGroupUid, wire.name};
}

std::size_t CampaignProductGroup::hash() const
{
    // The type name handed in first is what tells this type from the others that also consist of a
    // uid and a name.
    return model_hash::fields("CampaignProductGroup", productGroupUid, name);
}

CampaignBrand CampaignBrand::fromTallyraCore(const api::CampaignBrandSchema& wire)
{
    return {wire.brandUid, wire.name};
}

std::size_t CampaignBrand::hash() const { return model_hash::fields("CampaignBrand", brandUid, name); }

CampaignCategory CampaignCategory::fromTallyraCore(const api::CampaignCategorySchema& wire)
{
    return {wire.categoryUid, wire.name};
}

std::size_t CampaignCategory::hash() const { return model_hash::fields("CampaignCategory", categoryUid, name); }

TALLYRA_MODEL_FROM_WIRE(CampaignProduct, api::CampaignProductSchema, productUid, name, sku)

CampaignProductSelection
CampaignProductSelection::fromTallyraCore(const api::CampaignProductSelectionResponseSchema& wire)
{
    // The order must follow the member declarations: groups, brands, categories, products.
    return {listFromTallyraCore<CampaignProductGroup>(wire.productGroups),
            listFromTallyraCore<CampaignBrand>(wire.brands), listFromTallyraCore<CampaignCategory>(wire.categories),
            listFromTallyraCore<CampaignProduct>(wire.products)};
}

std::size_t CampaignProductSelection::hash() const
{
    return model_hash::fields("CampaignProductSelection", productGroups, brands, categories, products);
}

CampaignSelection CampaignSelection::fromTallyraCore(const api::CampaignSelectionResponseSchema& wire)
{
    // Both sides have the same type, so the compiler would not notice if they were swapped.
    return {CampaignProductSelection::fromTallyraCore(wire.include),
            CampaignProductSelection::fromTallyraCore(wire.exclude)};
}

std::size_t CampaignSelection::hash() const { return model_hash::fields("CampaignSelection", include, exclude); }

CampaignStore CampaignStore::fromTallyraCore(const api::CampaignStoreSchema& wire)
{
    return {wire.storeUid, wire.name};
}

std::size_t CampaignStore::hash() const { return model_hash::fields("CampaignStore", storeUid, name); }

CampaignPriceList CampaignPriceList::fromTallyraCore(const api::CampaignPricelistSchema& wire)
{
    return {wire.pricelistUid, wire.name};
}

std::size_t CampaignPriceList::hash() const { return model_hash::fields("CampaignPriceList", pricelistUid, name); }

Campaign Campaign::fromTallyraCore(const api::CampaignResponseSchema& wire)
{
    Campaign model;
    // These map name to name; the dates and the customer group are set separately below.
    TALLYRA_FIELDS_FROM_WIRE(name, status, displayName, type, discountType, selection, quantityThreshold,
                             amountThreshold, discountAmount, discountPercent, maxUsage, priority, pricelist, stores,
                             campaignUid, campaignCode, preventCombinations);
    // Both ends go through the same conversion, so the window stays on one clock.
    model.validFrom = toLocalWallClock(wire.validFrom);
    model.validTo = toLocalWallClock(wire.validTo);
    // Keeps just the uid of the group. Without a group the string stays empty, which
    // hasCustomerGroup() relies on.
    if (wire.customerGroup)
        model.customerGroupUid = wire.customerGroup->customerGroupUid;
    return model;
}

std::size_t Campaign::hash() const
{
    // Lists all members that operator== compares. A new member belongs here too, or campaigns that
    // differ in it alone would share a hash.
    return model_hash::fields("Campaign", name, status, displayName, validFrom, validTo, type, discountType, selection,
                              quantityThreshold, amountThreshold, discountAmount, discountPercent, maxUsage, priority,
                              pricelist, stores, campaignUid, campaignCode, customerGroupUid, preventCombinations);
}

CampaignListResponse CampaignListResponse::fromTallyraCore(const api::CampaignListResponse& wire)
{
    // Listed campaigns go through the converter above and so get the same local times.
    return {BaseListResponse::fromTallyraCore(wire, &Campaign::fromTallyraCore)};
}

} // namespace tallyra
