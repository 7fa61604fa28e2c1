// The intake's checks, customer field and ready day against the stand-in: the seeded phone type's
// form is read, Register's checks over an empty intake name the customer, the title and the
// required questions, the real customer field takes the seeded customer, and a new ready day
// reads its counts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "l10n/l10n.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_customer_field.h"
#include "standin/server.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;
using Field = ServiceIntakeFieldENUM;

namespace {

class ServiceIntakeChecksEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        h.standin().setClock(QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC));
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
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
        // AppRoot holds bare pointers to fixture members, so both are cleared before those members
        // are destroyed.
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Builds a fresh cubit for each test, shared because the customer field widget takes it too.
    // The time zone decides which calendar day an instant belongs to: 22:30 UTC on 10 March is
    // 23:30 the same day in Oslo.
    std::shared_ptr<ServiceOrderIntakeCubit> made()
    {
        return std::make_shared<ServiceOrderIntakeCubit>(ServiceOrderIntakeInputs{
            kari, repositories.serviceRepository(), repositories.customerRepository(), repositories.productRepository(),
            repositories.printerRepository(), repositories.storeRepository(), nullptr, QTimeZone("Europe/Oslo")});
    }
    // Fetches the type through the client, so the cubit gets it as the app would. If it is
    // missing, the failure is recorded but the test runs on with an empty type, and later failures
    // may just follow from that.
    ServiceType phoneType()
    {
        for (const ServiceType& type : runTask(repositories.serviceRepository().listAllServiceTypes("tenant-demo")))
            if (type.serviceTypeUid == QLatin1String("service-type-phone"))
                return type;
        ADD_FAILURE() << "the phone type is not seeded";
        return {};
    }
    // Gives a copy of the backend's row, so later changes in the store do not show in it. An
    // unknown uid records a failure and gives a null value instead of stopping the test.
    api::Json stored(const char* table, const char* uid)
    {
        const api::Json* row = h.standin().store().table(QString::fromLatin1(table)).find(QString::fromLatin1(uid));
        EXPECT_NE(row, nullptr) << table << "/" << uid;
        return row ? *row : api::Json();
    }

    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Takes the API objects from h, so it has to stay below h in the declaration order.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser kari;
};

} // namespace

