#include <gtest/gtest.h>

#include "data/models/service/service_settings.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/rules/service_order_status_change.h"
#include "service/service_order_case/rules/service_order_terms.h"
#include "support/qstring_printer.h"
#include "tallyra_api/api_exception.h"

using namespace tallyra;

namespace service_order_status_change_rules_tests {

using S = ServiceStateENUM;

ServiceStatus changeStatus(const char* uid, S state, bool deprecated = false)
{
    ServiceStatus s;
    s.serviceStatusUid = QString::fromUtf8(uid);
    s.name = QString::fromUtf8(uid);
    s.serviceState = state;
    s.deprecated = deprecated;
    return s;
}

ServiceEvent checklistEvent(const char* uid, ServiceEventTypeENUM type, const char* jobType, api::DateTime at)
{
    ServiceEvent e;
    e.serviceEventUid = QString::fromUtf8(uid);
    e.eventType = type;
    e.serviceJobTypeUid = QString::fromUtf8(jobType);
    e.createdAt = at;
    return e;
}

ServiceOrderChecklistAnswer storedAnswer(const char* uid, const char* item, bool checked)
{
    ServiceOrderChecklistAnswer a;
    a.serviceJobTypeUid = QString::fromUtf8(uid);
    a.item = QString::fromUtf8(item);
    a.checked = checked;
    return a;
}

ServiceOrderItem partLine(qint64 total, const char* salesOrderUid = "")
{
    ServiceOrderItem line;
    line.totalPrice = total;
    line.salesOrderUid = QString::fromUtf8(salesOrderUid);
    return line;
}

Order saleOrder(const char* uid, OrderSettleStateENUM settle, qint64 remaining,
                OrderOrderStateENUM state = OrderOrderStateENUM::confirmed)
{
    Order o;
    o.orderUid = QString::fromUtf8(uid);
    o.orderNumber = QStringLiteral("N-") + o.orderUid;
    o.settleState = settle;
    o.orderState = state;
    o.settlementTotals.remaining = remaining;
    return o;
}

std::exception_ptr refusal(int status, const char* code)
{
    api::HttpResponse response;
    response.statusCode = status;
    response.bodyBytes = QByteArray("{\"code\":\"") + code + "\",\"message\":\"refused\"}";
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(response)));
}

class ServiceOrderStatusChangeRules : public ::testing::Test {
protected:
    void SetUp() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }
    const AppLocalizations& l = AppLocalizations::current();
};

TEST_F(ServiceOrderStatusChangeRules, ChoicesLeaveOutTheCurrentDeprecatedAndExternalAndGroupsKeepTheStateOrder)
{
    const QList<ServiceStatus> statuses = {
        changeStatus("ready", S::readyForPickup),
        changeStatus("bench", S::inProgress),
        changeStatus("old-bench", S::inProgress, true),
        changeStatus("external", S::atExternalWorkshop),
        changeStatus("received", S::notStarted),
        changeStatus("bench-2", S::inProgress),
        changeStatus("on-hold", S::unknown),
    };
    QList<QString> choices;
    for (const auto& s : serviceOrderStatusChoices(statuses, QStringLiteral("bench")))
        choices.append(s.serviceStatusUid);
    EXPECT_EQ(choices, (QList<QString>{"ready", "received", "bench-2", "on-hold"}));

    QList<QString> groups;
    for (const auto& g : serviceOrderStatusGroups(statuses)) {
        QString line = QString::number(int(g.state)) + u':';
        for (const auto& s : g.statuses)
            line += s.serviceStatusUid + u' ';
        groups.append(line.trimmed());
        EXPECT_FALSE(g.statuses.isEmpty());
    }
    const auto n = [](S s) { return QString::number(int(s)) + u':'; };
    EXPECT_EQ(groups,
              (QList<QString>{n(S::notStarted) + "received", n(S::inProgress) + "bench old-bench bench-2",
                              n(S::atExternalWorkshop) + "external", n(S::readyForPickup) + "ready",
                              n(S::unknown) + "on-hold"}));
}

