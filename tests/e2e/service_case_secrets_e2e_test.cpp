#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "app/devtools/cubit/devtools_cubit.h"
#include "app/devtools/http_log/http_log_curl.h"
#include "app/devtools/http_log/http_log_exclude_repository.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "app/devtools/http_log_item_open/http_log_item_open_dialog.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/secrets/service_order_case_secret_dialogs.h"
#include "service/service_order_case/secrets/service_order_case_secrets_box.h"
#include "service/service_order_case/secrets/service_order_case_secrets_cubit.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_intake/widgets/service_order_customer_email_tick.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "tallyra_api/core_api.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_case_secrets_e2e {

// Typed in once and later searched for as plain text, so it must be distinctive enough not to turn
// up in the log or the stored data by chance.
const QString kSecretsE2eValue = QStringLiteral("Hemmelig-77");
// Must differ from the user's PIN. It is searched for as a bare substring, so no logged uid, time
// or count may happen to contain these digits.
const QString kSecretsE2eWrongPin = QStringLiteral("8642");

// Keeps the log in AppRoot for as long as it lives. As a fixture member it stands after rules and
// log and before the harness: the log is registered when the harness is built, and is taken out
// after the harness is gone but before the log itself is destroyed.
struct SecretsE2eLog {
    SecretsE2eLog(HTTPLogExcludeRepository& rules, HTTPLogRepository& log)
    {
        AppRoot::self().replace<HTTPLogExcludeRepository>(&rules);
        AppRoot::self().replace<HTTPLogRepository>(&log);
    }
    ~SecretsE2eLog()
    {
        AppRoot::self().replace<HTTPLogRepository>(nullptr);
        AppRoot::self().replace<HTTPLogExcludeRepository>(nullptr);
    }
};

class ServiceCaseSecretsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        log.setBaseUrl(QStringLiteral("http://localhost:%1").arg(h.port()));
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        // Ola Hansen, PIN 2345.
        user.username = QStringLiteral("1002");
        user.password = QStringLiteral("demo1002");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = QStringLiteral("store-demo-1");
        users.setUser(user);
        h.standin().setClock(vc->now());
        auto* settings =
            h.standin().store().table(QStringLiteral("serviceSettings")).find(QStringLiteral("tenant-demo"));
        ASSERT_NE(settings, nullptr);
        (*settings)["requirePinCodeForService"] = true;
        KeyRouter::instance().install();
        window.resize(1000, 700);
        host = new QWidget(&window);
        host->setGeometry(20, 20, 420, 640);
        layout = new QVBoxLayout(host);
        test::showActive(&window);
    }
    void TearDown() override
    {
        // The box goes before the cubit it works on, and deleting it takes it out of its parent,
        // so the window does not delete it again. The test that opens the case dialog leaves both
        // pointers null.
        delete box;
        if (caseCubit)
            caseCubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Both clocks on together: the client's virtual one and the stand-in's.
    void advance(qint64 ms)
    {
        vc->advance(ms);
        h.standin().setClock(vc->now());
        test::settle();
    }
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // A reference into the store, not a copy: it shows later changes, so a value to be kept must
    // be copied out.
    const api::Json& caseRow()
    {
        return *h.standin()
                    .store()
                    .table(QStringLiteral("serviceOrders"))
                    .find(QStringLiteral("service-case-detail-1"));
    }
    void typePin(ServiceOrderCaseSecretPinView* view, const QString& pin)
    {
        // A right PIN closes the dialog and its view goes: watched through a guard, never read after.
        const QPointer<ServiceOrderCaseSecretPinView> guard(view);
        view->pinField()->field()->editor()->setFocus();
        test::typeText(pin);
        test::tap(Qt::Key_Return);
        // Two ends are possible: after a right PIN the view is deleted and the guard turns null,
        // after a wrong one the view stays and stops revealing. The guard is tested first, as the
        // view cannot be asked once it is gone.
        ASSERT_TRUE(test::pumpUntil([&] { return !guard || !guard->isRevealing(); }, 30000));
        test::settle();
    }

    // Declared first, so that the virtual time is in force before the log, the harness and the
    // repositories are built, and until they are gone.
    ScopedVirtualClock vc{QDateTime(QDate(2026, 12, 28), QTime(10, 0), Qt::UTC)};
    HTTPLogExcludeRepository rules;
    HTTPLogRepository log{rules};
    SecretsE2eLog installed{rules, log};
    TokenRefreshNotifier notifier;
    UserManager users;
    // Tokens outlive the waits, so that no sign-in sets the count of wrong PINs back.
    ClientHarness h{ClientHarness::Options{.tokenTtlSeconds = 3600, .withHttpLog = true}};
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser user;
    QWidget window;
    QWidget* host = nullptr;
    QVBoxLayout* layout = nullptr;
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit;
    ServiceOrderCaseSecretsBoxWidget* box = nullptr;
};

} // namespace service_case_secrets_e2e

