/*
 * Turns an item's type and inclusion into the texts, colours and chip that the selection list and
 * the pickers share. The labels are translated, while the hash names are fixed strings. The chip
 * is put together from the inclusion's label and its two colours.
 */
#include "backoffice/campaigns/selection/campaign_selection_labels.h"

#include "core/theme/app_theme.h"
#include "l10n/app_localizations.h"
#include "widgets/small_views.h"

namespace tallyra {

QString label(CampaignSelectionItemTypeENUM type)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (type) {
    case CampaignSelectionItemTypeENUM::product:
        return l.product();
    case CampaignSelectionItemTypeENUM::productGroup:
        return l.productGroup();
    case CampaignSelectionItemTypeENUM::brand:
        return l.brand();
    }
    // The switch has no default, so a compiler can warn about an enumerator without a case. A
    // value outside the enum yields an empty string.
    return {};
}

QString hashName(CampaignSelectionItemTypeENUM type)
{
    switch (type) {
    case CampaignSelectionItemTypeENUM::product:
        // Changing one of these strings changes the colour of that type's chip.
        return QStringLiteral("product");
    case CampaignSelectionItemTypeENUM::productGroup:
        return QStringLiteral("productGroup");
    case CampaignSelectionItemTypeENUM::brand:
        return QStringLiteral("brand");
    }
    return {};
}

QString label(CampaignSelectionItemInclusionENUM inclusion)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Everything other than include counts as excluded, here and in the functions below.
    return inclusion == CampaignSelectionItemInclusionENUM::include ? l.included() : l.excluded();
}

QColor chipForegroundColor(CampaignSelectionItemInclusionENUM inclusion)
{
    return inclusion == CampaignSelectionItemInclusionENUM::include ? orderPositiveText() : noticeErrorText();
}

QColor chipBackgroundColor(CampaignSelectionItemInclusionENUM inclusion)
{
    // The light green is the success green in the chain's theme.
    return inclusion == CampaignSelectionItemInclusionENUM::include
        ? ThemeManager::instance().palette().successBackground()
        : noticeErrorBackground();
}

QWidget* campaignInclusionChip(CampaignSelectionItemInclusionENUM inclusion)
{
    // The border repeats the background, so no separate outline shows. The chip has no parent yet;
    // the caller must place it in a layout or give it one.
    auto* chip = new GlobalChipWidget({.dense = true,
                                       .backgroundColor = chipBackgroundColor(inclusion),
                                       .borderColor = chipBackgroundColor(inclusion),
                                       .textColor = chipForegroundColor(inclusion)},
                                      label(inclusion));
    chip->setObjectName(inclusion == CampaignSelectionItemInclusionENUM::include
                            ? QStringLiteral("campaignIncludedChip")
                            : QStringLiteral("campaignExcludedChip"));
    return chip;
}

} // namespace tallyra
