#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/campaigns/campaign_openers.h"
#include "data/models/campaign/campaign.h"

class QWidget;

namespace tallyra {

// Creates a campaign from its names, stores, type, discount type or pricelist, code, customer
// group and validity; completes with the created campaign, or none when closed without creating.
class CampaignCreateDialog {
public:
    static QCoro::Task<std::optional<Campaign>> open(QWidget* context, CampaignRepositories repositories);
};

} // namespace tallyra
