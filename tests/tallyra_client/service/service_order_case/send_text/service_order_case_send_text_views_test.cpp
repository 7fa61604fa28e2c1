/*
 * Drives the send-text dialog, its preview widget and the portal-link dialog with key presses,
 * clicks and scripted HTTP answers, then checks the focus, the visible lines and the exact JSON
 * bodies posted. The fixtures build on one harness, whose window, page, case cubit and scripted
 * client they share. A dialog test opens the case, scripts the answers it will need, spawns the
 * action that shows the dialog, and pumps the event loop until the expected state appears. The
 * scripting has to come before the key press that triggers the request. The preview tests skip the
 * dialog and build the widget directly from a hand-made preview value.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimeZone>

#include "core/enums/customer_enums.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/notification/notification.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/messages/service_order_case_channel_ticks.h"
#include "service/service_order_case/portal_link/service_order_case_portal_link_cubit.h"
#include "service/service_order_case/portal_link/service_order_case_portal_link_dialog.h"
#include "service/service_order_case/send_text/service_order_case_send_text_cubit.h"
#include "service/service_order_case/send_text/service_order_case_send_text_dialog.h"
#include "service/service_order_case/send_text/service_order_case_send_text_preview.h"
#include "service/service_order_case/timeline/service_order_case_entry_dialog.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "support/loopback_server.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/settled_focus.h"
#include "tallyra_client/service/service_order_case/quote/quote_case_harness.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/list_tiles.h"
#include "widgets/rich_text.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_send_text_views_tests {

// The tenant segment matches the tenantUid that SetUp stores in the device info, so change the two
// together.
const QString kSendTextViewsVariables = QStringLiteral("/tenants/tenant-1/serviceorders/templatevariables");

// Takes one named entry out of the shared templates.json and turns it back into bytes, so that it
// can serve as a response body. The names in use cover template pages, the variable list and the
// notification that answers a send.
QByteArray sendTextViewsFixture(const char* name)
{
    return QByteArray::fromStdString(loadWireFixture("service_order_send_text", "templates.json").at(name).dump());
}

// Adds to the case harness what the send-text tests need: a fixed app language, a tenant, the two
// template reads, and helpers that find the visible dialog parts by object name.
class ServiceOrderCaseSendTextViewsTest : public QuoteCaseHarness {
protected:
    void SetUp() override
    {
        QuoteCaseHarness::SetUp();
        // Assertions compare English wording such as "Message sent", so the app language is pinned
        // before a test body runs.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        // Differs from the app language on purpose of the checks: English labels on screen cannot
        // come from the tenant's setting.
        info.tenantInfo.languageCode = QStringLiteral("nb-NO");
        runTask(device.device().setDeviceInfo(info));
    }
    QString sendPath() const { return casePath() + QStringLiteral("/send"); }
    // Scripts both reads behind the dialog, the templates and their variables. Call it before
    // openSend. The page picks the template set: "mixed" has SMS and e-mail texts, while
    // "sevenSms" and "eightSms" sit on either side of the search field's limit.
    void scriptTexts(const char* page = "mixed")
    {
        client->script("GET", kTemplatesPath, 200, sendTextViewsFixture(page));
        client->script("GET", kSendTextViewsVariables, 200, sendTextViewsFixture("variables"));
    }
    // Spawns the action instead of waiting for it, because the test has to act while the dialog is
    // still open. The result of the wait is not checked here: if no dialog appears the return is
    // null, which is why callers assert on it. Without a channel the dialog opens with none passed
    // in.
    ServiceOrderCaseSendTextDialog* openSend(std::optional<MessageTypeENUM> channel = std::nullopt)
    {
        spawn(onSendServiceOrderCaseText(page, caseCubit, channel), QStringLiteral("test"));
        pumpUntil([&] { return shown<ServiceOrderCaseSendTextDialog>() != nullptr; });
        settle();
        return shown<ServiceOrderCaseSendTextDialog>();
    }
    // Settles after the key so that focus moves and state changes caused by it are in place before
    // the next line looks at them.
    static void press(Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        tap(key, mods);
        settle();
    }
    static QString focusedName()
    {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
    // Gives the text of the first visible caution line with this name and skips hidden ones. An
    // empty result therefore means that no such line is on screen, which tests use to check that a
    // message has gone.
    QString lineText(const char* name) const
    {
        settle();
        for (auto* line : window.findChildren<ServiceOrderIntakeCautionLineWidget*>(QLatin1String(name)))
            if (line->isVisible())
                return line->textLabel()->text();
        return {};
    }
    // Focus may rest on the row itself or on a child inside it. Both tests are needed because
    // isAncestorOf is false for the widget itself. A missing row or no focus at all counts as not
    // focused.
    bool rowFocused(ServiceOrderCaseSendTextDialog* d, const char* type) const
    {
        GlobalListTileWidget* row = d->row(QString::fromLatin1(type));
        QWidget* f = QApplication::focusWidget();
        return row && f && (f == row || row->isAncestorOf(f));
    }
    // Enter on the channel's segment picks it.
    void pickChannel(ServiceOrderCaseSendTextDialog* d, MessageTypeENUM channel)
    {
        d->channelSegment(channel)->setFocus();
        press(Qt::Key_Return);
    }
    // Null when no frame with this name is visible. Hidden frames are passed over, so a screenshot
    // shows the dialog now on screen.
    QWidget* dialogFrame() const
    {
        for (QWidget* w : window.findChildren<QWidget*>(QStringLiteral("ServiceOrderCaseSendTextFrame")))
            if (w->isVisible())
                return w;
        return nullptr;
    }
};

// Walks the keyboard path from start to finish: segment, list, preview, choice, send. Moving
// through the rows changes just the preview; Enter makes the choice that is posted.
TEST_F(ServiceOrderCaseSendTextViewsTest, ArrowsChooseAnSmsTextThePreviewFollowsAndCtrlEnterSends)
{
    openCase();
    scriptTexts();
    ServiceOrderCaseSendTextDialog* d = openSend();
    ASSERT_TRUE(d);
    // No channel was passed in, yet the SMS segment has the focus, so Enter in pickChannel works
    // on a focused control.
    EXPECT_EQ(QApplication::focusWidget(), d->channelSegment(MessageTypeENUM::sms));
    pickChannel(d, MessageTypeENUM::sms);
    ASSERT_TRUE(d->texts()->state().templates.isComplete());
    QStringList types;
    for (const auto& t : d->offer().texts)
        types << t.group.type;
    EXPECT_EQ(types,
              (QStringList{"SMS_SERVICE_ORDER_CREATED", "SMS_SERVICE_PORTAL_LINK_CHANGED", "SMS_SERVICE_QUOTE_SENT",
                           "SMS_SERVICE_PICKUP_REMINDER"}));
    // Four texts are below the limit of eight at which the search field appears.
    EXPECT_FALSE(d->searchField());
    // Puts the focus back on a known place, so that the first Down lands on the first row and the
    // second Down on the second.
    d->channelSegment(MessageTypeENUM::sms)->setFocus();
    press(Qt::Key_Down);
    EXPECT_TRUE(rowFocused(d, "SMS_SERVICE_ORDER_CREATED"));
    press(Qt::Key_Down);
    EXPECT_TRUE(rowFocused(d, "SMS_SERVICE_PORTAL_LINK_CHANGED"));
    // The preview follows the focused row although nothing has been chosen yet.
    EXPECT_EQ(d->previewedType(), "SMS_SERVICE_PORTAL_LINK_CHANGED");
    press(Qt::Key_Up);
    EXPECT_EQ(d->previewedType(), "SMS_SERVICE_ORDER_CREATED");
    screenshot(dialogFrame(), QStringLiteral("service_order_send_text_sms_list"));
    // Enter chooses the focused row and moves the focus on to the send button.
    press(Qt::Key_Return);
    EXPECT_EQ(d->texts()->state().templateType.value, "SMS_SERVICE_ORDER_CREATED");
    EXPECT_EQ(QApplication::focusWidget(), d->sendButton());
    client->script("POST", sendPath(), 200, sendTextViewsFixture("notification"));
    // Counted before sending. The last check waits for the count to rise, which shows that the
    // case is read again after the send and not merely when it was opened.
    const int reads = int(sentTo("GET", casePath()).size());
    press(Qt::Key_Return, Qt::ControlModifier);
    // The dialog closes itself on success, so waiting for it to go also waits for the answer to
    // the POST.
    ASSERT_TRUE(pumpUntil([&] { return !shown<ServiceOrderCaseSendTextDialog>(); }));
    ASSERT_EQ(sentTo("POST", sendPath()).size(), 1);
    EXPECT_EQ(sentTo("POST", sendPath()).first().bodyText(),
              QStringLiteral("{\"messageType\":\"SMS\",\"templateType\":\"SMS_SERVICE_ORDER_CREATED\"}"));
    EXPECT_EQ(bannerText(), "Message sent");
    EXPECT_TRUE(pumpUntil([&] { return int(sentTo("GET", casePath()).size()) > reads; }));
}

// Runs the same opening with seven and with eight texts to pin the limit: seven gives a plain
// list, eight adds a search field above it. The eight round goes on to show that filtering the
// list does not drop the chosen text.
TEST_F(ServiceOrderCaseSendTextViewsTest, EightTextsGetASearchAndAFilteredChosenTextStillSends)
{
    for (const bool eight : {false, true}) {
        SCOPED_TRACE(eight ? "eight" : "seven");
        openCase();
        scriptTexts(eight ? "eightSms" : "sevenSms");
        // Holding the answer keeps the templates unread while the dialog opens. The focus move
        // that follows their arrival can then be seen by itself, after the release.
        client->hold("GET", kTemplatesPath);
        ServiceOrderCaseSendTextDialog* d = openSend(MessageTypeENUM::sms);
        ASSERT_TRUE(d);
        client->release("GET", kTemplatesPath);
        ASSERT_TRUE(pumpUntil([&] { return d->texts()->state().templates.isComplete(); }));
        settle();
        EXPECT_EQ(d->searchField() != nullptr, eight);
        // The list focus moves in once the templates are read.
        if (eight)
            EXPECT_EQ(QApplication::focusWidget(), d->searchField()->lineEdit());
        else
            EXPECT_TRUE(rowFocused(d, "SMS_SERVICE_CUSTOM_01"));
        // With eight texts the focus starts in the search field, so one Down is needed to reach
        // the first row. With seven it is there already.
        if (eight)
            press(Qt::Key_Down);
        EXPECT_TRUE(rowFocused(d, "SMS_SERVICE_CUSTOM_01"));
        // Up from the first row leaves the list for whatever sits above it: the search field with
        // eight texts, the channel segment with seven.
        press(Qt::Key_Up);
        if (!eight) {
            EXPECT_EQ(QApplication::focusWidget(), d->channelSegment(MessageTypeENUM::sms));
            // The dialog must be gone before the next round, or shown would find this one and the
            // eight texts would be checked against the wrong dialog.
            DialogHost::of(&window)->closeAll();
            pumpEvents(20);
            continue;
        }
        EXPECT_EQ(QApplication::focusWidget(), d->searchField()->lineEdit());
        // From the search field the first Down reaches text 01 and the second reaches 02, which
        // Enter then chooses.
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        EXPECT_EQ(d->texts()->state().templateType.value, "SMS_SERVICE_CUSTOM_02");
        // After the choice the focus is no longer in the search field, so it is set there before
        // typing.
        d->searchField()->lineEdit()->setFocus();
        typeText(QStringLiteral("zzz"));
        settle();
        // "zzz" matches none of the texts, so the shown list is empty while the chosen type stays
        // in the state. Preview and send both work from that choice, not from the visible rows.
        EXPECT_TRUE(d->offer().shownTexts.isEmpty());
        auto* none = d->findChild<QLabel*>(QStringLiteral("ServiceOrderCaseSendTextNoMatch"));
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->isVisible());
        EXPECT_EQ(d->previewedType(), "SMS_SERVICE_CUSTOM_02");
        screenshot(dialogFrame(), QStringLiteral("service_order_send_text_search"));
        client->script("POST", sendPath(), 200, sendTextViewsFixture("notification"));
        press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return !sentTo("POST", sendPath()).isEmpty(); }));
        // The seven round never posts, so the first POST found here belongs to this round.
        EXPECT_EQ(sentTo("POST", sendPath()).first().bodyText(),
                  QStringLiteral("{\"messageType\":\"SMS\",\"templateType\":\"SMS_SERVICE_CUSTOM_02\"}"));
    }
}

// Covers a channel given from outside. The dialog opens before its templates are there, then moves
// the focus into the list by itself. Sending without a choice posts nothing and leads back to the
// list.
TEST_F(ServiceOrderCaseSendTextViewsTest, AnInitialEmailChannelWaitsForTheTemplatesAndCtrlEnterAsksForAText)
{
    openCase();
    scriptTexts();
    client->hold("GET", kTemplatesPath);
    ServiceOrderCaseSendTextDialog* d = openSend(MessageTypeENUM::email);
    ASSERT_TRUE(d);
    // While the templates are held there are no rows to focus, so the focus waits on the segment
    // of the given channel.
    EXPECT_EQ(QApplication::focusWidget(), d->channelSegment(MessageTypeENUM::email));
    EXPECT_TRUE(d->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseSendTextLoading")));
    client->release("GET", kTemplatesPath);
    ASSERT_TRUE(pumpUntil([&] { return d->texts()->state().templates.isComplete(); }));
    settle();
    EXPECT_TRUE(rowFocused(d, "EMAIL_SERVICE_ORDER_CREATED"));
    // This first row is previewed through focus alone; no text has been chosen, which the send
    // attempt below depends on.
    EXPECT_EQ(d->previewedType(), "EMAIL_SERVICE_ORDER_CREATED");
    screenshot(dialogFrame(), QStringLiteral("service_order_send_text_email_preview"));
    // Moves the focus out of the list first. Otherwise the later check that it returns to the row
    // would hold even if nothing moved it.
    d->sendButton()->setFocus();
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(lineText("ServiceOrderCaseSendTextMissing"), "Choose a text.");
    EXPECT_TRUE(rowFocused(d, "EMAIL_SERVICE_ORDER_CREATED"));
    EXPECT_TRUE(sentTo("POST", sendPath()).isEmpty());
    // Switching the channel clears the choice and the missing line.
    press(Qt::Key_Return);
    EXPECT_EQ(d->texts()->state().templateType.value, "EMAIL_SERVICE_ORDER_CREATED");
    // An e-mail text cannot be sent as SMS, so a choice must not survive the switch. The empty
    // line text means that the caution line is no longer visible.
    pickChannel(d, MessageTypeENUM::sms);
    EXPECT_FALSE(d->texts()->state().templateType.value);
    EXPECT_EQ(lineText("ServiceOrderCaseSendTextMissing"), "");
}

// Shows two ways in which a row explains itself: a chip for a text lacking a language, and a
// caution line for a quote on a finished case.
TEST_F(ServiceOrderCaseSendTextViewsTest, BlockedRowsShowWhyAndDoNotSend)
{
    // Set before openCase so that the case is opened in this state.
    setup.serviceState = "COMPLETE";
    openCase();
    scriptTexts();
    ServiceOrderCaseSendTextDialog* d = openSend(MessageTypeENUM::sms);
    ASSERT_TRUE(d);
    GlobalListTileWidget* quote = d->row(QStringLiteral("SMS_SERVICE_QUOTE_SENT"));
    ASSERT_TRUE(quote);
    auto* chip = quote->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseSendTextNeedsLanguageChip"));
    ASSERT_TRUE(chip);
    click(quote);
    // A blocked text can still be chosen. The choice is what brings up the line with the reason,
    // and the block takes effect at sending, where no POST goes out.
    EXPECT_EQ(d->texts()->state().templateType.value, "SMS_SERVICE_QUOTE_SENT");
    EXPECT_TRUE(lineText("ServiceOrderCaseSendTextBlock").startsWith("Needs "));
    screenshot(dialogFrame(), QStringLiteral("service_order_send_text_blocked"));
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(sentTo("POST", sendPath()).isEmpty());
    pickChannel(d, MessageTypeENUM::email);
    GlobalListTileWidget* emailQuote = d->row(QStringLiteral("EMAIL_SERVICE_QUOTE_SENT"));
    ASSERT_TRUE(emailQuote);
    auto* finished = emailQuote->findChild<ServiceOrderIntakeCautionLineWidget*>(
        QStringLiteral("ServiceOrderCaseSendTextQuoteFinished"));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->textLabel()->text(), "The case is finished, so a quote cannot be answered.");
    // This type gets no row at all, unlike the quote, which stays listed with its reason.
    EXPECT_FALSE(d->row(QStringLiteral("EMAIL_SERVICE_DOCUMENT_SENT")));
}

// Separates two failures. A 409 is a clear no, so the user may try again. A 503 leaves open
// whether the message went out, so a second try could send it twice; the dialog locks and the case
// is read again.
TEST_F(ServiceOrderCaseSendTextViewsTest, ARefusalMayBeResentAndAnUnknownOutcomeLocksAndRereads)
{
    openCase();
    scriptTexts();
    ServiceOrderCaseSendTextDialog* d = openSend(MessageTypeENUM::sms);
    ASSERT_TRUE(d);
    click(d->row(QStringLiteral("SMS_SERVICE_ORDER_CREATED")));
    // The server's own message is what the refusal line must show.
    client->script("POST", sendPath(), 409,
                   "{\"code\":\"ErrNoCustomerAddress\",\"message\":\"The customer has no mobile\"}");
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return d->texts()->state().refusal.value.has_value(); }));
    EXPECT_EQ(lineText("ServiceOrderCaseSendTextRefusal"), "The customer has no mobile");
    // The button stays enabled, and the next Ctrl+Enter sends the same choice again without
    // picking the row anew.
    EXPECT_FALSE(d->sendButton()->buttonOptions().disabled);
    screenshot(dialogFrame(), QStringLiteral("service_order_send_text_refused"));

    client->script("POST", sendPath(), 503, "{\"code\":\"ErrUnavailable\",\"message\":\"Try later\"}");
    // The unknown outcome triggers a fresh read of the case, so its answer has to be ready before
    // the key press.
    scriptCaseRead();
    const int reads = int(sentTo("GET", casePath()).size());
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return d->texts()->state().isOutcomeUnknown(); }));
    settle();
    // Two lines appear together here: the server's message and the dialog's own explanation that
    // no answer came back.
    EXPECT_EQ(lineText("ServiceOrderCaseSendTextCoreMessage"), "Try later");
    EXPECT_TRUE(lineText("ServiceOrderCaseSendTextRefusal").startsWith("No answer came back."));
    EXPECT_EQ(QApplication::focusWidget(), d->cancelButton());
    EXPECT_TRUE(pumpUntil([&] { return int(sentTo("GET", casePath()).size()) > reads; }));
    screenshot(dialogFrame(), QStringLiteral("service_order_send_text_locked"));
    // Tries both ways around the lock, another row and another send. The count stays at two, the
    // 409 and the 503, and the choice is still the first text.
    click(d->row(QStringLiteral("SMS_SERVICE_PICKUP_REMINDER")));
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(sentTo("POST", sendPath()).size(), 2);
    EXPECT_EQ(d->texts()->state().templateType.value, "SMS_SERVICE_ORDER_CREATED");
    // The lock stops sending but not leaving.
    press(Qt::Key_Escape);
    EXPECT_TRUE(pumpUntil([&] { return !shown<ServiceOrderCaseSendTextDialog>(); }));
}

TEST_F(ServiceOrderCaseSendTextViewsTest, ARowMovedToWithTheArrowsScrollsIntoView)
{
    openCase();
    scriptTexts("eightSms");
    ServiceOrderCaseSendTextDialog* d = openSend();
    ASSERT_TRUE(d);
    pickChannel(d, MessageTypeENUM::sms);
    auto* rows = d->findChild<QScrollArea*>(QStringLiteral("ServiceOrderCaseSendTextRows"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->verticalScrollBar()->value(), 0);
    // Starting in the search field makes the count come out: the first Down reaches text 01 and
    // the eighth reaches 08.
    d->searchField()->lineEdit()->setFocus();
    for (int i = 0; i < 8; ++i)
        press(Qt::Key_Down);
    ASSERT_TRUE(rowFocused(d, "SMS_SERVICE_CUSTOM_08"));
    GlobalListTileWidget* last = d->row(QStringLiteral("SMS_SERVICE_CUSTOM_08"));
    // Measures the row's lower edge in the coordinates of the scrolled content and compares it
    // with the lowest visible point. With a scroll value of 120 and a viewport 200 high, for
    // example, a row ending at 320 just fits. It is polled, since the scrolling may finish after
    // the key press has settled.
    ASSERT_TRUE(pumpUntil([&] {
        const int bottom = last->mapTo(rows->widget(), QPoint(0, last->height())).y();
        return bottom <= rows->verticalScrollBar()->value() + rows->viewport()->height();
    }));
    EXPECT_GT(rows->verticalScrollBar()->value(), 0);
    // Down on the last row leaves the list for the send button.
    press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), d->sendButton());
}

TEST_F(ServiceOrderCaseSendTextViewsTest, ThePaneIs380AtANineHundredWindowAnd200At650)
{
    // With a second argument of 1.0 these results agree with the window height less 500, kept
    // between 200 and 380. A height of 800 gives 300 and 720 gives 220; 900 would give 400 and
    // stops at 380, while 650 would give 150 and is raised to 200.
    EXPECT_EQ(ServiceOrderCaseSendTextDialog::paneHeightFor(900, 1.0), 380);
    EXPECT_EQ(ServiceOrderCaseSendTextDialog::paneHeightFor(650, 1.0), 200);
    EXPECT_EQ(ServiceOrderCaseSendTextDialog::paneHeightFor(800, 1.0), 300);
    // The upper limit grows with the second argument: 380 times 1.3 is 494.
    EXPECT_EQ(ServiceOrderCaseSendTextDialog::paneHeightFor(1400, 1.3), 494);
    EXPECT_EQ(ServiceOrderCaseSendTextDialog::paneHeightFor(720, 1.0), 220);
}

TEST_F(ServiceOrderCaseSendTextViewsTest, SendAgainOnAFailedMessageAnswersItsChannel)
{
    Notification failed;
    failed.messageType = MessageTypeENUM::email;
    failed.state = NotificationStateENUM::failed;
    failed.recipient = QStringLiteral("ingrid.solberg@example.no");
    failed.message = QStringLiteral("Hei");
    failed.errorText = QStringLiteral("The recipient could not be reached");
    // The outer optional tells whether the dialog has answered yet, the inner one holds the
    // answer, which may be no channel. One level could not tell "still open" from "closed without
    // a channel".
    std::optional<std::optional<MessageTypeENUM>> chosen;
    // The values go in as parameters and not as captures. A coroutine's parameters are copied into
    // its frame, whereas captures live in the lambda object, which is gone once this statement
    // ends while the coroutine is still suspended.
    auto started = test::start([](QWidget* context, Notification message,
                                  std::optional<std::optional<MessageTypeENUM>>* out) -> QCoro::Task<void> {
        auto opening = ServiceOrderCaseEntryDialog::openDelivery(context, true, message, QTimeZone::utc());
        *out = co_await std::move(opening);
    }(page, failed, &chosen));
    ASSERT_TRUE(
        pumpUntil([&] { return window.findChild<QWidget*>(QStringLiteral("NotificationOpenDialogFooterAction")); }));
    settle();
    auto* again = window.findChild<QWidget*>(QStringLiteral("NotificationOpenDialogFooterAction"));
    // Return below acts on whatever has the focus, so this has to hold first.
    ASSERT_TRUE(test::holdsTheKeys(again)) << "the footer's action has the keys as the message opens";
    press(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return chosen.has_value(); }));
    EXPECT_EQ(*chosen, MessageTypeENUM::email);
}

// ---- The preview

class ServiceOrderCaseSendTextPreviewTest : public ServiceOrderCaseSendTextViewsTest {
protected:
    // The page becomes the parent and deletes the widget, so a test may create several without
    // cleaning up. The fixed size keeps wrapping and screenshots the same from run to run.
    ServiceOrderCaseSendTextPreviewWidget* previewOf(ServiceOrderCaseSendTextPreview p)
    {
        auto* w = new ServiceOrderCaseSendTextPreviewWidget(std::move(p), page);
        w->resize(560, 400);
        w->show();
        settle();
        return w;
    }
};

TEST_F(ServiceOrderCaseSendTextPreviewTest, SmsChipsKeepTheirSpacesAndAnUnknownVariableShowsItsToken)
{
    ServiceOrderCaseSendTextPreview p;
    p.templateType = QStringLiteral("SMS_SERVICE_ORDER_CREATED");
    p.label = QStringLiteral("Registration");
    // Holds one variable with a known label, one without, and a piece of template logic, so that
    // the three treatments can be compared. Its language is Swedish while the preview asks for
    // Norwegian.
    p.text = ServiceTemplateText{QString(), QStringLiteral("Hi {{.customerName}} {{.name}} {{if .x}}"),
                                 QStringLiteral("sv")};
    p.language = QStringLiteral("nb");
    auto* w = previewOf(p);
    // The no-break spaces inside and around the label keep the chip in one piece when the line
    // wraps, and keep its padding.
    EXPECT_EQ(w->chipText("customerName"), QStringLiteral("\u00A0Customer\u00A0name\u00A0"));
    auto* text = w->findChild<RichTextView*>(QStringLiteral("ServiceOrderCaseTemplateText"));
    ASSERT_TRUE(text);
    const QList<RichTextPiece> pieces = text->pieces();
    // The text splits into "Hi ", the customer name chip, a plain space, the chip for the unknown
    // name, and what follows it. Indexes 1 and 3 are therefore the chips.
    ASSERT_GE(pieces.size(), 5);
    EXPECT_EQ(pieces.at(0).text, "Hi ");
    EXPECT_EQ(pieces.at(1).text, QStringLiteral("\u00A0Customer\u00A0name\u00A0"));
    EXPECT_EQ(pieces.at(1).background, QColor::fromRgba(0xFFE5E9FC));
    EXPECT_EQ(pieces.at(1).style.color, QColor::fromRgba(0xFF001B9F));
    // A variable without a label falls back to its token, so the reader still sees that something
    // will be filled in.
    EXPECT_EQ(pieces.at(3).text, QStringLiteral("\u00A0{{.name}}\u00A0"));
    for (const RichTextPiece& piece : pieces)
        EXPECT_FALSE(piece.text.contains(QStringLiteral("{{if"))) << "logic the preview cannot fill is left out";
    auto* channel = w->findChild<QLabel*>(QStringLiteral("ServiceOrderCaseSendTextPreviewChannelText"));
    ASSERT_TRUE(channel);
    // Names the language of the text itself, Swedish, and not the Norwegian set on the preview.
    EXPECT_EQ(channel->text(), QStringLiteral("SMS \u00B7 Swedish"));
    // No text and no language: only the title and the channel line.
    ServiceOrderCaseSendTextPreview bare;
    bare.templateType = QStringLiteral("SMS_X");
    bare.label = QStringLiteral("X");
    auto* empty = previewOf(bare);
    EXPECT_FALSE(empty->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseSendTextCard")));
    // No channel: no channel card even when asked for one.
    ServiceOrderCaseSendTextPreview custom = p;
    // Apart from asking for a card, the type is all that changes from p, and the channel line
    // disappears with it.
    custom.templateType = QStringLiteral("CUSTOM");
    custom.asChannelCard = true;
    auto* full = previewOf(custom);
    EXPECT_FALSE(full->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseSendTextChannelCard")));
    EXPECT_FALSE(full->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseSendTextPreviewChannel")));
}

// Renders an e-mail template holding a link, an image attached by cid, a web image and a script,
// and checks what becomes of each.
TEST_F(ServiceOrderCaseSendTextPreviewTest, EmailBodiesRenderInertLinksBrokenCidImagesAndLoadWebImages)
{
    QImage square(24, 24, QImage::Format_RGB32);
    square.fill(QColor::fromRgb(0x2E7D32));
    // Declared before the server because the answer lambda refers to it. Locals are destroyed in
    // reverse order, so the bytes outlive the server that sends them.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    square.save(&buffer, "PNG");
    LoopbackServer images(
        [&](const LoopbackServer::Received&) { return LoopbackServer::answer(200, png, "image/png"); });
    const QString web = images.url(QStringLiteral("/logo.png"));
    ServiceOrderCaseSendTextPreview p;
    p.templateType = QStringLiteral("EMAIL_SERVICE_ORDER_CREATED");
    p.label = QStringLiteral("Registration");
    p.text = ServiceTemplateText{
        QStringLiteral("We have\n  {{.serviceNumber}}"),
        QStringLiteral("<p>Hi {{.customerName}} {{if .x}}</p><a href=\"https://portal.example/x\">Link</a>"
                       "<img src=\"cid:logo\" alt=\"Our logo\"><img src=\"%1\" alt=\"Web\">"
                       "<script>document.write('SCRIPTED')</script>")
            .arg(web),
        QStringLiteral("nb")};
    auto* w = previewOf(p);
    auto* subject = w->findChild<RichTextView*>(QStringLiteral("ServiceOrderCaseSendTextSubjectText"));
    ASSERT_TRUE(subject);
    EXPECT_EQ(subject->text(), QStringLiteral("We have \u00A0Service\u00A0number\u00A0"));
    auto* html = w->findChild<ServiceOrderCaseTemplateHtmlView*>();
    ASSERT_TRUE(html);
    // A cid address points to a part of the mail message and there is no such part here, so the
    // alternative text takes the image's place.
    EXPECT_FALSE(html->renderedHtml().contains("cid:logo"));
    EXPECT_TRUE(html->renderedHtml().contains("Our logo"));
    EXPECT_TRUE(html->toPlainText().contains("Our logo"));
    EXPECT_FALSE(html->toPlainText().contains("SCRIPTED"));
    // Uses the raw text because toPlainText turns no-break spaces into ordinary ones, and the chip
    // could not be recognised.
    EXPECT_TRUE(html->document()->toRawText().contains(QStringLiteral("\u00A0Customer\u00A0name\u00A0")));
    // The same two colours as the SMS chips, given here as a style sheet for the HTML view.
    EXPECT_TRUE(html->document()->defaultStyleSheet().contains(".tallyra-template-variable { color: #001b9f; "
                                                               "background-color: #e5e9fc; font-weight: 500; }"));
    // Both conditions are needed: the pending count could also be zero before a request has
    // started, so the server must have received one as well.
    ASSERT_TRUE(spinUntil([&] { return html->pendingImages() == 0 && !images.received().isEmpty(); }));
    EXPECT_TRUE(html->renderedHtml().contains(web));
    EXPECT_EQ(html->document()->resource(QTextDocument::ImageResource, QUrl(web)).value<QImage>().size(),
              QSize(24, 24));
    // A click on the link opens nothing and leaves the view as it is.
    const QString before = html->toHtml();
    // cursorRect answers in viewport coordinates, so the click is sent to the viewport and not to
    // the view.
    const QPoint at = html->cursorRect(html->document()->find(QStringLiteral("Link"))).center();
    QTest::mouseClick(html->viewport(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_FALSE(html->openLinks());
    EXPECT_EQ(html->toHtml(), before);
    screenshot(w, QStringLiteral("service_order_send_text_email_body"));

    ServiceOrderCaseSendTextPreview card = p;
    card.asChannelCard = true;
    auto* channelCard = previewOf(card);
    EXPECT_TRUE(channelCard->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseSendTextChannelCard")));
    EXPECT_FALSE(channelCard->findChild<QLabel*>(QStringLiteral("ServiceOrderCaseSendTextPreviewTitle")));
    screenshot(channelCard, QStringLiteral("service_order_send_text_channel_card"));
    ServiceOrderCaseSendTextPreview missing = card;
    // With the text gone but a language still set, the card says that this language is lacking. In
    // the bare SMS preview above neither was set, and no card was shown.
    missing.text.reset();
    missing.language = QStringLiteral("sv");
    auto* needs = previewOf(missing);
    EXPECT_TRUE(needs->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseSendTextNeedsLanguage")));
}

// ---- The portal link dialog

class ServiceOrderCasePortalLinkViewsTest : public ServiceOrderCaseSendTextViewsTest {
protected:
    // An offer carries a customer's name and id, and cust-77 is the id for which the harness case
    // lets the dialog open. Without an offer the dialog opens for replacing the link. Null comes
    // back if no dialog appears.
    ServiceOrderCasePortalLinkDialog* openLink(bool offer)
    {
        if (offer)
            spawn(onOfferServiceOrderCasePortalLink(page, caseCubit, QStringLiteral("Ingrid Haugen"),
                                                    QStringLiteral("cust-77")),
                  QStringLiteral("test"));
        else
            spawn(onOpenServiceOrderCasePortalLink(page, caseCubit), QStringLiteral("test"));
        pumpUntil([&] { return shown<ServiceOrderCasePortalLinkDialog>() != nullptr; });
        settle();
        return shown<ServiceOrderCasePortalLinkDialog>();
    }
    QString portalPath() const { return casePath() + QStringLiteral("/portaltoken"); }
    QWidget* portalFrame() const
    {
        for (QWidget* w : window.findChildren<QWidget*>(QStringLiteral("ServiceOrderCasePortalLinkFrame")))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Joins the accessible name and the visible text, since the label may sit in either. Compare
    // it with contains, not for equality.
    QString primaryText(ServiceOrderCasePortalLinkDialog* d) const
    {
        return d->primaryButton()->accessibleName() + d->primaryButton()->text();
    }
};

TEST_F(ServiceOrderCasePortalLinkViewsTest, OfferTicksEveryReachableChannelAndNeedsOne)
{
    openCase();
    ServiceOrderCasePortalLinkDialog* d = openLink(true);
    ASSERT_TRUE(d);
    // Both channels start ticked because the default case has a mobile number and an e-mail
    // address.
    EXPECT_EQ(d->link()->state().tickedChannels,
              (QList<MessageTypeENUM>{MessageTypeENUM::sms, MessageTypeENUM::email}));
    EXPECT_EQ(QApplication::focusWidget(), d->ticks()->tile(MessageTypeENUM::sms)->row());
    EXPECT_TRUE(primaryText(d).contains("Send link"));
    EXPECT_FALSE(d->primaryButton()->isDestructive());
    EXPECT_TRUE(d->secondaryButton()->text().contains("Not now")
                || d->secondaryButton()->accessibleName().contains("Not now"));
    screenshot(portalFrame(), QStringLiteral("service_order_portal_link_offer"));
    // Clears both ticks through the cubit, leaving nothing to send to, so that Ctrl+Enter has to
    // ask for a channel instead of posting.
    d->link()->onChannelToggled(MessageTypeENUM::sms);
    d->link()->onChannelToggled(MessageTypeENUM::email);
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(lineText("ServiceOrderCasePortalLinkChannelMissing"), "Choose SMS or e-mail.");
    EXPECT_TRUE(sentTo("POST", portalPath()).isEmpty());
    // One tick is enough to take the message away, without another attempt to send.
    d->link()->onChannelToggled(MessageTypeENUM::email);
    EXPECT_EQ(lineText("ServiceOrderCasePortalLinkChannelMissing"), "");
    client->script("POST", portalPath(), 200, jsonBody(caseJson()));
    scriptCaseRead();
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !shown<ServiceOrderCasePortalLinkDialog>(); }));
    // SMS was left unticked, so e-mail is the one channel in the body.
    EXPECT_EQ(sentTo("POST", portalPath()).first().bodyText(), QStringLiteral("{\"notifications\":[\"EMAIL\"]}"));
    EXPECT_EQ(bannerText(), "New portal link made.");
}

// Replacing an existing link starts with no ticks, in contrast to the offer. A tick changes the
// button's wording but not its destructive style, because the old link is replaced either way.
TEST_F(ServiceOrderCasePortalLinkViewsTest, ReplaceStartsUntickedAndIsDestructive)
{
    openCase();
    ServiceOrderCasePortalLinkDialog* d = openLink(false);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->link()->state().tickedChannels.isEmpty());
    EXPECT_TRUE(primaryText(d).contains("Replace link"));
    EXPECT_TRUE(d->primaryButton()->isDestructive());
    screenshot(portalFrame(), QStringLiteral("service_order_portal_link_replace"));
    d->link()->onChannelToggled(MessageTypeENUM::email);
    settle();
    EXPECT_TRUE(primaryText(d).contains("Send new link"));
    EXPECT_TRUE(d->primaryButton()->isDestructive());
    // As with sending a text, a 503 leaves the outcome open: the link may have been replaced
    // before the answer was lost. The dialog goes dead instead of allowing another try.
    client->script("POST", portalPath(), 503, "{\"code\":\"ErrUnavailable\",\"message\":\"Busy\"}");
    scriptCaseRead();
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return d->link()->state().isDead(); }));
    settle();
    EXPECT_EQ(lineText("ServiceOrderCasePortalLinkRefusal"), "Busy");
    EXPECT_TRUE(lineText("ServiceOrderCasePortalLinkUnknown").startsWith("No answer came back."));
    EXPECT_EQ(QApplication::focusWidget(), d->secondaryButton());
    // The case counts as changed even without a confirmed result, since the replacement may have
    // taken place.
    EXPECT_TRUE(caseCubit->state().hasChanged);
}

TEST_F(ServiceOrderCasePortalLinkViewsTest, PausedMessagesOfferNoLinkAfterAChangeAndOnlyReplaceWithoutSending)
{
    setup.paused = true;
    openCase();
    // Spawned directly and not through openLink, which would wait for a dialog that must not
    // appear.
    spawn(
        onOfferServiceOrderCasePortalLink(page, caseCubit, QStringLiteral("Ingrid Haugen"), QStringLiteral("cust-77")),
        QStringLiteral("test"));
    settle();
    EXPECT_FALSE(shown<ServiceOrderCasePortalLinkDialog>());
    ServiceOrderCasePortalLinkDialog* d = openLink(false);
    ASSERT_TRUE(d);
    EXPECT_EQ(lineText("ServiceOrderCasePortalLinkPaused"),
              "Messages to customers are paused, so the link can only be replaced without sending it.");
    EXPECT_EQ(QApplication::focusWidget(), d->secondaryButton());
    // The tick must have no effect while messages are paused: the button keeps "Replace link"
    // instead of "Send new link", and the list posted below is empty.
    d->link()->onChannelToggled(MessageTypeENUM::sms);
    settle();
    EXPECT_TRUE(primaryText(d).contains("Replace link"));
    screenshot(portalFrame(), QStringLiteral("service_order_portal_link_paused"));
    client->script("POST", portalPath(), 200, jsonBody(caseJson()));
    scriptCaseRead();
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !shown<ServiceOrderCasePortalLinkDialog>(); }));
    EXPECT_EQ(sentTo("POST", portalPath()).first().bodyText(), QStringLiteral("{\"notifications\":[]}"));
}

TEST_F(ServiceOrderCasePortalLinkViewsTest, AnOfferWaitsForTheCaseToShowTheNewCustomerAndWithoutAddressesFocusesNotNow)
{
    // With both addresses blank there is no channel that could be ticked.
    setup.email = "";
    setup.mobile = "";
    openCase();
    // The id differs from the customer on the case, so the offer must not open yet. The same offer
    // with cust-77 opens below.
    spawn(onOfferServiceOrderCasePortalLink(page, caseCubit, QStringLiteral("Someone"), QStringLiteral("cust-other")),
          QStringLiteral("test"));
    settle();
    EXPECT_FALSE(shown<ServiceOrderCasePortalLinkDialog>());
    ServiceOrderCasePortalLinkDialog* d = openLink(true);
    ASSERT_TRUE(d);
    EXPECT_EQ(QApplication::focusWidget(), d->secondaryButton());
    press(Qt::Key_Return, Qt::ControlModifier);
    // No channel can be chosen here, so asking for one would be pointless. The key press neither
    // shows that line nor posts anything.
    EXPECT_EQ(lineText("ServiceOrderCasePortalLinkChannelMissing"), "");
    EXPECT_TRUE(sentTo("POST", portalPath()).isEmpty());
    press(Qt::Key_Escape);
    EXPECT_TRUE(pumpUntil([&] { return !shown<ServiceOrderCasePortalLinkDialog>(); }));
}

} // namespace service_order_case_send_text_views_tests

namespace service_order_case_send_text_views_tests {

TEST_F(ServiceOrderCaseSendTextViewsTest, ThePreviewFillsTrimmedVariablesAndLeavesOutLogicItCannotFill)
{
    // Pairs a stored template with the text the preview works from. Tokens lose their inner spaces
    // and the trim dash, so "{{- .serviceNote }}" becomes "{{.serviceNote}}", while the space
    // before it stays. The if and end markers go, but the words between them remain.
    struct Case {
        const char* stored;
        const char* shown;
    } const cases[] = {
        {"{{.serviceNumber}} has status {{.statusName}}. {{- .serviceNote }}",
         "{{.serviceNumber}} has status {{.statusName}}. {{.serviceNote}}"},
        {"{{if .quotedAmount}}Price: {{.quotedAmount}}{{end}}", "Price: {{.quotedAmount}}"},
        {"{{ .storeName }}", "{{.storeName}}"},
        {"no tokens", "no tokens"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceTemplateShownText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;

    ServiceOrderCaseSendTextPreview preview;
    preview.templateType = QStringLiteral("SMS_SERVICE_ORDER_UPDATED");
    preview.label = QStringLiteral("Updated");
    // Both variables need a known label for this to pass, as an unknown one would show its token
    // with the braces.
    preview.text = ServiceTemplateText{QString(), QStringLiteral("Case {{.serviceNumber}}. {{- .serviceNote }}"),
                                       QStringLiteral("nb")};
    preview.language = QStringLiteral("nb");
    // Lives on the stack without a parent, so it is destroyed at the end of the test, unlike the
    // widgets from previewOf.
    ServiceOrderCaseSendTextPreviewWidget view(preview);
    view.resize(420, 200);
    view.show();
    settle();
    QStringList texts;
    for (auto* text : view.findChildren<RichTextView*>(QStringLiteral("ServiceOrderCaseTemplateText")))
        texts.append(text->text());
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("{{"))) << text.toStdString() << ": no template code on screen";
}

} // namespace service_order_case_send_text_views_tests
