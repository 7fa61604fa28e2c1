/*
 * Checks the rules that decide when a finished case is offered as ready for pickup, which channels
 * would tell the customer, and which cases of an order can be handed out. Small builders make
 * statuses, cases and readings in which a test changes one fact at a time. The second fixture
 * feeds ServiceOrderReadyOfferHold the course of an answer: onStarted(), then onLanded() or
 * onRefused(), with onDecided() asked for each reading. An offer comes when a later reading of the
 * case confirms the landed answers.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/ready_offer/service_order_ready_offer_hold.h"
#include "service/service_order_case/rules/service_order_hand_out.h"
#include "service/service_order_case/rules/service_order_ready_offer.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace service_order_ready_offer_rules_tests {

using S = ServiceStateENUM;
using Store = ServiceOrderCaseStoreENUM;

// The name is derived from the uid, so a label test can tell a status name from a general word:
// "done" gives "Name of done".
ServiceStatus readyStatus(const char* uid, S state, bool deprecated = false)
{
    ServiceStatus s;
    s.serviceStatusUid = QString::fromUtf8(uid);
    s.name = QStringLiteral("Name of ") + QString::fromUtf8(uid);
    s.serviceState = state;
    s.deprecated = deprecated;
    return s;
}

// The tenant's statuses: one in work, two ready (one deprecated), one more ready, two complete.
QList<ServiceStatus> tenantStatuses()
{
    // The order matters, since the rules keep it: the hand-out statuses come out as done, then
    // delivered. The two deprecated entries must drop out wherever a status is offered.
    return {readyStatus("bench", S::inProgress),
            readyStatus("ready", S::readyForPickup),
            readyStatus("old-ready", S::readyForPickup, true),
            readyStatus("shelf", S::readyForPickup),
            readyStatus("done", S::complete),
            readyStatus("old-done", S::complete, true),
            readyStatus("delivered", S::complete)};
}

// A case of store-1 in work at its store, owing one checklist of two items.
ServiceOrder workCase(S state = S::inProgress, const char* location = "store-1")
{
    // The workshop is another store than the owner, so moving the location to store-2 takes the
    // unit away from its own store.
    ServiceOrder c;
    c.serviceOrderUid = QStringLiteral("case-1");
    c.storeUid = QStringLiteral("store-1");
    c.workshopStoreUid = QStringLiteral("store-2");
    c.locationStoreUid = QString::fromUtf8(location);
    c.serviceState = state;
    c.serviceStatusUid = QStringLiteral("bench");
    c.customerUid = QStringLiteral("cust-1");
    return c;
}

// Position i of the answers belongs to "item i+1", the same text answerOf() builds. True is
// passed, false is failed, and no value is unanswered.
ServiceOrderOwedChecklists owedOf(QList<std::optional<bool>> answers, const char* uid = "job-a")
{
    ServiceOrderOwedChecklist checklist;
    checklist.serviceJobTypeUid = QString::fromUtf8(uid);
    checklist.title = QStringLiteral("Brakes");
    for (qsizetype i = 0; i < answers.size(); ++i)
        checklist.items.append(QStringLiteral("item %1").arg(i + 1));
    // Moved after the loop, which still needs the size of the list.
    checklist.storedAnswers = std::move(answers);
    return {{checklist}, std::nullopt};
}

// A repeated stamp means the same read of the case; a higher one is a newer read. The service
// state stays in progress even when another status uid is given.
ServiceOrderReadyOfferReading readingOf(QList<std::optional<bool>> answers, int caseStamp,
                                        const char* statusUid = "bench")
{
    ServiceOrderReadyOfferReading r;
    r.order = workCase();
    r.order.serviceStatusUid = QString::fromUtf8(statusUid);
    r.owedChecklists = owedOf(std::move(answers));
    r.caseStamp = caseStamp;
    return r;
}

// An empty list with an error means it is unknown what is owed, which is not the same as owing
// nothing.
ServiceOrderReadyOfferReading unknownReading(int caseStamp)
{
    ServiceOrderReadyOfferReading r = readingOf({}, caseStamp);
    r.owedChecklists = {{}, QStringLiteral("events failed")};
    return r;
}

// The item counts from 1 and must match the texts of owedOf(), or the hold finds no such item in
// the reading.
ServiceOrderReadyOfferAnswer answerOf(int item, std::optional<bool> checked)
{
    return {QStringLiteral("job-a"), QStringLiteral("item %1").arg(item), checked};
}

ServiceStatusRule rule(const char* status, MessageTypeENUM type, bool active)
{
    ServiceStatusRule r;
    r.serviceStatusUid = QString::fromUtf8(status);
    r.messageType = type;
    r.active = active;
    return r;
}

ServiceOrderLink link(const char* uid, const char* store, ServiceOrderLinkRelationENUM relation,
                      S state = S::readyForPickup)
{
    ServiceOrderLink l;
    l.serviceOrderUid = QString::fromUtf8(uid);
    l.storeUid = QString::fromUtf8(store);
    l.serviceNumber = QStringLiteral("S-") + l.serviceOrderUid;
    l.relation = relation;
    l.serviceState = state;
    return l;
}

ServiceOrderCaseReach reachOf(Store store) { return {store, false}; }

class ServiceOrderReadyOfferRules : public ::testing::Test {
protected:
    // The hand-out labels are compared as English text.
    void SetUp() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }
};

TEST_F(ServiceOrderReadyOfferRules, AppliesOnlyAtTheCaseStoreWithTheUnitThereWhileInWork)
{
    struct Row {
        S state;
        const char* location;
        Store store;
        bool applies;
    };
    // The three true rows differ in state alone. Each false row changes one thing against the
    // first: the location, the store's role or the state. The enums are cast to int so that a
    // failing row can be printed.
    for (const Row& row :
         {Row{S::inProgress, "store-1", Store::store, true}, Row{S::waitingCustomer, "store-1", Store::store, true},
          Row{S::waitingSupplier, "store-1", Store::store, true}, Row{S::inProgress, "store-2", Store::store, false},
          Row{S::inProgress, "store-1", Store::workshop, false}, Row{S::inProgress, "store-1", Store::other, false},
          Row{S::notStarted, "store-1", Store::store, false}, Row{S::readyForPickup, "store-1", Store::store, false},
          Row{S::atExternalWorkshop, "store-1", Store::store, false}})
        EXPECT_EQ(serviceOrderReadyOfferApplies(workCase(row.state, row.location), reachOf(row.store)), row.applies)
            << int(row.state) << row.location << int(row.store);
}

TEST_F(ServiceOrderReadyOfferRules, EveryAnsweredReadyStatusesFailedCountAndContacts)
{
    EXPECT_TRUE(serviceOrderEveryChecklistAnswered(owedOf({true, false})));
    // A failed item counts as answered; one without a value does not.
    EXPECT_FALSE(serviceOrderEveryChecklistAnswered(owedOf({true, std::nullopt})));
    // Owing no checklist is not the same as having answered them all, although no item is open.
    EXPECT_FALSE(serviceOrderEveryChecklistAnswered({}));
    EXPECT_FALSE(serviceOrderEveryChecklistAnswered({{}, QString()}));

    QList<QString> ready;
    // Both the deprecated status and the one the case already has drop out: from "ready" just
    // shelf is left, from "bench" both ready and shelf.
    for (const ServiceStatus& s : serviceOrderReadyStatuses(tenantStatuses(), QStringLiteral("ready")))
        ready.append(s.serviceStatusUid);
    EXPECT_EQ(ready, (QList<QString>{QStringLiteral("shelf")}));
    EXPECT_EQ(serviceOrderReadyStatuses(tenantStatuses(), QStringLiteral("bench")).size(), 2);

    ServiceOrderOwedChecklists two = owedOf({false, true});
    two.checklists.append(owedOf({false, false, true}, "job-b").checklists.first());
    // Failed items are added up over the checklists: one in job-a and two in job-b make 3.
    EXPECT_EQ(serviceOrderFailedCheckpointCount(two.checklists), 3);

    ServiceOrder noCustomer = workCase();
    noCustomer.customerUid.clear();
    // Without a customer the contacts are known to be empty. With a customer who has not been read
    // they are unknown, so there is no value.
    EXPECT_EQ(serviceOrderReadyOfferContacts(noCustomer, std::nullopt), ServiceOrderCaseContacts{});
    EXPECT_EQ(serviceOrderReadyOfferContacts(workCase(), std::nullopt), std::nullopt);
    Customer customer;
    // The blanks round both contacts must be trimmed away.
    customer.email = QStringLiteral("  a@b.example ");
    customer.mobile = QStringLiteral(" +4790000000");
    EXPECT_EQ(serviceOrderReadyOfferContacts(workCase(), customer),
              (ServiceOrderCaseContacts{QStringLiteral("a@b.example"), QStringLiteral("+4790000000")}));
}

TEST_F(ServiceOrderReadyOfferRules, OfferOfHoldsItsFactsAndNeedsEveryCondition)
{
    // One item has failed, yet the offer is made: failed checkpoints are counted for the offer and
    // do not block it.
    ServiceOrderReadyOfferReading reading = readingOf({true, false}, 1);
    ServiceOrderItem priced;
    priced.totalPrice = 24900;
    reading.order.items = {priced};
    ServiceOrderReadyOfferFacts facts;
    facts.reach = reachOf(Store::store);
    facts.statuses = tenantStatuses();
    ServiceSettings settings;
    settings.serviceMessagesPaused = true;
    facts.serviceSettings = settings;
    const std::optional<ServiceOrderReadyOffer> offer = serviceOrderReadyOfferOf(reading, facts);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->statuses.size(), 2);
    EXPECT_EQ(offer->failedCount, 1);
    // The one priced item gives {1, 24900}.
    EXPECT_EQ(offer->paymentNeeded, (ServiceOrderPaymentNeeded{1, 24900}));
    EXPECT_EQ(offer->statusUid, QStringLiteral("bench"));
    EXPECT_EQ(offer->checklistUids, (QList<QString>{QStringLiteral("job-a")}));
    // The case names a customer but the facts hold none, so the contacts stay unknown.
    EXPECT_EQ(offer->contacts, std::nullopt);
    EXPECT_EQ(offer->messagesPaused, std::optional<bool>(true));

    // A checklist that has been recorded is left out of the offer's list, while the offer itself
    // still stands.
    facts.landedChecklistUids = {QStringLiteral("job-a")};
    EXPECT_TRUE(serviceOrderReadyOfferOf(reading, facts)->checklistUids.isEmpty());

    // The copies break one condition each: busy, statuses not read, the wrong store, no ready
    // status to move to. The same facts without the change have just given an offer.
    ServiceOrderReadyOfferFacts busy = facts;
    busy.busy = true;
    ServiceOrderReadyOfferFacts unread = facts;
    unread.statuses.reset();
    ServiceOrderReadyOfferFacts workshop = facts;
    workshop.reach = reachOf(Store::workshop);
    ServiceOrderReadyOfferFacts noReady = facts;
    noReady.statuses = QList<ServiceStatus>{readyStatus("bench", S::inProgress), readyStatus("done", S::complete)};
    for (const ServiceOrderReadyOfferFacts& f : {busy, unread, workshop, noReady})
        EXPECT_FALSE(serviceOrderReadyOfferOf(reading, f));
    // The facts are fine here; the one unanswered item is what stops the offer.
    EXPECT_FALSE(serviceOrderReadyOfferOf(readingOf({true, std::nullopt}, 1), facts));
}

TEST_F(ServiceOrderReadyOfferRules, HoldsWhileTheStatusChecklistsAndStatusesStay)
{
    ServiceOrderReadyOfferFacts facts;
    facts.reach = reachOf(Store::store);
    facts.statuses = tenantStatuses();
    // Dereferenced without a check, since these facts and answers fulfil every condition tested
    // above.
    const ServiceOrderReadyOffer offer = *serviceOrderReadyOfferOf(readingOf({true, true}, 1), facts);
    // The offer is fixed at read 1. The defaults let each check below change a single argument.
    const auto holds = [&](std::optional<ServiceOrderReadyOfferReading> r, QSet<QString> landed = {},
                           std::optional<QList<ServiceStatus>> statuses = tenantStatuses()) {
        return serviceOrderReadyOfferHolds(offer, landed, reachOf(Store::store), r, statuses);
    };
    // An answer that turns from passed to failed is still an answer, so the offer holds.
    EXPECT_TRUE(holds(readingOf({true, false}, 2)));
    // A reading that failed proves nothing against the offer, so it does not take it away.
    EXPECT_TRUE(holds(unknownReading(2)));
    EXPECT_FALSE(holds(readingOf({true, true}, 2, "ask-customer")));
    EXPECT_FALSE(holds(readingOf({true, std::nullopt}, 2)));
    // Unread statuses end the offer, unlike unread checklists, because there would be no status to
    // choose.
    EXPECT_FALSE(holds(readingOf({true, true}, 2), {}, std::nullopt));
    EXPECT_FALSE(holds(std::nullopt));
    // A checklist the offer did not hold and that was not recorded.
    ServiceOrderReadyOfferReading more = readingOf({true, true}, 2);
    more.owedChecklists.checklists.append(owedOf({true}, "job-b").checklists.first());
    EXPECT_FALSE(holds(more));
    // With job-b among the recorded checklists, the additional one no longer counts against the
    // offer.
    EXPECT_TRUE(holds(more, {QStringLiteral("job-b")}));
}

TEST_F(ServiceOrderReadyOfferRules, ChannelsFollowTheFirstRuleOfEachTypeAndTheContacts)
{
    using M = MessageTypeENUM;
    const ServiceOrderCaseContacts both{QStringLiteral("a@b.example"), QStringLiteral("+47900")};
    const ServiceOrderCaseContacts emailOnly{QStringLiteral("a@b.example"), QString()};
    // The key names the channels and is derived from the resulting list, not from the rules.
    struct Row {
        QList<ServiceStatusRule> rules;
        std::optional<ServiceOrderCaseContacts> contacts;
        QList<M> channels;
        const char* key;
    };
    // Row 0 lists email first, but SMS comes first in the result. In row 1 the first SMS rule is
    // inactive and the later active one is ignored. Row 2 lacks a mobile number, and row 3 has its
    // email rule on another status. Row 4 knows there are no contacts, so no channel is left and
    // the key falls back to "email"; row 5 does not know them and keeps SMS.
    const QList<Row> rows{
        {{rule("ready", M::email, true), rule("ready", M::sms, true)}, both, {M::sms, M::email}, "both"},
        {{rule("ready", M::sms, false), rule("ready", M::sms, true), rule("ready", M::email, true)},
         both,
         {M::email},
         "email"},
        {{rule("ready", M::sms, true), rule("ready", M::email, true)}, emailOnly, {M::email}, "email"},
        {{rule("ready", M::sms, true), rule("other", M::email, true)}, both, {M::sms}, "sms"},
        {{rule("ready", M::sms, true), rule("ready", M::email, true)}, ServiceOrderCaseContacts{}, {}, "email"},
        {{rule("ready", M::sms, true)}, std::nullopt, {M::sms}, "sms"},
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QList<M> channels =
            serviceOrderReadyOfferChannels(rows[i].rules, rows[i].contacts, QStringLiteral("ready"));
        EXPECT_EQ(channels, rows[i].channels) << i;
        EXPECT_EQ(serviceOrderReadyOfferChannelsKey(channels), QString::fromUtf8(rows[i].key)) << i;
    }
    ServiceOrderReadyOffer offer;
    offer.contacts = both;
    // It is not yet known whether messages are paused, so the channels have no value even though
    // the rules are read.
    EXPECT_FALSE(offer.channelsOf(readyStatus("ready", S::readyForPickup), rows[0].rules));
    offer.messagesPaused = true;
    // Now the pause is known but the rules are missing, which gives no value either.
    EXPECT_EQ(offer.channelsOf(readyStatus("ready", S::readyForPickup), std::nullopt), std::nullopt);
    // Messages are held when they are paused and there is a channel to hold; the empty list below
    // has none.
    EXPECT_TRUE(offer.isHeld(*offer.channelsOf(readyStatus("ready", S::readyForPickup), rows[0].rules)));
    EXPECT_FALSE(offer.isHeld({}));
}

TEST_F(ServiceOrderReadyOfferRules, HandOutStatusesLinksOffersAndLabels)
{
    QList<QString> uids;
    // The deprecated old-done is left out and the order of the list is kept.
    for (const ServiceStatus& s : serviceOrderHandOutStatuses(tenantStatuses()))
        uids.append(s.serviceStatusUid);
    EXPECT_EQ(uids, (QList<QString>{QStringLiteral("done"), QStringLiteral("delivered")}));

    ServiceOrder ready = workCase(S::readyForPickup);
    ready.paymentState = ServiceOrderPaymentStateENUM::paid;
    // The baseline is ready, paid, at its own store and with the statuses read. The four checks
    // after it change one of these each and must come out empty.
    EXPECT_EQ(serviceOrderCaseHandOutStatuses(ready, reachOf(Store::store), tenantStatuses()).size(), 2);
    ServiceOrder unpaid = ready;
    unpaid.paymentState = ServiceOrderPaymentStateENUM::unpaid;
    EXPECT_TRUE(serviceOrderCaseHandOutStatuses(unpaid, reachOf(Store::store), tenantStatuses()).isEmpty());
    EXPECT_TRUE(serviceOrderCaseHandOutStatuses(workCase(), reachOf(Store::store), tenantStatuses()).isEmpty());
    EXPECT_TRUE(serviceOrderCaseHandOutStatuses(ready, reachOf(Store::workshop), tenantStatuses()).isEmpty());
    EXPECT_TRUE(serviceOrderCaseHandOutStatuses(ready, reachOf(Store::store), std::nullopt).isEmpty());

    using R = ServiceOrderLinkRelationENUM;
    // Of six links three remain: a, d and e. The link b belongs to another store, c is a sold
    // item, and the second a repeats a uid.
    const QList<ServiceOrderLink> links{link("a", "store-1", R::billed),
                                        link("b", "store-2", R::billed),
                                        link("a", "store-1", R::billed, S::complete),
                                        link("c", "store-1", R::soldItem),
                                        link("d", "store-1", R::billed, S::complete),
                                        link("e", "store-1", R::billed, S::cancelled)};
    const QList<ServiceOrderLink> billed = serviceOrderBilledCaseLinks(links, QStringLiteral("store-1"));
    ASSERT_EQ(billed.size(), 3);
    // The state shows which of the two links for a was kept: the first, still ready for pickup.
    EXPECT_EQ(billed[0].serviceState, S::readyForPickup);
    // The complete d and the cancelled e have nothing left to hand out.
    const QList<ServiceOrderLink> open = serviceOrderHandOutLinks(billed);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0].serviceOrderUid, QStringLiteral("a"));

    const QList<ServiceOrderHandOutOffer> offers = serviceOrderHandOutOffers(open, tenantStatuses());
    ASSERT_EQ(offers.size(), 1);
    // Two statuses remain after the deprecated one, so there are choices but no target.
    EXPECT_FALSE(offers[0].target());
    EXPECT_EQ(offers[0].choices()->size(), 2);
    EXPECT_EQ(offers[0].statusLabel(), QStringLiteral("Complete"));
    const QList<ServiceStatus> one{readyStatus("done", S::complete)};
    EXPECT_EQ(serviceOrderHandOutOffers(open, one)[0].target()->serviceStatusUid, QStringLiteral("done"));
    EXPECT_EQ(serviceOrderHandOutOffers(open, one)[0].statusLabel(), QStringLiteral("Name of done"));
    // Statuses that were read but hold no complete one give no offer at all.
    EXPECT_TRUE(serviceOrderHandOutOffers(open, QList<ServiceStatus>{readyStatus("x", S::inProgress)}).isEmpty());
    // Statuses that were not read keep the offer, without target or choices and with the general
    // label.
    const ServiceOrderHandOutOffer unread = serviceOrderHandOutOffers(open, std::nullopt).first();
    EXPECT_FALSE(unread.target());
    EXPECT_FALSE(unread.choices());
    EXPECT_EQ(unread.statusLabel(), QStringLiteral("Complete"));

    Order order;
    order.storeUid = QStringLiteral("store-1");
    order.settleState = OrderSettleStateENUM::complete;
    // The sale has to be settled in full and belong to the store asked for, and the last argument
    // has to be true. The checks below break these in turn.
    EXPECT_TRUE(serviceOrderSaleOffersHandOut(order, QStringLiteral("store-1"), true));
    EXPECT_FALSE(serviceOrderSaleOffersHandOut(order, QStringLiteral("store-1"), false));
    EXPECT_FALSE(serviceOrderSaleOffersHandOut(order, QStringLiteral("store-2"), true));
    order.settleState = OrderSettleStateENUM::inProgress;
    EXPECT_FALSE(serviceOrderSaleOffersHandOut(order, QStringLiteral("store-1"), true));
    // Set back to complete so that the missing store is the sole reason left. Two empty store uids
    // must not count as a match.
    order.settleState = OrderSettleStateENUM::complete;
    order.storeUid.clear();
    EXPECT_FALSE(serviceOrderSaleOffersHandOut(order, QString(), true));
}

// The hold over readings: answers of item 1 and 2 of one checklist; each reading a new read of
// the case unless its stamp repeats.
class ServiceOrderReadyOfferHoldTest : public ServiceOrderReadyOfferRules {
protected:
    // Made anew for each test, so no save or landing carries over from another.
    ServiceOrderReadyOfferHold hold;
};

TEST_F(ServiceOrderReadyOfferHoldTest, ACaseOpenedCompleteMakesNoOffer)
{
    // The checklist is complete, but no answer was given here, and without a landing no reading
    // leads to an offer.
    EXPECT_EQ(hold.onDecided(readingOf({true, true}, 1)), std::nullopt);
    EXPECT_EQ(hold.onDecided(readingOf({true, true}, 2)), std::nullopt);
}

TEST_F(ServiceOrderReadyOfferHoldTest, ClearingAndGivingAgainOffersAfterTheReread)
{
    // The readings passed in still show item 2 as answered, because the case has not been read
    // since the clearing.
    hold.onStarted(answerOf(2, std::nullopt), true, readingOf({true, true}, 1));
    hold.onLanded(answerOf(2, std::nullopt), readingOf({true, true}, 1));
    // Given again before the reread of the clearing came.
    hold.onStarted(answerOf(2, true), true, readingOf({true, true}, 1));
    hold.onLanded(answerOf(2, true), readingOf({true, true}, 1));
    // Stamp 1 is the read the answer landed on, so it cannot confirm it; stamp 2 is the first that
    // can.
    EXPECT_EQ(hold.onDecided(readingOf({true, true}, 1)), std::nullopt);
    EXPECT_EQ(hold.onDecided(readingOf({true, true}, 2)), std::optional<bool>(true));
    // Decided once.
    EXPECT_EQ(hold.onDecided(readingOf({true, true}, 3)), std::nullopt);
}

TEST_F(ServiceOrderReadyOfferHoldTest, TrueToFalseNeverArms)
{
    // Item 2 was answered before, so changing it does not complete the checklist and the landing
    // is not kept.
    hold.onStarted(answerOf(2, false), true, readingOf({true, true}, 1));
    hold.onLanded(answerOf(2, false), readingOf({true, true}, 1));
    EXPECT_FALSE(hold.hasLandings());
    EXPECT_EQ(hold.onDecided(readingOf({true, false}, 2)), std::nullopt);
}

TEST_F(ServiceOrderReadyOfferHoldTest, TwoQuickAnswersMakeOneOfferAfterBothLandAndAReadShowsBoth)
{
    hold.onStarted(answerOf(1, true), true, readingOf({std::nullopt, std::nullopt}, 1));
    hold.onStarted(answerOf(2, true), true, readingOf({std::nullopt, std::nullopt}, 1));
    hold.onLanded(answerOf(1, true), readingOf({std::nullopt, std::nullopt}, 1));
    // Read 2 comes while the second answer is still being saved, and item 2 is open in it.
    EXPECT_EQ(hold.onDecided(readingOf({true, std::nullopt}, 2)), std::nullopt);
    hold.onLanded(answerOf(2, true), readingOf({true, std::nullopt}, 2));
    // The second answer landed on stamp 2, so this repeat says nothing new. Read 3 shows both
    // answers and gives the one offer.
    EXPECT_EQ(hold.onDecided(readingOf({true, std::nullopt}, 2)), std::nullopt);
    EXPECT_EQ(hold.onDecided(readingOf({true, true}, 3)), std::optional<bool>(true));
}

TEST_F(ServiceOrderReadyOfferHoldTest, AStatusChangeDropsWhatIsInFlight)
{
    hold.onStarted(answerOf(1, true), true, readingOf({std::nullopt, true}, 1));
    // Someone sets another status while the answer is written.
    EXPECT_EQ(hold.onDecided(readingOf({std::nullopt, true}, 2, "ask-customer")), std::nullopt);
    // The save was dropped with the status change, so its landing finds nothing to arm and the
    // complete read 3 makes no offer.
    hold.onLanded(answerOf(1, true), readingOf({std::nullopt, true}, 2, "ask-customer"));
    EXPECT_FALSE(hold.hasLandings());
    EXPECT_EQ(hold.onDecided(readingOf({true, true}, 3, "ask-customer")), std::nullopt);

    // A landing waiting for its reread is dropped by a status change too.
    hold.onStarted(answerOf(2, true), true, readingOf({true, std::nullopt}, 4, "ask-customer"));
    hold.onLanded(answerOf(2, true), readingOf({true, std::nullopt}, 4, "ask-customer"));
    EXPECT_EQ(hold.onDecided(readingOf({true, true}, 5, "bench")), std::nullopt);
    EXPECT_FALSE(hold.hasLandings());
}

TEST_F(ServiceOrderReadyOfferHoldTest, AnAnswerChangedBySomeoneElseIsSuperseded)
{
    hold.onStarted(answerOf(2, true), true, readingOf({true, std::nullopt}, 1));
    hold.onLanded(answerOf(2, true), readingOf({true, std::nullopt}, 1));
    // The reread shows another technician's "failed" for the item.
    EXPECT_EQ(hold.onDecided(readingOf({true, false}, 2)), std::nullopt);
    // The landing is given up at once, so the later reading with both items passed cannot bring
    // the offer back.
    EXPECT_FALSE(hold.hasLandings());
    EXPECT_EQ(hold.onDecided(readingOf({true, true}, 3)), std::nullopt);
}

TEST_F(ServiceOrderReadyOfferHoldTest, ARefusedAnswerAndAnUnarmedOneMakeNoOffer)
{
    hold.onStarted(answerOf(2, true), true, readingOf({true, std::nullopt}, 1));
    // A refusal removes the save, so the complete reading that follows has nothing to confirm.
    hold.onRefused(answerOf(2, true));
    EXPECT_FALSE(hold.hasSaves());
    EXPECT_EQ(hold.onDecided(readingOf({true, true}, 2)), std::nullopt);

    // The false marks the answer as unarmed: it is saved and lands, but it may not lead to an
    // offer.
    hold.onStarted(answerOf(2, true), false, readingOf({true, std::nullopt}, 3));
    hold.onLanded(answerOf(2, true), readingOf({true, std::nullopt}, 3));
    EXPECT_EQ(hold.onDecided(readingOf({true, true}, 4)), std::nullopt);

    // An unknown reading decides nothing and keeps the landing.
    hold.onStarted(answerOf(2, true), true, readingOf({true, std::nullopt}, 5));
    hold.onLanded(answerOf(2, true), readingOf({true, std::nullopt}, 5));
    EXPECT_EQ(hold.onDecided(unknownReading(6)), std::nullopt);
    EXPECT_TRUE(hold.hasLandings());
    // The landing from read 5 outlived the unknown read 6 and is confirmed by the next one that is
    // readable.
    EXPECT_EQ(hold.onDecided(readingOf({true, true}, 7)), std::optional<bool>(true));
}

} // namespace service_order_ready_offer_rules_tests