TEST_F(ServiceOrderStatusChangeRules, TheIntakeChecklistIsOwedUntilSkippedOrFullyAnswered)
{
    using T = ServiceEventTypeENUM;
    const auto at = api::DateTime::utc(2026, 3, 10, 9, 0);
    const auto later = api::DateTime::utc(2026, 3, 10, 10, 0);
    ServiceOrder c;
    c.intakeChecklistItems = {QStringLiteral("Scratch"), QStringLiteral("Bell")};
    const ServiceOrder noItems;

    struct Owes {
        const char* name;
        QList<ServiceEvent> events;
        QList<ServiceOrderChecklistAnswer> answers;
        bool owes;
    };
    const Owes cases[] = {
        {"noEvent", {}, {}, true},
        {"skipped", {checklistEvent("e1", T::checklistSkipped, "", at)}, {}, false},
        {"completedWithAnUnanswered",
         {checklistEvent("e1", T::checklistCompleted, "", at)},
         {storedAnswer("", "Scratch", true)},
         true},
        {"completedAllAnswered",
         {checklistEvent("e1", T::checklistCompleted, "", at)},
         {storedAnswer("", "Scratch", true), storedAnswer("", "Bell", false)},
         false},
        {"jobTypeEventsDoNotCount", {checklistEvent("e1", T::checklistSkipped, "jt-1", at)}, {}, true},
        {"laterCompletedOverSkipped",
         {checklistEvent("e2", T::checklistCompleted, "", later), checklistEvent("e1", T::checklistSkipped, "", at)},
         {},
         true},
        // Of one instant, the smaller uid decides.
        {"sameInstantSmallerUidSkipped",
         {checklistEvent("b", T::checklistCompleted, "", at), checklistEvent("a", T::checklistSkipped, "", at)},
         {},
         false},
        {"sameInstantSmallerUidCompleted",
         {checklistEvent("a", T::checklistCompleted, "", at), checklistEvent("b", T::checklistSkipped, "", at)},
         {},
         true},
    };
    for (const Owes& o : cases) {
        ServiceOrder withAnswers = c;
        withAnswers.checklistAnswers = o.answers;
        EXPECT_EQ(serviceOrderOwesIntakeChecklist(withAnswers, o.events), o.owes) << o.name;
        EXPECT_FALSE(serviceOrderOwesIntakeChecklist(noItems, o.events)) << o.name;
    }
}

TEST_F(ServiceOrderStatusChangeRules, OwedChecklistsComeFromReadFactsJobTypesFirst)
{
    using T = ServiceEventTypeENUM;
    ServiceJobType brakes;
    brakes.serviceJobTypeUid = QStringLiteral("jt-brakes");
    brakes.name = QStringLiteral("Brakes");
    brakes.checklistItems = {QStringLiteral("Pads")};
    ServiceJobType gears = brakes;
    gears.serviceJobTypeUid = QStringLiteral("jt-gears");
    gears.name = QString();
    gears.checklistItems = {QStringLiteral("Indexing"), QStringLiteral("Chain")};
    ServiceJobType wash = brakes;
    wash.serviceJobTypeUid = QStringLiteral("jt-wash");
    wash.checklistItems = {};
    const auto jobTypes = AsyncData<QList<ServiceJobType>>::complete({brakes, gears, wash});
    const auto noEvents = AsyncData<QList<ServiceEvent>>::complete({});

    ServiceOrder c;
    c.serviceJobTypes = {{QStringLiteral("jt-gears"), QString()},
                         {QStringLiteral("jt-brakes"), QStringLiteral("Brake service")},
                         {QStringLiteral("jt-gears"), QStringLiteral("twice")}};
    c.intakeChecklistItems = {QStringLiteral("Scratch")};
    c.checklistAnswers = {storedAnswer("jt-gears", "Chain", true)};

    const auto owed = serviceOrderOwedChecklists(noEvents, jobTypes, l, c);
    EXPECT_FALSE(owed.readError);
    ASSERT_EQ(owed.checklists.size(), 3);
    EXPECT_EQ(owed.checklists[0].serviceJobTypeUid, QStringLiteral("jt-gears"));
    EXPECT_EQ(owed.checklists[0].title, QStringLiteral("jt-gears"));
    EXPECT_EQ(owed.checklists[0].storedAnswers, (QList<std::optional<bool>>{std::nullopt, true}));
    EXPECT_EQ(owed.checklists[1].title, QStringLiteral("Brake service"));
    EXPECT_EQ(owed.checklists[2].serviceJobTypeUid, QString());
    EXPECT_EQ(owed.checklists[2].title, QStringLiteral("Agreed at intake"));

    // Landed here or in the log: not owed again.
    const auto events = AsyncData<QList<ServiceEvent>>::complete(
        {checklistEvent("e1", T::checklistSkipped, "jt-brakes", api::DateTime::utc(2026, 1, 1))});
    const auto later = serviceOrderOwedChecklists(events, jobTypes, l, c, {QStringLiteral("jt-gears"), QString()});
    ASSERT_TRUE(later.checklists.isEmpty());

    // Not read: a read error, never a known empty list.
    const auto failedJobTypes = AsyncData<QList<ServiceJobType>>::failed(QStringLiteral("No job types"));
    EXPECT_EQ(serviceOrderOwedChecklists(noEvents, failedJobTypes, l, c),
              (ServiceOrderOwedChecklists{{}, QStringLiteral("No job types")}));
    EXPECT_EQ(serviceOrderOwedChecklists(noEvents, AsyncData<QList<ServiceJobType>>::inProgress(), l, c),
              (ServiceOrderOwedChecklists{{}, QString()}));
    EXPECT_EQ(
        serviceOrderOwedChecklists(AsyncData<QList<ServiceEvent>>::failed(QStringLiteral("No log")), jobTypes, l, c),
        (ServiceOrderOwedChecklists{{}, QStringLiteral("No log")}));

    // A case with only a job type without items owes nothing, whatever the log.
    ServiceOrder washOnly;
    washOnly.serviceJobTypes = {{QStringLiteral("jt-wash"), QString()}};
    EXPECT_EQ(serviceOrderOwedChecklists(AsyncData<QList<ServiceEvent>>::idle(), jobTypes, l, washOnly),
              ServiceOrderOwedChecklists{});
    EXPECT_EQ(serviceOrderOwedChecklists(noEvents, AsyncData<QList<ServiceJobType>>::idle(), l, ServiceOrder{}),
              ServiceOrderOwedChecklists{});
}

