/*
 * Drives the inbox dialog with simulated key presses and clicks in a 1280 by 720 window, while
 * fakes stand in for the backend. A test opens the dialog, answers or fails the calls that are
 * waiting, pumps the event loop until the widgets have caught up, and then looks at focus,
 * visibility and the calls sent. The functions that open a case or the shipments are shared by the
 * whole process, so the fixture swaps in ones that only record and puts the saved ones back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "features/exclude_focus/exclude_focus.h"
#include "l10n/localization_scope.h"
#include "service/service_inbox/service_inbox_buttons.h"
#include "service/service_inbox/service_inbox_count_cubit.h"
#include "service/service_inbox/service_inbox_dialog.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/view_audit.h"
#include "support/write_dialog_cases.h"
#include "tallyra_client/service/service_inbox/service_inbox_fakes.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/list_tiles.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_inbox_dialog_tests {

class ServiceInboxDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        pageField = new QLineEdit;
        column->addWidget(new ExcludeFocusWidget(pageField));
        column->addStretch(1);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        pageField->setFocus();
        ServiceInboxAppVisibility visibility;
        visibility.isAppVisible = [] { return true; };
        count = ServiceInboxCountCubit::create(counts.countBackend(), visibility);
        count->onSignedIn(inboxUser());
        counts.next(QStringLiteral("count"))->answerCount(3);
        pumpEvents(10);
        // Kept before anything is replaced. The lambdas below hold this, which dies with the test,
        // so one left in place would let a later test call into a dead fixture.
        savedCaseOpen = openerSet<ServiceOrderCaseOpeners>().openCaseDialog.function();
        savedShipments = openerSet<ServiceInboxOpeners>().onOpenServiceShipments.function();
        savedContext = openerSet<ServiceInboxOpeners>().context.function();
        openerSet<ServiceInboxOpeners>().context = [this]() -> std::optional<ServiceInboxContext> {
            return ServiceInboxContext{count, fake.backend(), inboxUser()};
        };
        // Records the uid and then stays open until a test completes caseClosed, whose value says
        // whether the case changed.
        openerSet<ServiceOrderCaseOpeners>().openCaseDialog =
            [this](QWidget*, bool, QString uid) -> QCoro::Task<std::optional<ServiceOrderCaseClosed>> {
            openedCases.append(uid);
            // A copy in the coroutine's own frame, tied to the same completion as the member. A
            // lambda's captures live in the closure and not in the frame, so nothing of this is
            // touched after the wait. The name hides the fixture's closed flag here.
            Completer<bool> closed = caseClosed;
            const bool changed = co_await closed;
            co_return ServiceOrderCaseClosed{changed, false};
        };
        openerSet<ServiceInboxOpeners>().onOpenServiceShipments = [this](QWidget*) -> QCoro::Task<void> {
            ++shipmentsOpened;
            co_return;
        };
    }
    void TearDown() override
    {
        // The order counts. A case still open ends first, with no change; then the layers close,
        // and the pumping lets both run out while the recording openers are still in place. After
        // a test that already completed caseClosed, this completes it a second time.
        caseClosed.complete(false);
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        openerSet<ServiceOrderCaseOpeners>().openCaseDialog = savedCaseOpen;
        openerSet<ServiceInboxOpeners>().onOpenServiceShipments = savedShipments;
        openerSet<ServiceInboxOpeners>().context = savedContext;
        count->close();
    }

    void openDialog()
    {
        spawn(run(), QStringLiteral("test.inbox"));
        pumpUntil([&] { return view() != nullptr; });
    }
    // closed turns true only when the task from open() has ended, so waiting for it covers what
    // the dialog does on its way out and not just its disappearance.
    QCoro::Task<void> run()
    {
        auto opening = ServiceInboxDialog::open(pageField, ServiceInboxContext{count, fake.backend(), inboxUser()},
                                                [this] { ++caseChangedCalls; });
        co_await std::move(opening);
        closed = true;
    }
    // Opened with the first page answered and the focus settled.
    void openWith(const QStringList& uids, qint64 total = 0)
    {
        openDialog();
        fake.next(QStringLiteral("list"))->answer(inboxPage(uids, 1, total ? total : uids.size()));
        pumpUntil([&] { return view()->cubit().state().lines.isComplete(); });
        pumpEvents(20);
    }
    // Looked up afresh on each call, as a test can close the dialog and open another. It is null
    // while none is open, so line() below needs an open dialog; line() itself gives null for a uid
    // that is not listed.
    ServiceInboxView* view() const { return window.findChild<ServiceInboxView*>(); }
    ServiceInboxLineWidget* line(const char* uid) const { return view()->lineWidget(QString::fromLatin1(uid)); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    void poll(qint64 value)
    {
        clock->advance(ServiceInboxCountCubit::kPollIntervalMs);
        counts.next(QStringLiteral("count"))->answerCount(value);
        pumpEvents(10);
    }

    ScopedVirtualClock clock;
    // Destroyed after the fakes and the count controller declared below it, so TearDown has to
    // close the dialog while they still exist.
    QWidget window;
    QLineEdit* pageField = nullptr;
    FakeInbox counts;
    FakeInbox fake;
    std::shared_ptr<ServiceInboxCountCubit> count;
    Completer<bool> caseClosed;
    QStringList openedCases;
    int shipmentsOpened = 0;
    int caseChangedCalls = 0;
    bool closed = false;
    decltype(ServiceOrderCaseOpeners::openCaseDialog)::Function savedCaseOpen;
    decltype(ServiceInboxOpeners::onOpenServiceShipments)::Function savedShipments;
    decltype(ServiceInboxOpeners::context)::Function savedContext;
};

TEST_F(ServiceInboxDialogTest, LoadingThenLinesTakeTheFocusOnTheFirstLine)
{
    openDialog();
    EXPECT_TRUE(view()->loadingView()->isVisible());
    screenshot(&window, "service_inbox_loading");
    fake.next(QStringLiteral("list"))->answer(inboxPage({"un-1", "un-2", "un-3", "un-4", "un-5", "un-6"}, 1, 30));
    ASSERT_TRUE(pumpUntil([&] { return focused() == line("un-1"); }));
    EXPECT_TRUE(view()->showOlderButton()->isVisible());
    EXPECT_EQ(view()->title(), QStringLiteral("Notifications"));
    // Titles from the backend are plain text.
    EXPECT_EQ(line("un-4")->shownTitle(), QStringLiteral("<b>SV-4004</b> is due today"));
    EXPECT_TRUE(line("un-1")->unreadMark()->isVisible());
    EXPECT_FALSE(line("un-4")->unreadMark()->isVisible());
    EXPECT_EQ(line("un-1")->unreadMark()->accessibleName(), QStringLiteral("Unread"));
    // The box takes no focus, so a line is a single stop for the arrows, and Space on the line
    // does the ticking.
    EXPECT_EQ(line("un-1")->tickBox()->focusPolicy(), Qt::NoFocus);
    screenshot(&window, "service_inbox_lines");
}

// At 1280 x 720 in each language and both themes, read and unread lines: every text whole and at
// 4.5:1 (tests/support/view_audit.h).
TEST_F(ServiceInboxDialogTest, TheInboxReadsInEveryLanguageAndBothThemes)
{
    // The language belongs to the whole process, so it is kept here and set back after the loop.
    // The theme is held by ScopedTheme for one round at a time.
    const QString before = LocalizationScope::instance().appLanguageCode();
    for (const char* language : {"da", "de", "en", "fi", "nb", "nn", "sv"})
        for (const RetailThemeSetting setting :
             {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
            const QString look = QString::fromLatin1(language)
                + (setting == RetailThemeSetting::vikmoClassic ? QStringLiteral("_chain") : QString());
            SCOPED_TRACE(look.toStdString());
            ScopedTheme theme(setting);
            LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(language));
            // Opened anew in each of the 14 rounds, seven languages by two themes, and only after
            // both are set, so the texts and sizes are made for them.
            openWith({"un-1", "un-2", "un-3", "un-4", "un-5", "un-6"}, 30);
            ASSERT_NE(line("un-1"), nullptr);
            pumpEvents(60);
            const QStringList found = unreadableOnScreen(&window);
            EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
            if (QLatin1String(language) == QLatin1String("nb") || !found.isEmpty())
                screenshot(&window, QStringLiteral("service_readable_inbox_%1").arg(look));
            DialogHost::of(&window)->closeAll();
            // view() returns the first inbox it finds, so the old one has to be gone before the
            // next round opens its own.
            pumpUntil([&] { return view() == nullptr; });
            pageField->setFocus();
        }
    LocalizationScope::instance().setAppLanguageCode(before);
}

// A reread with a new line on top puts every line under the one before it, 4 apart and as wide
// as the list, each as high as its texts (a line without a body is lower); the focus stays.
TEST_F(ServiceInboxDialogTest, ANewLineOnTopMovesTheOthersDownInListOrder)
{
    openWith({"un-1", "un-2", "un-4"});
    ASSERT_EQ(focused(), line("un-1"));
    poll(4);
    fake.next(QStringLiteral("list"))->answer(inboxPage({"un-5", "un-1", "un-2", "un-4"}, 1, 4));
    ASSERT_TRUE(pumpUntil([&] { return line("un-5") && line("un-5")->isVisible(); }));
    pumpEvents(20);
    int next = 0;
    for (const char* uid : {"un-5", "un-1", "un-2", "un-4"}) {
        SCOPED_TRACE(uid);
        EXPECT_EQ(line(uid)->y(), next);
        EXPECT_EQ(line(uid)->height(), line(uid)->sizeHint().height());
        EXPECT_EQ(line(uid)->width(), line(uid)->parentWidget()->width());
        // bottom() in Qt is the last pixel row inside the widget, hence the 1, and 4 is the gap.
        // If the first line is 60 high, its bottom is 59 and the next line must start at 64.
        next = line(uid)->geometry().bottom() + 1 + 4;
    }
    EXPECT_LT(line("un-4")->height(), line("un-1")->height()) << "a line without a body";
    EXPECT_EQ(focused(), line("un-1"));
}

TEST_F(ServiceInboxDialogTest, ArrowsMoveBetweenLinesTheTopBarAndShowOlder)
{
    // The total of 30 brings up the button for older lines, which gives the arrows a stop below
    // the last line.
    openWith({"un-1", "un-2"}, 30);
    tap(Qt::Key_Down);
    EXPECT_EQ(focused(), line("un-2"));
    tap(Qt::Key_Down);
    EXPECT_EQ(focused(), view()->showOlderButton());
    tap(Qt::Key_Down);
    EXPECT_EQ(focused(), view()->showOlderButton());
    tap(Qt::Key_Up);
    EXPECT_EQ(focused(), line("un-2"));
    // Two presses: from un-2 to un-1, then out of the list to the top bar.
    tap(Qt::Key_Up);
    tap(Qt::Key_Up);
    EXPECT_EQ(focused(), view()->markAllButton());
    tap(Qt::Key_Down);
    EXPECT_EQ(focused(), line("un-1"));
}

TEST_F(ServiceInboxDialogTest, SpaceTicksOnceWhileHeldAndCtrlAThenDoesNothing)
{
    openWith({"un-1", "un-2", "un-4"});
    keyDown(Qt::Key_Space);
    // Repeats of the held key. If each one toggled, the press and three repeats would make four
    // toggles and leave un-1 unticked.
    for (int i = 0; i < 3; ++i)
        keyDown(Qt::Key_Space, {}, 0, true);
    keyUp(Qt::Key_Space);
    EXPECT_EQ(view()->cubit().state().tickedLineUids, (QSet<QString>{"un-1"}));
    EXPECT_EQ(view()->title(), QStringLiteral("1 selected"));
    EXPECT_TRUE(view()->tickedBar()->isVisible());
    EXPECT_FALSE(view()->markAllButton()->isVisible());
    tap(Qt::Key_A, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_EQ(fake.count(QStringLiteral("all")), 0);
    screenshot(&window, "service_inbox_ticked");
    // Untick: Ctrl+A marks all, and once it landed no line shows its unread mark.
    tap(Qt::Key_Space);
    tap(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return fake.count(QStringLiteral("all")) == 1; }));
    EXPECT_TRUE(line("un-1")->unreadMark()->isVisible()) << "unread until the backend says otherwise";
    fake.next(QStringLiteral("all"))->succeed();
    EXPECT_TRUE(pumpUntil([&] { return !line("un-1")->unreadMark()->isVisible(); }));
    EXPECT_FALSE(line("un-2")->unreadMark()->isVisible());
}

TEST_F(ServiceInboxDialogTest, WhileItsLinesAreMarkedTheDialogDoesNotClose)
{
    // One way to start a write, with what it needs. start runs with the first line focused, so a
    // Space in it ticks that line. For the unread case that is un-4, which is already read, as the
    // button needs a read line among the ticks.
    struct Case {
        const char* name;
        // The write's kind at the fake.
        const char* kind;
        // The lines shown, the first focused.
        QStringList lines;
        std::function<void(ServiceInboxView*)> start;
    };
    const Case cases[] = {
        {"all read", "all", {"un-1", "un-2"}, [](ServiceInboxView*) { tap(Qt::Key_A, Qt::ControlModifier); }},
        {"ticked read",
         "read",
         {"un-1", "un-2"},
         [](ServiceInboxView* v) {
             tap(Qt::Key_Space);
             pumpEvents(10);
             QTest::mouseClick(v->markTickedReadButton(), Qt::LeftButton);
         }},
        {"ticked unread",
         "unread",
         {"un-4", "un-1"},
         [](ServiceInboxView* v) {
             tap(Qt::Key_Space);
             pumpEvents(10);
             QTest::mouseClick(v->markTickedUnreadButton(), Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        // The round before left this true; without the reset the checks below would fail from the
        // second round on.
        closed = false;
        openWith(c.lines);
        DialogLayer* layer = DialogHost::of(&window)->top();
        ASSERT_NE(layer, nullptr) << c.name;
        c.start(view());
        ASSERT_TRUE(pumpUntil([&] { return !fake.waiting(QString::fromLatin1(c.kind)).isEmpty(); })) << c.name;
        ASSERT_TRUE(view()->cubit().state().isWriting()) << c.name;
        tap(Qt::Key_Escape);
        pumpEvents(30);
        EXPECT_FALSE(closed) << c.name << ": Escape does not close while lines are marked";
        if (QWidget* close = writeDialogCloseButton(layer)) {
            QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
            pumpEvents(30);
        }
        EXPECT_FALSE(closed) << c.name << ": nor does the close button";
        // Close to the layer's corner, so the press lands on the area around the dialog and not on
        // the dialog.
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(3, 3));
        pumpEvents(30);
        EXPECT_FALSE(closed) << c.name << ": nor a press outside";
        for (const auto& write : fake.waiting(QString::fromLatin1(c.kind)))
            write->succeed();
        // A mark ends with the count read again.
        counts.next(QStringLiteral("count"), 1000)->answerCount(0);
        ASSERT_TRUE(pumpUntil([&] { return !view()->cubit().state().isWriting(); })) << c.name;
        tap(Qt::Key_Escape);
        EXPECT_TRUE(pumpUntil([&] { return closed; })) << c.name << ": once marked, Escape closes";
        // The rounds share the same fakes, so a call still waiting from this one could be taken
        // for a call of the next.
        fake.endWaiting();
        counts.endWaiting();
        pumpEvents(20);
    }
}

TEST_F(ServiceInboxDialogTest, WhileTickedLinesAreMarkedTheBoxesAreInertAndTheOtherButtonDisabled)
{
    openWith({"un-1", "un-2", "un-4"});
    // Space ticks and Down moves on until un-1, un-2 and un-4 are ticked. Two of them are unread
    // and one is read, so both buttons apply before the write starts, and the unread one is off
    // below because of the running write.
    tap(Qt::Key_Space);
    tap(Qt::Key_Down);
    tap(Qt::Key_Space);
    tap(Qt::Key_Down);
    tap(Qt::Key_Space);
    QTest::mouseClick(view()->markTickedReadButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return view()->cubit().state().isMarkingTickedRead; }));
    EXPECT_FALSE(line("un-2")->tickBox()->isEnabled());
    // The click on the box and the Space on the line are two ways to tick. If either got through,
    // its uid would drop out of the set compared below.
    QTest::mouseClick(line("un-2")->tickBox(), Qt::LeftButton);
    line("un-4")->setFocus();
    tap(Qt::Key_Space);
    EXPECT_EQ(view()->cubit().state().tickedLineUids, (QSet<QString>{"un-1", "un-2", "un-4"}));
    EXPECT_TRUE(view()->markTickedUnreadButton()->isDisabledButPressable()
                || !view()->markTickedUnreadButton()->isEnabled());
    for (const auto& write : fake.waiting(QStringLiteral("read")))
        write->succeed();
    counts.next(QStringLiteral("count"))->answerCount(1);
    ASSERT_TRUE(pumpUntil([&] { return !view()->cubit().state().isMarkingTickedRead; }));
    EXPECT_TRUE(view()->cubit().state().tickedLineUids.isEmpty());
    EXPECT_TRUE(line("un-2")->tickBox()->isEnabled());
}

TEST_F(ServiceInboxDialogTest, ADoublePressOpensTheCaseOnce)
{
    openWith({"un-1", "un-2"});
    tap(Qt::Key_Return);
    tap(Qt::Key_Return);
    QTest::mouseClick(line("un-1"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return openedCases.size() == 1; }));
    // Two keys and a click went to the same line. A second case gets time to turn up here before
    // the opened cases and the read marks are counted.
    pumpEvents(20);
    EXPECT_EQ(openedCases, QStringList{"so-1"});
    EXPECT_EQ(fake.count(QStringLiteral("read")), 1);
    fake.next(QStringLiteral("read"))->succeed();
    counts.next(QStringLiteral("count"))->answerCount(2);
    caseClosed.complete(true);
    pumpEvents(20);
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_EQ(caseChangedCalls, 1);
}

TEST_F(ServiceInboxDialogTest, AfterACaseTheFocusLandsOnTheLineThatTookItsPlace)
{
    openWith({"un-1", "un-2", "un-4"});
    tap(Qt::Key_Down);
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return openedCases.size() == 1; }));
    fake.next(QStringLiteral("read"))->succeed();
    counts.next(QStringLiteral("count"))->answerCount(2);
    pumpEvents(10);
    // The backend dropped the line meanwhile.
    poll(2);
    fake.next(QStringLiteral("list"))->answer(inboxPage({"un-1", "un-4"}, 1, 2));
    ASSERT_TRUE(pumpUntil([&] { return !line("un-2"); }));
    // un-2 stood second and was dropped while its case was open, so there is no line to give the
    // focus back to. un-4 has moved up to second place and gets it.
    caseClosed.complete(false);
    EXPECT_TRUE(pumpUntil([&] { return focused() == line("un-4"); })) << "the line under the dropped one";
    ASSERT_NE(line("un-4"), nullptr);
    EXPECT_TRUE(line("un-4")->isVisible());
    EXPECT_EQ(line("un-4")->shownTitle(), QStringLiteral("<b>SV-4004</b> is due today"));
    EXPECT_EQ(view()->lineWidget(QStringLiteral("un-2")), nullptr) << "the dropped line is gone from the screen";
}

TEST_F(ServiceInboxDialogTest, AShipmentLineIsMarkedReadAndClosesTowardsTheIncomingShipments)
{
    openWith({"un-1", "un-3"});
    QTest::mouseClick(line("un-3"), Qt::LeftButton);
    // Nothing answers the read mark for un-3, so the dialog must not wait for it before closing.
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_TRUE(openedCases.isEmpty());
    EXPECT_EQ(shipmentsOpened, 1);
    ASSERT_EQ(fake.count(QStringLiteral("read")), 1);
    EXPECT_EQ(fake.calls.last()->uid, QStringLiteral("un-3"));
}

TEST_F(ServiceInboxDialogTest, ALineWithoutACaseIsMarkedReadAndOpensNothing)
{
    openWith({"un-5", "un-1"});
    ServiceUserNotificationListResponse page = inboxPage({"un-1"}, 1, 1);
    page.items[0].serviceOrderUid.clear();
    // The line is handed to the view directly: un-1 with its order uid emptied, while the lines on
    // the screen stay as they are. It has no case to open, but the read mark still has to go out.
    view()->onLinePressed(page.items[0]);
    ASSERT_TRUE(pumpUntil([&] { return fake.count(QStringLiteral("read")) == 1; }));
    pumpEvents(20);
    EXPECT_TRUE(openedCases.isEmpty());
    EXPECT_FALSE(closed);
}

TEST_F(ServiceInboxDialogTest, AFailedFirstPageOffersTryAgainWithTheFocus)
{
    openDialog();
    fake.next(QStringLiteral("list"))->fail(inboxRefusal(500, "ErrInternal", "The inbox could not be read"));
    ASSERT_TRUE(pumpUntil([&] { return focused() == view()->retryButton(); }));
    EXPECT_TRUE(view()->errorView()->isVisible());
    screenshot(&window, "service_inbox_error");
    tap(Qt::Key_Return);
    fake.next(QStringLiteral("list"))->answer(inboxPage({}, 1, 0));
    ASSERT_TRUE(pumpUntil([&] { return focused() == view()->emptyView(); }));
    EXPECT_TRUE(view()->emptyView()->isVisible());
    EXPECT_FALSE(view()->errorView() && view()->errorView()->isVisible()) << "the failure gives way";
    screenshot(&window, "service_inbox_empty");
}

TEST_F(ServiceInboxDialogTest, ALaterReadErrorStandsUnderTheLines)
{
    openWith({"un-1", "un-2", "un-4"}, 30);
    view()->showOlderButton()->setFocus();
    tap(Qt::Key_Return);
    fake.next(QStringLiteral("list"))->fail(inboxRefusal(500, "ErrInternal", "Older lines could not be read"));
    ASSERT_TRUE(pumpUntil([&] { return view()->laterErrorLine()->isVisible(); }));
    EXPECT_TRUE(line("un-1")->isVisible());
    screenshot(&window, "service_inbox_later_error");
    // The focus has stayed on the button for older lines, so the same key asks for page 2 again.
    tap(Qt::Key_Return);
    // Three lines held and two new ones make the total of 5. With nothing older left to show, the
    // focus goes to the first of the new lines, un-5.
    fake.next(QStringLiteral("list"))->answer(inboxPage({"un-5", "un-6"}, 2, 5));
    ASSERT_TRUE(pumpUntil([&] { return line("un-5") && focused() == line("un-5"); }));
    EXPECT_TRUE(line("un-5")->isVisible());
    EXPECT_FALSE(view()->laterErrorLine()->isVisible());
}

TEST_F(ServiceInboxDialogTest, TheButtonAndTheBellShowTheCountFromOne)
{
    auto* row = new QWidget(&window);
    auto* layout = new QHBoxLayout(row);
    auto* button = new ServiceInboxButtonWidget([] {}, row, count);
    auto* bell = new ServiceInboxMenuBellWidget(row, count);
    layout->addWidget(button);
    layout->addWidget(bell);
    row->move(20, 300);
    // As high as the button with its bubble and the row's margins ask.
    row->resize(480, row->sizeHint().height());
    row->show();
    pumpEvents(10);
    ASSERT_NE(button->bubble(), nullptr);
    EXPECT_EQ(button->bubble()->text(), QStringLiteral("3"));
    EXPECT_EQ(button->button()->shortcutHint(), ShortcutConfig(Qt::Key_I, true).label());
    ASSERT_NE(bell->bubble(), nullptr);
    screenshot(row, "service_inbox_button_and_bell");
    // bubble() is asked for again after each poll, as it is null at 0 and there from 1 on; a
    // pointer kept from before could be stale.
    poll(0);
    EXPECT_EQ(button->bubble(), nullptr);
    EXPECT_EQ(bell->bubble(), nullptr);
    EXPECT_EQ(bell->sizeHint(), QSize(0, 0));
    poll(1);
    ASSERT_NE(button->bubble(), nullptr);
    EXPECT_EQ(bell->bubble()->text(), QStringLiteral("1"));
    // The button was given only the count. The user and the backend come from the context opener
    // that SetUp put in place, which is why the list read arrives at this fixture's fake.
    QTest::mouseClick(button->button(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return view() != nullptr; }));
    fake.next(QStringLiteral("list"))->answer(inboxPage({"un-1"}, 1, 1));
    ASSERT_TRUE(pumpUntil([&] { return line("un-1") && line("un-1")->isVisible(); })) << "the press opened the inbox";
    tap(Qt::Key_F1);
    EXPECT_TRUE(pumpUntil([&] { return view() == nullptr; })) << "F1 closes it";
}

} // namespace service_inbox_dialog_tests
