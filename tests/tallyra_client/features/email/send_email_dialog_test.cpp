#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/exception_text.h"
#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "features/email/send_email_dialog.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// What the dialog was given to send; each send waits for its answer: none is sent, else what
// the send throws (a refusal in the user's words, a lost answer).
struct SendEmailTaskRecord {
    // Grows by one as a send starts, before its answer is known, so its size tells how many sends
    // went out, failed ones included.
    QList<EmailNotificationRequest> requests;
    // Holds the completer of the latest send only, and is empty until the first send starts.
    std::optional<Completer<std::exception_ptr>> answer;

    // The returned function keeps a pointer to this record, so the record must stay in place and
    // outlive whatever may still call the task.
    SendEmailTask task()
    {
        return [this](EmailNotificationRequest request) -> QCoro::Task<void> {
            requests << request;
            // A completer serves one answer, so each send gets a fresh one. It is made before the
            // coroutine suspends, so a test that sees the new request can complete it at once.
            answer.emplace();
            const std::exception_ptr failure = co_await *answer;
            if (failure)
                std::rethrow_exception(failure);
        };
    }
    // This and the two methods below need a send that has started and is not yet answered: before
    // the first send there is no completer to reach. A null exception pointer stands for success.
    void sent() { answer->complete(nullptr); }
    void refuse(const QString& text) { answer->complete(std::make_exception_ptr(SendEmailFailure(text))); }
    void fail(std::exception_ptr failure) { answer->complete(std::move(failure)); }
};

class SendEmailDialogTest : public ::testing::Test {
protected:
    // The banner is global state tied to this fixture's window, so it is set up anew for each test
    // and reset in TearDown.
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    // Runs while the window member is still alive. The dialogs are closed first and the loop gets
    // time to act on that before the banner lets go of the window.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        // Several widgets may carry the same name, for instance one on its way out, so the first
        // that is not hidden within the window wins. The result is null when there is none.
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    GlobalDialog* dialog() const { return find<GlobalDialog>(QStringLiteral("testMailDialog")); }
    // With no banner up this gives an empty string, so a test can poll it without checking for
    // null.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    // Builds a new cubit on each call but leaves the closed flag and the recorded requests alone,
    // so a test that opens the dialog twice must clear both itself. The object name "testMail" is
    // the prefix of the names looked up later, such as "testMailDialog" and "testMailIncludePdf".
    void open()
    {
        EmailCreateFormData form;
        form.recipientEmail = QStringLiteral("ordre@leverandor.example");
        form.subject = QStringLiteral("Retur 7");
        cubit = std::make_shared<SendEmailCubit>(form, sends.task());
        SendEmailDialogOptions options;
        options.objectName = QStringLiteral("testMail");
        options.includePdfLabel = QStringLiteral("Include the PDF");
        options.successText = [](const SendEmailState& s) {
            return QStringLiteral("Sent to ") + s.formData.recipientEmail;
        };
        // The lambda takes everything as parameters and captures nothing. It is a temporary that
        // is gone after this statement, while its coroutine lives on until the dialog closes.
        // Parameters are kept in the coroutine frame, whereas captures would dangle. The bool is a
        // reference to the fixture's member, which outlasts the dialog.
        spawn(
            [](QWidget* at, std::shared_ptr<SendEmailCubit> c, SendEmailDialogOptions o,
               bool& done) -> QCoro::Task<void> {
                auto opening = openSendEmailDialog(at, std::move(c), std::move(o));
                co_await std::move(opening);
                // Reached only when the dialog's task has finished, which makes the flag a sign
                // that the opener got control back and not merely that the widget is gone.
                done = true;
            }(&window, cubit, options, closed),
            QStringLiteral("test"));
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(pumpUntil([&] { return dialog() != nullptr; }));
        // The dialog's opening animation.
        pumpEvents(300);
    }
    // Escape and the close button, each followed by a turn of the loop.
    void tryToClose()
    {
        tap(Qt::Key_Escape);
        pumpEvents(20);
        // The dialog is looked up again after Escape because that key may already have closed it.
        // Without the null checks, the click would then go through a null pointer.
        if (GlobalDialog* d = dialog(); d && d->closeButton()) {
            QTest::mouseClick(d->closeButton(), Qt::LeftButton);
            pumpEvents(20);
        }
    }

    // Declared first and so destroyed last, after the fixture has released its hold on the cubit.
    QWidget window;
    SendEmailTaskRecord sends;
    // The test's own reference keeps the cubit readable after the dialog has gone, so that
    // isClosed can be checked.
    std::shared_ptr<SendEmailCubit> cubit;
    bool closed = false;
};