TEST_F(ServiceOrderStatusChangeRules, ResultsAndSignatures)
{
    const ServiceOrderOwedChecklist owed{QStringLiteral("jt"),
                                         QStringLiteral("T"),
                                         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                         {std::nullopt, true, std::nullopt}};
    EXPECT_EQ(serviceOrderChecklistResults(owed, {false, std::nullopt, true}),
              (QList<ServiceEventChecklistResult>{{QStringLiteral("a"), false}, {QStringLiteral("c"), true}}));
    EXPECT_EQ(serviceOrderChecklistResults(owed, {false}), std::nullopt);
    EXPECT_EQ(serviceOrderChecklistResults(owed, {std::nullopt, true, true}), std::nullopt);
    EXPECT_EQ(serviceOrderChecklistUnansweredCount({std::nullopt, true, std::nullopt}), 2);

    using O = ServiceChecklistOutcomeENUM;
    const QList<ServiceEventChecklistResult> results = {{QStringLiteral("a"), false}, {QStringLiteral("c"), true}};
    EXPECT_EQ(serviceOrderChecklistSignature(QStringLiteral("  ok \n"), O::completed, results, QStringLiteral("jt")),
              QStringLiteral(R"(["jt","completed",[["a",false],["c",true]],"ok"])"));
    EXPECT_EQ(serviceOrderChecklistSignature(QStringLiteral("  "), O::skipped, results, QString()),
              QStringLiteral(R"(["","skipped"])"));
    EXPECT_EQ(serviceOrderChecklistSignature(QStringLiteral("ok"), O::completed, results, QStringLiteral("jt")),
              serviceOrderChecklistSignature(QStringLiteral(" ok"), O::completed, results, QStringLiteral("jt")));
    EXPECT_EQ(serviceOrderStatusChangeSignature(QStringLiteral("s-1")), QStringLiteral(R"(["s-1"])"));
}

