/*
 * Connects the campaigns list to creating and opening campaigns. The constructor hands the base
 * page two callbacks, one that runs the creation dialog and one that goes through the registered
 * opener, then builds the search view as the page's list. A press on a list item takes the same
 * route as any other opening, through onOpenCampaign().
 */
#include "backoffice/campaigns/campaigns_page.h"

#include "backoffice/campaigns/create/campaign_create_dialog.h"
#include "backoffice/campaigns/search/campaign_search_view.h"
#include "core/diagnostics/named_log.h"

namespace tallyra {

namespace {

const QString kCampaignsPageLogName = QStringLiteral("CampaignsPage");

QCoro::Task<std::optional<QString>> createCampaignUid(QWidget* page, CampaignRepositories repositories)
{
    auto creating = CampaignCreateDialog::open(page, std::move(repositories));
    const std::optional<Campaign> created = co_await std::move(creating);
    // A dialog closed without a campaign gives nullopt, not an empty uid.
    co_return created ? std::optional<QString>(created->campaignUid) : std::nullopt;
}

// The uid is taken by value because the coroutine may outlive the caller's string.
QCoro::Task<void> openCampaignUid(QWidget* page, QString campaignUid)
{
    const auto& open = openerSet<CampaignDialogOpeners>().openCampaignDialog;
    if (!open) {
        namedLog(lcBackoffice(), kCampaignsPageLogName,
                 QStringLiteral("no campaign dialog registered for ") + campaignUid);
        co_return;
    }
    auto opening = open(page, std::move(campaignUid));
    co_await std::move(opening);
}

} // namespace

CampaignsPage::CampaignsPage(CampaignRepositories repositories, QWidget* parent)
    : BackOfficeListPage(pageOptions(this), parent), m_repositories(std::move(repositories))
{
    CampaignSearchView::Options o;
    o.actions = createNewActions();
    o.shortcutsBuilder = createNewShortcuts();
    o.onItemPressed = [this](QWidget*, const Campaign& c) { onOpenCampaign(c.campaignUid); };
    m_view = new CampaignSearchView(m_repositories.campaigns, std::move(o));
    setListView(m_view, [this] { m_view->refresh(); });
}

BackOfficeListPage::Options CampaignsPage::pageOptions(CampaignsPage* self)
{
    BackOfficeListPage::Options o;
    o.objectName = QStringLiteral("campaignsPage");
    o.createButtonName = QStringLiteral("campaignCreateNew");
    o.createButtonSymbol = 0xE145;
    // This runs before m_repositories is constructed, so self is only captured here; the
    // repositories are read when the callback is called.
    o.create = [self](QWidget* page) { return createCampaignUid(page, self->m_repositories); };
    o.open = [](QWidget* page, QString uid) { return openCampaignUid(page, std::move(uid)); };
    o.refreshWhenNothingCreated = true;
    return o;
}

} // namespace tallyra
