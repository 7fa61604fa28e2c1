/*
 * Checks which banner four listener functions ask for when one campaign operation changes between
 * two states. A table pairs an operation and its outcome with the reaction expected from the four
 * listeners. The loop builds a loaded state, derives the next one, sets one operation in it and
 * passes both to the functions. A further state is then expected to cause no reaction. A second
 * test covers the wording for requested statuses other than active.
 */
#include <gtest/gtest.h>

#include "backoffice/campaigns/open/campaign_open_listeners.h"
#include "backoffice/campaigns/open/campaign_open_state.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace {

using Reaction = CampaignListenerReaction;
using Banner = CampaignBannerKind;

CampaignOpenState loadedViewState()
{
    // The delete banner in the table quotes this name. The operation itself carries just a status
    // number, so the name has to come from campaignData.
    CampaignOpenState s;
    Campaign c;
    c.name = QStringLiteral("Winter helmets");
    c.status = CampaignStatusENUM::new_;
    s.campaignData = AsyncData<Campaign>::complete(c);
    return s;
}

TEST(CampaignOpenListeners, EachListenerShowsItsOwnBannerOnce)
{
    enum class Op { create, remove, details, status, deleted };
    enum class St { inProgress, error, complete };
    const QString nameDone = QStringLiteral("The campaign name was updated");
    const QString periodDone = QStringLiteral("Time period for campaign was updated");
    const QString selectionDone = QStringLiteral("Selection was updated");
    struct Case {
        Op op;
        St status;
        // The order matches the four checks in the loop: open, change name, valid date range,
        // activate. A row with its reactions swapped would still compile.
        Reaction dialog, name, period, activate;
    };
    const Reaction idle{};
    // The same text is given to AsyncState::failed below, so a match means the listener passes the
    // error message on unaltered.
    const Reaction refused{Banner::error, QStringLiteral("Refused")};
    const Case cases[] = {
        {Op::create, St::inProgress, idle, idle, idle, idle},
        {Op::create, St::error, refused, idle, idle, idle},
        {Op::create, St::complete, {Banner::success, selectionDone}, idle, idle, idle},
        {Op::remove, St::inProgress, idle, idle, idle, idle},
        {Op::remove, St::complete, {Banner::success, selectionDone}, idle, idle, idle},
        {Op::details, St::inProgress, idle, idle, idle, idle},
        {Op::details, St::error, refused, refused, refused, idle},
        {Op::details,
         St::complete,
         {Banner::success, QStringLiteral("The campaign was updated")},
         {Banner::success, nameDone, true},
         {Banner::success, periodDone, true},
         idle},
        {Op::status, St::inProgress, idle, idle, idle, idle},
        {Op::status, St::error, refused, idle, idle, refused},
        {Op::status,
         St::complete,
         {Banner::success, QStringLiteral("Status of campaign was updated to Active")},
         idle,
         idle,
         {Banner::success, QStringLiteral("Campaign was activated"), true}},
        {Op::deleted, St::inProgress, idle, idle, idle, idle},
        {Op::deleted, St::error, refused, idle, idle, idle},
        {Op::deleted,
         St::complete,
         {Banner::success, QStringLiteral("Campaign Winter helmets was deleted"), true},
         idle,
         idle,
         idle},
    };
    for (const Case& c : cases) {
        const CampaignOpenState before = loadedViewState();
        CampaignOpenState after = before.next();
        // The payload is the same for all five operations, but it surfaces only in the status row,
        // as the word "Active".
        const QVariant active = QVariant::fromValue(int(CampaignStatusENUM::active));
        const AsyncState<> op = c.status == St::inProgress ? AsyncState<>::inProgress(active)
            : c.status == St::error                        ? AsyncState<>::failed(QStringLiteral("Refused"), active)
                                                           : AsyncState<>::complete({}, active);
        // One field of the new state is written per row, so a reaction can be traced to that
        // operation alone.
        switch (c.op) {
        case Op::create:
            after.productCreateSelectionState = op;
            break;
        case Op::remove:
            after.productDeleteIncludeSelectionState = op;
            break;
        case Op::details:
            after.campaignDetailsUpdateState = op;
            break;
        case Op::status:
            after.campaignUpdateStatusState = op;
            break;
        case Op::deleted:
            after.campaignDeleteState = op;
            break;
        }
        // The numbers are positions in Op and St: "operation 3, status 2" is a completed status
        // update. Reordering either enum changes what a failure message means.
        SCOPED_TRACE(testing::Message() << "operation " << int(c.op) << ", status " << int(c.status));
        EXPECT_EQ(campaignOpenListenerReaction(before, after), c.dialog);
        EXPECT_EQ(campaignChangeNameListenerReaction(before, after), c.name);
        EXPECT_EQ(campaignValidDateRangeListenerReaction(before, after), c.period);
        EXPECT_EQ(campaignActivateListenerReaction(before, after), c.activate);
        // The next state of any kind is no news to anyone.
        const CampaignOpenState later = after.next();
        // Deducing the type of this braced list requires all four functions to share one
        // signature.
        for (auto react : {&campaignOpenListenerReaction, &campaignChangeNameListenerReaction,
                           &campaignValidDateRangeListenerReaction, &campaignActivateListenerReaction})
            EXPECT_EQ(react(after, later), idle);
    }
}

// new_ is shown as "Draft". The loaded campaign already has that status, so the first case also
// expects a banner when the requested status equals the current one.
TEST(CampaignOpenListeners, TheStatusBannerNamesTheRequestedStatus)
{
    const struct {
        CampaignStatusENUM requested;
        const char* text;
    } cases[] = {{CampaignStatusENUM::new_, "Status of campaign was updated to Draft"},
                 {CampaignStatusENUM::closed, "Status of campaign was updated to Closed"}};
    for (const auto& c : cases) {
        const CampaignOpenState before = loadedViewState();
        CampaignOpenState after = before.next();
        after.campaignUpdateStatusState = AsyncState<>::complete({}, QVariant::fromValue(int(c.requested)));
        EXPECT_EQ(campaignOpenListenerReaction(before, after).bannerText, c.text);
    }
}

} // namespace
