/*
 * Drives the service case details dialog in a real Qt window, with scripted HTTP answers and a
 * virtual clock in place of a server and real time. The fixture's open() reads a case through its
 * cubit, scripts the lists the dialog asks for, starts the dialog as a coroutine and hands it back
 * once its job types have settled. The tests then press keys, click or call the details
 * controller, and check the widgets, the form state and the bodies of the PUT requests. Answers
 * have to be scripted before the action that asks for them, and events pumped or the clock
 * advanced before a result is read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/details/service_order_case_details_dialog.h"
#include "service/service_order_case/details/service_order_case_details_widgets.h"
#include "service/service_order_case/details/service_order_case_ready_date_field.h"
#include "service/service_order_case/service_order_case_details_traversal_policy.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_order_intake/widgets/service_order_intake_job_type_detail.h"
#include "service/widgets/service_order_ready_date_input.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "support/write_dialog_cases.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/info_views.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_details_dialog_tests {

const QString kTenant = QStringLiteral("/tenants/tenant-1");
// Ends in a slash because the tests append a case uid to it, both for the first read and for the
// save.
const QString kCases = kTenant + "/stores/store-1/serviceorders/";
const QString kTypes = kTenant + "/serviceorders/types";
const QString kJobTypes = kTenant + "/serviceorders/jobtypes";
const QString kForms = kTenant + "/serviceorders/forms";
const QString kInsurers = kTenant + "/serviceorders/insurancecompanies";
const QString kCounts = kTenant + "/serviceorders/search/counts";
const QString kProducts = kTenant + "/stores/store-1/products/search";

api::Json listFixture(const char* key) { return loadWireFixture("service_order_case", "case_details.json").at(key); }
api::Json dialogFixture(const char* key)
{
    return loadWireFixture("service_order_case", "details_dialog.json").at(key);
}
QByteArray body(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

// Lays the named dialog fixture over a complete base case, so that fixture needs to hold just the
// keys in which it differs; where both have a key, the fixture's value wins.
api::Json caseJson(const char* key)
{
    api::Json c = loadWireFixture("service_models", "case.json");
    c.update(dialogFixture(key));
    return c;
}
// Takes the uid from the same fixture entry that caseJson() lays over the base, so the path a test
// scripts and the case in the answer agree.
QString caseUid(const char* key)
{
    return QString::fromStdString(dialogFixture(key).at("serviceOrderUid").get<std::string>());
}

// A catalogue answer with a single product. The job type test relies on both halves of that: the
// product listed here is shown by its name, and another one the job type refers to is shown as
// unreadable because it is absent.
api::Json storeProducts()
{
    api::Json product = loadWireFixture("products", "store_product.json");
    product["productUid"] = "prod-dcjack";
    product["name"] = "DC jack USB-C";
    return api::Json{{"items", api::Json::array({product})},
                     {"paging", {{"pageNumber", 1}, {"pageSize", 2}, {"totalCount", 1}}}};
}

// Makes the end of a dialog's task visible to a test. The flag is set after the awaited task
// returns, so it stays false while the dialog is open, and the object must outlive the coroutine
// because run() writes to its own member.
struct Opened {
    bool done = false;
    QCoro::Task<void> run(QCoro::Task<void> task)
    {
        co_await std::move(task);
        done = true;
    }
};

// Holds one window, one signed-in user, one recording client and at most one current case cubit
// per test. The tests call open() first and then work through the dialog pointer it returns,
// reading client->sent to see what was saved.
class ServiceOrderCaseDetailsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // Oslo's calendar and the krone.
        DeviceInfo info;
        // The tenant and store uids here, those of the user below and those inside the path
        // constants must be the same, as scripted answers are found by path.
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.tenantInfo.name = QStringLiteral("Demo Sport AS");
        // The zone turns the UTC times of the case and the clock into the local ones the tests
        // expect. In January it is one hour ahead, so 13:00 UTC reads 14:00.
        info.tenantInfo.timezone = QStringLiteral("Europe/Oslo");
        info.storeInfo.storeUid = QStringLiteral("store-1");
        info.storeInfo.name = QStringLiteral("Storgata");
        info.currencyDenominations = {CurrencyDenomination{QStringLiteral("NOK"), 100, {}}};
        runTask(device.device().setDeviceInfo(info));
        // The expected texts in the tests are English, so the language is set rather than left to
        // the machine.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        user.username = QStringLiteral("1001");
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        users.setUser(user);
        // The root is given a plain pointer to a fixture member, which is why TearDown() replaces
        // it with null before the member goes away.
        AppRoot::self().replace<UserManager>(&users);
        client->answer = RecordingClient::respond(404, R"({"code":"ErrNotFound","message":"Not found"})");
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        // A known size keeps layout and screenshots comparable. Tests that depend on scrolling, or
        // on having much room, resize the window before they open the dialog.
        window.resize(1280, 800);
        showActive(&window);
    }
    void TearDown() override
    {
        // Dialogs go first and get a moment of event processing, so their coroutines can finish
        // while the cubit, the user and the client they work with still exist.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        // Stays null in a test that never opened a case.
        if (caseCubit)
            caseCubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
    }
    // Lists a test scripts for the dialog after the case is read.
    std::function<void()> scriptedLists = [] {};
    // Scripts the answers the dialog's own reads need. The job types are a parameter because some
    // tests need a list with retired entries; the other answers are the same for every caller.
    void scriptLists(const api::Json& jobTypes = listFixture("jobTypes"))
    {
        client->script("GET", kTypes, 200, body(listFixture("serviceTypes")));
        client->script("GET", kJobTypes, 200, body(jobTypes));
        client->script("GET", kInsurers, 200, body(listFixture("insuranceCompanies")));
        // The forms answer is scripted twice so that two reads of the same path each find one.
        client->script("GET", kForms, 200, body(listFixture("noForms")));
        client->script("GET", kForms, 200, body(listFixture("noForms")));
        client->script("POST", kProducts, 200, body(storeProducts()));
    }
    // The case read by its controller, then the dialog over it.
    ServiceOrderCaseDetailsDialog* open(const char* key, bool listsScripted = false)
    {
        // Scripted ahead of onInit(), which reads the case from this path.
        client->script("GET", kCases + caseUid(key), 200, body(caseJson(key)));
        auto api = coreApiOver(client);
        caseCubit = std::make_shared<ServiceOrderCaseCubit>(ServiceRepository(api), CustomerRepository(api),
                                                            OrderRepository(api), ProductRepository(api), false,
                                                            caseUid(key), user.storeUid, user);
        // Runs to its end before the dialog starts, since the dialog is built over a cubit that
        // already has its case.
        runTask(caseCubit->onInit());
        // EXPECT is used here and below because the ASSERT macros return without a value and so
        // cannot stand in a function that returns a pointer.
        EXPECT_TRUE(caseCubit->state().serviceOrder.isComplete());
        // The case controller's own reads have taken theirs.
        if (!listsScripted)
            scriptLists();
        else
            scriptedLists();
        // Started without waiting: the task ends when the dialog closes, so waiting for it here
        // would block the test before it could press a key. The wrapper sets opened.done at that
        // end.
        spawn(opened.run(ServiceOrderCaseDetailsDialog::open(&window, caseCubit)), QStringLiteral("test"));
        EXPECT_TRUE(pumpUntil([&] { return window.findChild<ServiceOrderCaseDetailsDialog*>() != nullptr; }));
        auto* dialog = window.findChild<ServiceOrderCaseDetailsDialog*>();
        // An error counts as settled too. Without that branch the test whose job types answer with
        // status 500 would wait here in vain.
        EXPECT_TRUE(pumpUntil([&] {
            return dialog->details()->state().serviceJobTypes.isComplete()
                || dialog->details()->state().serviceJobTypes.isError();
        }));
        // Gives the rows their final geometry and lets the initial focus arrive, so callers can
        // check focus and scroll positions straight away.
        settleLayouts();
        pumpEvents(30);
        return dialog;
    }
    // Collects the bodies of all PUT requests in the order sent. A PUT without a body gives an
    // empty object, so it still counts in size().
    QList<QJsonObject> updatesSent() const
    {
        QList<QJsonObject> out;
        for (const auto& s : client->sent)
            if (s.method == "PUT")
                out.append(QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object());
        return out;
    }
    // Counts the requests for the number of cases on a day, which tells a single lookup from one
    // per typed digit.
    int countsRequests() const
    {
        int n = 0;
        for (const auto& s : client->sent)
            n += s.method == "POST" && s.url.path() == kCounts ? 1 : 0;
        return n;
    }
    static QString focusedName()
    {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
    // True when the focused widget lies inside the named row. It is false when the row is not
    // shown, when nothing has focus, and when the row widget itself is focused, as a widget is not
    // its own ancestor.
    static bool focusIn(const QString& rowKey, ServiceOrderCaseDetailsDialog* dialog)
    {
        ServiceOrderCaseDetailRowWidget* row = dialog->row(rowKey);
        QWidget* w = QApplication::focusWidget();
        return row && w && row->isAncestorOf(w);
    }
    // Focuses the day part and types on from there, so four digits run over into the month: "0901"
    // gives day 09 and month 01.
    void typeDay(ServiceOrderCaseDetailsDialog* dialog, const QString& digits)
    {
        dialog->readyDateInput()->dayField()->dayPart()->editor()->setFocus(Qt::OtherFocusReason);
        pumpEvents(5);
        typeText(digits);
        pumpEvents(10);
    }

    // Monday 5 January 2026, 09:02 UTC, which is 10:02 in Oslo. The dates, the "Today" text and
    // the quick pick times expected below all follow from this moment. Declared first, so it is in
    // place before the other members are built and is destroyed after them.
    ScopedVirtualClock clock{QDateTime(QDate(2026, 1, 5), QTime(9, 2), Qt::UTC)};
    TestDeviceContext device;
    QWidget window;
    UserManager users;
    TallyraUser user;
    // Shared with the API layer that open() builds over it, while the tests keep scripting answers
    // and reading the sent requests through this pointer.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit;
    Opened opened;
};

TEST_F(ServiceOrderCaseDetailsDialogTest, AnInsuredCaseShowsItsRowsAndABusyDayWarnsOfTheCounts)
{
    ServiceOrderCaseDetailsDialog* dialog = open("insured");
    // An assertion that ends the test, because the steps below need the editable form with its
    // date input and Save.
    ASSERT_TRUE(dialog->isEditable());
    for (const char* key :
         {"ServiceOrderCaseDetailsServiceType", "ServiceOrderCaseDetailsRegistered", "ServiceOrderCaseDetailsPriority",
          "ServiceOrderCaseDetailsCoverage", "ServiceOrderCaseDetailsInsurer", "ServiceOrderCaseDetailsClaimNumber",
          "ServiceOrderCaseDetailsDeductible", "ServiceOrderCaseDetailsExternalServiceNumber",
          "ServiceOrderCaseDetailsReadyDate", "ServiceOrderCaseDetailsJobTypes", "ServiceOrderCaseDetailsMaxPrice",
          "ServiceOrderCaseDetailsEstimatedPrice"})
        EXPECT_NE(dialog->row(QString::fromLatin1(key)), nullptr) << key;
    EXPECT_TRUE(focusIn("ServiceOrderCaseDetailsPriority", dialog)) << "a case with a priority starts on it";
    EXPECT_NE(dialog->findChild<QWidget*>("ServiceOrderCaseDetailsServiceTypeIcon"), nullptr);
    auto* insurer = dialog->row("ServiceOrderCaseDetailsInsurer")->findChild<GlobalDropDownButtonBase*>();
    ASSERT_NE(insurer, nullptr);
    EXPECT_EQ(insurer->face()->shownText(), "Trygg Forsikring");
    EXPECT_EQ(dialog->readyDateInput()->summaryText(), "Thu 8 Jan 14:00") << "13:00 UTC in Oslo";
    EXPECT_EQ(dialog->readyDateInput()->timeField()->text(), "14:00");
    EXPECT_NE(dialog->findChild<QWidget*>("ServiceOrderCaseDetailsCurrency"), nullptr);

    // Friday 9 January: 4 repairs (the limit is 3) and 11 at the store (no store limit is read).
    client->script("POST", kCounts, 200, body(listFixture("busyCounts")));
    // Day and month; the year comes from the current one.
    typeDay(dialog, QStringLiteral("0901"));
    EXPECT_EQ(dialog->details()->state().form.readyAtEstimateDay, std::optional<QDate>(QDate(2026, 1, 9)))
        << dialog->readyDateInput()->dayField()->valueText().toStdString();
    ASSERT_TRUE(
        pumpUntil([&] { return dialog->findChild<QWidget*>("ServiceOrderCaseDetailsBusyDayOfType") != nullptr; }));
    // Four digits were typed but one request went out, so the lookup waits for a whole date.
    EXPECT_EQ(countsRequests(), 1);
    EXPECT_EQ(dialog->findChild<QWidget*>("ServiceOrderCaseDetailsBusyDayAtStore"), nullptr);
    auto* line = dialog->findChild<ServiceOrderIntakeCautionLineWidget*>("ServiceOrderCaseDetailsBusyDayOfType");
    EXPECT_EQ(line->textLabel()->text(), "4 Repair orders already have this estimated ready date.");
    EXPECT_EQ(dialog->readyDateInput()->summaryText(), "Fri 9 Jan 14:00");
    settleLayouts();
    // Scrolls the warning into view for the screenshot; the checks above do not depend on it.
    ServiceOrderCaseDetailsTraversalPolicy::revealRowOf(line);
    pumpEvents(10);
    screenshot(&window, QStringLiteral("service-case-details-editable-busy-day"));

    // "No date" empties day and time and drops the warning.
    QTest::mouseClick(dialog->readyDateInput()->noDateButton(), Qt::LeftButton);
    // The warning leaves after the click has been processed, so the test waits for it to be gone
    // before it reads the cleared fields.
    ASSERT_TRUE(pumpUntil([&] {
        return dialog->readyDateInput()->findChild<QWidget*>("ServiceOrderCaseDetailsBusyDayOfType") == nullptr;
    }));
    pumpEvents(10);
    EXPECT_FALSE(dialog->details()->state().form.readyAtEstimateDay.has_value());
    EXPECT_EQ(dialog->readyDateInput()->timeField()->text(), "");
    EXPECT_TRUE(isDateStringEmpty(dialog->readyDateInput()->dayField()->valueText()));
    EXPECT_EQ(dialog->readyDateInput()->summaryText(), "");

    // Ctrl+Enter: an explicit clear of the estimate, then both the dialog and its layer end.
    client->script("PUT", kCases + caseUid("insured"), 200, body(caseJson("insured")));
    // With Ctrl held, Enter saves from wherever the focus is, here after a click on the "No date"
    // button.
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return opened.done; }));
    const QList<QJsonObject> sent = updatesSent();
    ASSERT_EQ(sent.size(), 1);
    // The update carries changed fields alone. The cleared estimate must appear as an explicit
    // null, because leaving the key out would look the same as not having touched it.
    EXPECT_EQ(sent[0], (QJsonObject{{"readyAtEstimate", QJsonValue::Null}}));
}

TEST_F(ServiceOrderCaseDetailsDialogTest, WithoutAPriorityTheCoverageStartsFocusedAndTheInsuranceRowsFollowIt)
{
    ServiceOrderCaseDetailsDialog* dialog = open("plain");
    EXPECT_EQ(dialog->row("ServiceOrderCaseDetailsPriority"), nullptr) << "priority none and no form asks for it";
    EXPECT_TRUE(focusIn("ServiceOrderCaseDetailsCoverage", dialog));
    EXPECT_EQ(dialog->row("ServiceOrderCaseDetailsInsurer"), nullptr);
    EXPECT_EQ(dialog->row("ServiceOrderCaseDetailsClaimNumber"), nullptr);

    // The menu opens on Enter; typing filters it; Enter takes the entry.
    tap(Qt::Key_Return);
    pumpEvents(10);
    // Time stands still unless the test moves it, so whatever the menu times while opening needs
    // this step before typing can reach its filter.
    clock->advance(200);
    pumpEvents(20);
    typeText(QStringLiteral("insur"));
    pumpEvents(20);
    tap(Qt::Key_Return);
    // The insurer row is made only once the coverage has changed, so its appearance shows that the
    // typed filter and Enter chose the insurance entry.
    ASSERT_TRUE(pumpUntil([&] { return dialog->row("ServiceOrderCaseDetailsInsurer") != nullptr; }));
    EXPECT_EQ(dialog->details()->state().form.coverage, ServiceOrderCoverageENUM::insuranceClaim);
    EXPECT_NE(dialog->row("ServiceOrderCaseDetailsClaimNumber"), nullptr);
    EXPECT_NE(dialog->row("ServiceOrderCaseDetailsDeductible"), nullptr);

    // Sets the coverage on the controller directly, without the menu, to check that the rows
    // follow the form state and disappear again.
    dialog->details()->onCoverageChanged(ServiceOrderCoverageENUM::payable);
    pumpEvents(10);
    EXPECT_EQ(dialog->row("ServiceOrderCaseDetailsInsurer"), nullptr);
    EXPECT_EQ(dialog->row("ServiceOrderCaseDetailsDeductible"), nullptr);
}

TEST_F(ServiceOrderCaseDetailsDialogTest, EnterInTheClaimNumberSavesOnlyTheNumber)
{
    ServiceOrderCaseDetailsDialog* dialog = open("insured");
    auto* claim = dialog->row("ServiceOrderCaseDetailsClaimNumber")->findChild<GlobalTextFieldWidget*>();
    claim->editor()->setFocus(Qt::OtherFocusReason);
    // Selecting the old number first makes the typed text replace it instead of being added to it.
    claim->lineEdit()->selectAll();
    typeText(QStringLiteral("CLM 90"));
    client->script("PUT", kCases + caseUid("insured"), 200, body(caseJson("insured")));
    // Plain Enter is enough inside this text field; the other tests save with Ctrl+Enter from
    // outside it.
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return opened.done; }));
    const QList<QJsonObject> sent = updatesSent();
    ASSERT_EQ(sent.size(), 1);
    // Fields that were not edited stay out of the body, although the dialog shows many of them
    // with values.
    EXPECT_EQ(sent[0], (QJsonObject{{"claimNumber", "CLM 90"}}));
}

TEST_F(ServiceOrderCaseDetailsDialogTest, WhileASaveRunsTheDialogStaysAndSendsOnce)
{
    using Case = WriteDialogCase<ServiceOrderCaseDetailsDialogTest>;
    using H = ServiceOrderCaseDetailsDialogTest;
    const QString path = kCases + caseUid("insured");
    const auto at = [path](const H&) { return path; };
    // Runs once per case in the loops below, so it closes the cubit of the round before and resets
    // the flag. A done flag left true would make the next round look finished before it began.
    const auto openInsured = [this](H&) {
        if (caseCubit)
            caseCubit->close();
        opened = Opened{};
        open("insured");
    };
    // A new claim number typed where the old one stood.
    const auto typeClaim = [this] {
        auto* dialog = window.findChild<ServiceOrderCaseDetailsDialog*>();
        auto* claim = dialog->row("ServiceOrderCaseDetailsClaimNumber")->findChild<GlobalTextFieldWidget*>();
        claim->editor()->setFocus(Qt::OtherFocusReason);
        claim->lineEdit()->selectAll();
        typeText(QStringLiteral("CLM 90"));
    };
    const auto enter = [](H&) { tap(Qt::Key_Return); };
    const Case cases[] = {
        {"DetailsSaved", "PUT", at, openInsured,
         [this, typeClaim, path](H&) {
             // The edit is needed for a PUT to be sent at all in the refused case as well as the
             // saved one, since an update is made from what changed.
             typeClaim();
             client->script("PUT", path, 200, body(caseJson("insured")));
         },
         enter},
        {"DetailsRefused", "PUT", at, openInsured,
         [this, typeClaim, path](H&) {
             typeClaim();
             client->script("PUT", path, 409, R"({"code":"ErrConflict","message":"The case was changed"})");
         },
         enter, WriteDialogEnd::staysOpen,
         [this](const H&) {
             // After a refusal the dialog must still be there and show the message from the
             // server's answer, not a text of its own.
             auto* dialog = window.findChild<ServiceOrderCaseDetailsDialog*>();
             return dialog && dialog->saveErrorText() == QStringLiteral("The case was changed");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests pile up over the whole test, so the list is emptied for each round to count the
        // sends of that round alone.
        client->sent.clear();
        runWriteDialogCase(*this, window, *client, c);
    }
    for (const Case& c : withCloseWays(cases)) {
        SCOPED_TRACE(c.name);
        client->sent.clear();
        runWriteDialogCase(*this, window, *client, c);
    }
}

TEST_F(ServiceOrderCaseDetailsDialogTest, TwoRefusedFieldsShowTheirLinesAndTheEarlierTakesTheFocus)
{
    ServiceOrderCaseDetailsDialog* dialog = open("insured");
    // Texts the amount fields' typing would not let through, as a paste could bring them.
    dialog->details()->onEstimatedPriceChanged(QStringLiteral("-5"));
    dialog->details()->onDeductibleChanged(QStringLiteral("abc"));
    pumpEvents(10);
    // Puts the focus on a row with no error, so that finding it in the deductible afterwards can
    // only come from the refused save.
    dialog->row("ServiceOrderCaseDetailsPriority")->findChild<GlobalDropDownButtonBase*>()->focusTarget()->setFocus();
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return focusIn("ServiceOrderCaseDetailsDeductible", dialog); }));
    // Reads the line under a text field of the given row; an empty text means the field was not
    // refused.
    auto refusal = [&](const char* key) {
        return dialog->row(QString::fromLatin1(key))
            ->findChild<ServiceOrderCaseDetailsTextFieldWidget*>()
            ->refusalText();
    };
    EXPECT_EQ(refusal("ServiceOrderCaseDetailsDeductible"), "Give an amount of 0 or more.");
    EXPECT_EQ(refusal("ServiceOrderCaseDetailsEstimatedPrice"), "Give an amount of 0 or more.");
    EXPECT_EQ(refusal("ServiceOrderCaseDetailsMaxPrice"), "");
    // Refused input stops the save before any request, and the dialog stays open.
    EXPECT_TRUE(updatesSent().isEmpty());
    EXPECT_FALSE(opened.done);
    screenshot(&window, QStringLiteral("service-case-details-refused"));

    // A time without a day refuses the day with its own line.
    QTest::mouseClick(dialog->readyDateInput()->noDateButton(), Qt::LeftButton);
    pumpEvents(20);
    // Makes both amounts acceptable again, one with a valid number and one by emptying it, so that
    // the missing day is the only thing left to refuse.
    dialog->details()->onDeductibleChanged(QStringLiteral("150"));
    dialog->details()->onEstimatedPriceChanged(QString());
    dialog->readyDateInput()->timeField()->editor()->setFocus(Qt::OtherFocusReason);
    // Typed into the time field as 10:30 while the day stays empty.
    typeText(QStringLiteral("1030"));
    pumpEvents(10);
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(
        pumpUntil([&] { return dialog->findChild<QWidget*>("ServiceOrderCaseDetailsReadyDayMissing") != nullptr; }));
    EXPECT_TRUE(
        pumpUntil([&] { return dialog->readyDateInput()->dayField()->isAncestorOf(QApplication::focusWidget()); }));
    EXPECT_TRUE(updatesSent().isEmpty());
}

TEST_F(ServiceOrderCaseDetailsDialogTest, AFailedSaveShowsItsTextUntilTheNextEdit)
{
    ServiceOrderCaseDetailsDialog* dialog = open("insured");
    client->script("PUT", kCases + caseUid("insured"), 409,
                   R"({"code":"ErrConflict","message":"The case was changed"})");
    // Some edit has to be made for the save to send a PUT and so receive the scripted refusal.
    dialog->details()->onExternalServiceNumberChanged(QStringLiteral("EXT-56"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !dialog->saveErrorText().isEmpty(); }));
    EXPECT_EQ(dialog->saveErrorText(), "The case was changed");
    EXPECT_FALSE(opened.done);
    // The message belongs to the attempt that failed, so changing a field takes it away without a
    // new save.
    dialog->details()->onExternalServiceNumberChanged(QStringLiteral("EXT-57"));
    pumpEvents(5);
    EXPECT_EQ(dialog->saveErrorText(), "");
}

TEST_F(ServiceOrderCaseDetailsDialogTest, UpAndDownGoRowByRowWithTheDatePartsAsOneAndSaveLast)
{
    // Resized before the dialog opens, so it is laid out with this height from the start.
    window.resize(1280, 1400);
    pumpEvents(20);
    ServiceOrderCaseDetailsDialog* dialog = open("insured");
    ServiceOrderCaseDetailsTraversalPolicy* policy = dialog->traversalPolicy();
    const QList<QWidget*> rows = policy->rows();
    ASSERT_FALSE(rows.isEmpty());
    QWidget* day = dialog->readyDateInput()->dayField()->dayPart()->editor();
    QWidget* month = dialog->readyDateInput()->dayField()->monthPart()->editor();
    // The day part stands for the whole date field in the list of rows; the other parts can take
    // the focus but are not rows of their own.
    EXPECT_TRUE(rows.contains(day));
    EXPECT_FALSE(rows.contains(month)) << "the date field's parts are one row";
    EXPECT_EQ(rows.first(),
              dialog->row("ServiceOrderCaseDetailsPriority")->findChild<GlobalDropDownButtonBase*>()->focusTarget());

    rows.first()->setFocus(Qt::OtherFocusReason);
    pumpEvents(5);
    QList<QWidget*> visited{QApplication::focusWidget()};
    // With n rows it takes n presses to reach Save from the first row and one more to see that the
    // focus stays. The limit of n + 2 ends the loop if the focus should wander in a circle, and
    // the extra entries would then fail the comparison.
    for (int i = 0; i < rows.size() + 2; ++i) {
        tap(Qt::Key_Down);
        pumpEvents(5);
        if (QApplication::focusWidget() == visited.last())
            break;
        visited.append(QApplication::focusWidget());
    }
    QList<QWidget*> expected = rows;
    // Save is not in rows(), so it is added by hand as the last stop.
    expected.append(dialog->saveButton());
    EXPECT_EQ(visited, expected) << "every row once, then Save, where Down stays";

    tap(Qt::Key_Up);
    pumpEvents(5);
    EXPECT_EQ(QApplication::focusWidget(), rows.last());
    // From an inner part of the date field, Up goes to the row before the field.
    month->setFocus(Qt::OtherFocusReason);
    pumpEvents(5);
    tap(Qt::Key_Up);
    pumpEvents(5);
    EXPECT_EQ(QApplication::focusWidget(), rows.at(rows.indexOf(day) - 1));
    month->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Down);
    pumpEvents(5);
    EXPECT_EQ(QApplication::focusWidget(), rows.at(rows.indexOf(day) + 1));

    // An open list's controls are no rows, and its keys stay its own.
    auto* coverage = dialog->row("ServiceOrderCaseDetailsCoverage")->findChild<GlobalDropDownButtonBase*>();
    coverage->focusTarget()->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Return);
    pumpEvents(10);
    clock->advance(200);
    pumpEvents(20);
    ASSERT_TRUE(coverage->isMenuOpen());
    QWidget* inMenu = QApplication::focusWidget();
    ASSERT_NE(inMenu, nullptr);
    // The focus is now inside the menu. The policy leaves that widget out of its rows and returns
    // false for it, so Down stays with the list.
    EXPECT_FALSE(policy->rows().contains(inMenu));
    EXPECT_EQ(policy->rows(), rows);
    EXPECT_FALSE(policy->inDirection(inMenu, FocusDirection::down));
}

TEST_F(ServiceOrderCaseDetailsDialogTest, ASaveThatEndsUnderAnOpenDatePickerClosesBoth)
{
    ServiceOrderCaseDetailsDialog* dialog = open("insured");
    dialog->details()->onExternalServiceNumberChanged(QStringLiteral("EXT-60"));
    // Holding the answer keeps the save in progress while the picker is opened. It must be set
    // before the keys are pressed, or the answer would arrive and close the dialog first.
    client->hold("PUT", kCases + caseUid("insured"));
    client->script("PUT", kCases + caseUid("insured"), 200, body(caseJson("insured")));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return dialog->details()->state().save.isInProgress(); }));
    QTest::mouseClick(dialog->readyDateInput()->dayField()->calendarButton(), Qt::LeftButton);
    // Two layers are the details dialog and the date picker above it.
    ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 2; }));
    // Saving again under the picker does nothing.
    dialog->onSaved();
    // Lets the held answer through. The finished save then has to end both layers, not just the
    // topmost one.
    client->release("PUT", kCases + caseUid("insured"));
    ASSERT_TRUE(pumpUntil([&] { return opened.done; }));
    EXPECT_TRUE(DialogHost::of(&window)->layers().isEmpty());
    EXPECT_EQ(updatesSent().size(), 1);
}

TEST_F(ServiceOrderCaseDetailsDialogTest, AnotherStoresCaseOpensReadOnlyScrollsByKeysAndClosesOnATapBeside)
{
    // Low enough for the rows to overflow, without which there would be nothing to scroll.
    window.resize(1280, 560);
    pumpEvents(20);
    ServiceOrderCaseDetailsDialog* dialog = open("otherStore");
    EXPECT_FALSE(dialog->isEditable());
    EXPECT_EQ(dialog->saveButton(), nullptr);
    // With no editable field to start on, the scroll area takes the focus, and the scroll keys
    // below rely on that.
    EXPECT_EQ(QApplication::focusWidget(), dialog->rowsArea());
    EXPECT_NE(dialog->row("ServiceOrderCaseDetailsInsurer"), nullptr);
    EXPECT_EQ(dialog->row("ServiceOrderCaseDetailsExternalServiceNumber"), nullptr) << "blank";
    EXPECT_EQ(dialog->row("ServiceOrderCaseDetailsEstimatedPrice"), nullptr) << "0";
    QStringList deductible;
    // The amount may sit in any label of the row, so all of their texts are gathered. It is
    // written with a decimal comma even though the app language is English.
    for (QLabel* label : dialog->row("ServiceOrderCaseDetailsDeductible")->findChildren<QLabel*>())
        deductible.append(label->text());
    EXPECT_TRUE(deductible.contains("500,00")) << deductible.join('|').toStdString();
    screenshot(&window, QStringLiteral("service-case-details-read-only"));

    QScrollBar* bar = dialog->rowsArea()->verticalScrollBar();
    // One press of Down moves 48 pixels. With a shorter range the bar would stop at its end, and
    // the checks for half way and arrival would mean nothing.
    ASSERT_GT(bar->maximum(), 48);
    tap(Qt::Key_Down);
    clock->advance(50);
    pumpEvents(5);
    EXPECT_GT(bar->value(), 0);
    EXPECT_LT(bar->value(), 48) << "on its way";
    clock->advance(60);
    pumpEvents(5);
    EXPECT_EQ(bar->value(), 48);
    tap(Qt::Key_PageDown);
    clock->advance(120);
    pumpEvents(5);
    // A page is nine tenths of the visible height, cut to whole pixels and limited by the end of
    // the range. With a viewport 400 high that is 360, so the bar goes from 48 to 408.
    EXPECT_EQ(bar->value(), std::min(bar->maximum(), 48 + int(dialog->rowsArea()->viewport()->height() * 0.9)));
    // The clock does not move between the two presses, so the page step has to build on the target
    // of the line step. From 408 that gives 408 - 48 - 360 = 0, whereas starting from the unmoved
    // bar would end at 48.
    tap(Qt::Key_Up);
    tap(Qt::Key_PageUp);
    clock->advance(120);
    pumpEvents(5);
    EXPECT_EQ(bar->value(), 0) << "clamped at the top";

    // The point lies in the corner of the layer, beside the dialog's own box.
    QTest::mouseClick(DialogHost::of(&window)->top(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(pumpUntil([&] { return opened.done; }));
}

// Being in the user's own store is not enough for editing; a completed case opens read-only too,
// and Escape closes it.
TEST_F(ServiceOrderCaseDetailsDialogTest, ACompletedCaseOfTheOwnStoreOpensReadOnly)
{
    ServiceOrderCaseDetailsDialog* dialog = open("completed");
    EXPECT_FALSE(dialog->isEditable());
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return opened.done; }));
}

TEST_F(ServiceOrderCaseDetailsDialogTest, JobTypesListOfferedOnesThenRetiredOnesAndUnfoldByUid)
{
    // Set before open(), which calls it after the case has been read.
    scriptedLists = [this] { scriptLists(dialogFixture("jobTypesWithRetired")); };
    ServiceOrderCaseDetailsDialog* dialog = open("insured", true);
    ServiceOrderCaseJobTypesWidget* jobTypes = dialog->jobTypes();
    QStringList order;
    for (ServiceOrderCaseJobTypeRowWidget* row : jobTypes->rows())
        order.append(row->serviceJobTypeUid());
    EXPECT_EQ(order, (QStringList{"job-board", "job-diagnose", "job-retired"})) << "offered by name, then carried";
    EXPECT_EQ(jobTypes->checkRowOf("job-board")->value(), std::optional<bool>(false));
    // Ticked because the case already carries this job type, while the one above is merely
    // offered.
    EXPECT_EQ(jobTypes->checkRowOf("job-diagnose")->value(), std::optional<bool>(true));
    EXPECT_NE(jobTypes->checkRowOf("job-retired")->findChild<QWidget*>("ServiceOrderCaseJobTypeDeprecated"), nullptr);
    EXPECT_EQ(jobTypes->checkRowOf("job-board")->findChild<QWidget*>("ServiceOrderCaseJobTypeDeprecated"), nullptr);

    // Unfolded by keyboard; the row keeps it when the list changes around it.
    ServiceOrderCaseJobTypeRowWidget* board = jobTypes->rowOf("job-board");
    board->unfoldButton()->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Space);
    pumpEvents(20);
    ASSERT_NE(board->detail(), nullptr);
    EXPECT_EQ(board->detail()->findChild<QLabel*>("ServiceOrderJobTypeChecklistTitle")->text(), "Checklist · 2");
    QStringList products;
    for (QLabel* label : board->detail()->findChildren<QLabel*>("ServiceOrderJobTypeProduct"))
        products.append(label->text());
    // The job type refers to two products and the scripted catalogue answer holds one, so the
    // second shows a reason in place of a name.
    EXPECT_EQ(products, (QStringList{"DC jack USB-C", "This product could not be read from the catalogue."}));
    // The product read shows its picture 32 wide; the unreadable one none.
    const auto images = board->detail()->findChildren<GlobalImageWidget*>("ServiceOrderJobTypeProductImage");
    // Stops the test here if the picture is missing, as first() below needs a non-empty list.
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.first()->width(), 32);
    EXPECT_LT(images.first()->geometry().right(),
              board->detail()
                  ->findChildren<QLabel*>("ServiceOrderJobTypeProduct")
                  .first()
                  ->mapTo(board->detail(), QPoint(0, 0))
                  .x())
        << "the picture stands before the name";
    tap(Qt::Key_Up);
    pumpEvents(5);
    EXPECT_EQ(QApplication::focusWidget(), jobTypes->checkRowOf("job-board")->row());
    tap(Qt::Key_Return);
    pumpEvents(10);
    // The case carried this job type, so the toggle removes it.
    dialog->details()->onJobTypeToggled(QStringLiteral("job-retired"));
    pumpEvents(10);
    EXPECT_EQ(jobTypes->rowOf("job-board"), board);
    EXPECT_TRUE(board->isUnfolded());
    // The newly ticked job type goes to the end of the list, after the one the case already had,
    // and the retired one is gone.
    EXPECT_EQ(dialog->details()->state().form.serviceJobTypeUids, (QList<QString>{"job-diagnose", "job-board"}))
        << "Enter on the check row ticked Board repair";
    settleLayouts();
    pumpEvents(150);
    screenshot(&window, QStringLiteral("service-case-details-job-type-unfolded"));
}

TEST_F(ServiceOrderCaseDetailsDialogTest, AnUnfoldedJobTypeScrollsItsDetailIntoViewThenItsButtonEachIn100ms)
{
    // A low window makes sure the unfolded detail reaches below the visible part.
    window.resize(1280, 560);
    scriptedLists = [this] { scriptLists(dialogFixture("jobTypesWithRetired")); };
    ServiceOrderCaseDetailsDialog* dialog = open("insured", true);
    ServiceOrderCaseJobTypeRowWidget* board = dialog->jobTypes()->rowOf("job-board");
    ASSERT_NE(board, nullptr);
    QScrollBar* bar = dialog->rowsArea()->verticalScrollBar();
    board->unfoldButton()->setFocus(Qt::OtherFocusReason);
    pumpEvents(10);
    // Taken after the focus has settled, so that any scrolling caused by the focus itself is not
    // mistaken for the one under test.
    const int before = bar->value();
    tap(Qt::Key_Space);
    settleLayouts();
    pumpEvents(10);
    ASSERT_NE(board->detail(), nullptr);
    QWidget* viewport = dialog->rowsArea()->viewport();
    // Both helpers measure from the top of the visible part: a widget is fully in view when its
    // top is at least 0 and its bottom at most the viewport's height.
    auto bottomOf = [&](QWidget* w) { return w->mapTo(viewport, QPoint(0, w->height())).y(); };
    auto topOf = [&](QWidget* w) { return w->mapTo(viewport, QPoint(0, 0)).y(); };
    ASSERT_GT(bottomOf(board->detail()), viewport->height()) << "the unfolded detail must start out of view here";
    // The clock has not moved yet, so an animated scroll must still be at its start.
    EXPECT_EQ(bar->value(), before) << "jumped instead of scrolling over 100 ms";

    clock->advance(50);
    pumpEvents(5);
    EXPECT_GT(bar->value(), before);
    EXPECT_GT(bottomOf(board->detail()), viewport->height()) << "half way, not there yet";
    // Together with the step before this makes the full 100 ms of the first scroll.
    clock->advance(50);
    pumpEvents(5);
    EXPECT_LE(bottomOf(board->detail()), viewport->height()) << "the detail's end is in view";
    // Covers the second scroll, which starts after the first and also takes 100 ms. The button
    // comes last, so it is what must be visible in the end, and the detail's end is no longer
    // checked.
    clock->advance(120);
    pumpEvents(5);
    EXPECT_GE(topOf(board->unfoldButton()), 0) << "then the unfold button's start";
    EXPECT_LE(bottomOf(board->unfoldButton()), viewport->height());
}

TEST_F(ServiceOrderCaseDetailsDialogTest, UnreadableJobTypesShowTheCasesLinesAndTheReason)
{
    scriptedLists = [this] {
        client->script("GET", kTypes, 200, body(listFixture("serviceTypes")));
        // The dialog has to open in spite of this failure; open() goes on because it accepts the
        // error state as well.
        client->script("GET", kJobTypes, 500, R"({"code":"ErrInternal","message":"Job types are down"})");
        client->script("GET", kInsurers, 200, body(listFixture("insuranceCompanies")));
    };
    ServiceOrderCaseDetailsDialog* dialog = open("insured", true);
    ServiceOrderCaseJobTypesWidget* jobTypes = dialog->jobTypes();
    EXPECT_TRUE(jobTypes->rows().isEmpty());
    QStringList lines;
    for (QLabel* label : jobTypes->findChild<QWidget*>("ServiceOrderCaseJobTypeLines")->findChildren<QLabel*>())
        lines.append(label->text());
    // These names come from the case itself, which still knows its job types when the list of
    // offered ones cannot be read.
    EXPECT_EQ(lines, (QStringList{"Diagnosis", "Ultrasonic cleaning"}));
    auto* reason = jobTypes->findChild<ServiceOrderIntakeCautionLineWidget*>("ServiceOrderCaseJobTypesUnreadable");
    ASSERT_NE(reason, nullptr);
    // Checks that a reason is given, without fixing its wording.
    EXPECT_FALSE(reason->textLabel()->text().isEmpty());
}

} // namespace service_order_case_details_dialog_tests

namespace service_order_case_details_dialog_tests {

TEST_F(ServiceOrderCaseDetailsDialogTest, AQuickPickFillsDayAndTimeAndTheSummary)
{
    ServiceOrderCaseDetailsDialog* dialog = open("insured");
    ServiceOrderReadyDateInputWidget* input = dialog->readyDateInput();
    // Ends the test if the buttons are not there, since the first one is used right below.
    ASSERT_EQ(input->quickPickButtons().size(), 4);
    // 10:02 in Oslo: in one hour, taken up to the next five minutes.
    QTest::mouseClick(input->quickPickButtons().first(), Qt::LeftButton);
    // One hour after 10:02 is 11:02, and rounding up to a multiple of five minutes gives 11:05.
    ASSERT_TRUE(pumpUntil([&] { return input->timeField()->text() == "11:05"; }));
    // The day field is asked for again through the input because the pick replaces that widget; a
    // pointer taken before the click could no longer be used.
    EXPECT_EQ(input->dayField()->valueText(), "05.01.2026") << "the day field made anew shows the picked day";
    EXPECT_EQ(dialog->details()->state().form.readyAtEstimateDay, std::optional<QDate>(QDate(2026, 1, 5)));
    EXPECT_EQ(input->summaryText(), "Today 11:05");
    // Replacing the day field must not take the focus away from the button that was clicked.
    EXPECT_EQ(QApplication::focusWidget(), input->quickPickButtons().first());
}

} // namespace service_order_case_details_dialog_tests
