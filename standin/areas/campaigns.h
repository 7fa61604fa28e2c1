#pragma once

#include <QString>

#include "tallyra_api/gen/CampaignResponseSchema.h"
#include "tallyra_api/wire/json.h"

namespace tallyra::standin {

struct Call;
struct StandinStore;

namespace campaign_figures {
// The table of the tenant's campaigns, the wire record of each by its uid.
extern const QString kCampaigns;

// The campaign of the call's path parameter "campaignUid"; 404 for an unknown one.
api::CampaignResponseSchema campaignOrRefuse(Call& call);
// The campaign's wire JSON as answered and kept.
api::Json campaignJson(const api::CampaignResponseSchema& campaign);
// Keeps the campaign under its uid.
void storeCampaign(StandinStore& store, const api::CampaignResponseSchema& campaign);

// Whether a campaign may move from one status to another ("NEW", "ACTIVE", "CLOSED").
bool statusMoveAllowed(api::CampaignStatusENUM from, api::CampaignStatusENUM to);

// Applies one half of a selection request ({"include": {...}, "exclude": {...}}) to the campaign:
// the uids named are added to (or removed from) that side, with the names and item codes of the
// catalogue. An unknown uid to add refuses the whole request with 404.
void addToSelection(api::CampaignResponseSchema& campaign, const api::Json& half);
void removeFromSelection(api::CampaignResponseSchema& campaign, const api::Json& half);
} // namespace campaign_figures

} // namespace tallyra::standin
