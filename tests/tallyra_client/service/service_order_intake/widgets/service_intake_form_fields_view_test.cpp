/*
 * Drives the Qt widgets of a service order intake form by mouse and keys, and checks both what
 * they show and what lands in the shared cubit state. Each test writes a state into the cubit,
 * puts one or more widgets bound to it in a plain window, acts on them, lets the event loop settle
 * and then reads the state or the labels back. Data runs both ways: a state set by the test must
 * reach the widgets, and a click or key press must reach the state. The fixture gives each test
 * its own window, cubit and recording client, so nothing typed in one test is left for the next,
 * while the key router and the language are process-wide instances set again before each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "core/enums/service_enums.h"
#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/rules/service_intake_problems.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_order_intake/widgets/service_order_intake_fixed_fields.h"
#include "service/service_order_intake/widgets/service_order_intake_job_type_detail.h"
#include "service/service_order_intake/widgets/service_order_intake_placement_fields.h"
#include "service/service_order_intake/widgets/service_order_intake_placements.h"
#include "service/service_order_intake/widgets/service_order_intake_print_views.h"
#include "service/widgets/service_order_ready_date_input.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/date_field.h"
#include "widgets/dropdown_button.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace intake_form_fields_tests {

// Lets a test publish a whole state directly, so that cases such as a refused field, a running
// registration or a lost print answer can be set up without walking the form there. The inherited
// constructors keep it buildable from the same inputs as the base.
class FormFieldsCubit : public ServiceOrderIntakeCubit {
public:
    using ServiceOrderIntakeCubit::ServiceOrderIntakeCubit;
    // Replaces the entire state: what the passed value leaves at its default is lost. To alter a
    // few members of the current state, go through the fixture's change(), which starts from a
    // copy.
    void set(ServiceOrderIntakeState next) { publish(std::move(next)); }
};

// Builds a question whose label follows from its uid: "q-opt" gives "Question q-opt". The system
// kind is left at its default, so tests for the priority, product and passcode controls set it on
// the returned value before they build the widget.
ServiceFormPlacement formFieldsQuestion(const char* uid, ServiceFormFieldTypeENUM type, bool required = false,
                                        QList<QString> options = {})
{
    ServiceFormPlacement p;
    p.serviceFormFieldUid = QString::fromLatin1(uid);
    p.fieldType = type;
    p.required = required;
    p.label = QStringLiteral("Question ") + p.serviceFormFieldUid;
    p.selectOptions = std::move(options);
    return p;
}

// The name is read as UTF-8 and the uid as Latin-1, so a printer name may hold Norwegian letters
// while a uid should stay plain ASCII.
Printer formFieldsPrinter(const char* uid, const char* name)
{
    Printer p;
    p.printerUid = QString::fromLatin1(uid);
    p.name = QString::fromUtf8(name);
    return p;
}

class ServiceIntakeFormFieldsViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the key presses in the tests, since the router is a shared instance
        // that handles keys for the application and not for one window.
        KeyRouter::instance().install();
        // Pins the language, because one test compares with a literal English sentence. The other
        // expected texts are read from the current localizations and follow whatever is set here.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // The repositories below share this one API object over the recording client, so a request
        // sent by a widget can be found again in client->sent.
        auto api = test::coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        ServiceOrderIntakeInputs inputs{user,
                                        ServiceRepository(api),
                                        CustomerRepository(api),
                                        ProductRepository(api),
                                        PrinterRepository(api),
                                        StoreRepository(api)};
        // Fixes the zone so that expected clock times do not depend on the machine. Oslo is one
        // hour ahead of UTC in January, which the ready time test relies on.
        inputs.zone = QTimeZone("Europe/Oslo");
        cubit = std::make_shared<FormFieldsCubit>(inputs);
        ServiceOrderIntakeState s;
        // Starts with a batch of one unit, keyed "row-1". The unknown outcome test indexes
        // units[0] and needs this row to be there.
        s.batch = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
        cubit->set(s);
        // Constructing the layout with the window installs it there, so the window owns it, and
        // widgets added to it become the window's children. That is why the tests create widgets
        // with new and do not delete them.
        column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 16, 16, 16);
    }

    // Edits a copy of the current state and publishes it, so what earlier clicks wrote is kept
    // unless the edit touches it. It settles before it returns, so a check may follow directly.
    // Widget pointers taken before the call can be stale after it if the new state makes a widget
    // rebuild its children.
    void change(const std::function<void(ServiceOrderIntakeState&)>& edit)
    {
        ServiceOrderIntakeState s = cubit->state();
        edit(s);
        cubit->set(s);
        test::settle();
    }

    // The order of these members matters: they are destroyed in reverse, so the window and its
    // child widgets go before the fixture lets go of the cubit and the client those widgets use.
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    std::shared_ptr<FormFieldsCubit> cubit;
    QWidget window;
    QVBoxLayout* column = nullptr;
};

TEST_F(ServiceIntakeFormFieldsViews, AQuickPickMakesTheDayFieldAnewAndTheBusyDayLinesFollowTheCounts)
{
    // The clock is held at 09:02 UTC on 5 January 2026, so the quick picks, which count from now,
    // give times that can be written down in the checks.
    ScopedVirtualClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 2), Qt::UTC));
    window.resize(640, 330);
    auto* field = new ServiceOrderIntakeReadyDateFieldWidget(cubit, nullptr, nullptr);
    column->addWidget(field);
    column->addStretch();
    test::showActive(&window);
    ServiceOrderReadyDateInputWidget* input = field->input();
    EXPECT_EQ(input->summaryText(), "");
    // A QPointer turns null when its object is destroyed, so it can tell a replaced day field from
    // one that was merely updated. A raw pointer would dangle here.
    QPointer<GlobalDateFieldWidget> before = input->dayField();
    QTest::mouseClick(input->quickPickButtons().at(0), Qt::LeftButton);
    // The day has no value at the start, so its arrival shows that the pick has gone through.
    test::pumpUntil([&] { return cubit->state().readyAtEstimateDay.has_value(); });
    test::settle();
    // 10:02 in Oslo plus an hour, rounded up to five minutes.
    EXPECT_EQ(cubit->state().readyAtEstimateDay, QDate(2026, 1, 5));
    // Worked through: 09:02 UTC is 10:02 in Oslo, an hour more is 11:02, and the next multiple of
    // five minutes is 11:05.
    EXPECT_EQ(cubit->state().readyAtEstimateTimeText, "11:05");
    EXPECT_TRUE(before.isNull()) << "the day field is made anew";
    EXPECT_EQ(input->timeField()->text(), "11:05");
    EXPECT_FALSE(input->summaryText().isEmpty());

    // Picking the same day again still rebuilds the field.
    QPointer<GlobalDateFieldWidget> second = input->dayField();
    QTest::mouseClick(input->quickPickButtons().at(2), Qt::LeftButton);
    // Waits on the time text and not on the day, because the day already has a value from the
    // first pick and that wait would end at once. This pick is seen to leave the time empty.
    test::pumpUntil([&] { return cubit->state().readyAtEstimateTimeText.isEmpty(); });
    test::settle();
    EXPECT_TRUE(second.isNull());

    // Two ways for a time to be unreadable while the day is still set: "25:99" is out of range,
    // and "9:30" lacks the leading zero. Either one empties the summary, where "11:05" gave one.
    for (const char* unreadable : {"25:99", "9:30"}) {
        change([&](ServiceOrderIntakeState& s) { s.readyAtEstimateTimeText = QString::fromLatin1(unreadable); });
        EXPECT_EQ(input->summaryText(), "") << unreadable;
    }

    const AppLocalizations& l = AppLocalizations::current();
    // Sets each count above its own limit: 3 orders for the service type against a warning limit
    // of 2, and 5 for the store against 4. Both lines therefore show, the service type's first.
    // The time is set to a readable one again after the loop above.
    change([](ServiceOrderIntakeState& s) {
        ServiceType type;
        type.serviceTypeUid = QStringLiteral("type-bike");
        type.name = QStringLiteral("Bike");
        type.dueWarningCount = 2;
        s.serviceType = type;
        s.storeDueDayWarningCount = 4;
        s.busyDayCounts = ServiceIntakeCounts{3, 5};
        s.readyAtEstimateTimeText = QStringLiteral("14:30");
    });
    EXPECT_EQ(field->lineTexts(),
              (QStringList{l.serviceIntakeBusyDayOfServiceType(3, QStringLiteral("Bike")),
                           l.serviceIntakeBusyDayAtStore(5)}));
    // Checks the singular: with a count of 1 the sentence reads "1 service order", not "1 service
    // orders".
    EXPECT_EQ(l.serviceIntakeBusyDayAtStore(1), "1 service order at this store already has this estimated ready date.");
    ASSERT_NE(field->findChild<ServiceOrderIntakeCautionLineWidget*>("ServiceIntakeBusyDayAtStore"), nullptr);
    test::screenshot(&window, QStringLiteral("service_intake_ready_date_busy_days"));

    // The service type's count drops to 1, under its limit of 2, while the store's 5 still passes
    // 4. The two limits are judged separately, so just the store's line stays.
    change([](ServiceOrderIntakeState& s) { s.busyDayCounts = ServiceIntakeCounts{1, 5}; });
    EXPECT_EQ(field->lineTexts(), QStringList{l.serviceIntakeBusyDayAtStore(5)});

    // A time without a day, refused: the missing day's line.
    change([](ServiceOrderIntakeState& s) {
        s.readyAtEstimateDay.reset();
        s.busyDayCounts.reset();
        s.fieldProblems = {ServiceIntakeFieldENUM::readyAtEstimate};
    });
    EXPECT_EQ(field->lineTexts(), QStringList{l.inputDate()});
}

TEST_F(ServiceIntakeFormFieldsViews, CoverageShowsFixedTextTheInsurerWithItsNoneEntryAndThePrices)
{
    window.resize(640, 420);
    auto* coverage = new ServiceOrderIntakeCoverageFieldsWidget(cubit, {}, QStringLiteral("NOK"));
    column->addWidget(coverage);
    column->addStretch();
    change([](ServiceOrderIntakeState& s) {
        ServiceType type;
        type.serviceTypeUid = QStringLiteral("type-only-payable");
        type.name = QStringLiteral("Warranty desk");
        // Four coverages are switched off and payable is left, so there is nothing to choose
        // between and the widget shows the coverage as a label in place of a dropdown.
        type.disabledCoverages = {ServiceOrderCoverageENUM::consumerClaim, ServiceOrderCoverageENUM::warrantyClaim,
                                  ServiceOrderCoverageENUM::insuranceClaim, ServiceOrderCoverageENUM::serviceAgreement};
        s.serviceType = type;
        s.coverage = ServiceOrderCoverageENUM::payable;
    });
    test::showActive(&window);
    auto* fixed = coverage->findChild<QWidget*>("ServiceIntakeFixedCoverage");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(coverage->coverageField(), nullptr) << "no choice with one coverage";
    auto* fixedValue = fixed->findChild<QLabel*>("ServiceIntakeFixedCoverageValue");
    ASSERT_NE(fixedValue, nullptr);
    EXPECT_EQ(fixedValue->text(), label(ServiceOrderCoverageENUM::payable));
    ASSERT_NE(coverage->estimatedPriceField(), nullptr) << "payable work asks for prices";
    auto* currency = coverage->estimatedPriceField()->findChild<QLabel*>("ServiceIntakeCurrency");
    ASSERT_NE(currency, nullptr);
    EXPECT_EQ(currency->text(), "NOK");
    // The keys go to whatever has the focus, so the price editor must be focused before the text
    // is typed.
    coverage->estimatedPriceField()->field()->editor()->setFocus();
    test::typeText(QStringLiteral("1200"));
    test::settle();
    // Compares the state with the field's own text and not with "1200", so the check holds however
    // the field formats the amount. The check after it is needed as well, since two empty strings
    // would also be equal.
    EXPECT_EQ(cubit->state().estimatedPrice, coverage->estimatedPriceField()->text());
    EXPECT_FALSE(cubit->state().estimatedPrice.isEmpty());
    test::screenshot(&window, QStringLiteral("service_intake_coverage_fixed_prices"));

    // An insurance claim: the insurer, the deductible and the claim number.
    InsuranceCompany gjensidig;
    gjensidig.insuranceCompanyUid = QStringLiteral("ins-1");
    gjensidig.customerUid = QStringLiteral("cust-ins-1");
    gjensidig.name = QStringLiteral("Trygg Forsikring");
    // Starts as a copy, so the uid, the customer uid and the name must each be replaced. A
    // customer uid left as it was would make the two entries indistinguishable, as the chosen
    // insurer is stored by that uid.
    InsuranceCompany other = gjensidig;
    other.insuranceCompanyUid = QStringLiteral("ins-2");
    other.customerUid = QStringLiteral("cust-ins-2");
    other.name = QStringLiteral("Vern Skade");
    // Relies on the service type set by the earlier change, since it reaches through the optional.
    // With nothing disabled any more the coverage becomes a choice, and the insurer is picked by
    // "cust-ins-1", its customer uid, not by "ins-1".
    change([&](ServiceOrderIntakeState& s) {
        s.serviceType->disabledCoverages.clear();
        s.coverage = ServiceOrderCoverageENUM::insuranceClaim;
        s.insuranceCompanies = AsyncData<QList<InsuranceCompany>>::complete({gjensidig, other});
        s.insurerCustomerUid = QStringLiteral("cust-ins-1");
        s.fieldProblems = {ServiceIntakeFieldENUM::deductible};
    });
    // The fields are asked for again after the change, because which of them exist depends on the
    // coverage: the price field found above is now null, and the insurer and deductible fields
    // have appeared.
    ASSERT_NE(coverage->coverageField(), nullptr);
    ASSERT_NE(coverage->insurerField(), nullptr);
    EXPECT_EQ(coverage->estimatedPriceField(), nullptr) << "an insurance claim asks no prices";
    EXPECT_EQ(coverage->deductibleField()->field()->options().errorText.value_or(QString()),
              AppLocalizations::current().invalidAmount());
    test::settle();
    test::screenshot(&window, QStringLiteral("service_intake_coverage_insurance"));

    // The insurer's none entry, by keys and a click.
    coverage->insurerField()->focusTarget()->setFocus();
    test::tap(Qt::Key_Return);
    // The menu is not taken to be there as soon as the key is released, so the test pumps events
    // until it exists before it reaches for the rows.
    ASSERT_TRUE(test::pumpUntil([&] { return coverage->insurerField()->menu() != nullptr; }));
    QWidget* none = coverage->insurerField()->menu()->blankRow();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(coverage->insurerField()->settings().emptyText, AppLocalizations::current().serviceIntakeInsurerNone());
    QTest::mouseClick(none, Qt::LeftButton);
    test::settle();
    // Choosing the none entry must clear the optional. An empty string would count as a value and
    // fail this check.
    EXPECT_EQ(cubit->state().insurerCustomerUid, std::nullopt);
}

TEST_F(ServiceIntakeFormFieldsViews, JobTypesTickInOrderAndUnfoldWithSpace)
{
    window.resize(640, 460);
    ServiceJobType brakes;
    brakes.serviceJobTypeUid = QStringLiteral("job-brakes");
    brakes.name = QStringLiteral("Brake service");
    brakes.checklistItems = {QStringLiteral("Pads checked"), QStringLiteral("Discs checked"), QStringLiteral("Bled")};
    // The second product is left out of the loaded product list below on purpose. A suggestion
    // whose uid has no match there must show the unreadable text and not vanish from the detail.
    brakes.suggestedProducts = {{QStringLiteral("prod-pads"), QStringLiteral("Front and back")},
                                {QStringLiteral("prod-gone"), QString()}};
    ServiceJobType wash;
    wash.serviceJobTypeUid = QStringLiteral("job-wash");
    wash.name = QStringLiteral("Wash");
    StoreProduct pads;
    pads.productUid = QStringLiteral("prod-pads");
    pads.name = QStringLiteral("Brake pads");
    // Both lists are published as complete before the widget is built, so it has its job types and
    // products from the start.
    change([&](ServiceOrderIntakeState& s) {
        s.serviceJobTypes = AsyncData<QList<ServiceJobType>>::complete({brakes, wash});
        s.suggestedProducts = AsyncData<QList<StoreProduct>>::complete({pads});
    });
    auto* jobTypes = new ServiceOrderIntakeJobTypesWidget(cubit);
    column->addWidget(jobTypes);
    column->addStretch();
    test::showActive(&window);

    // Traced through the three clicks: [brakes], then [brakes, wash], then [wash], since the
    // second click on brakes takes it out. The tick is looked up anew before each click, so the
    // test does not depend on the row surviving an update.
    QTest::mouseClick(jobTypes->tickOf("job-brakes")->row(), Qt::LeftButton);
    QTest::mouseClick(jobTypes->tickOf("job-wash")->row(), Qt::LeftButton);
    QTest::mouseClick(jobTypes->tickOf("job-brakes")->row(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(cubit->state().serviceJobTypeUids, QList<QString>{"job-wash"});

    ServiceOrderIntakeJobTypeUnfoldWidget* unfold = jobTypes->unfoldOf("job-brakes");
    ASSERT_NE(unfold, nullptr);
    EXPECT_EQ(unfold->toolTip(), AppLocalizations::current().showMore());
    unfold->setFocus();
    test::tap(Qt::Key_Space);
    test::settle();
    // Looked up again because unfolding may have rebuilt the row. The focus check below then
    // applies to the button now on screen, which matters to a keyboard user who wants to fold the
    // row again.
    unfold = jobTypes->unfoldOf("job-brakes");
    ASSERT_NE(unfold, nullptr);
    EXPECT_TRUE(unfold->isUnfolded());
    EXPECT_TRUE(unfold->hasFocus()) << "the focus stays on the unfold button";
    EXPECT_EQ(unfold->toolTip(), AppLocalizations::current().serviceIntakeShowLess());
    auto* detail = jobTypes->findChild<ServiceOrderIntakeJobTypeDetailWidget*>("ServiceIntakeJobTypeDetail/job-brakes");
    ASSERT_NE(detail, nullptr);
    // Gathers the text of every label under the detail, so the checks ask whether a text is
    // present and not where it stands. The section label is expected with 3, the number of
    // checklist items given to the job type.
    QStringList texts;
    for (QLabel* label : detail->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(
        ServiceOrderIntakeJobTypeDetailWidget::sectionLabel(AppLocalizations::current().serviceIntakeChecklist(), 3)))
        << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Brake pads"));
    EXPECT_TRUE(texts.contains(AppLocalizations::current().serviceIntakeProductUnreadable()));
    EXPECT_EQ(cubit->state().serviceJobTypeUids, QList<QString>{"job-wash"}) << "unfolding ticks nothing";
    test::screenshot(&window, QStringLiteral("service_intake_job_types_unfolded"));

    // No focus is set first: the key reaches the unfold button just because it kept the focus
    // after Space, so this step also tests that.
    test::tap(Qt::Key_Return);
    test::settle();
    EXPECT_FALSE(jobTypes->unfoldOf("job-brakes")->isUnfolded()) << "Enter folds it again";
}

TEST_F(ServiceIntakeFormFieldsViews, ChoiceQuestionsOfferSearchAndNoAnswerOnlyWhereTheyShould)
{
    window.resize(640, 300);
    // The two lists sit on either side of the limit for the search box: four options go without
    // one and five get one.
    const QList<QString> four{"S", "M", "L", "XL"};
    const QList<QString> five{"S", "M", "L", "XL", "XXL"};
    auto* required = new ServiceOrderIntakePlacementChoiceFieldWidget(
        cubit, formFieldsQuestion("q-req", ServiceFormFieldTypeENUM::select, true, four), "Frame *", std::nullopt);
    auto* optional = new ServiceOrderIntakePlacementChoiceFieldWidget(
        cubit, formFieldsQuestion("q-opt", ServiceFormFieldTypeENUM::select, false, five), "Wheel", std::nullopt);
    // No options are given here. The menu rows come from the system kind, and the stored value is
    // a priority's wire value, not one of the question's own options.
    ServiceFormPlacement priority = formFieldsQuestion("q-prio", ServiceFormFieldTypeENUM::select);
    priority.systemKind = ServiceFormFieldSystemKindENUM::priority;
    auto* prio = new ServiceOrderIntakePlacementChoiceFieldWidget(cubit, priority, "Priority",
                                                                  QStringLiteral("This question has to be answered."));
    column->addWidget(required);
    column->addWidget(optional);
    column->addWidget(prio);
    column->addStretch();
    test::showActive(&window);
    EXPECT_FALSE(required->dropdown()->hasSearch()) << "4 options: no search";
    EXPECT_TRUE(optional->dropdown()->hasSearch()) << "5 options: a search";

    optional->dropdown()->focusTarget()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return optional->dropdown()->menu() != nullptr; }));
    EXPECT_EQ(optional->dropdown()->menu()->blankRow(), nullptr) << "no answer yet: no blank entry";
    // Closed before the state changes. Had the menu stayed open, the next wait for a menu would be
    // met by this old one, which was built while the question had no answer.
    optional->dropdown()->closeMenu();
    test::settle();
    // An answer is a pair: a single value first, then the list of values that a checklist uses.
    // Both questions are answered here, so the difference in their menus can come from the
    // required flag alone.
    change([](ServiceOrderIntakeState& s) {
        s.answers.insert("q-opt", {QStringLiteral("L"), {}});
        s.answers.insert("q-req", {QStringLiteral("M"), {}});
    });
    optional->dropdown()->focusTarget()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return optional->dropdown()->menu() != nullptr; }));
    QWidget* blank = optional->dropdown()->menu()->blankRow();
    ASSERT_NE(blank, nullptr) << "optional and answered: No answer";
    QTest::mouseClick(blank, Qt::LeftButton);
    test::settle();
    // No answer puts back a default answer, with neither a value nor a list, so the question looks
    // as if it had never been touched.
    EXPECT_EQ(cubit->state().answerOf("q-opt"), ServiceIntakeAnswer{});

    // This question already holds "M", so a missing blank entry cannot be put down to its being
    // unanswered, as it could for the optional one earlier.
    required->dropdown()->focusTarget()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return required->dropdown()->menu() != nullptr; }));
    EXPECT_EQ(required->dropdown()->menu()->blankRow(), nullptr) << "a required question never offers No answer";
    required->dropdown()->closeMenu();
    test::settle();

    prio->dropdown()->focusTarget()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return prio->dropdown()->menu() != nullptr; }));
    // Rows count from 0, so this is the second priority. It is stored as "HIGH" and shown in the
    // user's language, and the two checks below cover one direction each.
    QTest::mouseClick(prio->dropdown()->menu()->row(1), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(cubit->state().answerOf("q-prio").value, "HIGH") << "the wire value, as the backend reads it";
    EXPECT_EQ(prio->dropdown()->face()->shownText(), AppLocalizations::current().servicePriorityHighLabel())
        << "the stored answer reads back as the chosen priority";
    test::screenshot(&window, QStringLiteral("service_intake_question_choices"));
}

TEST_F(ServiceIntakeFormFieldsViews, YesNoChecklistAndNumberWriteTheAnswersTheBackendReads)
{
    window.resize(640, 360);
    auto* yesNo = new ServiceOrderIntakeBooleanQuestionWidget(cubit, "Water damage", "q-water", 160);
    auto* checklist = new ServiceOrderIntakePlacementChecklistWidget(
        cubit, formFieldsQuestion("q-extras", ServiceFormFieldTypeENUM::multiSelect, false, {"A", "B", "C"}));
    auto* number = new ServiceOrderIntakePlacementTextFieldWidget(cubit, "q-km", ServiceIntakeControlENUM::number,
                                                                  "Kilometres", std::nullopt, false);
    // Bare question widgets are used here, not the wrapper that picks a control from a placement,
    // so the test passes in the labels, uids and problem texts itself.
    auto* date = new ServiceOrderIntakeDateQuestionWidget(cubit, "q-bought", "Bought");
    column->addWidget(yesNo);
    column->addWidget(checklist);
    column->addWidget(number);
    column->addWidget(date);
    column->addStretch();
    test::showActive(&window);

    // The segments are told apart by position alone: 0 is Yes and 1 is No.
    GlobalRadioButtonWidget* yes = yesNo->buttons()->segments().at(0);
    GlobalRadioButtonWidget* no = yesNo->buttons()->segments().at(1);
    QTest::mouseClick(yes, Qt::LeftButton);
    test::settle();
    EXPECT_EQ(cubit->state().answerOf("q-water").value, "true");
    // A second click on the chosen segment takes the answer back. The result is a default answer
    // and not "false", because No is an answer of its own, as the key press further down shows.
    QTest::mouseClick(yes, Qt::LeftButton);
    test::settle();
    EXPECT_EQ(cubit->state().answerOf("q-water"), ServiceIntakeAnswer{}) << "Yes twice clears";
    EXPECT_EQ(yesNo->buttons()->selectedIndex(), std::nullopt);
    no->setFocus();
    test::tap(Qt::Key_Return);
    test::settle();
    EXPECT_EQ(cubit->state().answerOf("q-water").value, "false");

    QTest::mouseClick(checklist->tickOf("B")->row(), Qt::LeftButton);
    QTest::mouseClick(checklist->tickOf("A")->row(), Qt::LeftButton);
    test::settle();
    // The values keep the order of the clicks and not that of the options: B then A gives {"B",
    // "A"}, although the question lists A first. Unticking B then leaves {"A"}.
    EXPECT_EQ(cubit->state().answerOf("q-extras").values, (QList<QString>{"B", "A"}));
    QTest::mouseClick(checklist->tickOf("B")->row(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(cubit->state().answerOf("q-extras").values, QList<QString>{"A"});

    number->field()->editor()->setFocus();
    // One typed number ends up in three places: the field shows "12,5" with a comma even though
    // the app language is English, the answer holds "12.5" with a point, and the display text in
    // the state keeps the comma form.
    test::typeText(QStringLiteral("12.5"));
    test::settle();
    EXPECT_EQ(number->field()->text(), "12,5");
    EXPECT_EQ(cubit->state().answerOf("q-km").value, "12.5");
    EXPECT_EQ(cubit->state().displays.value("q-km"), "12,5");
    test::typeText(QStringLiteral("5"));
    test::settle();
    EXPECT_EQ(number->field()->text(), "12,55");
    // The field goes from "12,5" to "12,55" and then stays there. A key that would add a third
    // decimal is dropped, and what was already typed is left as it was.
    test::typeText(QStringLiteral("5"));
    test::settle();
    EXPECT_EQ(number->field()->text(), "12,55") << "a third decimal is refused";

    // A date answer set elsewhere shows as its local day.
    change([](ServiceOrderIntakeState& s) { s.answers.insert("q-bought", {QStringLiteral("2024-03-07"), {}}); });
    EXPECT_EQ(date->dateField()->dayPart()->text(), "07");
    EXPECT_EQ(date->dateField()->monthPart()->text(), "03");
    EXPECT_EQ(date->dateField()->yearPart()->text(), "2024");
    change([](ServiceOrderIntakeState& s) { s.answerProblems.insert("q-km", ServiceIntakeProblemENUM::notANumber); });
    // This field gets its message through a call, so the test hands it the text for the problem it
    // has just put in the state.
    number->setProblemText(AppLocalizations::current().serviceIntakeAnswerNumber());
    test::settle();
    test::screenshot(&window, QStringLiteral("service_intake_questions_answered"));
}

TEST_F(ServiceIntakeFormFieldsViews, EnterOnTheProductFieldOpensTheSearchAndTheTextareaGrows)
{
    // Puts a virtual clock in place so that the delayed return of the focus happens when the test
    // advances the time, not after a real wait.
    ScopedVirtualClock clock;
    window.resize(640, 380);
    int searches = 0;
    StoreProduct helmet;
    helmet.productUid = QStringLiteral("prod-helmet");
    helmet.name = QStringLiteral("Helmet Aero");
    ServiceFormPlacement product = formFieldsQuestion("q-product", ServiceFormFieldTypeENUM::text);
    product.systemKind = ServiceFormFieldSystemKindENUM::product;
    product.label = QStringLiteral("Product");
    // Stands in for the product search: it counts its calls and gives back the helmet at once,
    // without a dialog. The lambda refers to locals of this test, so it must not be called after
    // the test body has ended.
    auto* field = new ServiceOrderIntakePlacementProductFieldWidget(
        cubit, product, std::nullopt, [&](QWidget*) -> QCoro::Task<std::optional<StoreProduct>> {
            ++searches;
            co_return helmet;
        });
    auto* textarea = new ServiceOrderIntakePlacementTextFieldWidget(
        cubit, "q-notes", ServiceIntakeControlENUM::textarea, "Notes", std::nullopt, false);
    column->addWidget(field);
    column->addWidget(textarea);
    column->addStretch();
    test::showActive(&window);
    // With no answer there is nothing to clear, so the button is hidden. It must show after the
    // pick below and works there as the way back to an empty answer.
    EXPECT_FALSE(field->noAnswerButton()->isVisible());
    field->field()->editor()->setFocus();
    test::tap(Qt::Key_Return);
    test::settle();
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(field->field()->text(), "Helmet Aero");
    // The answer is the product's uid, while the line shows its name. The two are stored apart, so
    // a check on the field's text says nothing about what would be sent.
    EXPECT_EQ(cubit->state().answerOf("q-product").value, "prod-helmet");
    // The focus comes back after a delay on the virtual clock. Without this step the time would
    // stand still and the focus check would run too early.
    clock->advance(20);
    test::settle();
    EXPECT_TRUE(field->field()->editor()->hasFocus()) << "the focus is back 20 ms later";
    EXPECT_TRUE(field->noAnswerButton()->isVisible());

    // While the registration runs the search does not open.
    change([](ServiceOrderIntakeState& s) { s.registration = AsyncState<ServiceOrder>::inProgress(); });
    test::tap(Qt::Key_Return);
    test::settle();
    EXPECT_EQ(searches, 1);
    // Puts the registration back to its idle default, so that the answer can be cleared below as
    // on a free form.
    change([](ServiceOrderIntakeState& s) { s.registration = AsyncState<ServiceOrder>{}; });

    QTest::mouseClick(field->noAnswerButton(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(cubit->state().answerOf("q-product"), ServiceIntakeAnswer{});
    EXPECT_EQ(field->field()->text(), "");

    // A textarea is edited in a QPlainTextEdit, where a plain text field has a line edit. The cast
    // confirms that and gives access to the scroll bar.
    auto* editor = qobject_cast<QPlainTextEdit*>(textarea->field()->editor());
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    const int threeLines = editor->height();
    // Four rounds of a word and Return leave five lines, the last one empty, which is more than
    // the three the box starts with. The next loop makes nine, so the box reaches its limit of
    // six, and the tenth line after that must not change the height.
    for (int i = 0; i < 4; ++i) {
        test::typeText(QStringLiteral("line"));
        test::tap(Qt::Key_Return);
    }
    test::settle();
    const int grown = editor->height();
    EXPECT_GT(grown, threeLines);
    for (int i = 0; i < 4; ++i) {
        test::typeText(QStringLiteral("more"));
        test::tap(Qt::Key_Return);
    }
    test::settle();
    const int sixLines = editor->height();
    EXPECT_GT(sixLines, grown);
    test::typeText(QStringLiteral("even more"));
    test::tap(Qt::Key_Return);
    test::settle();
    EXPECT_EQ(editor->height(), sixLines) << "six lines at most, then it scrolls";
    EXPECT_GT(editor->verticalScrollBar()->maximum(), 0);
    // Return adds a line break to the answer and does not submit or leave the field.
    EXPECT_TRUE(cubit->state().answerOf("q-notes").value.startsWith("line\nline"));
    test::screenshot(&window, QStringLiteral("service_intake_product_and_textarea"));
}

TEST_F(ServiceIntakeFormFieldsViews, ALongProductNameShowsItsStartAndTheWholeNameInTheTooltip)
{
    ScopedVirtualClock clock;
    // Long enough to overflow the line at a window width of 420 and short enough to fit at 1400. A
    // change of the test font or the widths has to keep both true.
    const QString name = QStringLiteral("Sykkelhjelm Aero Pro Carbon med MIPS-beskyttelse, integrert baklys og "
                                        "magnetspenne, str. M/L 54-61 cm");
    StoreProduct helmet;
    helmet.productUid = QStringLiteral("prod-helmet-long");
    helmet.name = name;
    ServiceFormPlacement product = formFieldsQuestion("q-product", ServiceFormFieldTypeENUM::text);
    product.systemKind = ServiceFormFieldSystemKindENUM::product;
    product.label = QStringLiteral("Product");
    auto* field = new ServiceOrderIntakePlacementProductFieldWidget(
        cubit, product, std::nullopt, [&](QWidget*) -> QCoro::Task<std::optional<StoreProduct>> { co_return helmet; });
    column->addWidget(field);
    column->addStretch();
    window.resize(420, 160);
    test::showActive(&window);
    field->field()->editor()->setFocus();
    test::tap(Qt::Key_Return);
    test::settle();
    // Lets the delayed return of the focus happen, as in the test above. The layouts are then
    // settled too, since where the name is cut depends on the line's final width.
    clock->advance(20);
    test::settle();
    test::settleLayouts();
    ASSERT_EQ(cubit->state().answerOf("q-product").value, "prod-helmet-long");
    QLineEdit* line = field->field()->lineEdit();
    ASSERT_NE(line, nullptr);
    // The field's text is what is shown and may be cut, so it is no source for the product's name.
    // The whole name is kept in the state's display text and in the tooltip, both checked below.
    const auto shownWhole = [&] { return field->field()->text() == name; };
    const QString cut = field->field()->text();
    EXPECT_FALSE(shownWhole()) << "too long for the line";
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Sykkelhjelm Aero"))) << cut.toStdString();
    // The cut text ends in the single character U+2026, not in three dots.
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_LT(line->fontMetrics().horizontalAdvance(cut), line->width());
    // With the cursor at 0 the line shows the start of the name. A cursor at the end could scroll
    // the start out of view.
    EXPECT_EQ(line->cursorPosition(), 0);
    EXPECT_EQ(line->toolTip(), name);
    EXPECT_EQ(cubit->state().displays.value("q-product"), name) << "the state keeps the whole name";
    test::screenshot(&window, QStringLiteral("service_intake_product_long_name"));

    // Wide enough, the whole name; narrow again, cut again.
    window.resize(1400, 160);
    test::settle();
    test::settleLayouts();
    EXPECT_TRUE(shownWhole()) << field->field()->text().toStdString();
    window.resize(420, 160);
    test::settle();
    test::settleLayouts();
    EXPECT_EQ(field->field()->text(), cut);
    // "No answer" empties the line and its tooltip.
    QTest::mouseClick(field->noAnswerButton(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(field->field()->text(), "");
    EXPECT_EQ(line->toolTip(), "");
}

TEST_F(ServiceIntakeFormFieldsViews, TextareasStartAtThreeLinesInTheAppsFontAndGrowToSix)
{
    auto* fixed = new ServiceOrderIntakeFixedFieldsWidget(cubit, {}, {}, QStringLiteral("NOK"));
    auto* notes = new ServiceOrderIntakePlacementTextFieldWidget(cubit, "q-notes", ServiceIntakeControlENUM::textarea,
                                                                 "Notes", std::nullopt, false);
    column->addWidget(fixed);
    column->addWidget(notes);
    column->addStretch();
    window.resize(600, 1300);
    test::showActive(&window);
    test::settleLayouts();
    ASSERT_NE(fixed->descriptionField(), nullptr);
    // Pairs a textarea with a way to read what it wrote, since the description is a member of the
    // state and the question's text is an answer. The same growth rules are then checked on both
    // in one loop.
    struct Case {
        const char* name;
        GlobalTextFieldWidget* field;
        std::function<QString()> written;
    };
    const QList<Case> cases{
        {"the description", fixed->descriptionField(), [&] { return cubit->state().description; }},
        {"a textarea question", notes->field(), [&] { return cubit->state().answerOf("q-notes").value; }}};
    for (const Case& c : cases) {
        auto* editor = qobject_cast<QPlainTextEdit*>(c.field->editor());
        ASSERT_NE(editor, nullptr) << c.name;
        const int line = editor->fontMetrics().lineSpacing();
        // The document margin is taken twice, for the top and the bottom, and rounded up to whole
        // pixels, because viewport heights are integers.
        const int margins = int(std::ceil(2 * editor->document()->documentMargin()));
        // The room for the text: at least `lines` lines, and less than one more.
        const auto holds = [&](int lines) {
            const int room = editor->viewport()->height() - margins;
            return room >= lines * line && room < (lines + 1) * line;
        };
        EXPECT_TRUE(holds(3)) << c.name << ": " << editor->viewport()->height() << " for lines of " << line;
        editor->setFocus();
        test::typeText(QStringLiteral("Chain"));
        test::settle();
        EXPECT_TRUE(holds(3)) << c.name << ": one line typed";
        // Two more lines bring the text to three, which the starting box already holds, so neither
        // the height nor the scroll range may change. The fourth line further down is the first
        // that makes the box grow.
        for (int i = 0; i < 2; ++i) {
            test::tap(Qt::Key_Return);
            test::typeText(QStringLiteral("skips"));
        }
        test::settle();
        EXPECT_TRUE(holds(3)) << c.name << ": three lines";
        EXPECT_EQ(editor->verticalScrollBar()->maximum(), 0) << c.name << ": three lines show whole";
        test::tap(Qt::Key_Return);
        test::typeText(QStringLiteral("skips"));
        test::settle();
        EXPECT_TRUE(holds(4)) << c.name << ": four lines";
        EXPECT_EQ(editor->verticalScrollBar()->maximum(), 0) << c.name << ": four lines show whole";
        // Four more lines make eight in all. The box stops at room for six, and the other two are
        // reached by scrolling, hence the check for a scroll range above 0.
        for (int i = 0; i < 4; ++i) {
            test::tap(Qt::Key_Return);
            test::typeText(QStringLiteral("more"));
        }
        test::settle();
        EXPECT_TRUE(holds(6)) << c.name << ": six lines at most";
        // The box hugs the lines, with the window's spare room below the fields.
        QWidget* box = c.field->findChild<QWidget*>(QStringLiteral("tallyraFieldBox"), Qt::FindDirectChildrenOnly);
        ASSERT_NE(box, nullptr) << c.name;
        // The window is 1300 high, far more than the fields need. The bound of two extra lines
        // fails if a box stretches to take that spare room instead of leaving it to the stretch at
        // the end of the column.
        EXPECT_LT(box->height(), editor->height() + 2 * line) << c.name;
        EXPECT_GT(editor->verticalScrollBar()->maximum(), 0) << c.name << ": then it scrolls";
        EXPECT_TRUE(c.written().startsWith(QStringLiteral("Chain\nskips"))) << c.name;
    }
    test::screenshot(&window, QStringLiteral("service_intake_textareas_grown"));
}

TEST_F(ServiceIntakeFormFieldsViews, EveryQuestionControlShowsItsRefusal)
{
    using T = ServiceFormFieldTypeENUM;
    // Three of the controls are chosen by system kind and not by field type: passcode and product
    // are text questions, and priority is a select. They are built by hand for that reason.
    ServiceFormPlacement passcode = formFieldsQuestion("q-passcode", T::text, true);
    passcode.systemKind = ServiceFormFieldSystemKindENUM::passcode;
    ServiceFormPlacement priority = formFieldsQuestion("q-priority", T::select, true);
    priority.systemKind = ServiceFormFieldSystemKindENUM::priority;
    ServiceFormPlacement product = formFieldsQuestion("q-product", T::text, true);
    product.systemKind = ServiceFormFieldSystemKindENUM::product;
    const QList<ServiceFormPlacement> questions{
        formFieldsQuestion("q-text", T::text, true),
        formFieldsQuestion("q-textarea", T::textarea, true),
        formFieldsQuestion("q-number", T::number, true),
        passcode,
        formFieldsQuestion("q-select", T::select, true, {"S", "M", "L"}),
        priority,
        formFieldsQuestion("q-boolean", T::boolean, true),
        formFieldsQuestion("q-date", T::date, true),
        formFieldsQuestion("q-checklist", T::multiSelect, true, {"Charger", "Lock"}),
        product,
    };
    // Kept in the same order as the questions, so one index serves both lists in the checks below.
    QList<ServiceOrderIntakePlacementWidget*> shown;
    for (const ServiceFormPlacement& p : questions) {
        shown.append(new ServiceOrderIntakePlacementWidget(cubit, p, std::nullopt));
        column->addWidget(shown.last());
    }
    column->addStretch();
    window.resize(640, 1500);
    test::showActive(&window);
    // Register refused them all: the number as not a number, the others as unanswered.
    change([&](ServiceOrderIntakeState& s) {
        for (const ServiceFormPlacement& p : questions)
            s.answerProblems.insert(p.serviceFormFieldUid,
                                    p.fieldType == T::number ? ServiceIntakeProblemENUM::notANumber
                                                             : ServiceIntakeProblemENUM::required);
    });
    test::settleLayouts();
    for (int i = 0; i < questions.size(); ++i) {
        const ServiceFormPlacement& p = questions.at(i);
        const QString expected = serviceIntakeProblemText(
            p.fieldType == T::number ? ServiceIntakeProblemENUM::notANumber : ServiceIntakeProblemENUM::required);
        bool seen = false;
        // Looks for a visible label with the exact message. A control may keep a hidden label for
        // its error, so finding the text alone would not prove that the user sees it.
        for (QLabel* label : shown.at(i)->findChildren<QLabel*>())
            seen = seen || (label->isVisible() && label->text() == expected);
        EXPECT_TRUE(seen) << p.serviceFormFieldUid.toStdString() << " shows \"" << expected.toStdString() << "\"";
    }
    test::screenshot(&window, QStringLiteral("service_intake_questions_refused"));

    // Answered, the refusals go.
    change([&](ServiceOrderIntakeState& s) { s.answerProblems.clear(); });
    test::settleLayouts();
    for (int i = 0; i < questions.size(); ++i)
        for (QLabel* label : shown.at(i)->findChildren<QLabel*>())
            EXPECT_FALSE(label->isVisible()
                         && label->text() == serviceIntakeProblemText(ServiceIntakeProblemENUM::required))
                << questions.at(i).serviceFormFieldUid.toStdString();
}

TEST_F(ServiceIntakeFormFieldsViews, NoteLinksOpenOnlyWebAddressesThroughTheLauncher)
{
    QList<QUrl> opened;
    // The note is split into four pieces: 0 "See ", 1 the https address, 2 the text between and 3
    // the www address. The full stop after "help" belongs to piece 2, so it must not end up in the
    // opened address.
    auto* hint = new ServiceOrderIntakePlacementHintWidget(
        QStringLiteral("See https://tallyra.example/help. <b>not bold</b> and www.bike.example"),
        QStringLiteral("Must be: Exactly 10 digits"), [&](const QUrl& url) {
            opened.append(url);
            return true;
        });
    column->addWidget(hint);
    window.resize(520, 120);
    test::showActive(&window);
    EXPECT_TRUE(hint->activateLink(1));
    EXPECT_FALSE(hint->activateLink(0)) << "a plain piece opens nothing";
    EXPECT_TRUE(hint->activateLink(3));
    // The www address has no scheme in the note and is opened with https in front. The list also
    // proves that the plain piece did not reach the launcher, as it would have added a third
    // entry.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://tallyra.example/help"), QUrl("https://www.bike.example")}));
    EXPECT_TRUE(hint->noteLabel()->text().contains("&lt;b&gt;")) << "the note's own markup is text";
    EXPECT_EQ(hint->ruleLabel()->text(), "Must be: Exactly 10 digits");
    test::screenshot(&window, QStringLiteral("service_intake_question_hint"));
}

TEST_F(ServiceIntakeFormFieldsViews, PrintChoicesStackWhenNarrowAndPickAmongSeveralPrinters)
{
    // The slip has two printers to choose between and none chosen, which is the refused case. The
    // label has an empty printer list. Both are ticked, so the label's disabled tick must follow
    // from its lack of printers and not from its being unticked.
    change([](ServiceOrderIntakeState& s) {
        ServiceIntakePrintChoice slip;
        slip.printers = AsyncData<QList<Printer>>::complete(
            {formFieldsPrinter("r-1", "Kasse 1 kvittering"), formFieldsPrinter("r-2", "Verksted kvittering")});
        slip.isTicked = true;
        ServiceIntakePrintChoice label;
        label.printers = AsyncData<QList<Printer>>::complete({});
        label.isTicked = true;
        s.printChoices = {{ServiceOrderPrintTypeENUM::intakeSlip, slip}, {ServiceOrderPrintTypeENUM::label, label}};
        s.fieldProblems = {ServiceIntakeFieldENUM::slipPrinter};
    });
    auto* choices = new ServiceOrderIntakePrintChoicesWidget(cubit);
    column->addWidget(choices);
    column->addStretch();
    window.resize(900, 160);
    test::showActive(&window);
    EXPECT_TRUE(choices->isSideBySide());
    auto* labelTick = choices->tickOf(ServiceOrderPrintTypeENUM::label);
    EXPECT_FALSE(labelTick->tick()->isEnabled()) << "no label printer: the tick is off";
    EXPECT_EQ(choices->printerOf(ServiceOrderPrintTypeENUM::label)->shownText(),
              AppLocalizations::current().serviceIntakeLabelNoPrinter());
    // This pointer is used again after the window has been narrowed, so stacking the choices has
    // to move the existing picker and not build a new one.
    GlobalDropDownButtonBase* picker = choices->printerOf(ServiceOrderPrintTypeENUM::intakeSlip)->picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->face()->shownError(), AppLocalizations::current().serviceIntakeSlipChoosePrinter());
    test::screenshot(&window, QStringLiteral("service_intake_print_choices_side_by_side"));

    window.resize(420, 200);
    test::settle();
    // Guards the check after it: if the contents forced the window to stay wide, the choices would
    // not be narrow at all. The window's width and its minimum are printed on failure to show that
    // case.
    EXPECT_LT(choices->width(), 420) << window.width() << " " << window.minimumWidth();
    EXPECT_FALSE(choices->isSideBySide());
    test::screenshot(&window, QStringLiteral("service_intake_print_choices_stacked"));

    picker->focusTarget()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return picker->menu() != nullptr; }));
    // Rows count from 0 in the order of the printer list, so row 1 is "r-2".
    QTest::mouseClick(picker->menu()->row(1), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(cubit->state().printChoiceOf(ServiceOrderPrintTypeENUM::intakeSlip).printerUid, "r-2");
}

TEST_F(ServiceIntakeFormFieldsViews, TheResultListsTheUnitsAndPrintsAFailedPaperAgain)
{
    ServiceOrder first;
    first.serviceOrderUid = QStringLiteral("so-1");
    first.serviceNumber = QStringLiteral("S-1001");
    ServiceOrder second;
    second.serviceOrderUid = QStringLiteral("so-2");
    second.serviceNumber = QStringLiteral("S-1002");
    change([&](ServiceOrderIntakeState& s) {
        // The second unit has no serial number, so its row must name it by its ordinal, 2, and not
        // show an empty label.
        s.batch.receipt = {{QStringLiteral("row-1"), 1, QStringLiteral("SN-AB12"), first},
                           {QStringLiteral("row-2"), 2, QString(), second}};
        // Prints are keyed by order uid and then by paper. The four papers here cover failed,
        // printed, printing and unknown. All but the printed one get a line for printing again,
        // which gives the 3 lines expected below.
        s.prints.insert("so-1",
                        {{ServiceOrderPrintTypeENUM::intakeSlip,
                          {ServiceIntakePrintStateENUM::failed, QStringLiteral("r-1"), QStringLiteral("Paper out")}},
                         {ServiceOrderPrintTypeENUM::label, {ServiceIntakePrintStateENUM::printed, "l-1", {}}}});
        s.prints.insert(
            "so-2",
            {{ServiceOrderPrintTypeENUM::intakeSlip,
              {ServiceIntakePrintStateENUM::printing, QStringLiteral("r-1"), {}}},
             {ServiceOrderPrintTypeENUM::label, {ServiceIntakePrintStateENUM::unknown, QStringLiteral("l-1"), {}}}});
    });
    int closed = 0;
    QStringList opened;
    ServiceOrderIntakeResultOpeners openers;
    // Records the uid in place of opening a confirmation and finishes at once, so the test can
    // tell which row's order was handed over.
    openers.openConfirmation = [&](QWidget*, ServiceOrder order) -> QCoro::Task<void> {
        opened << order.serviceOrderUid;
        co_return;
    };
    auto* result = new ServiceOrderIntakeResultView(
        cubit, [&] { ++closed; }, openers);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(result);
    window.resize(760, 460);
    test::showActive(&window);
    const AppLocalizations& l = AppLocalizations::current();
    EXPECT_EQ(result->title()->text(), l.serviceIntakeResultTitle(2));
    EXPECT_TRUE(result->finishedButton()->hasFocus()) << "Finished takes the focus";
    const QList<ServiceOrderIntakePrintAgainLineWidget*> lines = result->printAgainLines();
    ASSERT_EQ(lines.size(), 3) << "the printed label has no line";
    QStringList outcomes;
    for (auto* line : lines)
        outcomes << line->outcomeText();
    // The printer's own message follows the outcome after a colon when there is one. The unknown
    // label carries no message and shows the bare outcome.
    EXPECT_TRUE(outcomes.contains(l.serviceIntakeSlipFailed() + ": Paper out"));
    EXPECT_TRUE(outcomes.contains(l.serviceIntakeLabelUnknown()));
    QStringList serials;
    for (QLabel* serial : result->findChildren<QLabel*>("ServiceIntakeResultSerial"))
        serials << serial->text();
    EXPECT_TRUE(serials.contains(l.serviceIntakeUnitOrdinal(2)));
    auto* printing =
        result->findChild<ServiceOrderIntakePrintAgainLineWidget*>("ServiceIntakePrintAgain/so-2/intakeSlip");
    ASSERT_NE(printing, nullptr);
    EXPECT_TRUE(printing->printAgainButton()->isWorking()) << "a paper still printing shows a working button";
    test::screenshot(&window, QStringLiteral("service_intake_result"));

    // The row is found by order uid first, because the name of the button inside it holds no uid
    // and could match in either row.
    auto* confirm = result->findChild<QWidget*>("ServiceIntakeResultRow/so-1")
                        ->findChild<GlobalButton*>("ServiceIntakeResultConfirmation");
    QTest::mouseClick(confirm, Qt::LeftButton);
    test::settle();
    EXPECT_EQ(opened, QStringList{"so-1"});
    // The click above may have moved the focus, so it is set again before Return is pressed. The
    // close callback must then run exactly once.
    result->finishedButton()->setFocus();
    test::tap(Qt::Key_Return);
    test::settle();
    EXPECT_EQ(closed, 1);
}

// A paper whose print answer was lost may have printed: printing it again asks first, and prints
// only on the user's yes; a failed one prints again at once.
TEST_F(ServiceIntakeFormFieldsViews, APaperWhosePrintAnswerWasLostPrintsAgainOnlyOnTheUsersYes)
{
    ServiceOrder unit;
    unit.serviceOrderUid = QStringLiteral("so-1");
    unit.serviceNumber = QStringLiteral("S-1001");
    change([&](ServiceOrderIntakeState& s) {
        s.batch.receipt = {{QStringLiteral("row-1"), 1, QStringLiteral("SN-AB12"), unit}};
        s.prints.insert(
            "so-1",
            {{ServiceOrderPrintTypeENUM::intakeSlip, {ServiceIntakePrintStateENUM::unknown, QStringLiteral("r-1"), {}}},
             {ServiceOrderPrintTypeENUM::label,
              {ServiceIntakePrintStateENUM::failed, QStringLiteral("l-1"), QStringLiteral("Paper out")}}});
    });
    // Neither closing nor the openers matter here, so a callback that does nothing and an empty
    // set of openers are passed.
    auto* result = new ServiceOrderIntakeResultView(cubit, [] {}, {});
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(result);
    window.resize(760, 460);
    test::showActive(&window);
    // Counts the print requests that were really sent: a POST to a path ending in "/print" whose
    // body names the paper. "LABEL" does not occur in "INTAKE_SLIP", so the text search keeps the
    // two papers apart.
    const auto prints = [&](const char* type) {
        int n = 0;
        for (const auto& sent : client->sent)
            n += sent.method == QStringLiteral("POST") && sent.url.path().endsWith(QStringLiteral("/print"))
                    && sent.bodyText().value_or(QString()).contains(QLatin1String(type))
                ? 1
                : 0;
        return n;
    };
    // Gives the body of the confirm dialog on screen, or null when none is shown. The visibility
    // check matters because a dialog that has been closed may still exist among the window's
    // children for a while.
    const auto question = [&]() -> QLabel* {
        for (QLabel* l : window.findChildren<QLabel*>(QStringLiteral("confirmDialogBody")))
            if (l->isVisible())
                return l;
        return nullptr;
    };
    // Looks the line up on each call, since a change in print state may rebuild or remove it, and
    // gives null when the paper has no line. The lookup uses the name "intakeSlip", while the
    // request body is searched for "INTAKE_SLIP".
    const auto againOf = [&](const char* type) {
        auto* line = result->findChild<ServiceOrderIntakePrintAgainLineWidget*>(
            QStringLiteral("ServiceIntakePrintAgain/so-1/") + QLatin1String(type));
        return line ? line->printAgainButton() : nullptr;
    };
    ASSERT_NE(againOf("intakeSlip"), nullptr);
    QTest::mouseClick(againOf("intakeSlip"), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return question() != nullptr; })) << "a second print is asked for";
    EXPECT_EQ(question()->text(), AppLocalizations::current().printAgainAfterLostAnswer());
    EXPECT_EQ(prints("INTAKE_SLIP"), 0) << "nothing printed before the answer";
    // Escape answers no. The test waits until the dialog is gone and settles before it counts, so
    // a request sent while closing would still be caught.
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return question() == nullptr; }));
    test::settle();
    EXPECT_EQ(prints("INTAKE_SLIP"), 0) << "a no prints nothing";
    QTest::mouseClick(againOf("intakeSlip"), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return question() != nullptr; }));
    // Settles once more so that the dialog is ready for keys before Ctrl+Return, which is the yes
    // here, is pressed.
    test::settle();
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return prints("INTAKE_SLIP") == 1; })) << "the yes prints it once more";

    // A refused paper did not print: it prints again at once.
    ASSERT_NE(againOf("label"), nullptr);
    QTest::mouseClick(againOf("label"), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return prints("LABEL") == 1; }));
    // By now the request has gone out with no question on screen, which is the difference from the
    // slip: a failed state is known, so there is no risk of a second copy to ask about.
    EXPECT_EQ(question(), nullptr);
}

TEST_F(ServiceIntakeFormFieldsViews, TheUnknownOutcomeNoticeReleasesTheFormAndOpensTheCustomersCases)
{
    Customer customer;
    customer.customerUid = QStringLiteral("cust-1");
    // A name of nothing but spaces counts as no name, so the opener must be given the unnamed text
    // and not three blanks.
    customer.displayName = QStringLiteral("   ");
    change([&](ServiceOrderIntakeState& s) {
        s.customer = customer;
        // The unit's own state and the form's unknown outcome are set together: the first is what
        // hasUnknownUnit() is checked on at the end, and the second supplies the notice with its
        // content.
        s.batch.units[0].outcome.state = ServiceIntakeUnitStateENUM::unknown;
        s.unknownOutcome = ServiceIntakeUnknownOutcome{QStringLiteral("Time-out after 30 s"), true};
    });
    int released = 0;
    QString askedName;
    // The outcome is read through the optional, so the change above must come first.
    auto* notice = new ServiceOrderIntakeUnknownOutcomeWidget(
        cubit, *cubit->state().unknownOutcome, [&] { ++released; },
        [&](QWidget*, QString name, QString uid, bool) -> QCoro::Task<bool> {
            askedName = name;
            EXPECT_EQ(uid, "cust-1");
            co_return true;
        });
    column->addWidget(notice);
    column->addStretch();
    window.resize(640, 220);
    test::showActive(&window);
    test::screenshot(&window, QStringLiteral("service_intake_unknown_outcome"));

    QTest::mouseClick(notice->checkListButton(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(askedName, AppLocalizations::current().serviceIntakeCustomerUnnamed());
    EXPECT_TRUE(cubit->state().hasChangedCase);

    notice->releaseButton()->setFocus();
    test::tap(Qt::Key_Return);
    test::settle();
    // The callback here does no more than count, so the freed form checked next must come from the
    // notice and the cubit themselves.
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(cubit->state().hasUnknownUnit()) << "released: the form is free again";
}

} // namespace intake_form_fields_tests
