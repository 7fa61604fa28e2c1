/*
 * Drives the coroutine that opens a service-order dialog, with a fake dialog in place of the real
 * one. The fake records each opening and suspends until the test closes it with a result, so a
 * test can look at focus and page exclusion while the dialog is "open". The fixture builds a
 * window with a page holding the opener and a field outside it. A test opens, optionally moves the
 * focus away, closes, pumps events until the answer arrives, then checks the answer, the number of
 * openings and where the focus ended.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "data/models/service/service_order.h"
#include "features/exclude_focus/exclude_focus.h"
#include "features/navigation/app_page_widget.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace on_open_service_order_tests {

// The case dialog as the entry sees it: each opening waits until the test closes it with a result.
struct FakeCaseDialogs {
    // One call of the dialog opener, with its arguments and the page's state at that moment. It is
    // shared between the list and the waiting coroutine, so either may let go first.
    struct Opening {
        QString uid;
        bool readOnly = false;
        bool pageExcluded = false;
        Completer<std::optional<ServiceOrderCaseClosed>> closed;
    };
    QList<std::shared_ptr<Opening>> openings;
    // May be empty; install() tests it before calling, which lets the fake work before the fixture
    // has found the exclusion widget.
    std::function<bool()> pageExcludedNow;

    void install()
    {
        // The opener is a process-wide hook that captures this, so it has to be cleared before the
        // fake is destroyed; TearDown does that.
        ServiceOrderCaseOpeners::instance().openCaseDialog = [this](QWidget*, bool readOnly, QString uid) {
            auto opening = std::make_shared<Opening>();
            opening->uid = uid;
            opening->readOnly = readOnly;
            // Sampled at the call, not at the check: by the time a test looks, the exclusion may
            // have changed.
            opening->pageExcluded = pageExcludedNow && pageExcludedNow();
            openings.append(opening);
            return waitFor(opening);
        };
    }
    // Takes the pointer by value so that the coroutine frame owns a share. The opening then
    // outlives a cleared list for as long as something awaits it.
    static QCoro::Task<std::optional<ServiceOrderCaseClosed>> waitFor(std::shared_ptr<Opening> opening)
    {
        co_return co_await opening->closed;
    }
    void close(std::optional<ServiceOrderCaseClosed> result)
    {
        // A failed ASSERT only leaves close(), not the calling test, but it keeps last() from
        // being called on an empty list.
        ASSERT_FALSE(openings.isEmpty());
        // Only the newest opening is closed. The pumping afterwards lets the awaiting entry run
        // on, which may append a further opening.
        openings.last()->closed.complete(result);
        test::pumpEvents(20);
    }
};

class OnOpenServiceOrderTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, around everything this one
        // installs.
        KeyRouterTest::SetUp();
        dialogs.install();
        window.resize(500, 300);
        auto* column = new QVBoxLayout(&window);
        auto* body = new QWidget;
        auto* bodyColumn = new QVBoxLayout(body);
        opener = test::focusButton("opener");
        bodyColumn->addWidget(opener);
        page = new AppPageWidget(body);
        column->addWidget(page);
        // Outside the page: where a dialog's focus would be.
        outside = new QLineEdit;
        outside->setObjectName("outside");
        column->addWidget(outside);
        // Found inside the page, so its state speaks for the opener's surroundings and not for the
        // outside field.
        exclusion = page->findChild<ExcludeFocusWidget*>();
        dialogs.pageExcludedNow = [this] { return exclusion->cubit()->state().excluding; };
        // The window has to be active before setFocus(), since QApplication::focusWidget() reports
        // the focus of the active window only.
        test::showActive(&window);
        opener->setFocus();
        test::pumpEvents(20);
    }
    void TearDown() override
    {
        ServiceOrderCaseOpeners::instance().openCaseDialog = nullptr;
        KeyRouterTest::TearDown();
    }

    // Runs the entry from `context`; `answer` is set once it completes.
    void open(QWidget* context, QString uid, bool readOnly = false)
    {
        // The coroutine runs detached. Its result lands in the shared answer, so a test watches
        // has_value() to learn that it is done.
        spawn(run(context, std::move(uid), readOnly, answer));
        test::pumpEvents(20);
    }
    // Static, with its arguments by value: nothing in the frame depends on the fixture, and the
    // shared pointer keeps the result's storage alive.
    static QCoro::Task<void> run(QWidget* context, QString uid, bool readOnly,
                                 std::shared_ptr<std::optional<bool>> into)
    {
        auto task = onOpenServiceOrder(context, std::move(uid), readOnly);
        *into = co_await std::move(task);
    }
    // The case dialog took the focus.
    void dialogTakesFocus()
    {
        outside->setFocus();
        test::pumpEvents(10);
    }

    FakeCaseDialogs dialogs;
    QWidget window;
    AppPageWidget* page = nullptr;
    ExcludeFocusWidget* exclusion = nullptr;
    QPushButton* opener = nullptr;
    QLineEdit* outside = nullptr;
    // Empty means still running; once set, true means the case changed and false means it did not.
    std::shared_ptr<std::optional<bool>> answer = std::make_shared<std::optional<bool>>();
};

TEST_F(OnOpenServiceOrderTest, AMovedCaseReopensAtOnceWithThePageExcludedThroughoutAndAnswersChanged)
{
    open(opener, "so-1", true);
    ASSERT_EQ(dialogs.openings.size(), 1);
    EXPECT_TRUE(dialogs.openings[0]->pageExcluded);
    EXPECT_TRUE(dialogs.openings[0]->readOnly);
    dialogTakesFocus();
    // Moved to another store: it closes asking to be opened again.
    dialogs.close(ServiceOrderCaseClosed{true, true});
    // The first flag of the result says changed and the second asks for another opening. With both
    // set, a second opening must appear without the test calling open() again.
    ASSERT_EQ(dialogs.openings.size(), 2);
    EXPECT_EQ(dialogs.openings[1]->uid, "so-1");
    EXPECT_TRUE(dialogs.openings[1]->readOnly);
    EXPECT_TRUE(dialogs.openings[1]->pageExcluded) << "the exclusion spans every opening";
    EXPECT_FALSE(answer->has_value());
    dialogTakesFocus();
    // The last opening reports no change, yet the answer below is true: the first opening's change
    // is carried along rather than overwritten.
    dialogs.close(ServiceOrderCaseClosed{false, false});
    ASSERT_TRUE(test::pumpUntil([&] { return answer->has_value(); }));
    EXPECT_EQ(**answer, true) << "a change in any opening counts";
    EXPECT_EQ(dialogs.openings.size(), 2);
    EXPECT_FALSE(exclusion->cubit()->state().excluding);
    // The focus had been moved outside, so finding it on the opener shows that it was put back.
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == opener; }));
}

TEST_F(OnOpenServiceOrderTest, OpeningsThatChangeNothingOrEndWithoutAResultAnswerUnchanged)
{
    for (const std::optional<ServiceOrderCaseClosed>& result :
         {std::optional<ServiceOrderCaseClosed>(ServiceOrderCaseClosed{false, false}),
          std::optional<ServiceOrderCaseClosed>()}) {
        // Both the answer and the list are emptied for each round; otherwise the second round
        // would pass on the first one's answer.
        answer->reset();
        dialogs.openings.clear();
        open(opener, "so-2");
        dialogs.close(result);
        ASSERT_TRUE(test::pumpUntil([&] { return answer->has_value(); }));
        EXPECT_EQ(**answer, false);
        EXPECT_EQ(dialogs.openings.size(), 1);
        EXPECT_FALSE(exclusion->cubit()->state().excluding);
    }
}

TEST_F(OnOpenServiceOrderTest, OpenedOutsideAPageFrameNothingIsExcludedAndTheFocusStillComesBack)
{
    // A top-level widget without a page around it. The fake still watches the fixture's page,
    // which must stay unexcluded.
    auto* dialogLike = new QWidget;
    dialogLike->setWindowTitle("another dialog");
    auto* column = new QVBoxLayout(dialogLike);
    QPushButton* inDialog = test::focusButton("inDialog");
    column->addWidget(inDialog);
    auto* other = new QLineEdit;
    column->addWidget(other);
    test::showActive(dialogLike);
    inDialog->setFocus();
    test::pumpEvents(20);

    open(inDialog, "so-3");
    ASSERT_EQ(dialogs.openings.size(), 1);
    EXPECT_FALSE(dialogs.openings[0]->pageExcluded);
    // Moves the focus off the opener first, so that its return below can be observed.
    other->setFocus();
    dialogs.close(ServiceOrderCaseClosed{false, false});
    ASSERT_TRUE(test::pumpUntil([&] { return answer->has_value(); }));
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == inDialog; }));
    // It has no parent, so the test owns it; its buttons and layout go with it.
    delete dialogLike;
}

TEST_F(OnOpenServiceOrderTest, AGoneOpenerNeitherReopensNorMovesTheFocus)
{
    auto* doomed = test::focusButton("doomed");
    // Placed inside the page, so that the exclusion applies as for the usual opener.
    page->child()->layout()->addWidget(doomed);
    doomed->setFocus();
    test::pumpEvents(20);
    open(doomed, "so-4");
    dialogTakesFocus();
    // The context widget dies while the dialog is open, so the entry resumes without it. The
    // result then asks for a reopening, which must not happen, though the change is still
    // answered.
    delete doomed;
    dialogs.close(ServiceOrderCaseClosed{true, true});
    ASSERT_TRUE(test::pumpUntil([&] { return answer->has_value(); }));
    EXPECT_EQ(**answer, true);
    EXPECT_EQ(dialogs.openings.size(), 1);
    // Gives a late focus change time to show before the focus is compared.
    test::pumpEvents(50);
    EXPECT_EQ(QApplication::focusWidget(), outside);
    EXPECT_FALSE(exclusion->cubit()->state().excluding);
}

TEST_F(OnOpenServiceOrderTest, FromAListItAnswersARefreshOnlyWhenTheCaseChanged)
{
    ServiceOrder serviceOrder;
    serviceOrder.serviceOrderUid = "so-5";
    for (const bool changed : {false, true}) {
        // The outer optional says that the coroutine has finished; the inner one is the entry's
        // own answer, which may be none.
        auto result = std::make_shared<std::optional<std::optional<ListSearchPageLayoutModalResult>>>();
        // The lambda captures nothing and takes everything as parameters. Those are kept in the
        // coroutine frame, while captures would die with the temporary lambda before the coroutine
        // resumes.
        spawn([](QWidget* context, ServiceOrder c, auto into) -> QCoro::Task<void> {
            auto task = onOpenServiceOrderFromList(context, std::move(c));
            *into = co_await std::move(task);
        }(opener, serviceOrder, result));
        test::pumpEvents(20);
        ASSERT_EQ(dialogs.openings.last()->uid, "so-5");
        EXPECT_FALSE(dialogs.openings.last()->readOnly);
        dialogs.close(ServiceOrderCaseClosed{changed, false});
        ASSERT_TRUE(test::pumpUntil([&] { return result->has_value(); }));
        if (changed) {
            ASSERT_TRUE(result->value().has_value());
            EXPECT_TRUE(result->value()->changed);
        } else {
            EXPECT_EQ(result->value(), std::nullopt) << "none, not a result with a false flag";
        }
    }
}

} // namespace on_open_service_order_tests