// The form's e-mail and the PDF choice go to the task; while it runs neither Escape nor the close
// button ends the dialog; a refusal keeps it with the error; a sent e-mail closes it with the
// success text and closes the cubit.
TEST_F(SendEmailDialogTest, SendsTheFormByTheTaskAndCannotCloseWhileSending)
{
    open();
    screenshot(&window, QStringLiteral("send_email_dialog"));
    auto* pdf = find<GlobalCheckboxListTileWidget>(QStringLiteral("testMailIncludePdf"));
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->value(), std::optional<bool>(true));
    // The choice starts ticked, so it is flipped here. The request's includePDF can then be false
    // only if the user's choice really reached the task.
    QTest::mouseClick(pdf->row(), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_EQ(pdf->value(), std::optional<bool>(false));

    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return sends.requests.size() == 1; }));
    EXPECT_EQ(sends.requests[0].recepients, QList<QString>{QStringLiteral("ordre@leverandor.example")});
    EXPECT_EQ(sends.requests[0].subject, QStringLiteral("Retur 7"));
    EXPECT_FALSE(sends.requests[0].includePDF);
    tryToClose();
    EXPECT_NE(dialog(), nullptr) << "closed while sending";
    // A second submit while sending sends nothing more.
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Something that must not happen cannot be waited for, so the loop runs for a fixed while to
    // give a wrong second send time to show up.
    pumpEvents(20);
    EXPECT_EQ(sends.requests.size(), 1);

    sends.refuse(QStringLiteral("The mail server is down"));
    ASSERT_TRUE(pumpUntil([&] { return bannerText() == QStringLiteral("The mail server is down"); }));
    EXPECT_NE(dialog(), nullptr);

    // After a refusal the next submit goes straight out with no question in between, unlike after
    // a lost answer. The count of two also shows that the failed send released the dialog for
    // another try.
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return sends.requests.size() == 2; }));
    tryToClose();
    EXPECT_NE(dialog(), nullptr) << "closed while sending again";
    sends.sent();
    // Waits for the opener to resume, so the checks below see the state after the whole close and
    // not one in the middle of it.
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(bannerText(), QStringLiteral("Sent to ordre@leverandor.example"));
    EXPECT_TRUE(cubit->isClosed());
}

// A send whose answer is lost (the connection broke, a time-out) may have gone: the dialog stays
// and says so, and Send asks first; a no sends nothing, the yes sends it once more.
TEST_F(SendEmailDialogTest, LostAnswerSendsAgainOnlyOnTheUsersYes)
{
    const std::vector<std::pair<const char*, std::exception_ptr>> lost = {
        {"connection lost", std::make_exception_ptr(ConnectionLostException())},
        {"timed out", std::make_exception_ptr(RequestTimedOutException())},
    };
    const QString mayHaveGone = AppLocalizations::current().sendEmailAnswerLostMayHaveGone();
    // Finds the body text of the confirmation, or null while no question is up. It searches on
    // each call because the question comes and goes twice per round.
    const auto question = [&] { return find<QLabel>(QStringLiteral("confirmDialogBody")); };
    for (const auto& [label, failure] : lost) {
        SCOPED_TRACE(label);
        // Both rounds share one fixture. Without this reset the second round would begin with two
        // requests and a set closed flag, and its waits would pass or fail on the first round's
        // results.
        sends.requests.clear();
        closed = false;
        open();
        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return sends.requests.size() == 1; }));
        sends.fail(failure);
        ASSERT_TRUE(pumpUntil([&] { return bannerText() == mayHaveGone; })) << bannerText().toStdString();
        pumpEvents(20);
        EXPECT_NE(dialog(), nullptr);
        EXPECT_FALSE(closed);
        screenshot(&window, QStringLiteral("send_email_answer_lost"));

        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "a second send is asked for";
        pumpEvents(300);
        EXPECT_EQ(question()->text(), AppLocalizations::current().sendEmailAgainAfterLostAnswer());
        EXPECT_EQ(sends.requests.size(), 1) << "nothing goes out before the answer";
        screenshot(&window, QStringLiteral("send_email_send_again_question"));
        // Escape goes to the question on top and counts as a no; the mail dialog beneath must
        // survive it.
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return question() == nullptr; }));
        pumpEvents(50);
        EXPECT_EQ(sends.requests.size(), 1) << "a no sends nothing";
        EXPECT_NE(dialog(), nullptr);

        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "asked again after a no";
        pumpEvents(300);
        // The same shortcut that submits the form answers yes while the question is up.
        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return sends.requests.size() == 2; })) << "the yes sends it once more";
        // The wait above stops as soon as there are two requests, so the loop runs a little longer
        // to catch a third.
        pumpEvents(20);
        EXPECT_EQ(sends.requests.size(), 2);
        EXPECT_EQ(sends.requests[1].recepients, QList<QString>{QStringLiteral("ordre@leverandor.example")});
        sends.sent();
        ASSERT_TRUE(pumpUntil([&] { return closed; }));
        EXPECT_EQ(bannerText(), QStringLiteral("Sent to ordre@leverandor.example"));
        // Gives the loop time after the close before the next round opens a dialog with the same
        // object names, by which the widgets are found.
        pumpEvents(50);
    }
}

