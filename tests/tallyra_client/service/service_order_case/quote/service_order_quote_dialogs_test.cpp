/*
 * Drives the quote dialogs of a service order case with keys and clicks in a test window, and
 * checks what they show, where the focus lands and what they send. A test fills the harness's
 * setup, calls openCase() and then openQuote(), which lands in the quote dialog or, for a case
 * without a quote, straight in the offer dialog. Replies are scripted on the recording client
 * before the key or click that sends the request. Since the dialogs work asynchronously, the tests
 * pump until a condition holds and settle before they read focus, text or visibility.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>

#include "core/enums/customer_enums.h"
#include "core/money/price.h"
#include "service/service_order_case/messages/service_order_case_channel_ticks.h"
#include "service/service_order_case/quote/service_order_quote_decision_cubit.h"
#include "service/service_order_case/quote/service_order_quote_decision_dialog.h"
#include "service/service_order_case/quote/service_order_quote_dialog.h"
#include "service/service_order_case/quote/service_order_quote_offer_cubit.h"
#include "service/service_order_case/quote/service_order_quote_offer_dialog.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "support/qstring_printer.h"
#include "tallyra_client/service/service_order_case/quote/quote_case_harness.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/confirm_dialog.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_quote_dialogs_tests {

// Code and message go into the JSON unescaped, so neither may hold a quote or a backslash.
QByteArray quoteDialogRefusal(const char* code, const char* message)
{
    return QByteArray("{\"code\":\"") + code + "\",\"message\":\"" + message + "\"}";
}

class ServiceOrderQuoteDialogsTest : public QuoteCaseHarness {
protected:
    // Waits for either dialog, because the state of the quote decides which one opens. The result
    // of the wait is dropped here, so a test that needs a certain dialog has to check shown<>()
    // for null itself.
    void openQuote()
    {
        spawn(onOpenServiceOrderQuote(page, caseCubit), QStringLiteral("test"));
        pumpUntil([&] { return shown<ServiceOrderQuoteDialog>() || shown<ServiceOrderQuoteOfferDialog>(); });
        settle();
    }
    // A null button counts as not visible, so a button that was not built and one that is hidden
    // read the same.
    bool visibleButton(GlobalButton* b) const { return b && b->isVisible(); }
    // The empty string stands for a line that is missing, hidden or blank; a test that expects
    // text thereby also checks that the line is visible.
    QString lineText(const char* name) const
    {
        settle();
        auto* line = window.findChild<ServiceOrderIntakeCautionLineWidget*>(QLatin1String(name));
        return line && line->isVisible() ? line->textLabel()->text() : QString();
    }
    // The last visible frame in child order wins. That gives the withdraw test the title of the
    // question while the quote dialog is still open under it.
    QString frameTitle() const
    {
        QString title;
        for (GlobalDialog* d : window.findChildren<GlobalDialog*>())
            if (d->isVisible())
                title = d->options().dialogTitle.value_or(QString());
        return title;
    }
};

TEST_F(ServiceOrderQuoteDialogsTest, TheButtonsFollowTheStateAndTheStore)
{
    // The four flags are the expected visibility of the buttons; focused is the object name of the
    // widget that must have the focus on opening.
    struct Case {
        const char* name;
        const char* serviceState;
        const char* quoteState;
        const char* storeUid;
        bool withdraw, lineOffer, record, footerOffer;
        const char* focused;
        const char* shot;
    };
    // Both SENT rows can withdraw and record an answer, even with the case COMPLETE, but only the
    // open one can offer from the price line. APPROVED moves the offer to the footer. The last row
    // has no action left, so the focus falls to Close.
    const Case cases[] = {
        {"sent, open, case store", "IN_PROGRESS", "SENT", "store-oslo", true, true, true, false,
         "ServiceOrderQuoteRecordAnswer", "service_order_quote_dialog_sent"},
        {"approved, open", "IN_PROGRESS", "APPROVED", "store-oslo", false, false, false, true,
         "ServiceOrderQuoteFooterOffer", "service_order_quote_dialog_approved"},
        {"sent, closed, workshop", "COMPLETE", "SENT", "store-bergen", true, false, true, false,
         "ServiceOrderQuoteRecordAnswer", "service_order_quote_dialog_sent_closed"},
        {"declined, other store", "IN_PROGRESS", "DECLINED", "store-trondheim", false, false, false, false,
         "ServiceOrderQuoteClose", "service_order_quote_dialog_other_store"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setup.serviceState = c.serviceState;
        setup.quoteState = c.quoteState;
        setup.quotedPrice = 150000;
        setup.storeUid = c.storeUid;
        // A fresh client leaves behind the replies scripted and the requests recorded for the row
        // before.
        client = std::make_shared<RecordingClient>();
        openCase();
        openQuote();
        auto* dialog = shown<ServiceOrderQuoteDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(visibleButton(dialog->withdrawButton()), c.withdraw);
        EXPECT_EQ(visibleButton(dialog->lineOfferButton()), c.lineOffer);
        EXPECT_EQ(visibleButton(dialog->recordAnswerButton()), c.record);
        EXPECT_EQ(visibleButton(dialog->footerOfferButton()), c.footerOffer);
        // A price is offered already: the offer is a new one.
        EXPECT_TRUE(dialog->footerOfferButton()->text().endsWith("New price"));
        // The labels are checked on rows where the buttons are hidden too, so the wording follows
        // the price and not the visibility.
        EXPECT_TRUE(dialog->lineOfferButton()->text().endsWith("New price"));
        // Qt returns null when no widget has the focus, so this has to stop the test before the
        // name is read.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.focused));
        auto* price = window.findChild<QLabel*>(QStringLiteral("ServiceOrderCaseQuotePrice"));
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->text(), Price::fromInt(150000).displayable());
        // Prices are whole numbers of hundredths: 150000 shows as 1500,00. The grouping is
        // stripped so that the check does not hang on the separator used.
        EXPECT_EQ(withoutAmountGrouping(price->text()), "1500,00");
        screenshot(&window, QString::fromLatin1(c.shot));
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderQuoteDialog>() == nullptr; }));
        // The dialog was opened on this cubit, so it is awaited gone before the cubit is closed
        // and released for the next row.
        caseCubit->close();
        caseCubit.reset();
    }
}

TEST_F(ServiceOrderQuoteDialogsTest, WithdrawAsksWithThePriceCancelKeepsAndConfirmingClosesWithTheBanner)
{
    setup.quoteState = "SENT";
    setup.quotedPrice = 150000;
    openCase();
    openQuote();
    auto* dialog = shown<ServiceOrderQuoteDialog>();
    ASSERT_NE(dialog, nullptr);
    click(dialog->withdrawButton());
    ASSERT_TRUE(pumpUntil([&] { return confirmShown(); }));
    settle();
    // The title is built with the same formatter as the expected text; the next check pins the
    // amount itself.
    EXPECT_EQ(frameTitle(), "Withdraw the price of " + Price::fromInt(150000).displayable() + "?");
    EXPECT_EQ(withoutAmountGrouping(Price::fromInt(150000).displayable()), "1500,00");
    screenshot(&window, "service_order_quote_withdraw_question");
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return !confirmShown(); }));
    // Escape must end just the question: nothing is sent and the quote dialog stays, which is why
    // the same dialog pointer can be clicked again below.
    EXPECT_TRUE(sentTo("POST", casePath() + "/quote/withdraw").isEmpty());
    EXPECT_NE(shown<ServiceOrderQuoteDialog>(), nullptr);

    // Both replies are queued before the question is confirmed, since Return sets the requests
    // going.
    client->script("POST", casePath() + "/quote/withdraw", 200, jsonBody(caseJson()));
    scriptCaseRead();
    click(dialog->withdrawButton());
    ASSERT_TRUE(pumpUntil([&] { return confirmShown(); }));
    settle();
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderQuoteDialog>() == nullptr; }));
    // The count covers both rounds, so one request also proves that the cancelled round sent none.
    EXPECT_EQ(sentTo("POST", casePath() + "/quote/withdraw").size(), 1);
    EXPECT_EQ(bannerText(), "Price withdrawn");
}

TEST_F(ServiceOrderQuoteDialogsTest, AnAnswerFromThePortalTakesTheActionsAwayAndTheFocusGoesToClose)
{
    setup.quoteState = "SENT";
    setup.quotedPrice = 150000;
    openCase();
    openQuote();
    auto* dialog = shown<ServiceOrderQuoteDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->recordAnswerButton()->hasFocus());
    // The state changes before the read is scripted, so that the reread brings APPROVED while the
    // dialog is open.
    setup.quoteState = "APPROVED";
    scriptCaseRead();
    spawn(caseCubit->onReread(), QStringLiteral("test"));
    ASSERT_TRUE(pumpUntil([&] { return !dialog->recordAnswerButton()->isVisible(); }));
    settle();
    EXPECT_FALSE(dialog->withdrawButton()->isVisible());
    // Qt passes the focus along the tab order when the focused widget is hidden, and the footer
    // offer is visible now too, so Close having it is worth its own check.
    EXPECT_TRUE(dialog->closeButton()->hasFocus());
    EXPECT_TRUE(dialog->footerOfferButton()->isVisible());
}

TEST_F(ServiceOrderQuoteDialogsTest, TheFirstOfferOpensDirectlyAnSmsRefusedOffersSaveWithoutSendingOnce)
{
    openCase();
    // The template read fails: every reachable channel can be ticked.
    client->script("GET", kTemplatesPath, 500, quoteDialogRefusal("ErrInternal", "Templates are down"));
    openQuote();
    auto* offer = shown<ServiceOrderQuoteOfferDialog>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(shown<ServiceOrderQuoteDialog>(), nullptr);
    EXPECT_EQ(frameTitle(), "Offer Ingrid Haugen a price");
    EXPECT_EQ(offer->amountField()->text(), QString());
    EXPECT_TRUE(offer->amountField()->field()->editor()->hasFocus());
    // The ticks depend on the template read, so the test waits until it has ended, here in a
    // failure, before it uses them.
    ASSERT_TRUE(pumpUntil([&] { return !offer->offer()->state().quoteTexts.isInProgress(); }));
    settle();
    screenshot(&window, "service_order_quote_offer_fresh");
    // Ctrl+Return saves from inside the amount field. With no amount the save stops at the field
    // error and no request goes out.
    tap(Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_EQ(offer->amountField()->field()->shownError(), "Give a price of 0 or more.");
    EXPECT_TRUE(sentTo("POST", casePath() + "/quote").isEmpty());

    // The keys go to the focused widget, the amount field. The typed 1500 becomes 150000 in the
    // request below.
    typeText(QStringLiteral("1500"));
    click(offer->ticks()->tile(MessageTypeENUM::sms)->row());
    ASSERT_EQ(offer->offer()->state().tickedChannels, (QList<MessageTypeENUM>{MessageTypeENUM::sms}));
    client->script("POST", casePath() + "/quote", 400,
                   quoteDialogRefusal("ErrNoQuoteTemplate", "The tenant has no SMS quote text in its language"));
    click(offer->saveButton());
    // The button is null until a save that named a channel is refused, so its presence marks the
    // end of the request.
    ASSERT_TRUE(pumpUntil([&] { return offer->saveWithoutSendingButton() != nullptr; }));
    settle();
    // The focus matters here: the plain Return further down presses this button.
    EXPECT_TRUE(offer->saveWithoutSendingButton()->hasFocus());
    EXPECT_EQ(lineText("ServiceOrderQuoteRefusalMessage"), "The tenant has no SMS quote text in its language");
    screenshot(&window, "service_order_quote_offer_refused");
    auto body = nlohmann::json::parse(sentTo("POST", casePath() + "/quote").last().bodyText()->toStdString());
    // The pairs make a JSON object, while the braces round SMS make an array of one element.
    EXPECT_EQ(body, (nlohmann::json{{"quotedPrice", 150000}, {"notifications", {"SMS"}}}));

    // Saving without sending is refused too: that save named no channel, so no second offer.
    client->script("POST", casePath() + "/quote", 400, quoteDialogRefusal("ErrSome", "Refused again"));
    tap(Qt::Key_Return);
    // Both saves post to the same path, so the second is recognised by the count and read with
    // last().
    ASSERT_TRUE(pumpUntil([&] { return sentTo("POST", casePath() + "/quote").size() == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return offer->saveWithoutSendingButton() == nullptr; }));
    body = nlohmann::json::parse(sentTo("POST", casePath() + "/quote").last().bodyText()->toStdString());
    // Saving without sending still names the field, as an empty array rather than leaving it out.
    EXPECT_EQ(body.at("notifications"), nlohmann::json::array());
    EXPECT_EQ(lineText("ServiceOrderQuoteRefusalMessage"), "Refused again");
    EXPECT_TRUE(offer->saveButton()->isEnabled());
}

TEST_F(ServiceOrderQuoteDialogsTest, WithAChannelTickedTheButtonAndTheBannerSayThePriceIsSent)
{
    openCase();
    client->script("GET", kTemplatesPath, 500, quoteDialogRefusal("ErrInternal", "Templates are down"));
    openQuote();
    auto* offer = shown<ServiceOrderQuoteOfferDialog>();
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !offer->offer()->state().quoteTexts.isInProgress(); }));
    settle();
    typeText(QStringLiteral("399"));
    // The button may draw its text in a child label. The lambda looks it up on each call, so it
    // sees the text as it is after a tick.
    const auto shownLabel = [&] {
        auto* label = offer->saveButton()->findChild<QLabel*>(QStringLiteral("buttonLabel"));
        return label && label->isVisible() ? label->text() : offer->saveButton()->text();
    };
    EXPECT_EQ(shownLabel(), "Save price");
    click(offer->ticks()->tile(MessageTypeENUM::email)->row());
    ASSERT_EQ(offer->offer()->state().tickedChannels, (QList<MessageTypeENUM>{MessageTypeENUM::email}));
    EXPECT_EQ(shownLabel(), "Send") << "a ticked channel sends the price";
    screenshot(&window, "service_order_quote_offer_email_ticked");
    client->script("POST", casePath() + "/quote", 200, jsonBody(caseJson()));
    scriptCaseRead();
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return GlobalBanner::current() != nullptr; }));
    EXPECT_EQ(GlobalBanner::current()->text(), "Quote sent");
}

TEST_F(ServiceOrderQuoteDialogsTest, AnOfferWithAnUnknownOutcomeKeepsOnlyCancelAndReadsTheCaseAgain)
{
    // An approved quote opens the quote dialog with the focus on the footer offer, so Return leads
    // on to the offer dialog. The name of blanks must give the title without a name.
    setup.quoteState = "APPROVED";
    setup.quotedPrice = 150050;
    setup.customerName = "  ";
    openCase();
    openQuote();
    auto* dialog = shown<ServiceOrderQuoteDialog>();
    ASSERT_NE(dialog, nullptr);
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderQuoteOfferDialog>() != nullptr; }));
    settle();
    auto* offer = shown<ServiceOrderQuoteOfferDialog>();
    EXPECT_EQ(frameTitle(), "Offer a price");
    // The field starts with the price on the case: 150050 becomes 1500,50.
    EXPECT_EQ(withoutAmountGrouping(offer->amountField()->text()), "1500,50");
    // Opening the case has already read it, so only a count above this one proves a new read.
    const qsizetype readsBefore = sentTo("GET", casePath()).size();
    client->script("POST", casePath() + "/quote", 503, quoteDialogRefusal("ErrUnavailable", "Maintenance"));
    scriptCaseRead();
    tap(Qt::Key_Return, Qt::ControlModifier);
    // A 503 does not tell whether the price was stored. The offer goes dead instead of counting as
    // refused, so the same price cannot be sent twice from here.
    ASSERT_TRUE(pumpUntil([&] { return offer->offer()->state().isDead(); }));
    ASSERT_TRUE(pumpUntil([&] { return sentTo("GET", casePath()).size() > readsBefore; }));
    settle();
    EXPECT_FALSE(offer->saveButton()->isEnabled());
    EXPECT_TRUE(offer->cancelButton()->hasFocus());
    // The server's message and the warning about the unknown outcome stand in two separate lines.
    EXPECT_EQ(lineText("ServiceOrderQuoteCoreMessage"), "Maintenance");
    EXPECT_EQ(lineText("ServiceOrderQuoteRefusalMessage"),
              "The price may already have been saved; the log shows whether it was.");
    EXPECT_EQ(offer->saveWithoutSendingButton(), nullptr);
    screenshot(&window, "service_order_quote_offer_dead");
}

TEST_F(ServiceOrderQuoteDialogsTest, TheDecisionShowsBothMissingLinesAndClearsThemOneByOne)
{
    setup.quoteState = "SENT";
    setup.quotedPrice = 150000;
    openCase();
    openQuote();
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderQuoteDecisionDialog>() != nullptr; }));
    settle();
    auto* decision = shown<ServiceOrderQuoteDecisionDialog>();
    // Return pressed the focused record button; the new dialog starts on its first choice.
    EXPECT_TRUE(decision->decisionButtons()->segments().first()->hasFocus());
    // One attempt to save must show both missing lines together, not stop at the first.
    tap(Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(decision->decisionMissing()->isVisible());
    EXPECT_TRUE(decision->viaMissing()->isVisible());
    screenshot(&window, "service_order_quote_decision_missing");
    // Segment 0 is the approval and, below, segment 1 of the second group the phone; the request
    // body at the end confirms both.
    click(decision->decisionButtons()->segments().at(0));
    EXPECT_FALSE(decision->decisionMissing()->isVisible());
    EXPECT_TRUE(decision->viaMissing()->isVisible());
    click(decision->viaButtons()->segments().at(1));
    EXPECT_FALSE(decision->viaMissing()->isVisible());
    // Choosing changes just the dialog. The refused save and the two clicks have sent nothing.
    EXPECT_TRUE(sentTo("POST", casePath() + "/quote/decision").isEmpty());
    screenshot(&window, "service_order_quote_decision_chosen");
    client->script("POST", casePath() + "/quote/decision", 200, jsonBody(caseJson()));
    scriptCaseRead();
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderQuoteDecisionDialog>() == nullptr; }));
    // A saved answer closes the quote dialog beneath as well, not just the decision dialog.
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderQuoteDialog>() == nullptr; }));
    const auto body =
        nlohmann::json::parse(sentTo("POST", casePath() + "/quote/decision").first().bodyText()->toStdString());
    EXPECT_EQ(body, (nlohmann::json{{"decision", "APPROVED"}, {"via", "PHONE"}}));
    EXPECT_EQ(bannerText(), "Answer saved");
}

} // namespace service_order_quote_dialogs_tests
