/*
 * Flattens a campaign's include and exclude selection into rows and uid lists, and answers the
 * questions the open dialog asks about them. Rows are rebuilt from the campaign on each call,
 * while the ticks are stored apart in selectedCampaignSelectionItems and matched back to rows by
 * uid. The row list, the uid lists and canContinue() dereference the campaign data, so the
 * campaign must be loaded before they are called. next() only copies, and works without a loaded
 * campaign.
 */
#include "backoffice/campaigns/open/campaign_open_state.h"

namespace tallyra {

namespace {

using Type = CampaignSelectionItemTypeENUM;
using Inclusion = CampaignSelectionItemInclusionENUM;

void appendSide(QList<CampaignSelectionItemModel>& out, const CampaignProductSelection& side, Inclusion inclusion,
                Type type)
{
    // There is no default case: a type added to the enum yields no rows until it gets a case here.
    switch (type) {
    case Type::product:
        for (const CampaignProduct& p : side.products)
            out.append({p.name, inclusion == Inclusion::include ? std::optional<QString>(p.sku) : std::nullopt,
                        p.productUid, type, inclusion});
        break;
    case Type::brand:
        for (const CampaignBrand& b : side.brands)
            out.append({b.name, std::nullopt, b.brandUid, type, inclusion});
        break;
    case Type::productGroup:
        for (const CampaignProductGroup& g : side.productGroups)
            out.append({g.name, std::nullopt, g.productGroupUid, type, inclusion});
        break;
    }
}

} // namespace

CampaignOpenState CampaignOpenState::next() const
{
    // Starts from a default state, so a new data field has to be copied here as well or it is lost
    // with the next published state.
    CampaignOpenState s;
    s.campaignData = campaignData;
    s.productGroupsData = productGroupsData;
    s.storesData = storesData;
    s.selectedCampaignSelectionItems = selectedCampaignSelectionItems;
    return s;
}

QList<CampaignSelectionItemModel> CampaignOpenState::campaignSelectionItems() const
{
    QList<CampaignSelectionItemModel> out;
    const CampaignSelection& sel = campaign().selection;
    // The type is the outer loop, so an included product, an excluded product and an included
    // brand are listed in that order, with product groups last.
    for (Type type : {Type::product, Type::brand, Type::productGroup}) {
        appendSide(out, sel.include, Inclusion::include, type);
        appendSide(out, sel.exclude, Inclusion::exclude, type);
    }
    return out;
}

bool CampaignOpenState::canContinue() const
{
    const Campaign& c = campaign();
    switch (c.status) {
    case CampaignStatusENUM::active:
        return true;
    case CampaignStatusENUM::new_:
        // A new pricelist campaign may go on with an empty selection; other types need at least
        // one row, and an excluded row counts too.
        return c.type == CampaignTypeENUM::pricelist || hasCampaginSelectionItems();
    default:
        return false;
    }
}

bool CampaignOpenState::isCampaignSelectionItemSelected(const CampaignSelectionItemModel& item) const
{
    // The uid alone decides, not operator==, so a tick survives a change of the item's name.
    for (const CampaignSelectionItemModel& s : selectedCampaignSelectionItems)
        if (s.uid == item.uid)
            return true;
    return false;
}

bool CampaignOpenState::isAllCampaignSelectionItemsSelected() const
{
    // Without this check a campaign with no rows and no ticks would pass the loop below and count
    // as fully selected.
    if (selectedCampaignSelectionItems.isEmpty())
        return false;
    for (const CampaignSelectionItemModel& item : campaignSelectionItems())
        if (!isCampaignSelectionItemSelected(item))
            return false;
    return true;
}

// Builds a new list in the campaign's order, duplicates kept. isProductUidIncluded() goes through
// it on each call, so fetch the list once when testing many uids.
QList<QString> CampaignOpenState::includedProductUids() const
{
    QList<QString> out;
    for (const CampaignProduct& p : campaign().selection.include.products)
        out.append(p.productUid);
    return out;
}

QList<QString> CampaignOpenState::excludedProductUids() const
{
    QList<QString> out;
    for (const CampaignProduct& p : campaign().selection.exclude.products)
        out.append(p.productUid);
    return out;
}

QList<QString> CampaignOpenState::includedBrandUids() const
{
    QList<QString> out;
    for (const CampaignBrand& b : campaign().selection.include.brands)
        out.append(b.brandUid);
    return out;
}

QList<QString> CampaignOpenState::excludedBrandUids() const
{
    QList<QString> out;
    for (const CampaignBrand& b : campaign().selection.exclude.brands)
        out.append(b.brandUid);
    return out;
}

QList<QString> CampaignOpenState::includedProductGroupUids() const
{
    QList<QString> out;
    for (const CampaignProductGroup& g : campaign().selection.include.productGroups)
        out.append(g.productGroupUid);
    return out;
}

QList<QString> CampaignOpenState::excludedProductGroupUids() const
{
    QList<QString> out;
    for (const CampaignProductGroup& g : campaign().selection.exclude.productGroups)
        out.append(g.productGroupUid);
    return out;
}

} // namespace tallyra
