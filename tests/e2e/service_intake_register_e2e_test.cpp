// Registering an intake of three phones against the stand-in through the controller: the second
// is stored but its answer never comes, the next press sends it again under its uid and the
// stand-in's refusal of the repeated uid is read back as that case, so three cases are made, not
// four, with their six papers; the HTTP log never shows a device password, nor does the data.

#include <gtest/gtest.h>

#include "app/devtools/cubit/devtools_cubit.h"
#include "app/devtools/http_log/http_log_curl.h"
#include "app/devtools/http_log/http_log_exclude_repository.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "app/devtools/http_log_item_open/http_log_item_open_dialog.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "fault_proxy.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;
using Paper = ServiceOrderPrintTypeENUM;
using State = ServiceIntakeUnitStateENUM;

namespace {

// The test looks for this text in the stored data and in the log. It has no quote, backslash or
// non-ASCII character, so a JSON dump would hold it letter for letter and a plain substring search
// would find it.
const QString kRegisterE2ePassword = QStringLiteral("Kari-Icloud-2026!");
const QString kRegisterE2eImei = QStringLiteral("service-field-phone-imei");
const QString kRegisterE2eAccounts = QStringLiteral("service-field-phone-accounts");
// Used twice: as the client's request timeout and, with 100 added, as the step by which the
// virtual clock is moved to make the stalled request time out.
constexpr int kRegisterE2eTimeoutMs = 1500;

// Puts the log and its exclude rules into AppRoot for as long as it lives and takes them out in
// the reverse order. Being a fixture member declared before h, it has them in place when the
// harness is built with the log switched on, and keeps them there until the harness is gone.
struct RegisterE2eLog {
    RegisterE2eLog(HTTPLogExcludeRepository& rules, HTTPLogRepository& log)
    {
        AppRoot::self().replace<HTTPLogExcludeRepository>(&rules);
        AppRoot::self().replace<HTTPLogRepository>(&log);
    }
    ~RegisterE2eLog()
    {
        AppRoot::self().replace<HTTPLogRepository>(nullptr);
        AppRoot::self().replace<HTTPLogExcludeRepository>(nullptr);
    }
};

ClientHarness::Options registerE2eOptions()
{
    ClientHarness::Options o;
    o.withHttpLog = true;
    o.requestTimeoutMs = kRegisterE2eTimeoutMs;
    return o;
}

class ServiceIntakeRegisterEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        log.setBaseUrl(QStringLiteral("http://localhost:%1").arg(h.port()));
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        // The device is linked before the client is pointed at the proxy, so the proxy sees the
        // intake's own requests and not the linking.
        h.linkDemoDevice();
        ASSERT_NE(proxy.listen(), 0);
        h.pointAt(proxy.backendUrl());
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
    }
    void TearDown() override
    {
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    std::shared_ptr<ServiceOrderIntakeCubit> made()
    {
        return std::make_shared<ServiceOrderIntakeCubit>(ServiceOrderIntakeInputs{
            kari, repositories.serviceRepository(), repositories.customerRepository(), repositories.productRepository(),
            repositories.printerRepository(), repositories.storeRepository(), nullptr, QTimeZone("Europe/Oslo")});
    }
    // The phone type, as a workshop that takes up to three like phones at once has it.
    ServiceType phoneType()
    {
        api::Json* stored = h.standin().store().table(QStringLiteral("serviceTypes")).find("service-type-phone");
        EXPECT_NE(stored, nullptr);
        if (stored)
            (*stored)["maxIntakeUnits"] = 3;
        for (const ServiceType& type : runTask(repositories.serviceRepository().listAllServiceTypes("tenant-demo")))
            if (type.serviceTypeUid == QLatin1String("service-type-phone"))
                return type;
        ADD_FAILURE() << "the phone type is not seeded";
        return {};
    }
    QList<api::Json> casesOf(const QString& customerUid)
    {
        QList<api::Json> out;
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceOrders")).rows())
            if (QString::fromStdString(row.value("customerUid", std::string())) == customerUid
                && QString::fromStdString(row.value("serviceTypeUid", std::string())) == u"service-type-phone")
                out.append(row);
        return out;
    }
    QList<api::Json> printsOf(const QList<api::Json>& cases)
    {
        QList<std::string> uids;
        for (const api::Json& c : cases)
            uids.append(c.at("serviceOrderUid").get<std::string>());
        QList<api::Json> out;
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceOrderPrints")).rows())
            if (uids.contains(row.value("serviceOrderUid", std::string())))
                out.append(row);
        return out;
    }
    // True at once if no run is in progress, so it is for use after a press has started one; false
    // if the run is still going when the wait is over.
    bool runEnded(const std::shared_ptr<ServiceOrderIntakeCubit>& cubit)
    {
        return test::pumpUntil([&] { return !cubit->state().registration.isInProgress(); }, 20000);
    }

    ScopedVirtualClock vc;
    HTTPLogExcludeRepository rules;
    HTTPLogRepository log{rules};
    RegisterE2eLog installed{rules, log};
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h{registerE2eOptions()};
    // The proxy and the repositories are built from h, so they must be declared after it.
    test::FaultProxy proxy{h.standin()};
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser kari;
};

} // namespace