using namespace service_case_secrets_e2e;

TEST_F(ServiceCaseSecretsEndToEnd, AnAccountIsAddedRevealedWithThePinLockedByWrongOnesAndNeverLoggedOrSaved)
{
    caseCubit = std::make_shared<ServiceOrderCaseCubit>(
        repositories.serviceRepository(), repositories.customerRepository(), repositories.orderRepository(),
        repositories.productRepository(), false, QStringLiteral("service-case-detail-1"), user.storeUid, user);
    test::runTask(caseCubit->onInit());
    ASSERT_TRUE(caseCubit->state().serviceOrder.isComplete());
    box = new ServiceOrderCaseSecretsBoxWidget(
        caseCubit, repositories.tenantRepository(), true,
        {{QStringLiteral("service-field-accounts"), QStringLiteral("App-kontoer")}});
    layout->addWidget(box);
    layout->addStretch(1);
    ASSERT_TRUE(test::pumpUntil([&] { return box->rows().size() == 2; }, 30000));

    // Add an account with the customer's address as username.
    QTest::mouseClick(box->addControl(), Qt::LeftButton);
    test::settle();
    // One step down picks the accounts entry. The other test presses Return without it and gets a
    // plain secret.
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    test::settle();
    auto* add = top() ? top()->findChild<ServiceOrderCaseSecretAddView*>() : nullptr;
    ASSERT_NE(add, nullptr);
    ASSERT_EQ(focused(), add->labelField()->editor());
    test::typeText("Google");
    ASSERT_NE(add->emailTick(), nullptr);
    QTest::mouseClick(add->emailTick()->tick(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(add->usernameField()->text(), "ingrid.solberg@epost.example");
    add->valueField()->field()->editor()->setFocus();
    test::typeText(kSecretsE2eValue);
    test::screenshot(top()->findChild<GlobalDialog*>(), "secrets_e2e_account_dialog");
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return box->rows().size() == 3; }, 30000));
    test::settle();
    EXPECT_EQ(top(), nullptr);
    const api::Json stored = caseRow().at("secrets").at(2);
    EXPECT_EQ(stored.at("label"), "Google");
    EXPECT_EQ(stored.at("username"), "ingrid.solberg@epost.example");
    EXPECT_EQ(stored.at("serviceFormFieldUid"), "service-field-accounts");
    EXPECT_EQ(stored.at("createdBy"), "Ola Hansen");
    const QString uid = QString::fromStdString(stored.at("secretUid").get<std::string>());
    ASSERT_NE(box->row(uid), nullptr);

    // Three wrong PINs: the wait counts down and ends.
    QTest::mouseClick(box->row(uid)->revealButton(), Qt::LeftButton);
    test::settle();
    auto* pin = top() ? top()->findChild<ServiceOrderCaseSecretPinView*>() : nullptr;
    ASSERT_NE(pin, nullptr);
    for (int i = 0; i < 3; ++i)
        typePin(pin, kSecretsE2eWrongPin);
    EXPECT_EQ(pin->errorText(), "Wrong PIN") << "the backend's words in the app's language";
    EXPECT_EQ(pin->noticeText(), "Too many wrong attempts. Try again in 1:00.");
    EXPECT_FALSE(pin->revealButton()->isEnabled());
    advance(1000);
    EXPECT_EQ(pin->noticeText(), "Too many wrong attempts. Try again in 0:59.");
    test::screenshot(top()->findChild<GlobalDialog*>(), "secrets_e2e_pin_wait");
    // With the second already passed this makes 61 seconds, one more than the wait, so the field
    // must be open again.
    advance(60'000);
    EXPECT_TRUE(pin->pinField()->field()->isEnabled());

    // The right PIN shows the value for ten seconds.
    typePin(pin, QStringLiteral("2345"));
    ASSERT_TRUE(test::pumpUntil([&] { return box->row(uid)->isRevealed(); }, 30000));
    test::settle();
    // The dialog has closed and its view is gone, so pin must not be used again until a new dialog
    // gives it a new value.
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(box->row(uid)->valueLabel()->text(), kSecretsE2eValue);
    test::screenshot(box, "secrets_e2e_revealed");
    // Nine seconds leave the value on screen and the tenth hides it, which checks the limit from
    // both sides.
    advance(9000);
    EXPECT_TRUE(box->row(uid)->isRevealed());
    advance(1000);
    EXPECT_FALSE(box->row(uid)->isRevealed());
    // Eight dots for a value of eleven characters: the mask does not give away the length.
    EXPECT_EQ(box->row(uid)->valueLabel()->text(), "••••••••");

    // Six wrong PINs in a row lock it.
    QTest::mouseClick(box->row(uid)->revealButton(), Qt::LeftButton);
    test::settle();
    pin = top() ? top()->findChild<ServiceOrderCaseSecretPinView*>() : nullptr;
    ASSERT_NE(pin, nullptr);
    // A run of wrong PINs brings a wait of a minute, and 61 seconds after each attempt let the
    // next one through to the backend. Without this the field could be disabled and the count
    // would stop short of six.
    for (int i = 0; i < 6; ++i) {
        typePin(pin, kSecretsE2eWrongPin);
        advance(61'000);
    }
    const standin::StandinUser* ola = h.standin().store().userByCode(QStringLiteral("1002"));
    ASSERT_NE(ola, nullptr);
    EXPECT_TRUE(ola->pinLocked)
        << ola->wrongPins << " wrong, "
        << h.standin().count(
               "POST",
               QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-detail-1/secrets/")
                   + uid + "/reveal")
        << " reveals";
    EXPECT_TRUE(pin->noticeText().startsWith("Your PIN is locked."));
    EXPECT_FALSE(pin->pinField()->field()->isEnabled());
    QTest::mouseClick(pin->cancelButton(), Qt::LeftButton);
    test::settle();

    // Neither the built HTTP log nor the stand-in's stored data holds the value or a PIN typed.
    auto cubit = DevtoolsCubit::create(log, rules);
    cubit->onInit();
    const QList<HTTPLogEntry> entries = cubit->state().logItems;
    cubit->close();
    int secretCalls = 0;
    for (const HTTPLogEntry& entry : entries) {
        if (!entry.url.path().contains(QLatin1String("/secrets")))
            continue;
        ++secretCalls;
        for (const QString& text :
             QStringList{httpLogCurlCommand(entry), QString::fromStdString(buildStructuredRequest(entry).dump()),
                         QString::fromStdString(buildStructuredResponse(entry).dump())}) {
            EXPECT_FALSE(text.contains(kSecretsE2eValue)) << text.toStdString();
            EXPECT_FALSE(text.contains(kSecretsE2eWrongPin)) << text.toStdString();
            // Searched for with its quotation marks, because four bare digits could also be part
            // of a time or uid.
            EXPECT_FALSE(text.contains(QLatin1String("\"2345\""))) << text.toStdString();
        }
    }
    // Ten of these are the reveals above: 3 wrong, 1 right and 6 wrong. The lower bound keeps the
    // loop from passing on an empty log.
    EXPECT_GE(secretCalls, 12);
    const QString saved = QString::fromStdString(h.standin().store().toJson().dump());
    // Shows that the dump does hold the secret's record; only then does the absence of its value
    // say something.
    EXPECT_TRUE(saved.contains(uid));
    EXPECT_FALSE(saved.contains(kSecretsE2eValue));
    EXPECT_FALSE(saved.contains(kSecretsE2eWrongPin));
}

namespace service_case_secrets_e2e {

// The coroutine is a member and writes to this object after the case dialog closes, so the object
// must outlive the task. In the test it is declared before the handle and so destroyed after it.
struct SecretsE2eCaseOpened {
    bool done = false;
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceOrderCaseClosed>> task)
    {
        co_await std::move(task);
        done = true;
    }
};

// The stand-in's log entries of one kind on S-3001.
int secretsE2eEvents(ClientHarness& h, const char* type)
{
    int n = 0;
    for (const auto& [uid, event] : h.standin().store().table(QStringLiteral("serviceEvents")).rows())
        n += event.value("serviceOrderUid", std::string()) == "service-case-detail-1"
            && event.value("eventType", std::string()) == type;
    return n;
}

} // namespace service_case_secrets_e2e

