/*
 * Filters the campaign table for a search and builds a new campaign row for a create. Both
 * handlers read texts, dates and enum values through small helpers that take a missing or null key
 * as not sent and throw a Refusal for a value they can not use. A create makes its checks before
 * its single insert at the end, so a refused call leaves the table as it was. Rows are written and
 * answered in the form campaign_figures::campaignJson gives, and the search reads them back with
 * CampaignRecord::fromJson.
 */
#include <QUuid>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/campaigns.h"
#include "standin/areas/prices.h"
#include "standin/call.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/CampaignListResponse.h"

// Finding the tenant's campaigns and creating one. The search has no paging: one answer holds
// every campaign that matches, by name.
namespace tallyra::standin {

namespace {

using CampaignRecord = api::CampaignResponseSchema;

// Must name the same table as kCampaignCustomerGroups in the campaigns area, so that a group
// accepted on create is also found on update.
const QString kCampaignListCustomerGroups = QStringLiteral("customerGroups");

// Missing and null both mean not sent. An empty text counts as sent and is returned as it is, so
// each caller decides what blank means.
std::optional<QString> campaignListText(const Json& body, const char* key)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw Refusal::badRequest(refusalText("%1: expected a text", QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>());
}

// Gives the moment in UTC, the form the range checks compare in. A text that does not parse is
// refused rather than taken as not sent, since a dropped bound would silently widen a search.
std::optional<api::DateTime> campaignListDate(const Json& body, const char* key)
{
    const std::optional<QString> text = campaignListText(body, key);
    if (!text)
        return std::nullopt;
    const auto date = api::DateTime::parse(text->toStdString());
    if (!date)
        throw Refusal::badRequest(refusalText("%1: not a date-time", QLatin1String(key)));
    return date->toUtc();
}

// E is deduced from the generated parser passed in. That parser's result for a value it does not
// know is passed as unknown and becomes a refusal here, so a caller gets either no value or a
// known one.
template <class E>
std::optional<E> campaignListEnum(const Json& body, const char* key, E (*fromJson)(const Json&), E unknown)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    const E value = fromJson(*it);
    if (value == unknown)
        throw Refusal::badRequest(
            refusalText("%1: unknown value %2", QLatin1String(key), QString::fromStdString(it->dump())));
    return value;
}

// A missing key gives an empty text, but value() throws when the key holds something other than a
// text.
QString campaignListRowText(const Json& row, const char* key)
{
    return QString::fromStdString(row.value(key, std::string()));
}

// The campaign is valid at some moment of [from, to]; an open end is no limit.
bool campaignValidWithin(const CampaignRecord& c, const std::optional<api::DateTime>& from,
                         const std::optional<api::DateTime>& to)
{
    // Two ranges overlap unless one ends before the other starts. Both comparisons are strict, so
    // touching counts: a search from 10 to 20 finds a campaign valid from 5 to 10, but not one
    // valid from 1 to 9.
    if (from && c.validTo.toUtc() < *from)
        return false;
    if (to && c.validFrom.toUtc() > *to)
        return false;
    return true;
}

// The filters are parsed before the table is read, so a bad one is refused even when no campaign
// exists. A campaign must pass every filter that was sent.
Answer searchForCampaigns(Call& call)
{
    const QString query = campaignListText(call.body, "query").value_or(QString()).trimmed().toLower();
    const auto type = campaignListEnum(call.body, "type", &api::campaignTypeENUMFromJson,
                                       api::CampaignTypeENUM::swaggerGeneratedUnknown);
    const auto discountType = campaignListEnum(call.body, "discountType", &api::campaignDiscountTypeENUMFromJson,
                                               api::CampaignDiscountTypeENUM::swaggerGeneratedUnknown);
    const auto from = campaignListDate(call.body, "validFrom");
    const auto to = campaignListDate(call.body, "validTo");
    QList<api::CampaignStatusENUM> statuses;
    // A missing, null or empty list leaves statuses empty, which filters nothing below; otherwise
    // a campaign needs one of the listed statuses.
    if (const auto it = call.body.find("statuses"); it != call.body.end() && !it->is_null()) {
        if (!it->is_array())
            throw Refusal::badRequest(refusalText("statuses: expected a list"));
        for (const Json& s : *it) {
            const auto status = api::campaignStatusENUMFromJson(s);
            if (status == api::CampaignStatusENUM::swaggerGeneratedUnknown)
                throw Refusal::badRequest(refusalText("statuses: unknown value %1", QString::fromStdString(s.dump())));
            statuses.append(status);
        }
    }
    QList<CampaignRecord> found;
    for (const auto& [uid, row] : call.store.table(campaign_figures::kCampaigns).rows()) {
        const CampaignRecord c = CampaignRecord::fromJson(row);
        // The query is already trimmed and in lower case, so "Sum " finds a campaign named
        // "Midsummer". A query of blanks alone has become empty and filters nothing.
        if (!query.isEmpty() && !c.name.toLower().contains(query) && !c.displayName.toLower().contains(query))
            continue;
        if (!statuses.isEmpty() && !statuses.contains(c.status))
            continue;
        if (type && c.type != *type)
            continue;
        if (discountType && c.discountType != *discountType)
            continue;
        if (!campaignValidWithin(c, from, to))
            continue;
        found.append(c);
    }
    // The stable sort keeps campaigns with equal names in table order, so repeated searches of an
    // unchanged table answer alike.
    std::stable_sort(found.begin(), found.end(), [](const CampaignRecord& a, const CampaignRecord& b) {
        return a.name.localeAwareCompare(b.name) < 0;
    });
    Json items = Json::array();
    for (const CampaignRecord& c : found)
        items.push_back(campaign_figures::campaignJson(c));
    api::Paging paging;
    // The paging describes one page that holds everything: 7 hits give size 7 and total 7. No hits
    // give size 1 and total 0, so the page size is never 0.
    paging.pageNumber = 1;
    paging.pageSize = std::max<qint64>(found.size(), 1);
    paging.totalCount = found.size();
    Json answer = Json::object();
    answer["items"] = std::move(items);
    answer["paging"] = paging.toJson();
    return jsonAnswer(std::move(answer));
}

// A value of the wrong kind is already refused as a bad request by campaignListText; a missing or
// blank one gets the caller's own code. Blanks are trimmed for the check only, and the text is
// returned as sent.
QString campaignListRequiredText(const Json& body, const char* key, const QString& code, const RefusalText& message)
{
    const QString text = campaignListText(body, key).value_or(QString());
    if (text.trimmed().isEmpty())
        throw Refusal::unprocessable(code, message);
    return text;
}

// Discount amount, discount percent, usage limit and priority are not read here and keep the
// record's defaults; updateCampaign can set them while the campaign is NEW.
Answer createCampaign(Call& call)
{
    const Json& body = call.body;
    CampaignRecord c;
    // A caller may choose the uid; without one, a random UUID behind a fixed prefix is used.
    c.campaignUid = campaignListText(body, "campaignUid").value_or(QString());
    if (c.campaignUid.isEmpty())
        c.campaignUid = QStringLiteral("campaign-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    c.name = campaignListRequiredText(body, "name", QStringLiteral("ErrInvalidName"),
                                      refusalText("A campaign needs a name"));
    c.displayName = campaignListRequiredText(body, "displayName", QStringLiteral("ErrInvalidDisplayName"),
                                             refusalText("A campaign needs a display name"));
    const auto from = campaignListDate(body, "validFrom");
    const auto to = campaignListDate(body, "validTo");
    if (!from || !to)
        throw Refusal::badRequest(refusalText("validFrom, validTo: required"));
    // Equal moments pass, so a campaign may start and end at the same instant.
    if (*to < *from)
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidDateRange"),
                                     refusalText("A campaign can not end before it starts"));
    c.validFrom = *from;
    c.validTo = *to;
    const auto type =
        campaignListEnum(body, "type", &api::campaignTypeENUMFromJson, api::CampaignTypeENUM::swaggerGeneratedUnknown);
    const auto discountType = campaignListEnum(body, "discountType", &api::campaignDiscountTypeENUMFromJson,
                                               api::CampaignDiscountTypeENUM::swaggerGeneratedUnknown);
    if (!type || !discountType)
        throw Refusal::badRequest(refusalText("type, discountType: required"));
    c.type = *type;
    c.discountType = *discountType;
    // A status in the body is not read. Activation goes through updateCampaign, which also checks
    // that the campaign has a selection where it needs one.
    c.status = api::CampaignStatusENUM::new_;
    c.quantityThreshold = body.value("quantityThreshold", qint64(0));
    c.amountThreshold = body.value("amountThreshold", qint64(0));
    c.campaignCode = campaignListText(body, "campaignCode").value_or(QString());
    // Stores as the backend keeps them: known ones, once each, with their names.
    const auto storeUids = body.find("storeUids");
    if (storeUids == body.end() || !storeUids->is_array())
        throw Refusal::badRequest(refusalText("storeUids: expected a list of uids"));
    for (const Json& uidJson : *storeUids) {
        const QString uid = uidJson.is_string() ? QString::fromStdString(uidJson.get<std::string>()) : QString();
        const StandinShop* shop = call.store.shop(uid);
        if (!shop)
            throw Refusal::unprocessable(QStringLiteral("ErrStoreNotFound"), refusalText("No store %1", uid));
        // The first mention decides the place: uids A, B, A give the stores A, B. An empty list is
        // accepted and gives a campaign without stores.
        if (std::none_of(c.stores.cbegin(), c.stores.cend(), [&uid](const auto& s) { return s.storeUid == uid; }))
            c.stores.append({uid, shop->store.name});
    }
    // Not sent and empty both mean no pricelist. The name is copied into the campaign, so renaming
    // the pricelist does not by itself change the campaign's row.
    if (const auto pricelistUid = campaignListText(body, "pricelistUid"); pricelistUid && !pricelistUid->isEmpty()) {
        const Json* row = call.store.table(price_figures::kPricelists).find(*pricelistUid);
        if (!row)
            throw Refusal::unprocessable(QStringLiteral("ErrPricelistNotFound"),
                                         refusalText("No pricelist %1", *pricelistUid));
        c.pricelist = {*pricelistUid, campaignListRowText(*row, "name")};
    }
    if (const auto groupUid = campaignListText(body, "customerGroupUid"); groupUid && !groupUid->isEmpty()) {
        const Json* group = call.store.table(kCampaignListCustomerGroups).find(*groupUid);
        if (!group)
            throw Refusal::unprocessable(QStringLiteral("ErrCustomerGroupNotFound"),
                                         refusalText("No customer group %1", *groupUid));
        c.customerGroup = api::CampaignCustomerGroupSchema{*groupUid, campaignListRowText(*group, "name")};
    }
    // Stays last, since a refusal thrown after it would leave a campaign behind that the caller
    // was told does not exist.
    call.store.table(campaign_figures::kCampaigns).insertNew(c.campaignUid, campaign_figures::campaignJson(c));
    return jsonAnswer(campaign_figures::campaignJson(c));
}

} // namespace

// The handlers have internal linkage, so they are reached only through the names registered here.
void registerCampaignListsArea(Operations& operations)
{
    operations.add(QStringLiteral("searchForCampaigns"), searchForCampaigns);
    operations.add(QStringLiteral("createCampaign"), createCampaign);
}

} // namespace tallyra::standin
