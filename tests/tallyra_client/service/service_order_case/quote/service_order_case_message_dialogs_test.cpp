/*
 * Drives the dialogs for writing a customer message and a text event on an open case, from key
 * presses and clicks to the posted JSON. Each test opens the case through the harness, spawns the
 * action that shows the dialog, and then reads errors, hints and enabled states from the visible
 * widgets. Answers to the post and to a new read of the case are scripted before the send. Unsent
 * message text lives in the case cubit as a draft, which is how it survives from one dialog to the
 * next.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>

#include "core/enums/customer_enums.h"
#include "service/service_order_case/messages/service_order_case_channel_ticks.h"
#include "service/service_order_case/messages/service_order_case_message_dialog.h"
#include "service/service_order_case/messages/service_order_case_text_event_dialog.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "support/qstring_printer.h"
#include "tallyra_client/service/service_order_case/quote/quote_case_harness.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_message_dialogs_tests {

class ServiceOrderCaseMessageDialogsTest : public QuoteCaseHarness {
protected:
    // One event from the fixture list serves as the answer to a successful post; the tests check
    // the request and not this content.
    static QByteArray eventBody()
    {
        return jsonBody(loadWireFixture("service_models", "events.json").at("items").at(0));
    }
    // The action is spawned and not awaited, so the test can work the dialog while it is open. The
    // wait's result is not checked: if no dialog appears this returns null, which is why callers
    // assert on it first.
    ServiceOrderCaseMessageDialog* openMessage()
    {
        spawn(onWriteServiceOrderCaseMessage(page, caseCubit), QStringLiteral("test"));
        pumpUntil([&] { return shown<ServiceOrderCaseMessageDialog>() != nullptr; });
        settle();
        return shown<ServiceOrderCaseMessageDialog>();
    }
    // An absent line and a hidden one both give an empty string, so an empty result means that the
    // user sees no such line.
    QString lineText(const char* name) const
    {
        settle();
        auto* line = window.findChild<ServiceOrderIntakeCautionLineWidget*>(QLatin1String(name));
        return line && line->isVisible() ? line->textLabel()->text() : QString();
    }
    // The channel is the wire name, such as SMS or EMAIL, and forms the end of the label's object
    // name.
    QString reasonText(const char* channel) const
    {
        settle();
        auto* label =
            window.findChild<QLabel*>(QStringLiteral("ServiceOrderCaseChannelReason/") + QLatin1String(channel));
        return label && label->isVisible() ? label->text() : QString();
    }
};

TEST_F(ServiceOrderCaseMessageDialogsTest, BothRequiredLinesThenTypingAndTickingClearThemAndTheMessageGoesOut)
{
    openCase();
    auto* dialog = openMessage();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->textField()->editor()->hasFocus());
    // Ctrl+Return submits. With no text and no channel both errors have to appear at once, not one
    // after the other.
    tap(Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_EQ(dialog->textField()->shownError(), "Write something first.");
    EXPECT_EQ(lineText("ServiceOrderCaseMessageChannelError"), "Choose SMS or e-mail.");
    screenshot(&window, "service_order_case_message_errors");
    typeText(QStringLiteral("Your laptop is ready tomorrow."));
    settle();
    EXPECT_EQ(dialog->textField()->shownError(), QString());
    // Typing clears the error of the text alone; the channel line stays until something is ticked.
    EXPECT_EQ(lineText("ServiceOrderCaseMessageChannelError"), "Choose SMS or e-mail.");
    click(dialog->ticks()->tile(MessageTypeENUM::email)->row());
    EXPECT_EQ(lineText("ServiceOrderCaseMessageChannelError"), QString());
    client->script("POST", casePath() + "/events", 201, eventBody());
    // A second set of case, customer and settings answers, for a read that follows the successful
    // post. The set from openCase() served the opening.
    scriptCaseRead();
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderCaseMessageDialog>() == nullptr; }));
    const auto posted = sentTo("POST", casePath() + "/events");
    ASSERT_EQ(posted.size(), 1);
    const auto body = nlohmann::json::parse(posted.first().bodyText()->toStdString());
    EXPECT_EQ(body.at("eventType"), "STORE_MESSAGE");
    EXPECT_EQ(body.at("note"), "Your laptop is ready tomorrow.");
    // Just the ticked channel is listed, by its wire name.
    EXPECT_EQ(body.at("notifications"), nlohmann::json::array({"EMAIL"}));
    EXPECT_EQ(body.at("visibility"), "PUBLIC");
    // A sent message must not come back as a draft at the next opening.
    EXPECT_FALSE(caseCubit->messageDraft().has_value());
}

// A draft may name a channel that the customer can no longer be reached on. Here it holds SMS and
// e-mail, but the mobile is empty, so SMS is unticked and blocked with a reason, and the post
// lists EMAIL alone.
TEST_F(ServiceOrderCaseMessageDialogsTest, ATickedSmsWithoutAMobileIsLeftOutAndTheUnsentTextComesBack)
{
    // Has to be set before openCase(), which writes it into the scripted customer.
    setup.mobile = "";
    openCase();
    caseCubit->setMessageDraft(
        ServiceOrderCaseMessageDraft{{MessageTypeENUM::sms, MessageTypeENUM::email}, "Kept text"});
    auto* dialog = openMessage();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->textField()->text(), "Kept text");
    // Passes if the tile or its row is disabled; both need not be.
    EXPECT_FALSE(dialog->ticks()->tile(MessageTypeENUM::sms)->isEnabled()
                 && dialog->ticks()->tile(MessageTypeENUM::sms)->row()->isEnabled());
    EXPECT_EQ(dialog->ticks()->tile(MessageTypeENUM::sms)->value(), false);
    EXPECT_EQ(dialog->ticks()->tile(MessageTypeENUM::email)->value(), true);
    EXPECT_EQ(reasonText("SMS"), "No mobile");
    screenshot(&window, "service_order_case_message_kept_text");
    // Escape closes; the text typed meanwhile comes back on the next opening.
    tap(Qt::Key_End, Qt::ControlModifier);
    // The cursor was moved to the end first, so this is added after the kept text wherever the
    // dialog had put the cursor.
    typeText(QStringLiteral(" and more"));
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderCaseMessageDialog>() == nullptr; }));
    // The old pointer belongs to the closed dialog, so it has to be replaced before anything else
    // is checked.
    dialog = openMessage();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->textField()->text(), "Kept text and more");
    // Tab goes from the text on to the ticks (SMS cannot be ticked), though they were built anew.
    tap(Qt::Key_Tab);
    settle();
    EXPECT_TRUE(dialog->ticks()->tile(MessageTypeENUM::email)->row()->hasFocus());
    client->script("POST", casePath() + "/events", 201, eventBody());
    scriptCaseRead();
    click(dialog->sendButton());
    // Waits for the request and not for the dialog to close, since the body is all that is checked
    // afterwards.
    ASSERT_TRUE(pumpUntil([&] { return !sentTo("POST", casePath() + "/events").isEmpty(); }));
    const auto body = nlohmann::json::parse(sentTo("POST", casePath() + "/events").first().bodyText()->toStdString());
    EXPECT_EQ(body.at("notifications"), nlohmann::json::array({"EMAIL"}));
}

// Covers two reasons for a closed send button: paused messages, which are explained in a line, and
// settings still on their way, which are not. In both cases the channels themselves show no
// reason.
TEST_F(ServiceOrderCaseMessageDialogsTest, SendIsDisabledWhilePausedAndWhileTheSettingsAreRead)
{
    setup.paused = true;
    openCase();
    auto* dialog = openMessage();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->sendButton()->isEnabled());
    EXPECT_EQ(lineText("ServiceOrderCaseMessageClosed"),
              "Messages are paused for the whole tenant, so nothing can be sent right now.");
    EXPECT_EQ(reasonText("SMS"), QString());
    screenshot(&window, "service_order_case_message_paused");
    tap(Qt::Key_Return, Qt::ControlModifier);
    settle();
    // The shortcut has to be blocked as well as the button, or the keyboard would get round the
    // pause.
    EXPECT_TRUE(sentTo("POST", casePath() + "/events").isEmpty());
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderCaseMessageDialog>() == nullptr; }));
    // Closed by hand because openCase() replaces the pointer without closing the earlier cubit.
    caseCubit->close();

    // While the settings are read: nothing reachable, no reason shown.
    setup.paused = false;
    setup.holdSettings = true;
    openCase();
    dialog = openMessage();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->sendButton()->isEnabled());
    EXPECT_EQ(reasonText("SMS"), QString());
    EXPECT_EQ(reasonText("EMAIL"), QString());
    client->release("GET", kSettingsPath);
    // The dialog stays open and follows the settings: once they arrive unpaused, the button
    // becomes usable without a reopening.
    ASSERT_TRUE(pumpUntil([&] { return dialog->sendButton()->isEnabled(); }));
}

TEST_F(ServiceOrderCaseMessageDialogsTest, TheTextEventRefusesBlanksAndWritesAPublicResolution)
{
    openCase();
    spawn(onWriteServiceOrderCaseTextEvent(page, caseCubit, ServiceEventTypeENUM::resolution), QStringLiteral("test"));
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderCaseTextEventDialog>() != nullptr; }));
    settle();
    auto* dialog = shown<ServiceOrderCaseTextEventDialog>();
    EXPECT_TRUE(dialog->textField()->editor()->hasFocus());
    // Three spaces count as nothing written, so the submit gives the error and posts nothing.
    typeText(QStringLiteral("   "));
    tap(Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_EQ(dialog->textField()->shownError(), "Write something first.");
    EXPECT_TRUE(sentTo("POST", casePath() + "/events").isEmpty());
    typeText(QStringLiteral("Replaced the DC jack."));
    EXPECT_EQ(dialog->textField()->shownError(), QString());
    // A resolution starts as internal, so making it visible to the customer takes a deliberate
    // choice, here the second segment.
    EXPECT_EQ(dialog->visibility(), VisibilityENUM::internal);
    click(dialog->audience()->segments().at(1));
    EXPECT_EQ(dialog->visibility(), VisibilityENUM::public_);
    screenshot(&window, "service_order_case_text_event_resolution");
    client->script("POST", casePath() + "/events", 201, eventBody());
    scriptCaseRead();
    click(dialog->saveButton());
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderCaseTextEventDialog>() == nullptr; }));
    const auto body = nlohmann::json::parse(sentTo("POST", casePath() + "/events").first().bodyText()->toStdString());
    EXPECT_EQ(body.at("eventType"), "RESOLUTION");
    EXPECT_EQ(body.at("visibility"), "PUBLIC");
    // The spaces typed earlier are still in front of this text in the editor, so the equality also
    // shows that the note is trimmed before it is posted.
    EXPECT_EQ(body.at("note"), "Replaced the DC jack.");

    // From another store the action opens nothing.
    caseCubit->close();
    // Moves the user and the request path to another store, while the case body keeps the
    // fixture's content.
    setup.storeUid = "store-trondheim";
    openCase();
    spawn(onWriteServiceOrderCaseTextEvent(page, caseCubit, ServiceEventTypeENUM::diagnosis), QStringLiteral("test"));
    // Nothing is expected to appear, so there is no condition to wait for; settling gives a
    // wrongly opened dialog time to show.
    settle();
    EXPECT_EQ(shown<ServiceOrderCaseTextEventDialog>(), nullptr);
}

} // namespace service_order_case_message_dialogs_tests
