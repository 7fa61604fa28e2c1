/*
 * Drives the dialog that creates a service shipment with key presses and clicks against a scripted
 * HTTP client, then checks both the widgets and the requests that went out. Each test scripts the
 * option reads first, opens the dialog from a field of a host window, and pumps events until the
 * state it waits for shows up. The result comes back through a coroutine that writes into an
 * `Outcome`, so that object has to outlive the dialog's task. Dialogs opened in the same test
 * share their keys, options and list, which is how a second dialog can reuse the uid of the first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "features/exclude_focus/exclude_focus.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"
#include "service/shipments/cubit/service_shipments_cubit.h"
#include "service/shipments/cubit/service_shipments_options_cubit.h"
#include "service/shipments/dialogs/service_shipment_create_dialog.h"
#include "service/shipments/widgets/service_shipment_chips.h"
#include "service/shipments/widgets/service_shipment_receiver_picker.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_shipment_create_dialog_tests {

// Creates and list reads use this same path, so `creates` and `listReads` tell them apart by
// method, POST or GET.
const QString kBoxes = QStringLiteral("/tenants/tenant-1/stores/store-1/serviceshipments");
const QString kOptions = QStringLiteral("/tenants/tenant-1/serviceorders/");

// The key picks a body only. Some keys hold error bodies, such as "timeout" and "refused", and the
// caller sets the matching status when it scripts the answer.
QByteArray receivers(const char* key)
{
    return QByteArray::fromStdString(loadWireFixture("service_shipments", "receivers.json").at(key).dump());
}

QByteArray optionsPart(const char* key)
{
    return QByteArray::fromStdString(loadWireFixture("service_orders", "options.json").at(key).dump());
}

// What one dialog came to. `done` is needed beside `shipment`, because an empty shipment stands
// both for a dialog still open and for one closed without a box.
struct Outcome {
    bool done = false;
    std::optional<ServiceShipment> shipment;
    // Sets `done` after the shipment is stored, so a test that sees `done` can read the result at
    // once. The coroutine writes through `this`, so the outcome must stay in place while it runs.
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceShipment>> task)
    {
        shipment = co_await std::move(task);
        done = true;
    }
    // Last: it ends the task while the outcome is still there.
    std::optional<test::Started<>> running;
};

// Hosts the dialog over a small page with one focusable field, which shows where the focus is
// while the dialog is open and after it closes.
class ServiceShipmentCreateDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        pageField = new QLineEdit;
        pageField->setObjectName("pageField");
        pageField->setAccessibleName(QStringLiteral("Søk"));
        column->addWidget(new ExcludeFocusWidget(pageField));
        window.resize(1280, 720);
        // The window is active before the field asks for the focus, since Qt gives the keyboard
        // focus only to a widget in the active window.
        showActive(&window);
        GlobalBanner::init(&window);
        pageField->setFocus();
        // These ids must match the ones in `kBoxes` and `kOptions`, or the requests would miss the
        // scripted paths and the counters would find nothing.
        user.tenantUid = "tenant-1";
        user.storeUid = "store-1";
    }
    void TearDown() override
    {
        // The order matters: first the dialogs close, then the pumped events let their tasks end,
        // and only then are the cubits closed that those dialogs use.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        // Null when a test stopped before `open` created it.
        if (options)
            options->close();
        if (list)
            list->close();
    }
    // The five option reads; the first workshop read asks whether any exists.
    void scriptOptions(int storesStatus, const char* stores, const char* workshops)
    {
        // Only the store read takes a status, so a test can let it fail while the other reads
        // answer 200.
        client->script("GET", kOptions + "stores", storesStatus, receivers(stores));
        client->script("GET", kOptions + "statuses", 200, optionsPart("statuses"));
        client->script("GET", kOptions + "settings", 200, optionsPart("settings"));
        client->script("GET", kOptions + "externalworkshops", 200, receivers(workshops));
        client->script("GET", kOptions + "externalworkshops", 200, receivers(workshops));
    }
    // Starts the dialog and returns its view, or null when none appeared. The receivers may still
    // be on their way then, so callers wait for `picker()` or `optionsRead()` next. The cubits are
    // created on the first call only, so a second dialog of the same test works with the state the
    // first one left.
    ServiceShipmentCreateDialog* open(Outcome& out)
    {
        if (!options)
            options = ServiceShipmentsOptionsCubit::create(ServiceRepository(coreApiOver(client)), user);
        if (!list)
            list = ServiceShipmentsCubit::create(ServiceRepository(coreApiOver(client)), user,
                                                 ServiceShipmentsViewENUM::notSent);
        ServiceShipmentCreatePage page{ServiceRepository(coreApiOver(client)), user, options, keys, list};
        // The started task is kept inside the outcome it writes to. Its dialog appears while the
        // events are pumped below.
        out.running.emplace(out.run(onCreateServiceShipment(pageField, std::move(page))));
        pumpUntil([&] { return window.findChild<ServiceShipmentCreateDialog*>() != nullptr; });
        pumpEvents(30);
        return window.findChild<ServiceShipmentCreateDialog*>();
    }
    // Also false before `open` has made the cubit, so a wait cannot end too early. It tells that
    // the read has ended, not that it succeeded, which suits the tests where no picker comes.
    bool optionsRead() const { return options && !options->state().isReadingReceivers(); }
    // Bodies of the creates in the order they were sent, so the index is the number of the
    // attempt. A POST without a body still counts, as an empty object.
    QList<QJsonObject> creates() const
    {
        QList<QJsonObject> out;
        for (const auto& s : client->sent)
            if (s.method == "POST" && s.url.path() == kBoxes)
                out << QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
        return out;
    }
    // Counts the reads of the shipment list. The tests expect 0 after a plain create, so making
    // the list cubit in `open` must not send one by itself.
    int listReads() const
    {
        int n = 0;
        for (const auto& s : client->sent)
            n += s.method == "GET" && s.url.path() == kBoxes;
        return n;
    }
    // Pumps after the click, so that what the click posted to the event loop has run before the
    // next check.
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(20);
    }
    // Needs a picker that already exists, as nothing on the way to the label is checked for null.
    static QString face(const ServiceShipmentCreateDialog* view)
    {
        return view->picker()->list()->face()->textLabel()->text();
    }
    // No banner reads as an empty text, so a comparison fails with a message instead of following
    // a null pointer.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    // The repositories made in `open` all talk through this client, so `sent` covers the dialog,
    // the options and the list together.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Belongs to the page and not to a dialog: the uid of a create without a clear answer has to
    // survive the dialog that sent it.
    std::shared_ptr<ServiceIntakeIdempotencyKeys> keys = std::make_shared<ServiceIntakeIdempotencyKeys>();
    std::shared_ptr<ServiceShipmentsOptionsCubit> options;
    std::shared_ptr<ServiceShipmentsCubit> list;
    TallyraUser user;
    QWidget window;
    QLineEdit* pageField = nullptr;
    // Members, so a dialog that the tear-down closes still has its outcome to write to.
    Outcome out;
    // C++ destroys members in reverse order, so both outcomes, and with them their running tasks,
    // go before the window, the cubits and the client.
    Outcome again;
};

TEST_F(ServiceShipmentCreateDialogTest, TheOnlyOtherStoreIsPreselectedAndCtrlEnterCreatesWithBlanksAsNone)
{
    scriptOptions(200, "storesOneOther", "workshopsNone");
    // Held before `open`, because the reads start there and the answer could otherwise arrive
    // before the loading state is checked.
    client->hold("GET", kOptions + "stores");
    auto* view = open(out);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->picker(), nullptr);
    EXPECT_FALSE(view->submitButton()->isEnabled()) << "nothing to create while the stores are read";
    screenshot(&window, "service_shipment_create_loading");
    client->release("GET", kOptions + "stores");
    ASSERT_TRUE(pumpUntil([&] { return view->picker() != nullptr; }));
    pumpEvents(150);

    EXPECT_EQ(view->picker()->kindSwitch(), nullptr) << "one kind: the list alone";
    // The name holds markup characters that must show as they are. A QLabel left to detect the
    // format could take the tags for rich text, hence the check of the plain format next.
    EXPECT_EQ(face(view), "Bryggen <b>&</b> Kaien");
    EXPECT_EQ(view->picker()->list()->face()->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view->picker()->list()->objectName(), "ServiceShipmentReceiverStore-create-store-1-0");
    EXPECT_TRUE(view->submitButton()->isEnabled());
    EXPECT_EQ(view->cancelButton()->width(), view->submitButton()->width());
    EXPECT_FALSE(pageField->hasFocus()) << "the page is out of focus while the dialog shows";

    // Blanks alone go into both text fields, so the request further down can show that they are
    // left out and not sent as text.
    view->trackingField()->editor()->setFocus();
    typeText("   ");
    tap(Qt::Key_Return);
    EXPECT_TRUE(view->noteField()->editor()->hasFocus()) << "Enter in the tracking number moves to the note";
    typeText("  ");
    // The line break this adds is blank too, so the note still counts as empty when the box is
    // created.
    tap(Qt::Key_Return);
    EXPECT_TRUE(view->noteField()->editor()->hasFocus()) << "Enter in the note is a new line";
    screenshot(&window, "service_shipment_create_one_store");

    client->script("POST", kBoxes, 200, fixtureAnswer("service_shipments", "box_packing.json"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    // Exactly one, so neither of the plain Enter presses above sent a create.
    ASSERT_EQ(creates().size(), 1);
    // QJsonObject gives its keys sorted, hence the alphabetical order here. With just these two
    // present, neither a tracking number nor a note was sent.
    EXPECT_EQ(creates().first().keys(), QStringList({"receiverStoreUid", "serviceShipmentUid"}));
    EXPECT_EQ(creates().first().value("receiverStoreUid"), "store-2");
    ASSERT_TRUE(out.shipment.has_value());
    EXPECT_EQ(out.shipment->shipmentNumber, "SH-0100");
    EXPECT_EQ(listReads(), 0) << "a created box needs no reread";
    // An answered create leaves no key behind, in contrast to the test of the lost answer, where
    // the uid has to be kept.
    EXPECT_TRUE(keys->mintedKeys().isEmpty());
    // Polled, because the focus may come back some events later than the outcome.
    EXPECT_TRUE(pumpUntil([&] { return pageField->hasFocus(); })) << "the focus goes back to the page";
}

// Picking the receiver moves nothing of the form: the tracking number stays under the pointer.
TEST_F(ServiceShipmentCreateDialogTest, PickingTheReceiverMovesNoFieldUnderThePointer)
{
    // With two other stores none is preselected, so the list starts empty and picking really
    // changes its face. A single store would be chosen already.
    scriptOptions(200, "storesTwoOthers", "workshopsNone");
    auto* view = open(out);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return view->picker() != nullptr; }));
    pumpEvents(150);
    // Both positions are taken in the dialog's coordinates before the menu opens, to be compared
    // after the pick.
    const int trackingTop = view->trackingField()->mapTo(view, QPoint()).y();
    const int faceTop = view->picker()->list()->face()->box()->mapTo(view, QPoint()).y();
    view->picker()->list()->openMenu();
    ASSERT_TRUE(
        pumpUntil([&] { return view->picker()->list()->menu() && view->picker()->list()->menu()->isVisible(); }));
    pumpEvents(150);
    const auto rows = view->picker()->list()->menu()->visibleRows();
    ASSERT_FALSE(rows.isEmpty());
    click(rows.first());
    // The floating label tells that the face now holds a value. This is the change that could push
    // the fields down, so the positions are compared only after it.
    ASSERT_TRUE(pumpUntil([&] { return view->picker() && view->picker()->list()->face()->showsFloatingLabel(); }));
    pumpEvents(150);
    EXPECT_EQ(view->trackingField()->mapTo(view, QPoint()).y(), trackingTop);
    EXPECT_EQ(view->picker()->list()->face()->box()->mapTo(view, QPoint()).y(), faceTop);
}

TEST_F(ServiceShipmentCreateDialogTest, NoOtherActiveStoreAndNoWorkshopLeavesNothingToCreate)
{
    scriptOptions(200, "storesOwnOnly", "workshopsNone");
    auto* view = open(out);
    ASSERT_NE(view, nullptr);
    // Waits for the end of the read, since the picker, which other tests wait for, never comes
    // here.
    ASSERT_TRUE(pumpUntil([&] { return optionsRead(); }));
    pumpEvents(50);
    EXPECT_EQ(view->picker(), nullptr);
    auto* none = view->findChild<QLabel*>("ServiceShipmentCreateNoStores");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(), "There is no other store to send to.");
    EXPECT_FALSE(view->submitButton()->isEnabled());
    screenshot(&window, "service_shipment_create_no_store");
    // Without this the next key press would prove nothing: a Ctrl+Enter that went elsewhere would
    // send no create either.
    ASSERT_TRUE(holdsTheKeys(view->trackingField()->editor()));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(50);
    EXPECT_TRUE(creates().isEmpty());
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    EXPECT_FALSE(out.shipment.has_value());
    // No create was sent, so nothing is in doubt and the list has no reason to be read again.
    EXPECT_EQ(listReads(), 0);
}

// Goes through both kinds in one dialog. Submitting with two stores and none chosen gives an error
// in place of a request, the switch to workshops clears that error and preselects the only one,
// and the create then names the workshop.
TEST_F(ServiceShipmentCreateDialogTest, TheKindSwitchStartsOnStoreAndTheOnlyWorkshopIsPreselected)
{
    scriptOptions(200, "storesTwoOthers", "workshopsOne");
    auto* view = open(out);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return view->picker() != nullptr; }));
    pumpEvents(150);
    auto* kinds = view->picker()->kindSwitch();
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->objectName(), "ServiceShipmentReceiverKind");
    EXPECT_EQ(kinds->selectedIndex(), 0);
    EXPECT_EQ(kinds->segments().size(), 2);
    EXPECT_TRUE(view->picker()->list()->isAncestorOf(QApplication::focusWidget())) << "the list takes the focus";
    // Only the part before the first line break is compared, so further lines of the shown text do
    // not matter.
    EXPECT_EQ(view->picker()->list()->face()->shownText().section('\n', 0, 0).trimmed(), "Send to *")
        << "two stores: none chosen";

    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return view->picker()->list()->face()->shownError() != QString(); }));
    EXPECT_EQ(view->picker()->list()->face()->shownError(), "Choose where the shipment goes.");
    EXPECT_TRUE(creates().isEmpty());
    pumpEvents(50);
    screenshot(&window, "service_shipment_create_both_kinds");

    click(view->picker()->kindSwitch()->segments().at(1));
    // The picker is asked for anew at each poll and checked for null, so the wait does not hold on
    // to a pointer across the change of kind.
    ASSERT_TRUE(pumpUntil([&] {
        return view->picker() && view->picker()->options().kind == ServiceShipmentReceiverKindENUM::externalWorkshop;
    }));
    pumpEvents(150);
    EXPECT_EQ(view->picker()->kindSwitch()->selectedIndex(), 1);
    EXPECT_EQ(face(view), "Fiks <i>AS</i>");
    EXPECT_EQ(view->picker()->list()->face()->shownError(), QString()) << "a kind change clears the error";
    EXPECT_EQ(view->picker()->list()->objectName(),
              "ServiceShipmentReceiverExternalWorkshop-create-externalWorkshop-2-1");
    screenshot(&window, "service_shipment_create_workshop");

    client->script("POST", kBoxes, 200, fixtureAnswer("service_shipments", "box_packing.json"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    ASSERT_EQ(creates().size(), 1);
    EXPECT_EQ(creates().first().value("receiverExternalWorkshopUid"), "ext-1");
    // The key of the other kind is absent and not merely empty: a box has one receiver.
    EXPECT_FALSE(creates().first().contains("receiverStoreUid"));
}

// Only the store read fails here, while a workshop could be chosen. The dialog still offers no
// picker until a retry has brought the stores.
TEST_F(ServiceShipmentCreateDialogTest, AFailedStoreReadShowsItsProblemAndTryAgainReadsThem)
{
    scriptOptions(500, "failure", "workshopsOne");
    auto* view = open(out);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return optionsRead(); }));
    pumpEvents(50);
    auto* problem = view->findChild<ServiceShipmentReadProblemWidget*>();
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(view->picker(), nullptr) << "without the stores no box is made, workshops or not";
    EXPECT_FALSE(view->submitButton()->isEnabled());
    screenshot(&window, "service_shipment_create_read_problem");

    client->script("GET", kOptions + "stores", 200, receivers("storesOneOther"));
    click(problem->retryButton());
    ASSERT_TRUE(pumpUntil([&] { return view->picker() != nullptr; }));
    // The switch is there because stores and a workshop are both on offer now. The only other
    // store is preselected, which enables the submit button.
    EXPECT_NE(view->picker()->kindSwitch(), nullptr);
    EXPECT_TRUE(view->submitButton()->isEnabled());
}

// Follows the uid over four creates: 504, 422, 504 from a second dialog, then 200. The first three
// carry the note "Skjor" and must share one uid, because the first may have made the box although
// its answer was lost. The fourth carries "Skjort" and must get a uid of its own.
TEST_F(ServiceShipmentCreateDialogTest, ALostAnswerKeepsItsUidAndItsDoubtAndTheNextDialogOfThePageReusesIt)
{
    scriptOptions(200, "storesOneOther", "workshopsNone");
    auto* view = open(out);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return view->picker() != nullptr; }));
    view->noteField()->editor()->setFocus();
    typeText("Skjor");

    // The create runs: nothing closes the dialog and the inputs are locked.
    client->script("POST", kBoxes, 504, receivers("timeout"));
    // Held so that the working state lasts until the checks below are done.
    client->hold("POST", kBoxes);
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return view->submitButton()->isWorking(); }));
    EXPECT_FALSE(view->cancelButton()->isEnabled());
    EXPECT_TRUE(view->noteField()->plainTextEdit()->isReadOnly());
    EXPECT_TRUE(view->trackingField()->lineEdit()->isReadOnly());
    tap(Qt::Key_Escape);
    // Gives an Escape that was wrongly accepted the time to close the dialog, so that the next
    // check would notice.
    pumpEvents(50);
    EXPECT_FALSE(out.done) << "Escape does not close while the create runs";
    screenshot(&window, "service_shipment_create_working");
    client->release("POST", kBoxes);
    ASSERT_TRUE(pumpUntil([&] { return !view->submitButton()->isWorking(); }));
    EXPECT_EQ(bannerText(), "The backend did not answer in time");
    EXPECT_EQ(view->noteField()->text(), "Skjor") << "the inputs stay";

    // The same inputs again, refused this time: same uid, still in doubt.
    client->script("POST", kBoxes, 422, receivers("refused"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Both conditions are needed: the button alone might not be working yet just after the key
    // press, and the request is counted before its answer is handled.
    ASSERT_TRUE(pumpUntil([&] { return creates().size() == 2 && !view->submitButton()->isWorking(); }));
    EXPECT_EQ(creates().at(1).value("serviceShipmentUid"), creates().at(0).value("serviceShipmentUid"));
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    EXPECT_FALSE(out.shipment.has_value());
    // The refusal says nothing about the earlier 504, which may have made a box. Closing without a
    // shipment therefore reads the list once.
    ASSERT_TRUE(pumpUntil([&] { return listReads() == 1; })) << "the doubt makes the not-sent list read again";

    // The page's keys outlive the dialog: the same inputs keep the uid, a new note gets a new one.
    view = open(again);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return view->picker() != nullptr; }));
    // The new dialog starts with an empty note, so the whole text is typed again to match the
    // inputs of the first.
    view->noteField()->editor()->setFocus();
    typeText("Skjor");
    client->script("POST", kBoxes, 504, receivers("timeout"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return creates().size() == 3 && !view->submitButton()->isWorking(); }));
    EXPECT_EQ(creates().at(2).value("serviceShipmentUid"), creates().at(0).value("serviceShipmentUid"));
    // The cursor still stands after "Skjor", so one letter makes it "Skjort", and changed inputs
    // must not go out under the old uid.
    typeText("t");
    client->script("POST", kBoxes, 200, fixtureAnswer("service_shipments", "box_packing.json"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return again.done; }));
    ASSERT_EQ(creates().size(), 4);
    EXPECT_NE(creates().at(3).value("serviceShipmentUid"), creates().at(0).value("serviceShipmentUid"));
    EXPECT_EQ(creates().at(3).value("note"), "Skjort");
    EXPECT_TRUE(again.shipment.has_value());
    // Still the one read of the first dialog: the second had a 504 as well, but it ended with a
    // created box.
    EXPECT_EQ(listReads(), 1);
}

// Where a button draws its own label: a stretched one centred over its whole width, another
// beside its hint, 10 before it, or centred when that is further left.
struct DrawnLabel {
    int left = 0;
    int right = 0;
};

// Works out from the font where the text lies. With a width of 200, a text of 80 and a hint at
// 120, the centre is min(100, 120 - 10 - 40) = 70, so the label runs from 30 to 110. With the hint
// at 170 the middle wins and it runs from 60 to 140.
DrawnLabel drawnLabelOf(const GlobalButton* button, const QLabel* hint)
{
    const int w = QFontMetrics(button->font()).horizontalAdvance(button->text());
    int centre = button->width() / 2;
    if (!button->buttonOptions().expandWidth && hint)
        centre = std::min(centre, hint->x() - 10 - w / 2);
    return {centre - w / 2, centre + w / 2};
}

// Finds the hint among the child labels by its text and passes over hidden ones. Null means that
// the button shows no shortcut.
const QLabel* hintOf(const GlobalButton* button)
{
    for (const QLabel* label : button->findChildren<QLabel*>())
        if (label->text() == button->shortcutHint() && label->isVisible())
            return label;
    return nullptr;
}

// In every language both buttons are equally wide and each label stays clear of its hint.
TEST_F(ServiceShipmentCreateDialogTest, BothButtonsAreEquallyWideAndNoLabelRunsIntoItsHint)
{
    // The language is held by a singleton that outlives the test, and other tests here compare
    // English texts, so it is put back after the loop.
    const QString before = LocalizationScope::instance().appLanguageCode();
    for (const char* language : {"nb", "nn", "da", "sv", "fi", "de", "en"}) {
        SCOPED_TRACE(language);
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(language));
        scriptOptions(200, "storesOneOther", "workshopsNone");
        // Lives for one language only. The round closes its dialog and waits for `done` before
        // this goes out of scope.
        Outcome shown;
        auto* view = open(shown);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return view->picker() != nullptr; }));
        pumpEvents(50);
        const GlobalButton* cancel = view->cancelButton();
        const GlobalButton* submit = view->submitButton();
        EXPECT_EQ(cancel->width(), submit->width());
        for (const GlobalButton* button : {cancel, submit}) {
            SCOPED_TRACE(button->text().toStdString());
            const QLabel* hint = hintOf(button);
            ASSERT_NE(hint, nullptr) << "both buttons show their shortcut";
            const DrawnLabel label = drawnLabelOf(button, hint);
            EXPECT_GE(label.left, 8) << "the label starts inside the button";
            // An unstretched label ends at least 10 before its hint by the way `drawnLabelOf`
            // places it, so only a stretched button can fail here. A text too long for an
            // unstretched one shows in the check of the left edge.
            EXPECT_LE(label.right + 6, hint->x()) << "the label ends clear of the hint";
            EXPECT_LE(hint->geometry().right(), button->width());
            // Mapped into the dialog first, because a button's own position is relative to its
            // direct parent.
            const QRect inView(button->mapTo(view, QPoint(0, 0)), button->size());
            EXPECT_TRUE(view->rect().contains(inView)) << "the button is not cut by the dialog";
        }
        if (QLatin1String(language) == QLatin1String("nb"))
            screenshot(&window, "service_shipment_create_buttons_nb");
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return shown.done; }));
        pumpEvents(20);
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}

} // namespace service_shipment_create_dialog_tests
