/*
 * Turns successive states of the open campaign into banners and dialog closings. Each reaction
 * function compares the previous and current state and returns a plain value without touching any
 * widget. The listener keeps the last state it saw, passes the pair to its reaction function on
 * every cubit change, then carries out the result. A success can close a dialog, while an error
 * only shows its text.
 */
#include "backoffice/campaigns/open/campaign_open_listeners.h"

#include <QWidget>

#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "backoffice/campaigns/open/campaign_open_state.h"
#include "core/diagnostics/failure_text.h"
#include "core/enums/product_enums_x.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"

namespace tallyra {

namespace {

// Error and completion of one operation, each once: a state whose field did not change is no news.
CampaignListenerReaction campaignOutcome(const AsyncState<>& previous, const AsyncState<>& current,
                                         const QString& successText)
{
    CampaignListenerReaction r;
    if (current == previous)
        return r;
    if (current.isError()) {
        r.banner = CampaignBannerKind::error;
        r.bannerText = failureText(current.error);
    } else if (current.isComplete()) {
        r.banner = CampaignBannerKind::success;
        r.bannerText = successText;
    }
    // A changed state that is neither an error nor complete, such as one still running, returns
    // the default reaction: no banner and no closing.
    return r;
}

// The subject of the status operation carries the requested status as a number. Text that doesn't
// parse gives 0, which is then cast like any other value.
QString campaignRequestedStatusLabel(const AsyncState<>& state)
{
    return label(CampaignStatusENUM(state.subject.toInt()));
}

} // namespace

CampaignListenerReaction campaignOpenListenerReaction(const CampaignOpenState& previous,
                                                      const CampaignOpenState& current)
{
    const AppLocalizations& l = AppLocalizations::current();
    CampaignListenerReaction r;
    // Later outcomes replace earlier ones, but an outcome without a banner erases nothing. If a
    // selection update and a deletion both complete in one state, the deletion's banner is left.
    const auto take = [&r](const CampaignListenerReaction& outcome) {
        if (outcome.banner != CampaignBannerKind::none) {
            r.banner = outcome.banner;
            r.bannerText = outcome.bannerText;
        }
    };
    take(campaignOutcome(previous.productCreateSelectionState, current.productCreateSelectionState,
                         l.campaignSelectionUpdatedSuccessBannerText()));
    take(campaignOutcome(previous.productDeleteIncludeSelectionState, current.productDeleteIncludeSelectionState,
                         l.campaignSelectionUpdatedSuccessBannerText()));
    take(campaignOutcome(previous.campaignDetailsUpdateState, current.campaignDetailsUpdateState,
                         l.campaignUpdatedSuccessBannerText()));
    // The success text is built before the states are compared, so the label is looked up on every
    // call, even when no status change is involved.
    take(campaignOutcome(
        previous.campaignUpdateStatusState, current.campaignUpdateStatusState,
        l.campaignStatusUpdatedSuccessBannerText(campaignRequestedStatusLabel(current.campaignUpdateStatusState))));
    // The name falls back to an empty string when no campaign data is loaded.
    const QString name = current.campaignData.data ? current.campaignData.data->name : QString();
    const CampaignListenerReaction deleted = campaignOutcome(previous.campaignDeleteState, current.campaignDeleteState,
                                                             l.campaignDeletedSuccessBannerText(name));
    take(deleted);
    // Reads the deletion's own outcome rather than r, whose success banner may come from another
    // operation that must leave the dialog open.
    r.closes = deleted.banner == CampaignBannerKind::success;
    return r;
}

CampaignListenerReaction campaignChangeNameListenerReaction(const CampaignOpenState& previous,
                                                            const CampaignOpenState& current)
{
    CampaignListenerReaction r =
        campaignOutcome(previous.campaignDetailsUpdateState, current.campaignDetailsUpdateState,
                        AppLocalizations::current().campaignNameUpdatedSuccessBannerText());
    // Any completed details update closes the dialog, as the field doesn't tell which detail
    // changed. After an error it stays open.
    r.closes = r.banner == CampaignBannerKind::success;
    return r;
}

CampaignListenerReaction campaignValidDateRangeListenerReaction(const CampaignOpenState& previous,
                                                                const CampaignOpenState& current)
{
    CampaignListenerReaction r =
        campaignOutcome(previous.campaignDetailsUpdateState, current.campaignDetailsUpdateState,
                        AppLocalizations::current().campaignTimePeriodUpdatedSuccessBannerText());
    r.closes = r.banner == CampaignBannerKind::success;
    return r;
}

CampaignListenerReaction campaignActivateListenerReaction(const CampaignOpenState& previous,
                                                          const CampaignOpenState& current)
{
    CampaignListenerReaction r = campaignOutcome(previous.campaignUpdateStatusState, current.campaignUpdateStatusState,
                                                 AppLocalizations::current().campaignActivatedSuccessBannerText());
    r.closes = r.banner == CampaignBannerKind::success;
    return r;
}

// Starting from the cubit's present state keeps an outcome that was already there from being
// announced again by a newly opened dialog. The owner is the QObject parent, so the listener ends
// with it.
CampaignOpenStateListener::CampaignOpenStateListener(QWidget* owner, const std::shared_ptr<CampaignOpenCubit>& cubit,
                                                     CampaignListenerReact react, std::function<void()> close,
                                                     bool closeFirst)
    : QObject(owner), m_cubit(cubit), m_react(react), m_close(std::move(close)), m_closeFirst(closeFirst),
      m_previous(std::make_unique<CampaignOpenState>(cubit->state()))
{
    connect(cubit.get(), &CubitBase::changed, this, [this] { follow(); });
}

// Defined here because the header only forward-declares CampaignOpenState, and unique_ptr needs
// the complete type to delete it.
CampaignOpenStateListener::~CampaignOpenStateListener() = default;

void CampaignOpenStateListener::follow()
{
    // The locked pointer also keeps the cubit alive until this method returns, even if closing
    // releases its other owners.
    auto cubit = m_cubit.lock();
    if (!cubit)
        return;
    CampaignOpenState current = cubit->state();
    // The stored state advances before anything reacts, so a change published during closing is
    // compared with this state and doesn't repeat its outcome.
    const CampaignOpenState previous = std::exchange(*m_previous, current);
    const CampaignListenerReaction r = m_react(previous, current);
    // Closing may end this listener with its dialog: nothing of it is read afterwards.
    const bool closeFirst = m_closeFirst;
    // A local copy, since destroying the listener would also destroy m_close while it is being
    // called.
    const std::function<void()> close = r.closes ? m_close : std::function<void()>();
    if (closeFirst && close)
        close();
    if (r.banner == CampaignBannerKind::error)
        GlobalBanner::showErrorBanner(r.bannerText);
    else if (r.banner == CampaignBannerKind::success)
        GlobalBanner::showSuccessBanner(r.bannerText);
    if (!closeFirst && close)
        close();
}

} // namespace tallyra