TEST_F(ServiceIntakeChecksEndToEnd, AnEmptyIntakeIsRefusedWhereTheFormDemandsAndTheRealCustomerFieldTakesTheCustomer)
{
    auto cubit = made();
    runTask(cubit->onServiceTypePicked(phoneType()));
    // Picking the type also loads its form, and the checks below depend on it. If the load failed,
    // its error is printed here.
    ASSERT_TRUE(cubit->state().intakeForm.isComplete()) << cubit->state().intakeForm.error.value_or("").toStdString();
    const api::Json form = stored("serviceForms", "service-form-phone");
    const QList<ServiceFormPlacement> placements = cubit->state().placements();
    // Stops on a difference in size, because the loop below uses one index for both lists. It then
    // compares uid by uid, so the order of the questions counts too.
    ASSERT_EQ(placements.size(), qsizetype(form.at("placements").size()));
    for (qsizetype i = 0; i < placements.size(); ++i)
        EXPECT_EQ(placements[i].serviceFormFieldUid.toStdString(),
                  form.at("placements")[size_t(i)].at("serviceFormFieldUid").get<std::string>());
    EXPECT_TRUE(cubit->state().demandsTitle()) << "the stored form requires a title";

    // The check returns its findings without showing them. They reach the state, and so the
    // field's error text, only through publishChecks below.
    const ServiceIntakeCheckResults empty = cubit->checks(true);
    EXPECT_TRUE(empty.fieldProblems.contains(Field::customer));
    EXPECT_TRUE(empty.fieldProblems.contains(Field::title));
    EXPECT_FALSE(empty.fieldProblems.contains(Field::description)) << "asked, not required";
    EXPECT_TRUE(empty.fieldProblems.contains(Field::coverage))
        << "the phone type offers every coverage, none is chosen";
    EXPECT_EQ(empty.answerProblems,
              (ServiceIntakeAnswerProblems{{"service-field-phone-accounts", ServiceIntakeProblemENUM::required},
                                           {"service-field-phone-imei", ServiceIntakeProblemENUM::required},
                                           {"service-field-ticket", ServiceIntakeProblemENUM::required}}))
        << "the e-mail question is not required";
    cubit->publishChecks(empty);

    // Answers checked by the stored form's own rules.
    cubit->onAnswerChanged("service-field-receipt-email", {"jonas@", {}});
    cubit->onAnswerChanged("service-field-phone-imei", {"35-209900-176148-1", {}});
    // Nine digits that break the question's pattern, yet the edit just removes the old refusal.
    // The new problem appears only when the checks run again.
    cubit->onAnswerChanged("service-field-ticket", {"123456789", {}});
    EXPECT_EQ(cubit->state().answerProblems,
              (ServiceIntakeAnswerProblems{{"service-field-phone-accounts", ServiceIntakeProblemENUM::required}}))
        << "each edit withdrew its own refusal only";
    // A full new check: the phone accounts are still unanswered, "jonas@" is no complete address
    // and the ticket misses its pattern. The hyphenated IMEI passes and is gone from the list.
    const ServiceIntakeCheckResults answered = cubit->checks(true);
    EXPECT_EQ(answered.answerProblems,
              (ServiceIntakeAnswerProblems{{"service-field-phone-accounts", ServiceIntakeProblemENUM::required},
                                           {"service-field-receipt-email", ServiceIntakeProblemENUM::email},
                                           {"service-field-ticket", ServiceIntakeProblemENUM::pattern}}));

    // The real customer field: Enter opens the choice, which picks the seeded customer without an
    // e-mail address as the stand-in holds him.
    const Customer jonas = runTask(repositories.customerRepository().getCustomer("cust-demo-8", "tenant-demo"));
    const api::Json jonasStored = stored("customers", "cust-demo-8");
    ServiceOrderIntakeCustomerOpeners openers;
    // Answers at once with the seeded customer in place of a selection dialog, so the test covers
    // what the field and the cubit do with a choice, not how it is made.
    openers.select = [jonas](QWidget*) -> QCoro::Task<std::optional<Customer>> { co_return jonas; };
    QWidget window;
    window.resize(560, 180);
    auto* column = new QVBoxLayout(&window);
    auto* field = new ServiceOrderIntakeCustomerFieldWidget(cubit, openers);
    column->addWidget(field);
    column->addStretch();
    test::showActive(&window);
    field->focusTarget()->setFocus(Qt::TabFocusReason);
    test::settle();
    // The customer refusal published earlier is still in force, since the answer edits touched
    // only their own questions. The widget was built after it and has to take it from the state.
    EXPECT_EQ(field->field()->options().errorText, "Choose the customer this service order is for.");
    test::screenshot(&window, QStringLiteral("service_intake_customer_field_e2e_refused"));
    test::tap(Qt::Key_Return);
    // Choosing a customer starts a further read of the details, and the contact line is built from
    // those, so the test waits for them and not just for the choice.
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return cubit->state().customerDetails.isComplete(); }));
    // Timers on the virtual clock do not move on while the test waits, so it is advanced by hand
    // before the widget is inspected.
    vc->advance(20);
    test::settle();
    EXPECT_FALSE(cubit->state().isRefused(Field::customer)) << "choosing clears the refusal";
    EXPECT_EQ(field->field()->options().errorText, std::nullopt);
    EXPECT_EQ(field->field()->text(), "Jonas Moe");
    ASSERT_TRUE(field->contactLine()->isVisible());
    // The expectation is built from the stored row, and a missing key reads as empty. With neither
    // mobile nor language stored, the line would be "No e-mail · No mobile".
    const QString mobile = QString::fromStdString(jonasStored.value("mobile", std::string()));
    const QString language = QString::fromStdString(jonasStored.value("preferredLanguage", std::string()));
    // The stored number as the staff read it, never as stored.
    QStringList expected{"No e-mail", mobile.isEmpty() ? QStringLiteral("No mobile") : shownPhoneNumber(mobile)};
    // Skipped for an empty number, because any text contains the empty string and the check would
    // fail for no reason.
    if (!mobile.isEmpty())
        EXPECT_FALSE(field->contactLine()->summaryText().contains(mobile));
    if (!language.isEmpty())
        expected.append(languageCodeToDisplayable(language));
    EXPECT_EQ(field->contactLine()->summaryText(), expected.join(" · "));
    EXPECT_TRUE(cubit->state().customerHasNoEmail());
    // Choosing can take the focus away, and a keyboard user has to be able to go on from the same
    // field.
    EXPECT_EQ(QApplication::focusWidget(), field->focusTarget()) << "the focus came back to the field";
    test::screenshot(&window, QStringLiteral("service_intake_customer_field_e2e"));
}