TEST_F(ServiceOrderStatusChangeRules, FinishMoneyCountsLinesOnNoSaleAndUnsettledSales)
{
    using Se = OrderSettleStateENUM;
    const Order open1 = saleOrder("o1", Se::notStarted, 30000);
    const Order open2 = saleOrder("o2", Se::inProgress, 12000);
    const Order paid = saleOrder("o3", Se::complete, 0);
    const Order cancelled = saleOrder("o4", Se::notStarted, 5000, OrderOrderStateENUM::canceled);

    struct Money {
        const char* name;
        QList<ServiceOrderItem> lines;
        QList<Order> orders;
        std::optional<qint64> amountDue;
        qint64 prepaid;
        std::optional<ServiceOrderFinishMoney> money;
        std::optional<qint64> leftToPay;
    };
    const Money cases[] = {
        {"nothing", {}, {}, std::nullopt, 0, std::nullopt, std::nullopt},
        {"zeroLinesAlone", {partLine(0), partLine(0)}, {}, std::nullopt, 0, std::nullopt, std::nullopt},
        {"paidSale", {partLine(20000, "o3")}, {paid}, std::nullopt, 0, std::nullopt, std::nullopt},
        {"noSaleLines",
         {partLine(20000), partLine(0), partLine(5000)},
         {},
         std::nullopt,
         0,
         ServiceOrderFinishMoney{2, 25000, {}, 0, 0, std::nullopt},
         std::nullopt},
        {"cancelledOrderIsNoSale",
         {partLine(7000, "o4")},
         {cancelled},
         std::nullopt,
         0,
         ServiceOrderFinishMoney{1, 7000, {}, 0, 0, std::nullopt},
         std::nullopt},
        {"oneUnsettled",
         {partLine(30000, "o1")},
         {open1},
         std::nullopt,
         0,
         ServiceOrderFinishMoney{0, 0, {{"o1", "N-o1", 30000}}, 0, 0, std::nullopt},
         std::nullopt},
        {"twoUnsettledInLineOrder",
         {partLine(12000, "o2"), partLine(30000, "o1"), partLine(100, "o2")},
         {open1, open2},
         std::nullopt,
         0,
         ServiceOrderFinishMoney{0, 0, {{"o2", "N-o2", 12000}, {"o1", "N-o1", 30000}}, 0, 0, std::nullopt},
         42000},
        {"prepaidTakesTheAmountDue",
         {partLine(12000, "o2"), partLine(30000, "o1")},
         {open1, open2},
         std::optional<qint64>(9000),
         33000,
         ServiceOrderFinishMoney{0, 0, {{"o2", "N-o2", 12000}, {"o1", "N-o1", 30000}}, 0, 33000, 9000},
         9000},
        {"prepaidWithoutAmountDue",
         {partLine(30000, "o1")},
         {open1},
         std::nullopt,
         100,
         ServiceOrderFinishMoney{0, 0, {{"o1", "N-o1", 30000}}, 0, 100, std::nullopt},
         std::nullopt},
        {"uncheckedLine",
         {partLine(30000, "o9")},
         {},
         std::nullopt,
         0,
         ServiceOrderFinishMoney{0, 0, {}, 1, 0, std::nullopt},
         std::nullopt},
    };
    for (const Money& m : cases) {
        const auto money = serviceOrderFinishMoney(m.lines, m.orders, m.amountDue, m.prepaid);
        EXPECT_EQ(money, m.money) << m.name;
        if (money) {
            EXPECT_EQ(money->leftToPayTotal(), m.leftToPay) << m.name;
        }
    }
}

TEST_F(ServiceOrderStatusChangeRules, SaleFirstAwayAndPaymentNeeded)
{
    using Se = OrderSettleStateENUM;
    const Order cancelled = saleOrder("o4", Se::notStarted, 5000, OrderOrderStateENUM::canceled);
    const Order open1 = saleOrder("o1", Se::notStarted, 30000);
    const QList<ServiceOrderItem> lines = {partLine(20000), partLine(0), partLine(5000, "o4"), partLine(9000, "o1")};
    EXPECT_EQ(serviceOrderLinesNeedingPayment(lines, {cancelled, open1}), (ServiceOrderPaymentNeeded{2, 25000}));
    EXPECT_EQ(serviceOrderLinesNeedingPayment({partLine(0), partLine(9000, "o1")}, {open1}), std::nullopt);

    const auto ready = changeStatus("ready", S::readyForPickup);
    const auto bench = changeStatus("bench", S::inProgress);
    EXPECT_EQ(serviceOrderStatusSaleFirst(S::inProgress, lines, {cancelled, open1}, ready),
              (ServiceOrderPaymentNeeded{2, 25000}));
    EXPECT_EQ(serviceOrderStatusSaleFirst(S::readyForPickup, lines, {cancelled, open1}, ready), std::nullopt);
    EXPECT_EQ(serviceOrderStatusSaleFirst(S::notStarted, lines, {cancelled, open1}, bench), std::nullopt);

    ServiceOrder c;
    c.storeUid = QStringLiteral("storgata");
    c.locationStoreUid = QStringLiteral("storgata");
    const auto complete = changeStatus("done", S::complete);
    EXPECT_EQ(serviceOrderStatusAway(c, complete), std::nullopt);
    c.locationStoreUid = QString();
    const auto travelling = serviceOrderStatusAway(c, complete);
    ASSERT_TRUE(travelling);
    EXPECT_TRUE(travelling->isInTransit());
    c.locationExternalWorkshopName = QStringLiteral("Fiks");
    const auto external = serviceOrderStatusAway(c, complete);
    ASSERT_TRUE(external);
    EXPECT_TRUE(external->isAtExternalWorkshop());
    EXPECT_FALSE(external->isInTransit());
    c.locationStoreUid = QStringLiteral("bryggen");
    c.locationExternalWorkshopName = QString();
    EXPECT_EQ(serviceOrderStatusAway(c, complete), (ServiceOrderAway{"storgata", "bryggen", ""}));
    EXPECT_EQ(serviceOrderStatusAway(c, ready), std::nullopt);
}

