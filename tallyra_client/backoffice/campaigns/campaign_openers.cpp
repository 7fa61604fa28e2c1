/*
 * Builds the campaign opener set on first use; later calls return that same object.
 */
#include "backoffice/campaigns/campaign_openers.h"

namespace tallyra {

CampaignDialogOpeners& CampaignDialogOpeners::instance()
{
    static CampaignDialogOpeners openers;
    return openers;
}

} // namespace tallyra
