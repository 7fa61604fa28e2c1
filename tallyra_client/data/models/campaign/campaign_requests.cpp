/*
 * Turns campaign searches, creations, changes and selection edits into their wire requests. The
 * create dialog takes a longer path: copyWith applies edits to the form data, toCampaignCreate
 * checks the form and yields a CampaignCreate, and that type's toTallyraCore writes the request.
 * Single optional enums go through campaignWireEnum, the other fields through the macro lists.
 */
#include "data/models/campaign/campaign_requests.h"

#include <stdexcept>

#include "core/state/take_given.h"
#include "data/models/model_fields.h"
#include "tallyra_api/gen/CampaignCreateRequestSchema.h"
#include "tallyra_api/gen/CampaignSearchRequestSchema.h"
#include "tallyra_api/gen/CampaignSelectionRequestSchema.h"
#include "tallyra_api/gen/CampaignUpdateRequestSchema.h"

namespace tallyra {

namespace {

// Converts an optional enum and keeps an absent one absent. The return type follows from the
// toTallyraCoreEnum overload for Client; inside decltype *member is not evaluated, so an empty
// optional does no harm there.
template <class Client>
auto campaignWireEnum(const std::optional<Client>& member) -> std::optional<decltype(toTallyraCoreEnum(*member))>
{
    if (!member)
        return std::nullopt;
    return toTallyraCoreEnum(*member);
}

// The UTC value with the same wall-clock reading; a UTC value stays as it is.
api::DateTime campaignWallClockAsUtc(const api::DateTime& t) { return api::DateTime::fromMicros(t.micros(), true); }

} // namespace

api::CampaignSearchRequestSchema CampaignSearch::toTallyraCore() const
{
    // The field macro works on locals called model and wire, so both names must stay.
    const CampaignSearch& model = *this;
    api::CampaignSearchRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(query, validFrom, validTo, statuses);
    wire.discountType = campaignWireEnum(discountType);
    wire.type = campaignWireEnum(type);
    return wire;
}

// campaignUid is sent as well, so repeated tries with the same uid name the same campaign.
TALLYRA_MODEL_TO_WIRE(CampaignCreate, api::CampaignCreateRequestSchema, name, displayName, validFrom, validTo, type,
                      discountType, storeUids, quantityThreshold, amountThreshold, pricelistUid, campaignCode,
                      customerGroupUid, campaignUid)

api::CampaignUpdateRequestSchema CampaignUpdate::toTallyraCore() const
{
    const CampaignUpdate& model = *this;
    api::CampaignUpdateRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(name, displayName, validFrom, validTo, storeUids, quantityThreshold, amountThreshold,
                           discountAmount, discountPercent, maxUsage, priority, campaignCode, customerGroupUid,
                           preventCombinations);
    // Without a new status this stays nullopt.
    wire.status = campaignWireEnum(status);
    wire.discountType = campaignWireEnum(discountType);
    return wire;
}

// A request names groups, brands and products; unlike CampaignProductSelection it has no
// categories.
TALLYRA_MODEL_TO_WIRE(CampaignProductSelectionRequest, api::CampaignProductSelectionSchema, productGroupUids, brandUids,
                      productUids)

TALLYRA_MODEL_TO_WIRE(CampaignSelectionRequest, api::CampaignProductSelectionRequestSchema, include, exclude)

TALLYRA_MODEL_TO_WIRE(CampaignSetSelectionRequest, api::CampaignSelectionRequestSchema, create, delete_)

CampaignCreateFormData CampaignCreateFormData::copyWith(const Changes& c) const
{
    // Starting from a full copy keeps the fields that c does not give.
    CampaignCreateFormData out = *this;
    // The code and the customer group come Wrapped, which adds a second level: an unset change
    // keeps the old value, a wrapped empty one clears it.
    TALLYRA_TAKE_GIVEN(name, displayName, validFromDate, validToDate, campaignType, discountType, pricelistUid,
                       campaignCode, customerGroupUid, storeUids);
    return out;
}

CampaignCreate CampaignCreateFormData::toCampaignCreate() const
{
    // Must come first, as the dereferences below need all three values.
    if (!validFromDate || !validToDate || !campaignType)
        throw std::invalid_argument("a campaign needs its start, its end and its type");
    // campaignUid and both thresholds are not part of the form and stay nullopt in the result.
    CampaignCreate create;
    create.name = name;
    create.displayName = displayName;
    create.pricelistUid = pricelistUid;
    create.campaignCode = campaignCode;
    create.customerGroupUid = customerGroupUid;
    create.storeUids = storeUids;
    // Relabels the time without shifting it: 09:00 local becomes 09:00 UTC.
    create.validFrom = campaignWallClockAsUtc(*validFromDate);
    create.validTo = campaignWallClockAsUtc(*validToDate);
    create.type = *campaignType;
    create.discountType = discountType.value_or(CampaignDiscountTypeENUM::qualifiedProduct);
    return create;
}

} // namespace tallyra