TEST_F(ServiceIntakeChecksEndToEnd, ANewReadyDayReadsTheCountsOfThatDay)
{
    const api::Json base = test::loadWireFixture("service", "service_order.json");
    // The first row is the plain case that counts for type and store. The others differ in type,
    // state, workshop or day, so a filter that is not applied shows up as a wrong count.
    struct Row {
        const char* uid;
        const char* workshop;
        const char* type;
        const char* state;
        const char* readyAt;
    } const rows[] = {
        {"so-phone-due", "store-demo-1", "service-type-phone", "IN_PROGRESS", "2026-03-10T12:00:00.000Z"},
        {"so-bike-due", "store-demo-1", "service-type-bike", "NOT_STARTED", "2026-03-10T22:30:00.000Z"},
        {"so-phone-ready", "store-demo-1", "service-type-phone", "READY_FOR_PICKUP", "2026-03-10T09:00:00.000Z"},
        {"so-phone-bryggen", "store-demo-2", "service-type-phone", "IN_PROGRESS", "2026-03-10T12:00:00.000Z"},
        {"so-phone-next-day", "store-demo-1", "service-type-phone", "IN_PROGRESS", "2026-03-11T12:00:00.000Z"},
    };
    for (const Row& r : rows) {
        // A new copy of the fixture for each row, so no override carries over to the next one.
        api::Json row = base;
        row["serviceOrderUid"] = r.uid;
        row["storeUid"] = r.workshop;
        row["workshopStoreUid"] = r.workshop;
        row["serviceTypeUid"] = r.type;
        row["serviceState"] = r.state;
        row["readyAtEstimate"] = r.readyAt;
        // Written straight into the table, which leaves the request counter used below untouched.
        h.standin().store().table(QStringLiteral("serviceOrders")).put(QString::fromLatin1(r.uid), row);
    }
    auto cubit = made();
    runTask(cubit->onServiceTypePicked(phoneType()));
    // Taken after the type is picked, because that step may ask for counts itself. The
    // expectations below look only at the difference.
    const qsizetype countsBefore = h.standin().count("POST", "/tenants/tenant-demo/serviceorders/search/counts");
    runTask(cubit->onReadyAtEstimateDayChanged(cubit->state().readyAtEstimateDay));
    EXPECT_EQ(h.standin().count("POST", "/tenants/tenant-demo/serviceorders/search/counts"), countsBefore)
        << "the same day reads nothing";

    // The expected pair is the count for the picked type, then for the whole store: so-phone-due
    // gives 1, and so-bike-due brings the store to 2.
    runTask(cubit->onReadyAtEstimateDayChanged(QDate(2026, 3, 10)));
    // 12:00 and 23:30 in Oslo at Storgata; the ready one, Bryggen's and the next day's are not due.
    EXPECT_EQ(cubit->state().busyDayCounts, (ServiceIntakeCounts{1, 2}));
    // One request brings both numbers, so a change of day costs a single call.
    EXPECT_EQ(h.standin().count("POST", "/tenants/tenant-demo/serviceorders/search/counts"), countsBefore + 1);
    // 1 case is below the type's limit of 3, while the store's 2 cases reach its limit of 2. The
    // limit itself already counts as busy, and the two warnings are independent of each other.
    EXPECT_FALSE(cubit->state().isBusyDayForServiceType()) << "the phone type warns from 3 cases";
    EXPECT_TRUE(cubit->state().isBusyDayAtStore()) << "Storgata warns from 2";
}
