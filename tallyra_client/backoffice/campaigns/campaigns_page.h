#pragma once

#include <QWidget>

#include "backoffice/campaigns/campaign_openers.h"
#include "features/list_search_page/back_office_list_page.h"

namespace tallyra {

class CampaignSearchView;

// The campaigns page of the main menu: finding, creating and opening campaigns. The list is
// searched again whenever a campaign or creation dialog closes.
class CampaignsPage : public BackOfficeListPage {
    Q_OBJECT
public:
    explicit CampaignsPage(CampaignRepositories repositories, QWidget* parent = nullptr);

    CampaignSearchView* searchView() const { return m_view; }
    void onOpenCampaign(const QString& campaignUid) { onOpen(campaignUid); }

private:
    static BackOfficeListPage::Options pageOptions(CampaignsPage* self);

    CampaignRepositories m_repositories;
    CampaignSearchView* m_view = nullptr;
};

} // namespace tallyra
