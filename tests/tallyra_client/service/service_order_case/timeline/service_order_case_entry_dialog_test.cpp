/*
 * Opens the timeline entry dialog and the event edit dialog over a real window, works them with
 * clicks and key presses, and checks both what they show and what they resolve to. A spawned
 * coroutine awaits the dialog and writes its result and a done flag into fixture members, while
 * the test pumps the event loop and looks the view up in the topmost dialog layer. Edits go
 * through a cubit whose repositories share one recording client, so a test can script a reply and
 * count the requests sent.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/repository/customer_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/service_repository.h"
#include "features/notifications/open/notification_open_dialog.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/checklist/service_order_checklist_mark.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/timeline/service_order_case_entry_dialog.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Built from the same tenant, store and order uids that cubit() and entryEvent() use. Change one
// of them alone and the scripted reply no longer belongs to the path of the order under test.
const QString kEntryCase = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001");

// The uid is fixed at ev-1, which entryMessage() refers to and which ends the path of the scripted
// PUT. The author is u-kari in every entry.
ServiceEvent entryEvent(ServiceEventTypeENUM type, VisibilityENUM visibility, const QString& note)
{
    ServiceEvent e;
    e.serviceEventUid = QStringLiteral("ev-1");
    e.serviceOrderUid = QStringLiteral("so-7001");
    e.eventType = type;
    e.visibility = visibility;
    e.note = note;
    e.tenantUserUid = QStringLiteral("u-kari");
    e.tenantUserDisplayName = QStringLiteral("Kari Nordmann");
    e.createdAt = api::DateTime::fromQDateTime(QDateTime(QDate(2026, 12, 20), QTime(9, 15), Qt::UTC));
    return e;
}

// The uid is derived from the recipient, so +4791234567 gives n-+4791234567. Two messages to the
// same recipient in one test would share a uid.
Notification entryMessage(MessageTypeENUM type, NotificationStateENUM state, const QString& recipient,
                          const QString& error = {})
{
    Notification n;
    n.notificationUid = QStringLiteral("n-") + recipient;
    n.messageType = type;
    n.state = state;
    n.recipient = recipient;
    n.errorText = error;
    n.message = QStringLiteral("Your repair is ready for pick-up.");
    n.serviceEventUid = QStringLiteral("ev-1");
    n.createdAt = api::DateTime::fromQDateTime(QDateTime(QDate(2026, 12, 20), QTime(9, 15), Qt::UTC));
    return n;
}

class ServiceOrderCaseEntryDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // The expectations compare English wording, so the language is pinned rather than taken
        // from the machine.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        window.resize(1100, 860);
        // A widget reports hasFocus() only while its window is active, so the focus checks depend
        // on this.
        showActive(&window);
    }
    void TearDown() override
    {
        // Some tests end with their dialog still open, and its coroutine then still holds pointers
        // to the result members. Closing here and pumping afterwards lets it resume while those
        // members exist.
        DialogHost::of(&window)->closeAll();
        pumpEvents(10);
    }

    // Searches the topmost layer only, so a dialog covered by another is not found. Gives null
    // when no dialog is open or the top one holds no such widget.
    template <class W>
    W* onTop()
    {
        DialogLayer* layer = DialogHost::of(&window)->top();
        return layer ? layer->findChild<W*>() : nullptr;
    }

    ServiceOrderCaseEntryView* openEntry(ServiceOrderCaseEntryInputs inputs)
    {
        // The lambda captures nothing and takes everything as parameters: those are copied into
        // the coroutine frame, while captures would die with the temporary closure at the first
        // suspension.
        spawn([](QWidget* at, ServiceOrderCaseEntryInputs inputs, std::optional<ServiceOrderCaseEntryChoice>* out,
                 bool* done) -> QCoro::Task<void> {
            // The result is stored before the flag is raised, so a test that has waited for closed
            // can read choice at once.
            auto opening = ServiceOrderCaseEntryDialog::open(at, std::move(inputs));
            *out = co_await std::move(opening);
            *done = true;
        }(&window, std::move(inputs), &choice, &closed));
        // The dialog needs turns of the event loop to come up before its view can be looked up.
        // Callers assert that the returned pointer is not null.
        pumpEvents(30);
        return onTop<ServiceOrderCaseEntryView>();
    }

    std::shared_ptr<ServiceOrderCaseCubit> cubit()
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        auto api = coreApiOver(client);
        return std::make_shared<ServiceOrderCaseCubit>(ServiceRepository(api), CustomerRepository(api),
                                                       OrderRepository(api), ProductRepository(api), false,
                                                       QStringLiteral("so-7001"), QStringLiteral("store-oslo"), user);
    }

    ServiceOrderCaseEventEditView* openEdit(ServiceEvent event)
    {
        // Kept in the fixture as well as in the coroutine, so the cubit outlives the dialog.
        editCubit = cubit();
        spawn([](QWidget* at, std::shared_ptr<ServiceOrderCaseCubit> c, ServiceEvent event, std::optional<bool>* out,
                 bool* done) -> QCoro::Task<void> {
            auto opening = ServiceOrderCaseEventEditDialog::open(at, c, std::move(event));
            *out = co_await std::move(opening);
            *done = true;
        }(&window, editCubit, std::move(event), &saved, &closed));
        pumpEvents(30);
        return onTop<ServiceOrderCaseEventEditView>();
    }

    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderCaseCubit> editCubit;
    // Empty both before the dialog closes and when it closes without a choice; only closed tells
    // the two apart.
    std::optional<ServiceOrderCaseEntryChoice> choice;
    std::optional<bool> saved;
    // Nothing resets this, so a test can wait on one opened entry or edit dialog only.
    bool closed = false;
};

} // namespace

TEST_F(ServiceOrderCaseEntryDialogs, AnotherAuthorsEntryHasNoEditAndCtrlEDoesNothing)
{
    ServiceOrderCaseEntryInputs inputs;
    inputs.entry = entryEvent(ServiceEventTypeENUM::note, VisibilityENUM::internal, QStringLiteral("Seen by Ola"));
    // An account other than the author's u-kari, which is what adds "shared screen" after the
    // author's name.
    inputs.entry.screenAccountTenantUserUid = QStringLiteral("u-shop-screen");
    inputs.zone = QTimeZone(QByteArrayLiteral("Europe/Oslo"));
    ServiceOrderCaseEntryView* view = openEntry(inputs);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->editButton(), nullptr);
    // With no edit button the focus lands on Close; in the author's case below it lands on Edit.
    EXPECT_TRUE(view->closeButton()->hasFocus());
    EXPECT_TRUE(view->metaTexts().contains(QStringLiteral("Kari Nordmann · shared screen")));
    tap(Qt::Key_E, Qt::ControlModifier);
    pumpEvents(20);
    // Had the shortcut acted, the dialog would have closed with a choice, as it does for the
    // author.
    EXPECT_FALSE(closed);
    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_FALSE(choice.has_value());
}

TEST_F(ServiceOrderCaseEntryDialogs, TheAuthorEditsWithCtrlEAndAnIntakeChecklistShowsItsMarks)
{
    ServiceOrderCaseEntryInputs inputs;
    inputs.entry = entryEvent(ServiceEventTypeENUM::checklistCompleted, VisibilityENUM::report, QString());
    inputs.entry.checklistResults = {{QStringLiteral("Screen has no cracks"), true},
                                     {QStringLiteral("Battery holds its charge"), false},
                                     {QStringLiteral("Charger handed in"), true}};
    inputs.jobTypeName = QStringLiteral("Agreed at intake");
    inputs.mayEdit = true;
    inputs.zone = QTimeZone(QByteArrayLiteral("Europe/Oslo"));
    // One message has failed, so the missing send-again button below comes from offersSendingAgain
    // being left unset, not from a lack of failures.
    inputs.messages = {entryMessage(MessageTypeENUM::sms, NotificationStateENUM::failed, QStringLiteral("+4791234567"),
                                    QStringLiteral("The number does not take messages")),
                       entryMessage(MessageTypeENUM::email, NotificationStateENUM::inProgress,
                                    QStringLiteral("kari@example.no"), QStringLiteral("No delivery report yet"))};
    ServiceOrderCaseEntryView* view = openEntry(inputs);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->checklistHeading(), QStringLiteral("Agreed at intake"));
    ASSERT_EQ(view->checklistMarks().size(), 3);
    EXPECT_TRUE(view->checklistMarks()[0]->answer());
    EXPECT_FALSE(view->checklistMarks()[1]->answer());
    EXPECT_EQ(view->deliveryLines().size(), 2);
    // Sending again waits for the send-text dialog: not offered yet.
    EXPECT_TRUE(view->sendAgainButtons().isEmpty());
    ASSERT_NE(view->editButton(), nullptr);
    EXPECT_TRUE(view->editButton()->hasFocus());
    screenshot(onTop<GlobalDialog>(), QStringLiteral("service_order_case_entry_dialog"));
    tap(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    ASSERT_TRUE(choice.has_value());
    // A choice without a channel means edit; a choice with one means send again over that channel.
    EXPECT_EQ(choice->channel, std::nullopt);
}

TEST_F(ServiceOrderCaseEntryDialogs, SendAgainOnlyUnderAFailedMessageWhenOfferedAndTheDeliveryDialogOpensFromItsLine)
{
    ServiceOrderCaseEntryInputs inputs;
    inputs.entry = entryEvent(ServiceEventTypeENUM::storeMessage, VisibilityENUM::public_, QStringLiteral("Ready"));
    inputs.offersSendingAgain = true;
    // The failed message comes second, so the single button cannot be there just because its
    // message is first.
    inputs.messages = {entryMessage(MessageTypeENUM::email, NotificationStateENUM::inProgress, "kari@example.no"),
                       entryMessage(MessageTypeENUM::sms, NotificationStateENUM::failed, "+4791234567", "Refused")};
    ServiceOrderCaseEntryView* view = openEntry(inputs);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->sendAgainButtons().size(), 1);
    EXPECT_EQ(view->sendAgainButtons()[0]->objectName(), QStringLiteral("ServiceOrderCaseEntryLastSendAgain"));

    // The e-mail's line opens its delivery dialog in the tenant's zone.
    QTest::mouseClick(view->deliveryLines()[0]->box(), Qt::LeftButton);
    pumpEvents(30);
    ASSERT_NE(onTop<NotificationOpenDialog>(), nullptr);
    screenshot(onTop<GlobalDialog>(), QStringLiteral("service_order_case_delivery_dialog"));
    // Finishes only the delivery dialog on top. The entry dialog beneath must stay open, and its
    // view is used again below.
    DialogHost::of(&window)->top()->finish();
    pumpEvents(20);
    EXPECT_FALSE(closed);

    QTest::mouseClick(view->sendAgainButtons()[0], Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->channel, std::optional<MessageTypeENUM>(MessageTypeENUM::sms));
}

TEST_F(ServiceOrderCaseEntryDialogs, EditSavesOnlyAfterAChangeRefusesBlanksAndKeepsTheTextWhenTheSaveFails)
{
    ServiceEvent diagnosis = entryEvent(ServiceEventTypeENUM::diagnosis, VisibilityENUM::report,
                                        QStringLiteral("Water damage on the board"));
    ServiceOrderCaseEventEditView* view = openEdit(diagnosis);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->width(), 640 - 40);
    EXPECT_EQ(view->offeredVisibilities(),
              (QList<VisibilityENUM>{VisibilityENUM::internal, VisibilityENUM::report, VisibilityENUM::public_}));
    // Fails only for a button that is enabled and not marked as disabled but pressable; either
    // form of looking disabled passes.
    EXPECT_FALSE(view->saveButton()->isEnabled() && !view->saveButton()->isDisabledButPressable());
    EXPECT_FALSE(view->canSave());
    EXPECT_TRUE(view->textField()->editor()->hasFocus());
    screenshot(onTop<GlobalDialog>(), QStringLiteral("service_order_case_edit_diagnosis"));

    // The entry started as report, so a new audience alone counts as a change, with the text
    // untouched.
    view->chooseVisibility(VisibilityENUM::internal);
    EXPECT_TRUE(view->canSave());

    // Blanks: the field says so and nothing is sent.
    view->textField()->setText(QStringLiteral("   "));
    // Called directly rather than through the button, so the view itself has to refuse the blanks.
    view->save();
    pumpEvents(10);
    EXPECT_EQ(view->fieldError(), std::optional<QString>(QStringLiteral("Write something first.")));
    EXPECT_EQ(client->sent.size(), 0);

    // A refused save keeps the dialog and the text, with the error.
    client->script("PUT", kEntryCase + "/events/ev-1", 500,
                   QByteArray(R"({"code":"ErrInternal","message":"The workshop database is away"})"));
    view->textField()->setText(QStringLiteral("Corrosion under the shield"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Not saving is also true before the save has begun, so the wait needs the error as well.
    ASSERT_TRUE(pumpUntil([&] { return !view->isSaving() && view->saveError().has_value(); }));
    EXPECT_FALSE(closed);
    EXPECT_EQ(view->textField()->text(), QStringLiteral("Corrosion under the shield"));
    ASSERT_NE(view->findChild<ServiceOrderIntakeCautionLineWidget*>(QStringLiteral("ServiceOrderCaseEventEditError")),
              nullptr);
}

TEST_F(ServiceOrderCaseEntryDialogs, AMessageEditOffersNoAudienceAndSaysNothingIsSentAgain)
{
    ServiceEvent message =
        entryEvent(ServiceEventTypeENUM::storeMessage, VisibilityENUM::internal, QStringLiteral("Your phone is ready"));
    ServiceOrderCaseEventEditView* view = openEdit(message);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->audienceChoice(), nullptr);
    // The entry went in as internal, yet a store message is held as public whatever it carried.
    EXPECT_EQ(view->visibility(), VisibilityENUM::public_);
    bool saysNotResent = false;
    for (QLabel* label : view->findChildren<QLabel*>())
        saysNotResent |= label->text() == QStringLiteral("The message that was sent is not sent again.");
    EXPECT_TRUE(saysNotResent);
    EXPECT_FALSE(view->canSave());
    EXPECT_FALSE(view->saveButton()->isEnabled());
    // Typed, as the author does: Save comes alive.
    typeText(QStringLiteral(" now"));
    pumpEvents(10);
    EXPECT_TRUE(view->canSave());
    EXPECT_TRUE(view->saveButton()->isEnabled());
    // The typed text lands at the end, so the field had the focus with its caret after the
    // existing words.
    EXPECT_EQ(view->textField()->text(), QStringLiteral("Your phone is ready now"));
    screenshot(onTop<GlobalDialog>(), QStringLiteral("service_order_case_edit_message"));
}
