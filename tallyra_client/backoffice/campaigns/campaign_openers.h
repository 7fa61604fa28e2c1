#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/repository/campaign_repository.h"
#include "data/repository/customer_group_repository.h"
#include "data/repository/price_repository.h"
#include "data/repository/store_repository.h"

class QWidget;

namespace tallyra {

// What the campaigns page and its dialogs read and write through.
struct CampaignRepositories {
    CampaignRepository campaigns;
    StoreRepository stores;
    CustomerGroupRepository customerGroups;
    PriceRepository prices;
};

// The campaign dialog that the campaigns page opens, registered by the code that builds it. Not
// registered, the page logs that it is missing and goes on as after a closed dialog.
struct CampaignDialogOpeners {
    // Opens a campaign; completes when its dialog has closed.
    OpenerSlot<QCoro::Task<void>(QWidget* context, QString campaignUid)> openCampaignDialog;
};

} // namespace tallyra