TEST_F(ServiceIntakeRegisterEndToEnd, AStoredUnitWhoseAnswerNeverCameIsResentUnderItsUidAndMadeOnce)
{
    auto cubit = made();
    runTask(cubit->onServiceTypePicked(phoneType()));
    ASSERT_TRUE(cubit->state().intakeForm.isComplete()) << cubit->state().intakeForm.error.value_or("").toStdString();
    ASSERT_EQ(cubit->state().batchLimit(), 3);
    const Customer ingrid = runTask(repositories.customerRepository().getCustomer("cust-demo-1", "tenant-demo"));
    runTask(cubit->onCustomerChanged(ingrid));
    cubit->onTitleChanged(QStringLiteral("  Knust skjerm  "));
    cubit->onCoverageChanged(ServiceOrderCoverageENUM::payable);
    cubit->onEstimatedPriceChanged(QStringLiteral("12.50"));
    cubit->onAnswerChanged("service-field-ticket", {"1234567890", {}});
    // The form opens with an account entry already there; it is changed through copyWith so that
    // the parts not named here stay as they are.
    const ServiceIntakeAccount opening = cubit->state().accountsOf(kRegisterE2eAccounts).first();
    cubit->onAccountChanged(kRegisterE2eAccounts,
                            opening.copyWith({.label = QStringLiteral("Apple ID"),
                                              .username = QStringLiteral("ingrid@icloud.example"),
                                              .password = kRegisterE2ePassword}));
    for (Paper paper : {Paper::intakeSlip, Paper::label}) {
        const QList<Printer> offered = cubit->state().printChoiceOf(paper).printers.data.value_or(QList<Printer>{});
        ASSERT_FALSE(offered.isEmpty());
        cubit->onPrinterChanged(paper, offered.first());
    }
    // The quantity is raised before units 2 and 3 are given their values. Unit 1 takes its IMEI
    // from the ordinary answer, the others by position.
    cubit->onQuantityChanged(3);
    cubit->onAnswerChanged(kRegisterE2eImei, {"356938035643809", {}});
    cubit->onUnitValueChanged(2, kRegisterE2eImei, QStringLiteral("356938035643908"));
    cubit->onUnitValueChanged(3, kRegisterE2eImei, QStringLiteral("356938035643700"));
    ASSERT_TRUE(cubit->checks(true).isEmpty());

    // Unit 2 is stored, and its answer never comes.
    proxy.inject(QStringLiteral("createServiceOrder"), test::NetworkFault::stalled, 2);
    // Started without waiting for it: the run cannot end until the clock is moved below, so
    // runTask would sit on the missing answer.
    spawn(cubit->onRegisterPressed(true, {}), QStringLiteral("register"));
    ASSERT_TRUE(test::pumpUntil([&] { return proxy.allInjected() && casesOf("cust-demo-1").size() == 2; }, 20000))
        << "unit 2 was stored";
    test::pumpEvents(50);
    EXPECT_TRUE(cubit->state().registration.isInProgress()) << "waiting for unit 2's answer";
    vc->advance(kRegisterE2eTimeoutMs + 100);
    ASSERT_TRUE(runEnded(cubit));
    ASSERT_EQ(casesOf("cust-demo-1").size(), 2);
    const QList<ServiceIntakeUnit> first = cubit->state().activeUnits();
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0].outcome.state, State::landed);
    // Fatal because sentBody is read from this unit further down, and a unit that was not sent may
    // have none.
    ASSERT_EQ(first[1].outcome.state, State::unknown);
    EXPECT_EQ(first[2].outcome.state, State::pending) << "the run stopped before unit 3";
    ASSERT_TRUE(cubit->state().unknownOutcome);
    EXPECT_FALSE(cubit->state().unknownOutcome->wasRefused);
    EXPECT_EQ(cubit->state().unknownOutcome->message, "") << "no answer, no message line";
    EXPECT_TRUE(cubit->state().isSharedLocked());
    EXPECT_EQ(printsOf(casesOf("cust-demo-1")).size(), 2) << "unit 1's slip and label";
    // Taken from the snapshot before the second press, so it is the uid that went out the first
    // time, to be compared with what comes back.
    const QString sentUid = first[1].outcome.sentBody->serviceOrderUid;

    // The next press sends unit 2 again unchanged: the stand-in refuses the uid it holds, the
    // case is read back by it, and unit 3 follows.
    const int sends = proxy.seen(QStringLiteral("createServiceOrder"));
    // Waits for the reads that follow the end of the batch too.
    runTask(cubit->onRegisterPressed(true, {}));
    // Unit 2 again and unit 3 make two; a third would mean that unit 1, which had landed, was sent
    // once more.
    EXPECT_EQ(proxy.seen(QStringLiteral("createServiceOrder")), sends + 2);
    EXPECT_GE(proxy.seen(QStringLiteral("getServiceOrder")), 1);
    const QList<api::Json> cases = casesOf("cust-demo-1");
    ASSERT_EQ(cases.size(), 3) << "one case per unit";
    QList<std::string> uids;
    for (const api::Json& c : cases)
        uids.append(c.at("serviceOrderUid").get<std::string>());
    EXPECT_TRUE(uids.contains(sentUid.toStdString()));

    ASSERT_TRUE(cubit->state().hasBatchResult());
    const QList<ServiceIntakeReceiptUnit> receipt = cubit->state().batch.receipt;
    ASSERT_EQ(receipt.size(), 3);
    const QString imeis[] = {"356938035643809", "356938035643908", "356938035643700"};
    // The receipt covers the units of both presses in their order: for i = 1 the position is 2 and
    // the label is 356938035643908.
    for (qsizetype i = 0; i < receipt.size(); ++i) {
        EXPECT_EQ(receipt[i].position, i + 1);
        EXPECT_EQ(receipt[i].label, imeis[i]);
    }
    EXPECT_EQ(receipt[1].serviceOrder.serviceOrderUid, sentUid);
    EXPECT_EQ(cubit->keptRequestCount(), 0);
    EXPECT_TRUE(cubit->mintedKeys().isEmpty());
    const QList<api::Json> prints = printsOf(cases);
    // Three cases with two papers make 6. Two were there after the first press, so four are added
    // and unit 1's are not printed again.
    EXPECT_EQ(prints.size(), 6) << "a slip and a label for each case";
    for (const ServiceIntakeReceiptUnit& unit : receipt)
        for (Paper paper : {Paper::intakeSlip, Paper::label})
            EXPECT_EQ(cubit->state().printsOf(unit.serviceOrder.serviceOrderUid).value(paper).state,
                      ServiceIntakePrintStateENUM::printed);

    // What each case holds: numbered, started, its IMEI, the price read as money, the account as a
    // description whose password the stand-in keeps out of its data.
    const std::string store = h.standin().store().toJson().dump();
    // This alone would also pass if the password had never been sent; the secretValues() check
    // below shows that it did arrive and is kept apart from the data.
    EXPECT_EQ(store.find(kRegisterE2ePassword.toStdString()), std::string::npos);
    for (const api::Json& c : cases) {
        SCOPED_TRACE(c.at("serviceNumber").get<std::string>());
        EXPECT_EQ(c.at("serviceState"), "NOT_STARTED");
        EXPECT_EQ(c.at("title"), "Knust skjerm");
        // The typed 12.50 is stored as 1250, in hundredths.
        EXPECT_EQ(c.at("estimatedPrice"), 1250);
        ASSERT_EQ(c.at("secrets").size(), 1u);
        const api::Json& secret = c.at("secrets")[0];
        EXPECT_EQ(secret.at("label"), "Apple ID");
        EXPECT_FALSE(secret.contains("value"));
        EXPECT_EQ(h.standin().secretValues().value(QString::fromStdString(secret.at("secretUid").get<std::string>())),
                  kRegisterE2ePassword);
    }

    // The log holds every create, and none of its copies shows the password.
    auto devtools = DevtoolsCubit::create(log, rules);
    // onInit() loads the entries into the state; they are copied out before the cubit is closed.
    devtools->onInit();
    const QList<HTTPLogEntry> entries = devtools->state().logItems;
    devtools->close();
    int creates = 0;
    for (const HTTPLogEntry& e : entries) {
        if (!e.url.path().endsWith(QLatin1String("/serviceorders")))
            continue;
        ++creates;
        for (const HttpLogValue& doc : {buildStructuredRequest(e), buildStructuredResponse(e)})
            EXPECT_EQ(QString::fromStdString(doc.dump()).indexOf(kRegisterE2ePassword), -1);
        EXPECT_EQ(httpLogCurlCommand(e).indexOf(kRegisterE2ePassword), -1);
    }
    // One create for unit 1, two for unit 2 and one for unit 3. It is a lower bound, as the path
    // test above does not look at the HTTP method.
    EXPECT_GE(creates, 4);
    cubit->close();
}
