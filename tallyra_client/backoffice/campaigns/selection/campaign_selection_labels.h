#pragma once

#include <QColor>
#include <QString>

#include "backoffice/campaigns/open/campaign_open_state.h"

class QWidget;

namespace tallyra {

// "Product", "Product group", "Brand".
QString label(CampaignSelectionItemTypeENUM type);
// The name the type's chip colour is hashed from.
QString hashName(CampaignSelectionItemTypeENUM type);
// "Included", "Excluded".
QString label(CampaignSelectionItemInclusionENUM inclusion);
QColor chipForegroundColor(CampaignSelectionItemInclusionENUM inclusion);
QColor chipBackgroundColor(CampaignSelectionItemInclusionENUM inclusion);
// The inclusion's chip, as the selection list and the pickers show it.
QWidget* campaignInclusionChip(CampaignSelectionItemInclusionENUM inclusion);

} // namespace tallyra