// Before anything is sent, Escape closes the dialog and nothing is sent.
TEST_F(SendEmailDialogTest, EscapeClosesItBeforeAnySend)
{
    open();
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_TRUE(sends.requests.isEmpty());
}

} // namespace

// A sender's rules: the check's reason is kept, a send that the sender counts as may-have-gone locks
// the cubit when it says so, and a cubit that starts after such a send sends and checks nothing.
TEST(SendEmailCubitRules, TheCheckIsKeptAndALockedSenderSendsNothingMore)
{
    struct Case {
        const char* name;
        bool locks;
        // When set, the cubit starts out locked and shows this address as recipient in place of
        // the one in the form.
        std::optional<QString> earlierTryTo;
        // The failure of the first send, when one goes out.
        std::exception_ptr failure;
        bool locked;
        // Requests expected after two calls of onSendEmail.
        int sends;
    };
    // The two standard types are siblings, neither derived from the other, so the logic_error test
    // in mayHaveGone matches only the second failure.
    const auto refused = std::make_exception_ptr(std::runtime_error("counted as refused"));
    const auto mayHaveGone = std::make_exception_ptr(std::logic_error("counted as lost"));
    const Case cases[] = {
        {"a lost answer locks", true, std::nullopt, mayHaveGone, true, 1},
        {"without the lock the cubit sends again (its dialog asks first)", false, std::nullopt, mayHaveGone, false, 2},
        {"a refusal does not lock", true, std::nullopt, refused, false, 2},
        {"locked from the start", true, QStringLiteral("kari@example.no"), nullptr, true, 0},
    };
    // In the first case, send one fails with the logic_error, mayHaveGone says yes and the lock is
    // on, so the second call adds nothing and the count stays 1. In the second case the same
    // failure without the lock leaves the way open, giving 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendEmailTaskRecord sends;
        SendEmailRules rules;
        int checks = 0;
        rules.check = [&checks]() -> QCoro::Task<std::optional<QString>> {
            ++checks;
            co_return QStringLiteral("The store has no e-mail address");
        };
        rules.mayHaveGone = [](const std::exception_ptr& e) { return holdsException<std::logic_error>(e); };
        rules.locksAfterLostAnswer = c.locks;
        rules.earlierTryTo = c.earlierTryTo;
        EmailCreateFormData form;
        form.recipientEmail = QStringLiteral("ordre@leverandor.example");
        auto cubit = std::make_shared<SendEmailCubit>(form, sends.task(), rules);
        spawn(cubit->onCheck(), QStringLiteral("test"));
        pumpEvents(5);
        if (c.earlierTryTo) {
            EXPECT_EQ(checks, 0);
            EXPECT_TRUE(cubit->state().check.isIdle());
            EXPECT_EQ(cubit->state().formData.recipientEmail, *c.earlierTryTo);
        } else {
            EXPECT_EQ(checks, 1);
            // The outer optional tells whether the check has delivered at all, the inner one holds
            // the reason it gave.
            EXPECT_EQ(cubit->state().check.data,
                      std::optional<std::optional<QString>>(QStringLiteral("The store has no e-mail address")));
        }
        for (int i = 0; i < 2; ++i) {
            spawn(cubit->onSendEmail(), QStringLiteral("test"));
            pumpEvents(5);
            // Answers only a send that this turn started. Once the cubit is locked, the second
            // turn finds 1 request where i + 1 is 2, so the completer already used is not
            // completed again. A cubit locked from the start never creates one, which the first
            // test covers.
            if (sends.answer && sends.requests.size() == i + 1)
                sends.fail(c.failure);
            pumpEvents(5);
        }
        EXPECT_EQ(sends.requests.size(), c.sends);
        EXPECT_EQ(cubit->state().locked, c.locked);
        cubit->close();
    }
}
