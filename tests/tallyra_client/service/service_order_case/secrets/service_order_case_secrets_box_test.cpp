/*
 * Checks the box that lists a case's secrets, with its dialogs for adding, deleting and revealing
 * them. The fixture shows the box in a real window with scripted answers and a virtual clock, so
 * timers run out when a test advances the clock. A user action opens a dialog or goes through the
 * cubit to the server, and the tests then compare rows, error texts, focus, clipboard and the
 * requests sent. Answers are scripted before the action that asks for them, often two at once
 * because a write is followed by another read. The box also reports through a callback whether the
 * case holds a secret, and the fixture collects those reports in order.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "data/models/auth/pin_hold.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/secrets/service_order_case_secret_dialogs.h"
#include "service/service_order_case/secrets/service_order_case_secrets_box.h"
#include "service/service_order_case/secrets/service_order_case_secrets_cubit.h"
#include "service/service_order_intake/widgets/service_order_customer_email_tick.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/copy_views.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/popover.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace secrets_box_view_tests {

// Contains the tenant, store and case uid that makeBox() passes on. The reveal and delete paths
// are built by adding a secret's uid to it.
const QString kBoxSecrets = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001/secrets");
const QString kBoxAccount = QStringLiteral("/tenants/tenant-1/account");

api::Json boxFixture(const char* key)
{
    return test::loadWireFixture("service_order_case", "case_secrets.json").at(key);
}
QByteArray boxBody(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

// Cuts the fixture's page down to the named secrets. The rows keep the fixture's order, not that
// of the argument, and a uid the fixture lacks is left out silently. With an empty list it gives
// an empty page with a total of 0.
api::Json boxPage(const QStringList& keep)
{
    api::Json page = boxFixture("secrets");
    api::Json items = api::Json::array();
    for (const auto& item : page["items"])
        if (keep.contains(QString::fromStdString(item["secretUid"].get<std::string>())))
            items.push_back(item);
    page["items"] = items;
    // Kept equal to the number of items left, so the page does not claim more secrets than it
    // carries.
    page["paging"]["totalCount"] = items.size();
    return page;
}

// Builds the account answer that follows a wrong PIN. A time in until means a wait that ends by
// itself; locked with no time means a lock without an end; neither means no hold.
QByteArray boxAccount(std::optional<const char*> until, bool locked)
{
    api::Json user = test::loadWireFixture("tenant", "account_login.json").at("tenantUser");
    user["pinLocked"] = locked;
    user["pinLockedUntil"] = until ? api::Json(*until) : api::Json(nullptr);
    return boxBody(user);
}

class SecretsBoxViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // The clipboard is shared by the whole process, and text left by another test would spoil
        // the copy checks.
        QGuiApplication::clipboard()->clear();
        KeyRouter::instance().install();
        windowWidget.resize(1000, 700);
        host = new QWidget(&windowWidget);
        // A fixed width of 420 lays the box out as a side column, whatever the size of the window.
        host->setGeometry(20, 20, 420, 600);
        layout = new QVBoxLayout(host);
        test::showActive(&windowWidget);
    }
    // Scripts the list, builds the box and returns once the list is read. The box goes into the
    // same layout on each call, so a test that calls this in a loop deletes the previous box
    // first.
    ServiceOrderCaseSecretsBoxWidget* makeBox(const api::Json& page, QList<ServiceOrderCaseAccountsField> fields = {},
                                              bool pinRequired = false)
    {
        client->script("GET", kBoxSecrets, 200, boxBody(page));
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        auto api = test::coreApiOver(client);
        ServiceOrderCaseSecretsBoxWidget::Args args;
        args.serviceOrderUid = QStringLiteral("so-7001");
        args.storeUid = QStringLiteral("store-oslo");
        args.isPinRequired = pinRequired;
        args.accountsFields = std::move(fields);
        args.hasCustomer = true;
        args.customerEmail = QStringLiteral("kunde@epost.example");
        // Fires while the box is at work, not just at creation, so reported grows over the test
        // and shows the order of the changes.
        args.onHoldsSecret = [this](bool holds) { reported.append(holds); };
        box = new ServiceOrderCaseSecretsBoxWidget(user, ServiceRepository(api), TenantRepository(api), args);
        layout->addWidget(box);
        layout->addStretch(1);
        // Expected and not asserted, because a fatal googletest assertion can't be used in a
        // function that returns a value.
        EXPECT_TRUE(test::pumpUntil([&] { return box->cubit()->state().secrets.isComplete(); }));
        test::settle();
        return box;
    }
    // Looks in the topmost dialog layer. The result is null when no dialog is open as well as when
    // the dialog has no such child, so absence is best checked next to something that must be
    // present.
    template <class W>
    W* inLayer(const QString& name)
    {
        DialogLayer* layer = DialogHost::of(&windowWidget)->top();
        return layer ? layer->findChild<W*>(name) : nullptr;
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // Returns void so that the fatal null check works; on null it stops this helper, not the
    // calling test.
    void click(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
        test::settle();
    }
    void shot(QWidget* w, const QString& name)
    {
        test::settleLayouts();
        test::screenshot(w, name);
    }
    QWidget* window() { return &windowWidget; }

    // Time stands under the tests' control: reveal timers and PIN waits run out through advance()
    // and need no real waiting.
    ScopedVirtualClock clock;
    QWidget windowWidget;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    QWidget* host = nullptr;
    QVBoxLayout* layout = nullptr;
    ServiceOrderCaseSecretsBoxWidget* box = nullptr;
    QList<bool> reported;
};

} // namespace secrets_box_view_tests

using namespace secrets_box_view_tests;

// With no accounts field there is nothing to choose between, so the control opens the plain dialog
// directly and no menu comes first.
TEST_F(SecretsBoxViewTest, WithoutAccountsFieldsASingleIconAddsAPlainSecret)
{
    makeBox(boxPage({}));
    EXPECT_TRUE(box->emptyLabel()->isVisible());
    // Exactly one report: the box says nothing before the list is read, then tells that the case
    // holds no secret.
    EXPECT_EQ(reported, QList<bool>{false});
    EXPECT_EQ(box->addControl()->objectName(), "ServiceOrderCaseSecretsAdd");
    shot(box, "secrets_box_empty");

    click(box->addControl());
    auto* label = inLayer<GlobalTextFieldWidget>("ServiceOrderCaseSecretLabelField");
    ASSERT_NE(label, nullptr) << "the add dialog opened at once";
    // The username field belongs to the account dialog; its absence, with the label field present,
    // shows that this is the plain one.
    EXPECT_EQ(inLayer<GlobalTextFieldWidget>("ServiceOrderCaseSecretUsernameField"), nullptr);
    // The focus sits on an editor inside the text field, so the test asks for an ancestor instead
    // of comparing the widgets.
    EXPECT_TRUE(label->isAncestorOf(focused()));
    test::tap(Qt::Key_Escape);
    test::settle();
    EXPECT_EQ(DialogHost::of(&windowWidget)->top(), nullptr);
}

// Guards the translated texts: the box's minimum width must fit the 240 wide rail less 16 of
// padding on both sides, which leaves 208.
TEST_F(SecretsBoxViewTest, TheEmptyBoxKeepsToTheNarrowestRailInEveryLanguage)
{
    for (const char* language : {"nb", "de", "fi"}) {
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(language));
        makeBox(boxPage({}));
        // The narrowest rail, 240 less its padding, holds the add button and the empty text.
        EXPECT_LE(box->minimumSizeHint().width(), 240 - 2 * 16) << language;
        delete box;
        // The fixture member would otherwise keep pointing at the deleted box.
        box = nullptr;
    }
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
}

// Runs the menu once with one accounts field and once with two. The field's name is extra text
// that helps when there is a choice, so the tile's subtitle and the dialog's field line appear
// with two fields and stay away with one.
TEST_F(SecretsBoxViewTest, WithAccountsFieldsTheAddButtonOpensAMenuThatNamesFieldsOnlyWhenThereAreTwo)
{
    const QList<ServiceOrderCaseAccountsField> one{{"field-accounts", "App-kontoer"}};
    const QList<ServiceOrderCaseAccountsField> two{{"field-accounts", "App-kontoer"}, {"field-cloud", "Sky-kontoer"}};
    for (const auto& fields : {one, two}) {
        SCOPED_TRACE(fields.size());
        // In the first round the pointer is null, for which delete does nothing; in the second it
        // removes the box with the old fields.
        delete box;
        makeBox(boxPage({"secret-apple"}), fields);
        EXPECT_EQ(box->addControl()->objectName(), "ServiceOrderCaseSecretsAddMenu");
        click(box->addControl());
        // Searched from the window, since the menu is not one of the dialog layers that inLayer
        // looks through.
        auto* menu = window()->findChild<QWidget*>("ServiceOrderCaseSecretsAddMenuList");
        ASSERT_NE(menu, nullptr);
        auto* plain = menu->findChild<GlobalListTileWidget*>("ServiceOrderCaseSecretsAddSecret");
        ASSERT_NE(plain, nullptr);
        // The plain entry has the focus when the menu opens. The key presses further down count
        // from there.
        EXPECT_TRUE(plain == focused() || plain->isAncestorOf(focused()));
        for (const auto& field : fields) {
            auto* tile = menu->findChild<GlobalListTileWidget*>("ServiceOrderCaseSecretsAddAccount-"
                                                                + field.serviceFormFieldUid);
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->options().subtitle != nullptr, fields.size() == 2);
        }
        if (fields.size() == 2)
            shot(menu->window() == menu ? menu : menu->parentWidget(), "secrets_box_add_menu");
        // Down to the second field's tile, Enter: the account dialog names that field.
        test::tap(Qt::Key_Down);
        // From the plain entry one Down reaches the first field and two reach the second, so with
        // two fields the dialog must name Sky-kontoer.
        if (fields.size() == 2)
            test::tap(Qt::Key_Down);
        test::tap(Qt::Key_Return);
        test::settle();
        auto* fieldName = inLayer<QLabel>("ServiceOrderCaseSecretAccountsField");
        EXPECT_EQ(fieldName != nullptr, fields.size() == 2);
        if (fieldName) {
            EXPECT_EQ(fieldName->text(), "Sky-kontoer");
        }
        // Present in both rounds, which shows that the account dialog opened even when it names no
        // field.
        EXPECT_NE(inLayer<GlobalTextFieldWidget>("ServiceOrderCaseSecretUsernameField"), nullptr);
        test::tap(Qt::Key_Escape);
        test::settle();
    }
}

// Checks the refusal on the client side: the error stands at the field concerned, the focus goes
// to the first one at fault, and nothing is sent.
TEST_F(SecretsBoxViewTest, TheAddDialogRefusesAMissingLabelOrValueAndFocusesTheFirstMissing)
{
    struct Case {
        const char* name;
        QString label;
        QString value;
        bool labelError;
        bool valueError;
    };
    // A label made of spaces counts as empty. When both are lacking, both fields show the error,
    // and the focus goes to the label because it comes first.
    const Case cases[] = {
        {"label of spaces", "   ", "Fjord-Hest-91", true, false},
        {"empty password", "Google", "", false, true},
        {"both", "", "", true, true},
    };
    makeBox(boxPage({"secret-apple"}), {{"field-accounts", "App-kontoer"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        click(box->addControl());
        // The box has one accounts field, so Down and Enter pick the account entry in the menu.
        test::tap(Qt::Key_Down);
        test::tap(Qt::Key_Return);
        test::settle();
        auto* label = inLayer<GlobalTextFieldWidget>("ServiceOrderCaseSecretLabelField");
        auto* value = inLayer<GlobalSecretTextFieldWidget>("ServiceOrderCaseSecretValueField");
        ASSERT_TRUE(label && value);
        label->setText(c.label);
        value->field()->setText(c.value);
        // Puts the focus on the value, so in the rows with a bad label it has to be moved by the
        // refusal and cannot be there by chance.
        value->field()->editor()->setFocus();
        test::tap(Qt::Key_Return);
        test::settle();
        EXPECT_EQ(label->shownError(), c.labelError ? "The field is required." : "");
        EXPECT_EQ(value->field()->shownError(), c.valueError ? "The field is required." : "");
        auto* view = DialogHost::of(&windowWidget)->top()->findChild<ServiceOrderCaseSecretAddView*>();
        ASSERT_NE(view, nullptr);
        // A save that had got as far as sending would leave the view busy here.
        EXPECT_FALSE(view->isSaving());
        EXPECT_EQ((c.labelError ? label->editor() : value->field()->editor()), focused());
        if (std::string(c.name) == "both")
            shot(DialogHost::of(&windowWidget)->top()->findChild<GlobalDialog*>(), "secrets_account_dialog_errors");
        test::tap(Qt::Key_Escape);
        test::settle();
    }
    // Counted after the loop over the whole record, so one POST from any of the three rows would
    // fail the test; a true comparison adds 1.
    int posts = 0;
    for (const auto& s : client->sent)
        posts += s.method == u"POST";
    EXPECT_EQ(posts, 0);
}

// Follows one secret from masked to revealed, copied and hidden again by the timer. The copy
// button goes away with the value, so the focus must move to the reveal button, and the copied
// text must leave the clipboard.
TEST_F(SecretsBoxViewTest, ARevealedValueShowsWithCopyAndTheTimerHideMovesTheFocusFromCopyToReveal)
{
    makeBox(boxPage({"secret-apple", "secret-screen", "secret-wifi"}));
    EXPECT_EQ(reported, QList<bool>{true});
    ASSERT_EQ(box->rows().size(), 3);
    auto* row = box->row("secret-apple");
    // Eight dots stand for a value of thirteen characters, so the mask does not give away the
    // length.
    EXPECT_EQ(row->valueLabel()->text(), "••••••••");
    EXPECT_EQ(box->findChild<QLabel*>("ServiceOrderCaseSecretUsername-secret-apple")->text(), "kunde@epost.example");
    // A secret without a username still has the label, but hidden.
    EXPECT_FALSE(box->findChild<QLabel*>("ServiceOrderCaseSecretUsername-secret-screen")->isVisible());
    shot(box, "secrets_box_listed");

    // The value is not part of the list; it is fetched by its own POST, which therefore has to be
    // scripted before the click.
    client->script("POST", kBoxSecrets + "/secret-apple/reveal", 200, boxBody(boxFixture("revealApple")));
    click(row->revealButton());
    ASSERT_TRUE(test::pumpUntil([&] { return row->isRevealed(); }));
    test::settle();
    EXPECT_EQ(row->valueLabel()->text(), "Fjord-Hest-91");
    EXPECT_EQ(row->revealButton()->toolTip(), "Hide");
    ASSERT_NE(row->copyButton(), nullptr);
    shot(box, "secrets_box_revealed");

    QTest::mouseClick(row->copyButton(), Qt::LeftButton);
    // Set explicitly, so the test of where the focus goes does not depend on whether a mouse click
    // gives a button the focus.
    row->copyButton()->setFocus(Qt::TabFocusReason);
    test::settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Fjord-Hest-91");
    ASSERT_EQ(focused(), row->copyButton());
    // Uses the cubit's own constant, so the test follows when the reveal time is changed.
    clock->advance(ServiceOrderCaseSecretsCubit::kRevealMs);
    test::settle();
    EXPECT_FALSE(row->isRevealed());
    EXPECT_EQ(row->valueLabel()->text(), "••••••••");
    EXPECT_EQ(focused(), row->revealButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "") << "the hidden value left the clipboard";
}

// The rule is next, else previous, else the add control, so a keyboard user stays in the list as
// long as there is a row left.
TEST_F(SecretsBoxViewTest, AfterADeleteTheFocusGoesToTheSecretInItsPlaceOrTheAddControl)
{
    struct Case {
        const char* name;
        QStringList listed;
        QString deleted;
        QString focusedReveal; // empty: the add control
    };
    // Of apple, screen and wifi, deleting screen moves wifi up into its place, and wifi gets the
    // focus. Deleting wifi leaves nothing after it, so the focus falls back to screen. Deleting
    // the sole secret leaves the add control.
    const Case cases[] = {
        {"only", {"secret-apple"}, "secret-apple", ""},
        {"middle", {"secret-apple", "secret-screen", "secret-wifi"}, "secret-screen", "secret-wifi"},
        {"last", {"secret-apple", "secret-screen", "secret-wifi"}, "secret-wifi", "secret-screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share the fixture's list of reports, and the last check compares it from the
        // start of a round.
        reported.clear();
        delete box;
        makeBox(boxPage(c.listed));
        QStringList left = c.listed;
        left.removeAll(c.deleted);
        client->script("DELETE", kBoxSecrets + "/" + c.deleted, 200, "");
        // The delete is followed by a reread of the list, so the shorter page is scripted before
        // the confirmation sets off both requests.
        client->script("GET", kBoxSecrets, 200, boxBody(boxPage(left)));
        click(box->row(c.deleted)->deleteButton());
        auto* confirm = inLayer<QWidget>("confirmDialogConfirm");
        ASSERT_NE(confirm, nullptr);
        // The confirm button has the focus from the start, which is why Return alone confirms.
        EXPECT_EQ(focused(), confirm);
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return box->row(c.deleted) == nullptr; }));
        test::settle();
        QWidget* expected = c.focusedReveal.isEmpty() ? static_cast<QWidget*>(box->addControl())
                                                      : box->row(c.focusedReveal)->revealButton();
        EXPECT_EQ(focused(), expected);
        // row() reports what the box keeps track of; this also makes sure the widget itself is
        // gone from the tree.
        EXPECT_EQ(box->findChild<QWidget*>("ServiceOrderCaseSecretRow-" + c.deleted), nullptr);
        // True came with the first list and false once the sole secret was deleted; the rounds
        // that keep other secrets are not checked here.
        if (left.isEmpty()) {
            EXPECT_EQ(reported, (QList<bool>{true, false}));
        }
    }
}

// Takes one dialog through its states in order: empty, wrong, wrong with a wait, locked, and right
// at last. The order matters, since later steps rely on where the earlier ones left the focus and
// on the count of reveals.
TEST_F(SecretsBoxViewTest, ThePinDialogAsksForAPinEmptiesAWrongOneAndWaitsOutAHold)
{
    makeBox(boxPage({"secret-apple"}), {}, true);
    const QString reveal = kBoxSecrets + "/secret-apple/reveal";
    click(box->row("secret-apple")->revealButton());
    auto* view = DialogHost::of(&windowWidget)->top()
        ? DialogHost::of(&windowWidget)->top()->findChild<ServiceOrderCaseSecretPinView*>()
        : nullptr;
    ASSERT_NE(view, nullptr) << "a PIN the tenant requires is asked for at once";
    QLineEdit* pin = view->pinField()->field()->lineEdit();
    EXPECT_EQ(focused(), view->pinField()->field()->editor());
    EXPECT_EQ(pin->echoMode(), QLineEdit::Password);

    // Empty: refused in the dialog, nothing sent.
    test::tap(Qt::Key_Return);
    test::settle();
    EXPECT_EQ(view->errorText(), "The field is required.");
    for (const auto& s : client->sent)
        EXPECT_NE(s.url.path(), reveal);

    // Wrong, no hold: the field empties and keeps the focus.
    client->script("POST", reveal, 401, boxBody(boxFixture("wrongPin")));
    // A refused PIN is followed by a read of the account, which tells whether the user now has to
    // wait or is locked.
    client->script("GET", kBoxAccount, 200, boxAccount(std::nullopt, false));
    test::typeText("1111");
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !view->isRevealing() && !view->errorText().isEmpty(); }));
    test::settle();
    // This text is Norwegian although the app runs in English, as it comes from the scripted
    // answer and not from the app's own texts.
    EXPECT_EQ(view->errorText(), "Feil PIN-kode");
    EXPECT_EQ(pin->text(), "");
    EXPECT_EQ(focused(), view->pinField()->field()->editor());
    EXPECT_TRUE(box->cubit()->state().isPinLearned);

    // Wrong into a wait of 1:15: disabled, counting down, then open again with the focus back.
    client->script("POST", reveal, 401, boxBody(boxFixture("wrongPin")));
    // The clock stands at 10:00:00 here, so a hold until 10:01:15 leaves 75 seconds, shown as
    // 1:15.
    client->script("GET", kBoxAccount, 200, boxAccount("2026-01-05T10:01:15.000Z", false));
    test::typeText("2222");
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return box->cubit()->state().pinLock.isComplete() && !view->isRevealing(); }));
    test::settle();
    EXPECT_FALSE(view->pinField()->field()->isEnabled());
    EXPECT_FALSE(view->revealButton()->isEnabled());
    EXPECT_EQ(view->noticeText(), "Too many wrong attempts. Try again in 1:15.");
    // A disabled field cannot keep the focus, and the reveal button is disabled as well, so Cancel
    // is the control left to take it.
    EXPECT_EQ(focused(), view->cancelButton());
    shot(DialogHost::of(&windowWidget)->top()->findChild<GlobalDialog*>(), "secrets_pin_dialog_wait");
    clock->advance(1000);
    test::settle();
    EXPECT_EQ(view->noticeText(), "Too many wrong attempts. Try again in 1:14.");
    // Together with the second above this makes 75 seconds, which is exactly the end of the wait.
    clock->advance(74'000);
    test::settle();
    EXPECT_TRUE(view->pinField()->field()->isEnabled());
    EXPECT_TRUE(view->revealButton()->isEnabled());
    EXPECT_EQ(view->noticeText(), "");
    EXPECT_EQ(focused(), view->pinField()->field()->editor());

    // A lock keeps it disabled.
    client->script("POST", reveal, 401, boxBody(boxFixture("wrongPin")));
    // Locked without an end time: there is nothing to count down to, unlike the wait above.
    client->script("GET", kBoxAccount, 200, boxAccount(std::nullopt, true));
    test::typeText("3333");
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return box->cubit()->state().pinLock.data && box->cubit()->state().pinLock.data->pinLocked; }));
    test::settle();
    // Two minutes is longer than the earlier wait of 75 seconds, so a lock mistaken for such a
    // wait would have ended by now.
    clock->advance(120'000);
    test::settle();
    EXPECT_FALSE(view->pinField()->field()->isEnabled());
    EXPECT_FALSE(view->revealButton()->isEnabled());
    EXPECT_TRUE(view->noticeText().startsWith("Your PIN is locked."));

    // The right PIN after the lock is gone: the dialog closes and the value shows.
    box->cubit()->onPinLockCleared();
    test::settle();
    client->script("POST", reveal, 200, boxBody(boxFixture("revealApple")));
    // The lock took the focus away from the field, so it is put back before typing.
    view->pinField()->field()->editor()->setFocus();
    test::typeText("1234");
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return box->row("secret-apple")->isRevealed(); }));
    test::settle();
    EXPECT_EQ(DialogHost::of(&windowWidget)->top(), nullptr);
    int pins = 0;
    for (const auto& s : client->sent)
        pins += s.url.path() == reveal;
    // Four POSTs for 1111, 2222, 3333 and 1234. The empty attempt sent none, and neither did the
    // waiting.
    EXPECT_EQ(pins, 4);
}

// Covers two different failures. A failed save leaves the dialog open with the typed texts for
// another try; a save that works but whose reread fails closes the dialog and leaves the old rows
// with an error under them.
TEST_F(SecretsBoxViewTest, AFailedSaveKeepsTheDialogAndItsTextsAndAFailedRereadKeepsTheRows)
{
    makeBox(boxPage({"secret-apple", "secret-screen"}));
    click(box->addControl());
    auto* view = DialogHost::of(&windowWidget)->top()->findChild<ServiceOrderCaseSecretAddView*>();
    ASSERT_NE(view, nullptr);
    // Typed without setting the focus first, because the dialog opens with the label focused.
    test::typeText("Wi-Fi");
    view->valueField()->field()->editor()->setFocus();
    test::typeText("Fjord 91");
    client->script("POST", kBoxSecrets, 500, boxBody(boxFixture("serverError")));
    test::tap(Qt::Key_Return);
    // Waits for the button as well, since the second attempt goes through it.
    ASSERT_TRUE(test::pumpUntil([&] { return !view->isSaving() && view->saveButton()->isEnabled(); }));
    test::settle();
    auto* error = DialogHost::of(&windowWidget)
                      ->top()
                      ->findChild<ServiceOrderIntakeCautionLineWidget*>("ServiceOrderCaseSecretAddError");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->textLabel()->text(), "The secrets store is away");
    EXPECT_EQ(view->labelField()->text(), "Wi-Fi");
    EXPECT_EQ(view->valueField()->text(), "Fjord 91");

    // Saved again: the same uid; the reread after it fails, so the rows stay with the error under them.
    client->script("POST", kBoxSecrets, 200, boxBody(boxFixture("created")));
    client->script("GET", kBoxSecrets, 500, boxBody(boxFixture("serverError")));
    click(view->saveButton());
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&windowWidget)->top() == nullptr; }));
    test::settle();
    // Collects the secretUid of both POST bodies. An equal uid ties the second attempt to the same
    // secret, so trying again does not ask for another one.
    QStringList uids;
    for (const auto& s : client->sent)
        if (s.method == u"POST")
            uids.append(QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8())
                            .object()
                            .value("secretUid")
                            .toString());
    ASSERT_EQ(uids.size(), 2);
    EXPECT_EQ(uids[0], uids[1]);
    // The new secret is not listed, since rows come from a read of the list and that read failed.
    EXPECT_EQ(box->rows().size(), 2);
    EXPECT_TRUE(box->writeError()->isVisible());
    EXPECT_EQ(box->writeError()->textLabel()->text(), "The secrets store is away");
}

// The form and the customer may arrive after the box is built, so setCaseInputs has to swap the
// add control and pass the new address on to dialogs opened later.
TEST_F(SecretsBoxViewTest, TheBoxFollowsTheCasesAccountsFieldsAndCustomerAddress)
{
    makeBox(boxPage({"secret-apple"}));
    // Takes away the customer and address that makeBox() gave, so the box starts here with
    // neither.
    box->setCaseInputs(false, {}, false, std::nullopt);
    EXPECT_EQ(box->addControl()->objectName(), "ServiceOrderCaseSecretsAdd");
    // Focuses the control that is about to be replaced; without this the check that the new one
    // has the focus would prove nothing.
    box->addControl()->setFocus(Qt::TabFocusReason);

    // The intake form arrives with an accounts field, the customer with an address.
    box->setCaseInputs(false, {{"field-accounts", "App-kontoer"}}, true, QStringLiteral("ny@epost.example"));
    test::settle();
    EXPECT_EQ(box->addControl()->objectName(), "ServiceOrderCaseSecretsAddMenu");
    EXPECT_EQ(focused(), box->addControl()) << "the new add control keeps the focus";
    // The old button must be gone from the tree, not merely hidden behind the menu button.
    EXPECT_EQ(box->findChildren<GlobalButton*>("ServiceOrderCaseSecretsAdd").size(), 0);
    test::tap(Qt::Key_Return);
    test::settle();
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    test::settle();
    auto* view = DialogHost::of(&windowWidget)->top()->findChild<ServiceOrderCaseSecretAddView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->emailTick(), nullptr);
    click(view->emailTick()->tick());
    EXPECT_EQ(view->usernameField()->text(), "ny@epost.example");
    test::tap(Qt::Key_Escape);
    test::settle();

    // Without a customer the account dialog offers no tick.
    box->setCaseInputs(false, {{"field-accounts", "App-kontoer"}}, false, std::nullopt);
    click(box->addControl());
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    test::settle();
    // Fetched anew, as the earlier view belonged to the dialog that Escape closed.
    view = DialogHost::of(&windowWidget)->top()->findChild<ServiceOrderCaseSecretAddView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->emailTick(), nullptr);
    test::tap(Qt::Key_Escape);
    test::settle();
}