TEST_F(ServiceCaseSecretsEndToEnd,
       InTheCaseTheBoxStandsUnderThePartsWhileTheCaseHoldsSecretsAndInTheRailWhenItHoldsNone)
{
    ServiceOrderCaseStack stack;
    AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
    GlobalBanner::init(&window);
    window.resize(1280, 800);
    test::settleLayouts();
    ServiceOrderCaseRepositories r{repositories.serviceRepository(), repositories.customerRepository(),
                                   repositories.orderRepository(), repositories.productRepository()};
    SecretsE2eCaseOpened opened;
    auto started = test::start(
        opened.run(ServiceOrderCaseDialog::open(&window, r, false, QStringLiteral("service-case-detail-1"))));
    ServiceOrderCaseDialog* dialog = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (dialog = window.findChild<ServiceOrderCaseDialog*>()) && dialog->caseView(); }, 15000));
    ServiceOrderCaseView* view = dialog->caseView();
    const auto secretsBox = [&] { return view->findChild<ServiceOrderCaseSecretsBoxWidget*>(); };
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return secretsBox() && secretsBox()->rows().size() == 2 && view->partsColumn()->isAncestorOf(secretsBox());
        },
        15000));
    test::settleLayouts();
    test::pumpEvents(50);
    // The same widget is expected to move between the columns. If it were deleted and rebuilt
    // instead, this pointer would turn null and the waits below would fail.
    QPointer<ServiceOrderCaseSecretsBoxWidget> caseBox = secretsBox();
    const QString first = QStringLiteral("service-case-detail-1-secret-1");
    const QString second = QStringLiteral("service-case-detail-1-secret-2");
    // The case dialog is a layer of the host too, so top() alone is not enough: null here means
    // that nothing lies over the case.
    const auto over = [&]() -> DialogLayer* { return top() && top()->dialog() != dialog ? top() : nullptr; };
    // The case may have such events from the start, so the checks count the increase and not the
    // total.
    const int viewedBefore = secretsE2eEvents(h, "SECRET_VIEWED");
    const int deletedBefore = secretsE2eEvents(h, "SECRET_DELETED");

    // Revealed with Ola's PIN, which the tenant asks for; the stand-in logs the view.
    QTest::mouseClick(caseBox->row(first)->revealButton(), Qt::LeftButton);
    test::settle();
    auto* pin = over() ? over()->findChild<ServiceOrderCaseSecretPinView*>() : nullptr;
    ASSERT_NE(pin, nullptr);
    typePin(pin, QStringLiteral("2345"));
    ASSERT_TRUE(test::pumpUntil([&] { return caseBox->row(first)->isRevealed(); }, 30000));
    test::settleLayouts();
    EXPECT_EQ(caseBox->row(first)->valueLabel()->text(), "Sykkel-2026!");
    EXPECT_EQ(secretsE2eEvents(h, "SECRET_VIEWED"), viewedBefore + 1);
    test::screenshot(&window, "secrets_e2e_case_parts");

    // Both deleted: the box goes back to the rail with the focus on its add control.
    for (const QString& uid : {first, second}) {
        QTest::mouseClick(caseBox->row(uid)->deleteButton(), Qt::LeftButton);
        test::settle();
        ASSERT_NE(over(), nullptr);
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return caseBox && caseBox->row(uid) == nullptr; }, 30000));
        test::settle();
    }
    ASSERT_TRUE(test::pumpUntil([&] { return caseBox && view->railColumn()->isAncestorOf(caseBox); }, 30000));
    test::settleLayouts();
    test::pumpEvents(50);
    EXPECT_EQ(secretsBox(), caseBox.data());
    EXPECT_EQ(focused(), caseBox->addControl());
    EXPECT_TRUE(caseRow().at("secrets").empty());
    EXPECT_EQ(secretsE2eEvents(h, "SECRET_DELETED"), deletedBefore + 2);
    test::screenshot(&window, "secrets_e2e_case_rail");

    // A new plain secret brings it under the parts again, where the stand-in's case holds it.
    ASSERT_EQ(caseBox->addControl()->objectName(), "ServiceOrderCaseSecretsAddMenu") << "the case has accounts fields";
    // The focus is on the add control, as checked above, so the first Return opens its menu and
    // the second takes the entry it starts on, a plain secret.
    test::tap(Qt::Key_Return);
    test::settle();
    test::tap(Qt::Key_Return);
    test::settle();
    auto* add = over() ? over()->findChild<ServiceOrderCaseSecretAddView*>() : nullptr;
    ASSERT_NE(add, nullptr);
    test::typeText("Alarmkode");
    add->valueField()->field()->editor()->setFocus();
    test::typeText("Alarm-7Q93");
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return caseBox && caseBox->rows().size() == 1 && view->partsColumn()->isAncestorOf(caseBox); }, 30000));
    ASSERT_EQ(caseRow().at("secrets").size(), 1u);
    EXPECT_EQ(caseRow().at("secrets").at(0).at("label"), "Alarmkode");
    // An empty field uid marks a plain secret; the account in the first test carried the uid of
    // its field.
    EXPECT_EQ(caseRow().at("secrets").at(0).at("serviceFormFieldUid"), "");
    EXPECT_FALSE(QString::fromStdString(h.standin().store().toJson().dump()).contains("Alarm-7Q93"));

    // Closing the dialogs lets the waiting coroutine finish, and the loop is pumped for that while
    // the stack and the banner are still there. The stack is local, so AppRoot must let go of it
    // before the test returns.
    DialogHost::of(&window)->closeAll();
    test::pumpEvents(20);
    GlobalBanner::reset();
    AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
}