TEST_F(ServiceOrderStatusChangeRules, TermsHoldAMoveIntoWorkOnlyWhenTheyExplainTheRefusal)
{
    ServiceOrder c;
    c.serviceState = S::notStarted;
    c.termsText = QStringLiteral("Terms");
    const auto bench = changeStatus("bench", S::inProgress);
    const auto conflict = refusal(409, "ErrTermsNotAccepted");

    struct Hold {
        const char* name;
        std::exception_ptr failure;
        S current;
        QString text;
        QString url;
        bool accepted;
        ServiceStatus status;
        std::optional<bool> required;
        bool holds;
    };
    const Hold cases[] = {
        {"holds", conflict, S::notStarted, "Terms", "", false, bench, true, true},
        {"settingsNotRead", conflict, S::notStarted, "Terms", "", false, bench, std::nullopt, true},
        {"notRequired", conflict, S::notStarted, "Terms", "", false, bench, false, false},
        {"linkOnly", conflict, S::notStarted, "  ", "https://terms.example", false, bench, true, true},
        {"blankTerms", conflict, S::notStarted, "  ", " ", false, bench, true, false},
        {"accepted", conflict, S::notStarted, "Terms", "", true, bench, true, false},
        {"fromInProgress", conflict, S::inProgress, "Terms", "", false, bench, true, false},
        {"notIntoWork", conflict, S::notStarted, "Terms", "", false, changeStatus("ready", S::readyForPickup), true,
         false},
        {"notAConflict", refusal(400, "ErrBad"), S::notStarted, "Terms", "", false, bench, true, false},
        {"serverError", refusal(500, "ErrInternal"), S::notStarted, "Terms", "", false, bench, true, false},
        {"notARefusal", std::make_exception_ptr(std::runtime_error("x")), S::notStarted, "Terms", "", false, bench,
         true, false},
    };
    for (const Hold& h : cases) {
        ServiceOrder order = c;
        order.serviceState = h.current;
        order.termsText = h.text;
        order.termsUrl = h.url;
        order.termsAccepted = h.accepted;
        EXPECT_EQ(serviceOrderTermsHoldTheMove(h.failure, order, h.status, h.required), h.holds) << h.name;
    }
    EXPECT_TRUE(serviceOrderTermsAlreadyAccepted(refusal(409, "ErrTermsAlreadyAccepted")));
    EXPECT_FALSE(serviceOrderTermsAlreadyAccepted(refusal(400, "ErrTermsAlreadyAccepted")));
    EXPECT_FALSE(serviceOrderTermsAlreadyAccepted(conflict));
}

TEST_F(ServiceOrderStatusChangeRules, TermsChipHeldAndStandingAcceptance)
{
    ServiceSettings required;
    required.termsAcceptanceRequired = true;
    ServiceOrder c;
    c.termsUrl = QStringLiteral("https://terms.example");
    c.serviceState = S::inProgress;
    EXPECT_TRUE(serviceOrderHasTerms(c));
    EXPECT_TRUE(serviceOrderTermsNeedAttention(c));
    EXPECT_TRUE(serviceOrderTermsHeld(c, required));
    EXPECT_FALSE(serviceOrderTermsHeld(c, std::nullopt));
    EXPECT_FALSE(serviceOrderTermsHeld(c, ServiceSettings{}));
    EXPECT_TRUE(serviceOrderTermsChipShows(c, required));
    c.serviceState = S::cancelled;
    EXPECT_FALSE(serviceOrderTermsChipShows(c, required));
    c.termsAccepted = true;
    EXPECT_TRUE(serviceOrderTermsChipShows(c, required));
    EXPECT_FALSE(serviceOrderTermsNeedAttention(c));

    ServiceTermsAcceptance voided;
    voided.acceptanceUid = QStringLiteral("a1");
    voided.voidReason = QStringLiteral("Wrong customer");
    ServiceTermsAcceptance standing;
    standing.acceptanceUid = QStringLiteral("a2");
    ServiceTermsAcceptance second = standing;
    second.acceptanceUid = QStringLiteral("a3");
    EXPECT_EQ(serviceOrderStandingAcceptance({voided, standing, second})->acceptanceUid, QStringLiteral("a2"));
    EXPECT_EQ(serviceOrderStandingAcceptance({voided}), std::nullopt);
    EXPECT_EQ(serviceOrderEarlierAcceptances({voided, standing, second}), QList<ServiceTermsAcceptance>{voided});
}

} // namespace service_order_status_change_rules_tests
