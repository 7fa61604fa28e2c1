/*
 * Reads, changes and deletes single campaigns kept as JSON rows in one store table, and edits
 * which products, brands and product groups they cover. The two changing handlers, updateCampaign
 * and setSelectionsOnCampaign, load a copy with campaignOrRefuse, apply the request to it step by
 * step and write it back once with storeCampaign. A step refuses by throwing, so a refused call
 * leaves the stored row untouched, even when earlier steps had already changed the copy. The
 * campaign_figures functions are shared with the area that searches and creates campaigns, which
 * keeps rows and answers in one form.
 */
#include "standin/areas/campaigns.h"

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/prices.h"
#include "standin/call.h"
#include "standin/demo_catalogue.h"
#include "standin/server.h"
#include "standin/store.h"

// The tenant's campaigns. A campaign's status moves NEW -> ACTIVE -> NEW or CLOSED; only a
// campaign that is NEW is deleted, and only then do its name, discount, rules and selection
// change. Its validity, stores and pricelist change in every status.
namespace tallyra::standin {

// Use it only at run time, as the handlers do. The initialiser of a global in another source file
// could run before this text is constructed.
const QString campaign_figures::kCampaigns = QStringLiteral("campaigns");

namespace {

using CampaignRecord = api::CampaignResponseSchema;
using Status = api::CampaignStatusENUM;

// The same table that createCampaign checks a customer group against; the two names must stay
// equal.
const QString kCampaignCustomerGroups = QStringLiteral("customerGroups");

// These texts serve the messages and also the parsing: applyStatus finds the wanted status by
// comparing the request with them, so changing one changes what a caller must send.
QString campaignStatusText(Status status)
{
    switch (status) {
    case Status::new_:
        return QStringLiteral("NEW");
    case Status::active:
        return QStringLiteral("ACTIVE");
    case Status::closed:
        return QStringLiteral("CLOSED");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

// A value that is not a text counts as not sent, so null or a number leaves the field as it was.
// An empty text is returned, and some callers take it as a wish to clear the field.
std::optional<QString> campaignBodyText(const Json& body, const char* key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// Only JSON integers count: 5 is read, while 5.0 and "5" are taken as not sent and change nothing.
std::optional<qint64> campaignBodyInteger(const Json& body, const char* key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

// Unlike a value of the wrong kind, a text that is no date-time is refused. The result is in UTC.
std::optional<api::DateTime> campaignBodyDate(const Json& body, const char* key)
{
    const std::optional<QString> text = campaignBodyText(body, key);
    if (!text)
        return std::nullopt;
    const auto date = api::DateTime::parse(text->toStdString());
    if (!date)
        throw Refusal::badRequest(refusalText("%1: not a date-time", QLatin1String(key)));
    return date->toUtc();
}

// Missing and null give an empty list, so a caller that must tell not sent from empty checks for
// the key itself, as applyStores does. One entry that is not a text refuses the whole list.
QStringList campaignBodyUids(const Json& side, const char* key)
{
    QStringList out;
    const auto it = side.find(key);
    if (it == side.end() || it->is_null())
        return out;
    if (!it->is_array())
        throw Refusal::badRequest(refusalText("%1: expected a list of uids", QLatin1String(key)));
    for (const Json& uid : *it) {
        if (!uid.is_string())
            throw Refusal::badRequest(refusalText("%1: expected a list of uids", QLatin1String(key)));
        out.append(QString::fromStdString(uid.get<std::string>()));
    }
    return out;
}

// Searches row by row and returns null for an unknown uid. The result points into rows and must
// not outlive them.
const Json* campaignCatalogueRow(const DemoCatalogue::Rows& rows, const QString& uid)
{
    for (const auto& [rowUid, row] : rows)
        if (rowUid == uid)
            return &row;
    return nullptr;
}

// A missing key gives an empty text; a value of another kind makes value() throw.
QString campaignRowText(const Json& row, const char* key)
{
    return QString::fromStdString(row.value(key, std::string()));
}

// Returns a reference into the campaign, so whatever is added or removed through it changes the
// campaign itself.
api::CampaignProductSelectionResponseSchema& selectionSide(CampaignRecord& campaign, bool include)
{
    return include ? campaign.selection.include : campaign.selection.exclude;
}

// An item on either side is enough, so a campaign that only excludes something passes too.
// Categories are not counted.
bool hasSelectionItems(const CampaignRecord& campaign)
{
    for (const auto* side : {&campaign.selection.include, &campaign.selection.exclude})
        if (!side->products.isEmpty() || !side->brands.isEmpty() || !side->productGroups.isEmpty())
            return true;
    return false;
}

// Only a new campaign's name, discount and rules change, or its selection.
void refuseUnlessDraft(const CampaignRecord& campaign, bool selection)
{
    if (campaign.status == Status::new_)
        return;
    // The refusal is the same conflict in both cases; the flag chooses only the wording.
    const QString status = campaignStatusText(campaign.status);
    throw Refusal::conflict(
        QStringLiteral("ErrCampaignNotEditable"),
        selection ? refusalText("The selection of a campaign with status %1 can not be changed", status)
                  : refusalText("The name, discount or rules of a campaign with status %1 can not be changed", status));
}

// ---- Reading, changing and deleting one campaign

Answer getCampaign(Call& call)
{
    return jsonAnswer(campaign_figures::campaignJson(campaign_figures::campaignOrRefuse(call)));
}

// Runs on the campaign as it was loaded, so the selection checked on activation is the stored one.
// That check holds while the campaign is ACTIVE, because its selection can only change in status
// NEW.
void applyStatus(Call& call, CampaignRecord& campaign)
{
    const std::optional<QString> text = campaignBodyText(call.body, "status");
    if (!text)
        return;
    Status wanted = Status::swaggerGeneratedUnknown;
    // The comparison is exact: "ACTIVE" is found, "active" is not. UNKNOWN is not among the three
    // tried, so it is refused like any other strange text.
    for (const Status s : {Status::new_, Status::active, Status::closed})
        if (campaignStatusText(s) == *text)
            wanted = s;
    if (wanted == Status::swaggerGeneratedUnknown)
        throw Refusal::badRequest(refusalText("status: unknown status %1", *text));
    // Must come before the move check, because statusMoveAllowed answers no for NEW to NEW. A
    // caller can therefore send the current status along with other changes.
    if (wanted == campaign.status)
        return;
    if (!campaign_figures::statusMoveAllowed(campaign.status, wanted))
        throw Refusal::conflict(
            QStringLiteral("ErrInvalidCampaignStatus"),
            refusalText("A campaign with status %1 can not get status %2", campaignStatusText(campaign.status), *text));
    // A campaign of its own discount needs something to give it on.
    if (wanted == Status::active && campaign.type == api::CampaignTypeENUM::campaign && !hasSelectionItems(campaign))
        throw Refusal::unprocessable(QStringLiteral("ErrCampaignHasNoSelection"),
                                     refusalText("A campaign without products can not be activated"));
    campaign.status = wanted;
}

void applyValidity(Call& call, CampaignRecord& campaign)
{
    if (const auto from = campaignBodyDate(call.body, "validFrom"))
        campaign.validFrom = *from;
    if (const auto to = campaignBodyDate(call.body, "validTo"))
        campaign.validTo = *to;
    // Checked on the resulting pair, after both dates are applied. Sending only validFrom is
    // refused when it falls after the stored validTo, while moving both dates in one call works
    // whatever the old range was.
    if (campaign.validTo < campaign.validFrom)
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidDateRange"),
                                     refusalText("A campaign can not end before it starts"));
}

void applyStores(Call& call, CampaignRecord& campaign)
{
    // Without the key the stores stay. With it the list is replaced as a whole, so an empty list
    // or null removes every store.
    if (!call.body.contains("storeUids"))
        return;
    QList<api::CampaignStoreSchema> stores;
    for (const QString& uid : campaignBodyUids(call.body, "storeUids")) {
        const auto shop = std::find_if(call.store.stores.cbegin(), call.store.stores.cend(),
                                       [&uid](const StandinShop& s) { return s.store.storeUid == uid; });
        if (shop == call.store.stores.cend())
            throw Refusal::unprocessable(QStringLiteral("ErrStoreNotFound"), refusalText("No store %1", uid));
        // A uid sent twice is kept once, at its first place.
        if (std::none_of(stores.cbegin(), stores.cend(), [&uid](const auto& s) { return s.storeUid == uid; }))
            stores.append({uid, shop->store.name});
    }
    campaign.stores = stores;
}

void applyPricelist(Call& call, CampaignRecord& campaign)
{
    const std::optional<QString> uid = campaignBodyText(call.body, "pricelistUid");
    if (!uid)
        return;
    // An empty uid takes the pricelist off the campaign; a missing one, handled above, leaves it.
    if (uid->isEmpty()) {
        campaign.pricelist = {};
        return;
    }
    const Json* row = call.store.table(price_figures::kPricelists).find(*uid);
    if (!row)
        throw Refusal::unprocessable(QStringLiteral("ErrPricelistNotFound"), refusalText("No pricelist %1", *uid));
    campaign.pricelist = {*uid, campaignRowText(*row, "name")};
}

// The name, the discount and the rules: only while the campaign is a draft.
void applyDraftFields(Call& call, CampaignRecord& campaign, Status before)
{
    // The keys that lock once the campaign leaves NEW. A new draft-only field must be listed here
    // as well as applied below, or it could be changed in every status.
    static const char* const kDraftKeys[] = {
        "name",     "displayName", "quantityThreshold", "amountThreshold", "discountAmount",      "discountPercent",
        "maxUsage", "priority",    "campaignCode",      "discountType",    "preventCombinations", "customerGroupUid"};
    bool any = false;
    // Presence alone counts, whatever the value: a null name sent for an ACTIVE campaign is
    // refused, though it would change nothing.
    for (const char* key : kDraftKeys)
        any = any || call.body.contains(key);
    if (!any)
        return;
    // The campaign may already carry the new status, so the check gets a copy with the one from
    // before the call. Renaming and activating a NEW campaign in one call passes; renaming an
    // ACTIVE one while moving it back to NEW is refused and needs two calls.
    CampaignRecord asBefore = campaign;
    asBefore.status = before;
    refuseUnlessDraft(asBefore, false);

    if (const auto name = campaignBodyText(call.body, "name"))
        campaign.name = *name;
    if (const auto displayName = campaignBodyText(call.body, "displayName"))
        campaign.displayName = *displayName;
    if (const auto code = campaignBodyText(call.body, "campaignCode"))
        campaign.campaignCode = code->trimmed();
    if (const auto type = campaignBodyText(call.body, "discountType")) {
        const std::pair<const char*, api::CampaignDiscountTypeENUM> types[] = {
            {"CHEAPEST_PRODUCT", api::CampaignDiscountTypeENUM::cheapestProduct},
            {"QUALIFIED_PRODUCT", api::CampaignDiscountTypeENUM::qualifiedProduct},
            {"ORDER_DISCOUNT", api::CampaignDiscountTypeENUM::orderDiscount}};
        // The match is exact, and a text outside the table is refused rather than skipped.
        const auto found = std::find_if(std::begin(types), std::end(types),
                                        [&type](const auto& t) { return *type == QLatin1String(t.first); });
        if (found == std::end(types))
            throw Refusal::badRequest(refusalText("discountType: unknown type %1", *type));
        campaign.discountType = found->second;
    }
    if (call.body.contains("preventCombinations") && call.body.at("preventCombinations").is_boolean())
        campaign.preventCombinations = call.body.at("preventCombinations").get<bool>();
    // Pairs each key with the member it sets, so that one loop gives all six the same integer and
    // sign checks.
    const std::pair<const char*, qint64 CampaignRecord::*> counts[] = {
        {"quantityThreshold", &CampaignRecord::quantityThreshold},
        {"amountThreshold", &CampaignRecord::amountThreshold},
        {"discountAmount", &CampaignRecord::discountAmount},
        {"discountPercent", &CampaignRecord::discountPercent},
        {"maxUsage", &CampaignRecord::maxUsage},
        {"priority", &CampaignRecord::priority}};
    for (const auto& [key, field] : counts)
        if (const auto value = campaignBodyInteger(call.body, key)) {
            // Zero is allowed. Values set earlier in the loop are only in the copy, so a refusal
            // here discards them too.
            if (*value < 0)
                throw Refusal::unprocessable(QStringLiteral("ErrInvalidCampaignValue"),
                                             refusalText("%1 can not be negative", QLatin1String(key)));
            campaign.*field = *value;
        }
    // The percent is counted in hundredths: 2500 is 25 % and 10000, the highest allowed, is 100 %.
    if (campaign.discountPercent > 10000)
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidCampaignValue"),
                                     refusalText("A discount can not be above 100 %"));
    // An empty uid removes the group. Any other must exist in the table, and its name is copied
    // into the campaign.
    if (const auto groupUid = campaignBodyText(call.body, "customerGroupUid")) {
        if (groupUid->isEmpty()) {
            campaign.customerGroup.reset();
        } else {
            const Json* group = call.store.table(kCampaignCustomerGroups).find(*groupUid);
            if (!group)
                throw Refusal::unprocessable(QStringLiteral("ErrCustomerGroupNotFound"),
                                             refusalText("No customer group %1", *groupUid));
            campaign.customerGroup = api::CampaignCustomerGroupSchema{*groupUid, campaignRowText(*group, "name")};
        }
    }
}

// Only the keys sent change; a status move outside the allowed ones is refused with 409.
Answer updateCampaign(Call& call)
{
    CampaignRecord campaign = campaign_figures::campaignOrRefuse(call);
    // Taken before applyStatus overwrites it, since applyDraftFields needs the old status.
    const Status before = campaign.status;
    applyStatus(call, campaign);
    applyValidity(call, campaign);
    applyStores(call, campaign);
    applyPricelist(call, campaign);
    applyDraftFields(call, campaign, before);
    // The only write of the call. It stays after the last step that can refuse, so that a request
    // is applied whole or not at all.
    campaign_figures::storeCampaign(call.store, campaign);
    return jsonAnswer(campaign_figures::campaignJson(campaign));
}

Answer deleteCampaign(Call& call)
{
    const CampaignRecord campaign = campaign_figures::campaignOrRefuse(call);
    // An ACTIVE campaign must first be moved back to NEW. A CLOSED one can not be, so it stays.
    if (campaign.status != Status::new_)
        throw Refusal::conflict(
            QStringLiteral("ErrInvalidCampaignStatus"),
            refusalText("A campaign with status %1 can not be deleted", campaignStatusText(campaign.status)));
    call.store.table(campaign_figures::kCampaigns).remove(campaign.campaignUid);
    return emptyAnswer(200);
}

// ---- The selection: products, brands and product groups included or excluded

// Additions first, then removals, in one call; the answer is the whole campaign.
Answer setSelectionsOnCampaign(Call& call)
{
    CampaignRecord campaign = campaign_figures::campaignOrRefuse(call);
    // Checked before the body is looked at, so even a request that adds and removes nothing is
    // refused unless the campaign is NEW.
    refuseUnlessDraft(campaign, true);
    // A uid that is both created and deleted on the same side ends up absent, because the removal
    // runs on the result of the addition. A half that is missing or not an object is skipped.
    if (const auto create = call.body.find("create"); create != call.body.end() && create->is_object())
        campaign_figures::addToSelection(campaign, *create);
    if (const auto remove = call.body.find("delete"); remove != call.body.end() && remove->is_object())
        campaign_figures::removeFromSelection(campaign, *remove);
    campaign_figures::storeCampaign(call.store, campaign);
    return jsonAnswer(campaign_figures::campaignJson(campaign));
}

} // namespace

// Returns a copy, so changes to it reach the store only through storeCampaign. An unknown uid ends
// the call as not found.
CampaignRecord campaign_figures::campaignOrRefuse(Call& call)
{
    const QString uid = call.path(QStringLiteral("campaignUid"));
    const auto campaign = call.store.table(kCampaigns).get<CampaignRecord>(uid);
    if (!campaign)
        throw Refusal::notFound(refusalText("No campaign %1", uid));
    return *campaign;
}

// Used for the stored rows as well as the answers, so the customerGroup key is absent from both
// when there is no group.
Json campaign_figures::campaignJson(const CampaignRecord& campaign)
{
    Json json = campaign.toJson();
    // A campaign without a customer group has none, not a null one.
    if (const auto group = json.find("customerGroup"); group != json.end() && group->is_null())
        json.erase(group);
    return json;
}

// The row is keyed by the uid the campaign carries, so a handler must not change campaignUid
// between loading and storing.
void campaign_figures::storeCampaign(StandinStore& store, const CampaignRecord& campaign)
{
    store.table(kCampaigns).put(campaign.campaignUid, campaignJson(campaign));
}

// CLOSED is final, and a NEW campaign has to become ACTIVE before it can be closed. Staying in the
// same status is not a move and gives false.
bool campaign_figures::statusMoveAllowed(Status from, Status to)
{
    return (from == Status::new_ && to == Status::active) || (from == Status::active && to == Status::new_)
        || (from == Status::active && to == Status::closed);
}

// Works on the campaign passed in and may throw halfway, with some items already added. Callers
// must therefore pass a copy and store it only after this returns.
void campaign_figures::addToSelection(CampaignRecord& campaign, const Json& half)
{
    const DemoCatalogue& catalogue = demoCatalogue();
    // The same steps run for both sides, include first; a side that is missing or not an object is
    // skipped.
    for (const bool include : {true, false}) {
        const auto it = half.find(include ? "include" : "exclude");
        if (it == half.end() || !it->is_object())
            continue;
        auto& side = selectionSide(campaign, include);
        for (const QString& uid : campaignBodyUids(*it, "productUids")) {
            // The uid must be in the catalogue, which also supplies the name kept in the
            // selection. The lookup comes before the duplicate check, so an unknown uid is refused
            // as not found in any case.
            const Json* row = campaignCatalogueRow(catalogue.products, uid);
            if (!row)
                throw Refusal::notFound(refusalText("No product %1", uid));
            // Adding what the side already holds is no error and leaves the existing entry as it
            // is, so a repeated request has the same result.
            if (std::any_of(side.products.cbegin(), side.products.cend(),
                            [&uid](const auto& p) { return p.productUid == uid; }))
                continue;
            // Only the include side answers the item code.
            side.products.append(
                {uid, campaignRowText(*row, "name"), include ? campaignRowText(*row, "sku") : QString()});
        }
        for (const QString& uid : campaignBodyUids(*it, "brandUids")) {
            const Json* row = campaignCatalogueRow(catalogue.brands, uid);
            if (!row)
                throw Refusal::notFound(refusalText("No brand %1", uid));
            if (std::none_of(side.brands.cbegin(), side.brands.cend(),
                             [&uid](const auto& b) { return b.brandUid == uid; }))
                side.brands.append({uid, campaignRowText(*row, "name")});
        }
        for (const QString& uid : campaignBodyUids(*it, "productGroupUids")) {
            const Json* row = campaignCatalogueRow(catalogue.productGroups, uid);
            if (!row)
                throw Refusal::notFound(refusalText("No product group %1", uid));
            if (std::none_of(side.productGroups.cbegin(), side.productGroups.cend(),
                             [&uid](const auto& g) { return g.productGroupUid == uid; }))
                side.productGroups.append({uid, campaignRowText(*row, "name")});
        }
        // Only a list with entries is refused; a missing, null or empty one passes.
        if (!campaignBodyUids(*it, "categoryUids").isEmpty())
            throw Refusal::unprocessable(QStringLiteral("ErrCategoryNotFound"),
                                         refusalText("The tenant has no campaign categories"));
    }
}

// Uids are not looked up in the catalogue: one that the side does not hold is ignored, and an item
// the catalogue no longer has can still be removed.
void campaign_figures::removeFromSelection(CampaignRecord& campaign, const Json& half)
{
    for (const bool include : {true, false}) {
        const auto it = half.find(include ? "include" : "exclude");
        if (it == half.end() || !it->is_object())
            continue;
        auto& side = selectionSide(campaign, include);
        // All four lists are read before anything is removed, so a malformed one is refused while
        // this side is still whole.
        const QStringList products = campaignBodyUids(*it, "productUids");
        const QStringList brands = campaignBodyUids(*it, "brandUids");
        const QStringList groups = campaignBodyUids(*it, "productGroupUids");
        const QStringList categories = campaignBodyUids(*it, "categoryUids");
        side.products.removeIf([&](const auto& p) { return products.contains(p.productUid); });
        side.brands.removeIf([&](const auto& b) { return brands.contains(b.brandUid); });
        side.productGroups.removeIf([&](const auto& g) { return groups.contains(g.productGroupUid); });
        side.categories.removeIf([&](const auto& c) { return categories.contains(c.categoryUid); });
    }
}

// Searching and creating campaigns are registered apart, by registerCampaignListsArea.
void registerCampaignsArea(Operations& operations)
{
    // One campaign.
    operations.add(QStringLiteral("getCampaign"), getCampaign);
    operations.add(QStringLiteral("updateCampaign"), updateCampaign);
    operations.add(QStringLiteral("deleteCampaign"), deleteCampaign);
    // Its selection.
    operations.add(QStringLiteral("setSelectionsOnCampaign"), setSelectionsOnCampaign);
}

} // namespace tallyra::standin
