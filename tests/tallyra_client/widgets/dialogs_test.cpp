/*
 * Drives dialogs, confirm dialogs, the loading overlay, banners, the error view and a whole form
 * through simulated keys and clicks on one shared window. A test opens a layer, acts on it through
 * the dialog host's top layer, and only then runs the task it got from opening, to read the
 * result: a value, or none when the dialog was dismissed. The focus is the thread through most
 * cases: it starts on a field of the page, moves into the top layer and has to come back. Delays
 * run on a virtual clock that the tests advance by hand, so timed steps are exact.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "l10n/app_localizations.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Writes what widget shows to the screenshot folder, when one is set.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The closing keys are sent as plain key taps with no dialog named, so the router is
        // installed before a test opens anything.
        KeyRouter::instance().install();
        window.resize(900, 640);
        auto* column = new QVBoxLayout(&window);
        page = new QLineEdit;
        page->setObjectName(QStringLiteral("pageField"));
        page->setAccessibleName(QStringLiteral("Søk"));
        column->addWidget(page);
        column->addStretch();
        test::showActive(&window);
        // The page field holds the focus before any layer opens. Tests compare against it to see
        // that the focus came back out of the last dialog.
        page->setFocus();
    }
    void TearDown() override
    {
        // The banner is reached through static functions, not through a member, so it is reset
        // here, while the window still exists, and does not carry over into the next test.
        // closeAll then ends layers that a failed assertion left open.
        GlobalBanner::reset();
        DialogHost::of(&window)->closeAll();
    }

    // A plain dialog with one field; its layer is on the host when this returns.
    QCoro::Task<std::optional<QVariant>> openPlain(GlobalDialogOptions options)
    {
        // The names given here are what the tests look for: a focus widget called dialogField
        // means that the focus is inside a dialog made by this helper.
        auto* content = new QWidget;
        auto* field = new QLineEdit(content);
        field->setObjectName(QStringLiteral("dialogField"));
        field->setAccessibleName(QStringLiteral("Notat"));
        (new QVBoxLayout(content))->addWidget(field);
        auto* dialog = new GlobalDialog(options, content);
        // This is a plain function that hands on the task from openLayer, not a coroutine. That is
        // why a caller can use top() at once and run the task later, after the dialog has been
        // closed.
        return openLayer(&window, dialog->makeLayer());
    }
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    // Null both when no layer is open and when the top layer holds something other than a
    // GlobalDialog.
    GlobalDialog* topDialog() { return top() ? qobject_cast<GlobalDialog*>(top()->dialog()) : nullptr; }

    // Declared before the window, so the virtual clock is in place when the window is built and is
    // destroyed after it.
    ScopedVirtualClock vc;
    QWidget window;
    QLineEdit* page = nullptr;
};

enum class CloseBy { escape, f1, closeButton, barrier };

// Makes one closing gesture and checks nothing itself; the caller looks at what became of the
// layer. The layer must not be null for the two ways that use the mouse.
void closeBy(CloseBy how, DialogLayer* layer)
{
    switch (how) {
    case CloseBy::escape:
        test::tap(Qt::Key_Escape);
        break;
    case CloseBy::f1:
        test::tap(Qt::Key_F1);
        break;
    case CloseBy::closeButton:
        // A dialog without a close button makes this way do nothing, which the canClose test
        // needs, since such a dialog has no button to click.
        if (auto* b = layer->findChild<QToolButton*>(QStringLiteral("globalDialogClose")))
            QTest::mouseClick(b, Qt::LeftButton);
        break;
    case CloseBy::barrier:
        // A point 3 pixels in from the corner of the layer lies outside the dialog centred in it,
        // so the click meets the barrier and not the dialog.
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(3, 3));
        break;
    }
}

// A new way of closing has to be added here as well as to the switch above, or the loops over this
// list pass it by.
const CloseBy kCloseWays[] = {CloseBy::escape, CloseBy::f1, CloseBy::closeButton, CloseBy::barrier};

// The task is run only after the gesture. Top being null before that shows that closing takes
// effect at once and does not wait for somebody to read the result.
TEST_F(DialogsTest, EveryWayOfClosingCompletesOpenWithNoneAndGivesTheFocusBack)
{
    for (CloseBy how : kCloseWays) {
        SCOPED_TRACE(int(how));
        auto task = openPlain({.dialogTitle = QStringLiteral("Title")});
        DialogLayer* layer = top();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("dialogField"));
        closeBy(how, layer);
        EXPECT_EQ(top(), nullptr);
        EXPECT_FALSE(test::runTask(std::move(task)).has_value());
        EXPECT_EQ(QApplication::focusWidget(), page);
    }
}

// A dialog that grows or shrinks while it is used keeps its top edge where it was drawn, so the
// controls above the change stay under the pointer; it moves up only as far as it must to stay
// inside the window, and a new window size centres it again.
TEST_F(DialogsTest, ADrawnDialogKeepsItsTopEdgeWhenItGrowsOrShrinks)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* field = new QLineEdit;
    column->addWidget(field);
    // Starts hidden, so it takes no room in the layout; showing or hiding it later is what changes
    // the dialog's height.
    auto* extra = new QWidget;
    extra->setFixedHeight(120);
    extra->hide();
    column->addWidget(extra);
    auto task =
        openLayer(&window, (new GlobalDialog({.dialogTitle = QStringLiteral("Change price")}, content))->makeLayer());
    QWidget* dialog = top()->dialog();
    test::settleLayouts();
    // Grabbing renders the window, so the dialog has been drawn at its opening place before its
    // content changes. The top edge is read after this.
    window.grab();
    const int topEdge = dialog->y();
    const int height = dialog->height();
    // Whole-number halving needs the tolerance of 1: in the 640 high window a dialog of 301 leaves
    // 339, and half of that is 169 with a remainder.
    EXPECT_NEAR(topEdge, (window.height() - height) / 2, 1) << "opened in the middle";

    // One change of the hidden widget's height or visibility and the top edge expected after it.
    // The steps run in order on the same open dialog, so each starts from where the one before
    // left it.
    struct Step {
        const char* what;
        int extraHeight;
        bool shown;
        int expectedTop; // -1: where it was drawn
    };
    // The 900 high widget cannot fit in a window of 640. The top then goes up to 24, and the
    // bottom may reach 640 - 24 = 616 at most, which leaves the dialog no more than 592. The first
    // two steps fit, so the top must not move.
    const Step steps[] = {
        {"grows", 120, true, -1}, {"shrinks", 120, false, -1}, {"grows past the window", 900, true, 24}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        extra->setFixedHeight(step.extraHeight);
        extra->setVisible(step.shown);
        test::settleLayouts();
        QApplication::processEvents();
        // A negative expectation stands for the place first drawn, so it is replaced by the top
        // edge measured above before comparing.
        EXPECT_EQ(dialog->y(), step.expectedTop < 0 ? topEdge : step.expectedTop);
        EXPECT_LE(dialog->y() + dialog->height(), window.height() - 24) << "inside the window's inset";
    }
    // The dialog has to fit again before the window is resized; with the tall widget still shown
    // it would be pressed against the inset, and centring could not be told apart.
    extra->hide();
    test::settleLayouts();
    window.resize(900, 700);
    QApplication::processEvents();
    test::settleLayouts();
    // For an unchanged dialog height, going from 640 to 700 moves the centred top down by 30, well
    // beyond the tolerance, so a top edge kept from the old size would fail here.
    EXPECT_NEAR(dialog->y(), (window.height() - dialog->height()) / 2, 1) << "centred in the new size";
    test::tap(Qt::Key_Escape);
    test::runTask(std::move(task));
}

TEST_F(DialogsTest, AControlGoneFromTheDialogBeneathLeavesTheFocusInThatDialog)
{
    // A dialog whose field sits in a cell of its own, as a table row's cells do.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* oldCell = new QWidget;
    auto* old = new QLineEdit(oldCell);
    column->addWidget(oldCell);
    auto first =
        openLayer(&window, (new GlobalDialog({.dialogTitle = QStringLiteral("Beneath")}, content))->makeLayer());
    // The focus must be on the old field when the second dialog opens, since that is the field the
    // lower dialog would naturally give it back to.
    old->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), old);
    auto second = openPlain({.dialogTitle = QStringLiteral("On top")});
    // While the top dialog is open, the one beneath shows the cell anew: the old cell is hidden
    // (its deletion to follow) and a new one stands in its place.
    auto* freshCell = new QWidget;
    auto* fresh = new QLineEdit(freshCell);
    // The new cell is shown before the old one is hidden, so the lower dialog has a visible field
    // to give the focus to when the top one closes.
    column->addWidget(freshCell);
    freshCell->show();
    oldCell->hide();
    // Closes only the top dialog. The old field still exists at this moment but is hidden, so
    // checking merely that the pointer is alive would not be enough to choose the right field.
    test::tap(Qt::Key_Escape);
    EXPECT_FALSE(test::runTask(std::move(second)).has_value());
    EXPECT_EQ(QApplication::focusWidget(), fresh) << "not on the hidden field, whose deletion leaves the keys nowhere";
    // Deleting the cell deletes the field inside it. Had the focus been left there, no widget
    // would have it now, and the Escape below would not reach the lower dialog.
    delete oldCell;
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    test::tap(Qt::Key_Escape);
    EXPECT_FALSE(test::runTask(std::move(first)).has_value());
    EXPECT_EQ(QApplication::focusWidget(), page);
}

// A control beneath the top layer that asked for the focus earlier (for the next turn, or after a
// delay) does not take it from the top dialog when the move comes: the keys typed go on reaching the
// top dialog's field. Its own layer has it once it is on top again, when it was only holding the
// keys before; a late move within the top layer lands.
TEST_F(DialogsTest, ALateFocusRequestBeneathTheTopLayerLeavesTheFocusOnTop)
{
    // The ways of asking for the focus later: on the next turn, on the next turn with the target
    // looked up by a function, and after a delay. The whole scene is built anew for each, so no
    // request carries over from one to the next.
    enum class Ask { nextTurn, nextTurnTarget, delayed };
    for (const Ask ask : {Ask::nextTurn, Ask::nextTurnTarget, Ask::delayed}) {
        SCOPED_TRACE(int(ask));
        // Beneath: a dialog whose body holds the keys until its field comes.
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* holder = new QWidget;
        holder->setFocusPolicy(Qt::StrongFocus);
        // The late field is a child of the holder, so the holder is a container that has the keys
        // only until something inside it can take them.
        auto* lateField = new QLineEdit(holder);
        column->addWidget(holder);
        auto beneath =
            openLayer(&window, (new GlobalDialog({.dialogTitle = QStringLiteral("Beneath")}, content))->makeLayer());
        // The holder, not the late field, has the focus when the second dialog opens. This is the
        // state in which a later request from inside it may replace what the layer gives the focus
        // back to.
        holder->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), holder);
        auto onTop = openPlain({.dialogTitle = QStringLiteral("On top")});
        // Kept so that the checks below can compare the very widget, since the object name is the
        // same in any dialog from openPlain.
        QWidget* topField = QApplication::focusWidget();
        ASSERT_EQ(topField->objectName(), QStringLiteral("dialogField"));

        const auto askLate = [ask](QWidget* widget) {
            switch (ask) {
            case Ask::nextTurn:
                FocusNodeX::requestFocusNextTurn(widget);
                break;
            case Ask::nextTurnTarget:
                FocusNodeX::requestFocusNextTurn(widget, [widget] { return widget; });
                break;
            case Ask::delayed:
                FocusNodeX::requestFocusDelayed(widget);
                break;
            }
        };
        // Asked while another layer is on top, so this request must not move the focus when it
        // comes due, yet it must not be forgotten either: the field gets the focus once the upper
        // dialog closes.
        askLate(lateField);
        // The page beneath every layer asks too.
        askLate(page);
        // One wait serves the three ways of asking: settling lets next-turn requests run,
        // advancing the clock by 50 brings the delayed one due, and settling again lets its effect
        // land.
        test::settle(200);
        vc->advance(50);
        test::settle(200);
        ASSERT_EQ(QApplication::focusWidget(), topField);
        // Typing checks where keys really arrive, beyond what focusWidget reports: the digit must
        // be in the top field and the late field must stay empty.
        test::tap(Qt::Key_7);
        EXPECT_EQ(qobject_cast<QLineEdit*>(topField)->text(), QStringLiteral("7"));
        EXPECT_TRUE(lateField->text().isEmpty());

        test::tap(Qt::Key_Escape);
        EXPECT_FALSE(test::runTask(std::move(onTop)).has_value());
        // Neither the holder, which had the focus before, nor the page field, which asked last,
        // gets it.
        EXPECT_EQ(QApplication::focusWidget(), lateField) << "its layer is on top again";
        // The same request now comes from the layer on top, so it has to go through. This also
        // shows that the wait is long enough for the delayed way, so the earlier check did not
        // pass just because nothing had come due.
        askLate(holder);
        test::settle(200);
        vc->advance(50);
        test::settle(200);
        EXPECT_EQ(QApplication::focusWidget(), holder) << "a late move within the top layer";
        test::tap(Qt::Key_Escape);
        EXPECT_FALSE(test::runTask(std::move(beneath)).has_value());
        EXPECT_EQ(QApplication::focusWidget(), page);
    }
}

// The overlay went up over a dialog's field; when it goes, that field is gone or turned off: the
// dialog has the keys, not a control of the page beneath it.
TEST_F(DialogsTest, TheOverlayGoingLeavesTheFocusInTheTopDialogWhenItsFieldCannotTakeIt)
{
    // The two ways in which the field that had the focus becomes unable to take it back: deleted,
    // or still there but disabled.
    enum class Field { gone, off };
    for (const Field what : {Field::gone, Field::off}) {
        SCOPED_TRACE(int(what));
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* first = new QLineEdit;
        auto* second = new QLineEdit;
        column->addWidget(first);
        column->addWidget(second);
        auto task =
            openLayer(&window, (new GlobalDialog({.dialogTitle = QStringLiteral("Checking")}, content))->makeLayer());
        // The second field is chosen so that a usable one, the first, remains in the dialog when
        // this one is lost.
        second->setFocus();
        auto* overlay = GlobalLoadingOverlayWidget::of(&window);
        // Taking a hold moves the focus to the overlay, away from the dialog's field. The field is
        // then changed while the overlay is still up.
        auto checking = overlay->hold();
        ASSERT_EQ(QApplication::focusWidget(), overlay);
        if (what == Field::gone)
            delete second;
        else
            second->setEnabled(false);
        // The hold is released by hand, not at the end of the scope, because the checks on where
        // the focus goes follow in the same scope.
        checking.release();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // Which widget gets the focus is left open; it only has to be inside the top layer.
        // isAncestorOf is false for the layer itself, so focus on the bare layer would fail too.
        ASSERT_TRUE(top()->isAncestorOf(QApplication::focusWidget()))
            << QApplication::focusWidget()->metaObject()->className();
        test::tap(Qt::Key_Escape);
        EXPECT_FALSE(test::runTask(std::move(task)).has_value());
        EXPECT_EQ(QApplication::focusWidget(), page);
    }
}

// Two loops over the same gestures: in the first the dialog ignores them, in the second they are
// turned into calls of the handler. In both the dialog is still open afterwards, and the test has
// to end it from code.
TEST_F(DialogsTest, CanCloseFalseBlocksEveryWayAndOnCloseReplacesClosing)
{
    for (CloseBy how : kCloseWays) {
        SCOPED_TRACE(int(how));
        auto task = openPlain({.dialogTitle = QStringLiteral("Locked"), .canClose = false});
        closeBy(how, top());
        ASSERT_NE(top(), nullptr);
        EXPECT_EQ(top()->findChild<QToolButton*>(QStringLiteral("globalDialogClose")), nullptr);
        // canClose false stops the user's gestures, not the code: pop still ends the dialog, and
        // its value comes out of the task.
        topDialog()->pop(QVariant(7));
        EXPECT_EQ(test::runTask(std::move(task))->toInt(), 7);
    }
    for (CloseBy how : kCloseWays) {
        SCOPED_TRACE(int(how));
        int calls = 0;
        auto task = openPlain({.dialogTitle = QStringLiteral("Own close"), .onClose = [&] { ++calls; }});
        closeBy(how, top());
        EXPECT_EQ(calls, 1);
        ASSERT_NE(top(), nullptr);
        // The handler only counts, so the layer is ended here; finish without a value completes
        // the task with none.
        top()->finish();
        EXPECT_FALSE(test::runTask(std::move(task)).has_value());
    }
}

// A confirm dialog normally gives true or false, but a layer closed by the host gives none, so a
// caller can tell a cancelled question from one that was swept away.
TEST_F(DialogsTest, SignOutClosesEveryLayerAndCompletesEveryOpen)
{
    auto first = openPlain({.dialogTitle = QStringLiteral("First")});
    auto second =
        GlobalConfirmDialog::open(&window, GlobalConfirmDialogType::delete_, {.title = QStringLiteral("Second")});
    EXPECT_EQ(DialogHost::of(&window)->layers().size(), 2);
    DialogHost::of(&window)->closeAll();
    EXPECT_TRUE(DialogHost::of(&window)->layers().isEmpty());
    EXPECT_FALSE(test::runTask(std::move(first)).has_value());
    EXPECT_FALSE(test::runTask(std::move(second)).has_value());
    // With both layers ended in one go, the focus returns to the page and not to a field of the
    // first dialog, which is gone as well.
    EXPECT_EQ(QApplication::focusWidget(), page);
}

TEST_F(DialogsTest, EndingTheLayersAboveOneEndsEachWithNoneAndKeepsThatOne)
{
    auto first = openPlain({.dialogTitle = QStringLiteral("First")});
    // Read between the opens, while the first dialog is still the top layer.
    DialogLayer* kept = top();
    auto second = openPlain({.dialogTitle = QStringLiteral("Second")});
    auto third = openPlain({.dialogTitle = QStringLiteral("Third")});
    ASSERT_EQ(DialogHost::of(&window)->layers().size(), 3);
    // Ends the second and third layers but not the one passed in, whose task stays open.
    DialogHost::of(&window)->endLayersAbove(kept);
    EXPECT_EQ(DialogHost::of(&window)->layers(), QList<DialogLayer*>{kept});
    EXPECT_FALSE(test::runTask(std::move(third)).has_value());
    EXPECT_FALSE(test::runTask(std::move(second)).has_value());
    EXPECT_FALSE(kept->isFinished());
    // A layer no longer on the host ends nothing.
    kept->finish(QVariant(7));
    DialogHost::of(&window)->endLayersAbove(kept);
    // The value 7 given to finish is still the result: the call on the finished layer neither
    // changed it nor failed.
    EXPECT_EQ(test::runTask(std::move(first)), std::optional<QVariant>(QVariant(7)));
}

// Two holds overlap: the count goes from 2 to 1 when the second ends, and the overlay must stay
// until it reaches 0.
TEST_F(DialogsTest, TheOverlayCountsBlocksKeysAndClicksAndKeepsTheDialogOpen)
{
    auto task = GlobalConfirmDialog::open(&window, GlobalConfirmDialogType::confirm, {.title = QStringLiteral("Busy")});
    auto* overlay = GlobalLoadingOverlayWidget::of(&window);
    auto* confirm = top()->findChild<GlobalButton*>(QStringLiteral("confirmDialogConfirm"));
    ASSERT_NE(confirm, nullptr);
    auto saving = overlay->hold(QStringLiteral("Saving"));
    // Wrapped in an optional so that reset can destroy this hold in the middle of the test while
    // the first one lives on. Its text does not replace the one already shown.
    std::optional<LoadingOverlayHold> second = overlay->hold(QStringLiteral("ignored while shown"));
    EXPECT_EQ(overlay->text(), QStringLiteral("Saving"));
    second.reset();
    ASSERT_TRUE(overlay->isLoading()) << "one of two operations still runs";
    test::screenshot(&window, QStringLiteral("loading_overlay"));
    // closeBy aims its clicks at the close button and at the layer themselves, not at a place on
    // the screen, so lying on top is not enough for the overlay to stop them.
    for (CloseBy how : kCloseWays)
        closeBy(how, top());
    // The same keys confirm the dialog once the overlay is gone, as the end of the test shows, so
    // it is the overlay that holds them back here.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // A real click lands on whatever is on top at its place: the overlay.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, confirm->mapTo(&window, confirm->rect().center()));
    ASSERT_NE(top(), nullptr) << "nothing beneath the overlay reacted";
    saving.release();
    EXPECT_FALSE(overlay->isLoading());
    saving.release(); // a hold ends once
    // The second release must not count: the number stays at 0, where a count below it would make
    // the next hold fail to show the overlay.
    EXPECT_EQ(overlay->holdCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), confirm) << "the focus went back";
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(test::runTask(std::move(task)), std::optional<bool>(true));
}

// Follows one hold through an exception, a move, an assignment and the loss of its overlay; in
// each case the count must fit the one owner that is left.
TEST_F(DialogsTest, AHoldEndsOnEveryPathAndMovesWithItsOwner)
{
    auto* overlay = GlobalLoadingOverlayWidget::of(&window);
    try {
        // Never released by name: leaving the block through the exception destroys the hold, and
        // that takes the overlay down.
        auto hold = overlay->hold();
        EXPECT_TRUE(overlay->isLoading());
        throw std::runtime_error("the operation failed");
    } catch (const std::runtime_error&) {}
    EXPECT_FALSE(overlay->isLoading()) << "a failure ends the hold";

    // A hold made without an overlay holds nothing, so it can wait here until one is moved into
    // it.
    LoadingOverlayHold moved;
    {
        auto hold = overlay->hold();
        // After the move the inner hold is empty. Its end at the closing brace must not lower the
        // count, or the overlay would go while the outer hold still runs.
        moved = std::move(hold);
    }
    EXPECT_TRUE(overlay->isLoading()) << "the hold moved out of the scope keeps it up";
    EXPECT_EQ(overlay->holdCount(), 1);
    // Assigning an empty hold ends the one that was held, the same as releasing it: the count goes
    // from 1 to 0.
    moved = LoadingOverlayHold();
    EXPECT_FALSE(overlay->isLoading());
    EXPECT_EQ(overlay->holdCount(), 0);

    // A hold that outlives its overlay ends quietly.
    auto* covering = new GlobalLoadingOverlayWidget(page);
    // Taken from a second overlay, made just for this, so that deleting it does not touch the
    // window's own.
    auto late = covering->hold();
    delete covering;
    late.release();
    EXPECT_FALSE(late.isHeld());
}

// The overlay has separate reasons to be up: the owner's flag, the holds and the states in
// progress. Ending one must not take it down while another stands.
TEST_F(DialogsTest, OwnerLoadingAndStatesInProgressKeepTheOverlayUp)
{
    auto* overlay = GlobalLoadingOverlayWidget::of(&window);
    overlay->setIsLoading(true);
    // A hold taken and ended on the spot brings the count from 0 to 1 and back, but the owner's
    // flag is still set, so the overlay stays.
    overlay->hold().release();
    EXPECT_TRUE(overlay->isLoading());
    overlay->setIsLoading(false);
    EXPECT_FALSE(overlay->isLoading());
    overlay->showWhileAnyInProgress(QList<AsyncState<>>{AsyncState<>::inProgress()});
    EXPECT_TRUE(overlay->isLoading());
    test::tap(Qt::Key_A);
    EXPECT_TRUE(page->text().isEmpty()) << "typing stops at the overlay";
    // An empty list has nothing in progress, so this is how the states are withdrawn.
    overlay->showWhileAnyInProgress(QList<AsyncState<>>{});
    EXPECT_FALSE(overlay->isLoading());
    test::tap(Qt::Key_A);
    // A single letter shows that the first tap was dropped and not saved up: had it been kept for
    // later, the field would hold two.
    EXPECT_EQ(page->text(), QStringLiteral("a"));
}

// What one type of confirm dialog should show: the label of the confirm button, whether that
// button is red, and the label of the cancel button.
struct TypeCase {
    GlobalConfirmDialogType type;
    QString confirm;
    bool destructive;
    QString cancel;
};

TEST_F(DialogsTest, ConfirmTypesGiveTheirLabelsStyleAndResultsPerKey)
{
    // The labels are compared as exact text, so rewording one in the translations means changing
    // its row here. In the row for none the confirm label is not compared, because that type has
    // no confirm button.
    const TypeCase cases[] = {
        {GlobalConfirmDialogType::confirm, "Confirm", false, "Cancel"},
        {GlobalConfirmDialogType::delete_, "Delete", true, "Cancel"},
        {GlobalConfirmDialogType::cancel, "Cancel", true, "Back"},
        {GlobalConfirmDialogType::force, "Force", true, "Cancel"},
        {GlobalConfirmDialogType::add, "Add", false, "Cancel"},
        {GlobalConfirmDialogType::addOrIgnore, "Add", false, "Ignore"},
        {GlobalConfirmDialogType::parkOrder, "Park", false, "Cancel"},
        {GlobalConfirmDialogType::confirmOrder, "Save and close", false, "Cancel"},
        {GlobalConfirmDialogType::remove, "Remove", true, "Cancel"},
        {GlobalConfirmDialogType::reset, "Reset", true, "Cancel"},
        {GlobalConfirmDialogType::yesNo, "Yes", false, "No"},
        {GlobalConfirmDialogType::close, "Close", false, "Back"},
        {GlobalConfirmDialogType::saveAndClose, "Save and close", false, "Cancel"},
        {GlobalConfirmDialogType::continueWarning, "Continue", true, "Cancel"},
        {GlobalConfirmDialogType::returnOrSell, "Return", false, "Cancel"},
        {GlobalConfirmDialogType::edit, "Edit", false, "Cancel"},
        {GlobalConfirmDialogType::archive, "Archive", true, "Cancel"},
        {GlobalConfirmDialogType::complete, "Complete", false, "Cancel"},
        {GlobalConfirmDialogType::update, "Update", false, "No"},
        {GlobalConfirmDialogType::updateDestructive, "Update", true, "No"},
        {GlobalConfirmDialogType::reserve, "Reserve", false, "Cancel"},
        {GlobalConfirmDialogType::requestPurchase, "Order", false, "Ignore"},
        {GlobalConfirmDialogType::requestPurchaseAll, "Order all", false, "No"},
        {GlobalConfirmDialogType::none, "", false, "Back"},
    };
    // The number of rows must match the number of types, so a type added without a row stops the
    // test here.
    ASSERT_EQ(std::size(cases), size_t(allConfirmDialogTypes().size()));
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.type).toStdString());
        // Ctrl+Enter confirms (nothing for none), Escape cancels.
        auto task = GlobalConfirmDialog::open(&window, c.type, {.title = QStringLiteral("Sure?")});
        auto* confirm = top()->findChild<GlobalButton*>(QStringLiteral("confirmDialogConfirm"));
        auto* cancel = top()->findChild<GlobalButton*>(QStringLiteral("confirmDialogCancel"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), c.cancel);
        // The hint stands on the cancel button for these types because Escape gives the same
        // answer as pressing it; the option that breaks this link is tested further down.
        EXPECT_EQ(cancel->shortcutHint(), QStringLiteral("esc"));
        // With no confirm button the focus has to go to the cancel button; otherwise it starts on
        // the confirm button, even for the destructive types.
        if (c.type == GlobalConfirmDialogType::none) {
            EXPECT_EQ(confirm, nullptr);
            EXPECT_EQ(QApplication::focusWidget(), cancel);
        } else {
            ASSERT_NE(confirm, nullptr);
            EXPECT_EQ(confirm->text(), c.confirm);
            EXPECT_EQ(confirm->isDestructive(), c.destructive);
            EXPECT_EQ(QApplication::focusWidget(), confirm);
        }
        // Sent for none too, where it must leave the dialog open; the Escape after it then ends
        // that dialog with false.
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        if (c.type == GlobalConfirmDialogType::none) {
            ASSERT_NE(top(), nullptr);
            test::tap(Qt::Key_Escape);
            EXPECT_EQ(test::runTask(std::move(task)), std::optional<bool>(false));
        } else {
            EXPECT_EQ(test::runTask(std::move(task)), std::optional<bool>(true));
            // The first dialog ended with true, so a second one of the same type is opened to try
            // Escape. It has no title, which shows that the options may be left empty.
            auto again = GlobalConfirmDialog::open(&window, c.type, {});
            test::tap(Qt::Key_Escape);
            EXPECT_EQ(test::runTask(std::move(again)), std::optional<bool>(false));
        }
    }
}

// Separate blocks, one for each option or pair of options. Each ends its own dialog, so the next
// block starts with no layer open.
TEST_F(DialogsTest, ConfirmOptionsCheckBoxEscapeExtraOptionAndFocus)
{
    {
        // The check box must be ticked first; unticking disables again.
        auto task = GlobalConfirmDialog::open(&window, GlobalConfirmDialogType::delete_,
                                              {.title = QStringLiteral("Delete order 1042?"),
                                               .bodyText = QStringLiteral("<b>Not bold</b> stays as typed."),
                                               .confirmCheckBox = QStringLiteral("I understand"),
                                               .confirmLabel = QStringLiteral("Delete it")});
        auto* confirm = top()->findChild<GlobalButton*>(QStringLiteral("confirmDialogConfirm"));
        auto* check = top()->findChild<GlobalCheckboxWidget*>(QStringLiteral("confirmDialogCheck"));
        ASSERT_NE(check, nullptr) << "the app's check box, not the toolkit's";
        EXPECT_EQ(check->label()->text(), QStringLiteral("I understand"));
        EXPECT_TRUE(confirm->isDestructive()) << "an own label keeps the red";
        // Plain text format is what makes the tags in the body appear as typed; with rich text
        // they would be read as markup and vanish.
        EXPECT_EQ(top()->findChild<QLabel*>(QStringLiteral("confirmDialogBody"))->textFormat(), Qt::PlainText);
        // Confirming by key has to obey the check box as well as the disabled button does, so the
        // keys are tried before the box is ticked.
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_FALSE(confirm->isEnabled());
        ASSERT_NE(top(), nullptr);
        // A tap on the label ticks the box.
        QTest::mouseClick(check->label(), Qt::LeftButton);
        EXPECT_TRUE(check->value());
        EXPECT_TRUE(confirm->isEnabled());
        test::screenshot(&window, QStringLiteral("confirm_dialog"));
        // Enter on the focused box unticks it, and confirming does nothing again.
        check->box()->setFocus(Qt::TabFocusReason);
        // Enter alone belongs to the focused check box, while Ctrl+Enter belongs to the dialog.
        // The box goes from ticked to unticked here, and the button follows it.
        test::tap(Qt::Key_Return);
        EXPECT_FALSE(check->value());
        EXPECT_FALSE(confirm->isEnabled());
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_NE(top(), nullptr);
        // Ticked once more, this time by a click on the box itself where the first tick came from
        // its label; only now does Ctrl+Enter end the dialog.
        QTest::mouseClick(check->box(), Qt::LeftButton);
        EXPECT_TRUE(check->value());
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(test::runTask(std::move(task)), std::optional<bool>(true));
    }
    {
        // escapeDismisses: Escape gives none, the cancel button still false and shows no hint.
        auto task = GlobalConfirmDialog::open(&window, GlobalConfirmDialogType::confirm,
                                              {.autofocusCancelButton = true, .escapeDismisses = true});
        auto* cancel = top()->findChild<GlobalButton*>(QStringLiteral("confirmDialogCancel"));
        EXPECT_EQ(QApplication::focusWidget(), cancel);
        // Escape and the cancel button now give different results, none and false, so the button
        // must not claim the key.
        EXPECT_TRUE(cancel->shortcutHint().isEmpty());
        test::tap(Qt::Key_Escape);
        EXPECT_FALSE(test::runTask(std::move(task)).has_value());
    }
    {
        // canClose false: Escape still cancels through the form keys, F1 and the barrier do nothing.
        auto task = GlobalConfirmDialog::open(&window, GlobalConfirmDialogType::yesNo, {.canClose = false});
        test::tap(Qt::Key_F1);
        QTest::mouseClick(top(), Qt::LeftButton, {}, QPoint(3, 3));
        ASSERT_NE(top(), nullptr);
        test::tap(Qt::Key_Escape);
        // False and not none: the key is answered as a press of cancel, not as a dismissal, which
        // is why canClose does not block it.
        EXPECT_EQ(test::runTask(std::move(task)), std::optional<bool>(false));
    }
    {
        // The extra option's bare key runs its handler; with pop, the dialog ends with none.
        int extra = 0;
        auto task = GlobalConfirmDialog::open(&window, GlobalConfirmDialogType::saveAndClose,
                                              {.extraOption = GlobalConfirmDialogExtraOption::closeAsOngoingOrNew,
                                               .onExtraOptionPressed = [&] { ++extra; },
                                               .popOnExtraOptionPressed = true});
        // The label and the key both come from the chosen option; the caller passes only the
        // option and what to run.
        auto* button = top()->findChild<GlobalButton*>(QStringLiteral("confirmDialogExtra"));
        EXPECT_EQ(button->text(), QStringLiteral("Close as new"));
        EXPECT_EQ(button->shortcutHint(), QStringLiteral("N"));
        test::tap(Qt::Key_X);
        ASSERT_NE(top(), nullptr) << "X is not this option's key";
        test::tap(Qt::Key_N);
        // The handler runs and the dialog ends with none, so a caller tells the extra option from
        // confirm and cancel by its own handler, not by the result.
        EXPECT_EQ(extra, 1);
        EXPECT_FALSE(test::runTask(std::move(task)).has_value());
    }
    {
        // An own confirm step keeps the dialog while it answers false, with the key and the button.
        int asked = 0;
        // Read by reference on each attempt, so changing it later in the block changes the answer
        // of the same open dialog.
        bool done = false;
        auto task = GlobalConfirmDialog::open(&window, GlobalConfirmDialogType::confirm, {.onConfirm = [&] {
            ++asked;
            return done;
        }});
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        QTest::mouseClick(top()->findChild<GlobalButton*>(QStringLiteral("confirmDialogConfirm")), Qt::LeftButton);
        // One attempt by key and one by click. Both must ask the step, and a false answer leaves
        // the dialog ready to be tried again.
        EXPECT_EQ(asked, 2);
        ASSERT_NE(top(), nullptr);
        done = true;
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(test::runTask(std::move(task)), std::optional<bool>(true));
    }
    {
        // No extra option but pop set: X closes with none.
        auto task =
            GlobalConfirmDialog::open(&window, GlobalConfirmDialogType::confirm, {.popOnExtraOptionPressed = true});
        // With an extra option that has another key, X did nothing above; here no option is set,
        // and X ends the dialog although no button stands for it.
        test::tap(Qt::Key_X);
        EXPECT_FALSE(test::runTask(std::move(task)).has_value());
    }
}

TEST_F(DialogsTest, AWorkingButtonDoesNotFireAgain)
{
    int presses = 0;
    auto* button = GlobalButtonPrimary::submit([&] { ++presses; }, {.working = true});
    // Adding the button to the page's layout also makes it a child of the window, which deletes it
    // in the end.
    window.layout()->addWidget(button);
    button->show();
    button->setFocus();
    QTest::mouseClick(button, Qt::LeftButton);
    test::tap(Qt::Key_Return);
    // A click and Enter both came to nothing while the button was working, and neither is made up
    // for once it stops: the count below is 1, not more.
    EXPECT_EQ(presses, 0);
    button->setWorking(false);
    test::tap(Qt::Key_Return);
    test::tap(Qt::Key_Space);
    EXPECT_EQ(presses, 1) << "Enter presses, Space does not";
}

// Shows four banners in turn over one open dialog. Each new one replaces the one before, so only
// the last shown can be dismissed or time out.
TEST_F(DialogsTest, BannerOverADialogReplacesThePreviousAndDismissesOnce)
{
    GlobalBanner::init(&window);
    auto task =
        GlobalConfirmDialog::open(&window, GlobalConfirmDialogType::confirm, {.title = QStringLiteral("Order")});
    // Remembered before the first banner, to check afterwards that the focus stayed in the dialog.
    QWidget* focus = QApplication::focusWidget();
    int firstDismissed = 0, dismissed = 0;
    // The callback counts only so that the end of the test can show it was not called: being
    // replaced is not being dismissed.
    GlobalBanner::showWarningBanner(QStringLiteral("first"), std::nullopt, [&] { ++firstDismissed; });
    GlobalBanner::showErrorBanner(QStringLiteral("<i>Backend</i> said no"));
    EXPECT_NE(GlobalBanner::current()->copyButton(), nullptr);
    // The message may come from elsewhere and contain tags; plain text format shows them as they
    // are.
    EXPECT_EQ(GlobalBanner::current()->findChild<QLabel*>(QStringLiteral("bannerText"))->textFormat(), Qt::PlainText);
    test::screenshot(&window, QStringLiteral("banner"));
    GlobalBanner::showWarningBanner(
        QStringLiteral("Logging out soon"), QStringLiteral("autoLogoutWarning"), [&] { ++dismissed; }, 3);
    int visible = 0;
    // Only visible views are counted, so a replaced one that is hidden but still a child of the
    // window does no harm.
    for (auto* view : window.findChildren<BannerView*>())
        visible += view->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("Logging out soon"));
    EXPECT_EQ(QApplication::focusWidget(), focus) << "a banner takes no focus";
    // Above the dialog layer.
    const auto siblings = window.children();
    // Qt keeps the children of a widget in stacking order, later ones on top, so a higher index
    // than the host's means that the banner is drawn above the dialogs.
    EXPECT_GT(siblings.indexOf(GlobalBanner::current()), siblings.indexOf(DialogHost::of(&window)));
    // The banner asked for with 3 goes at 3300 on the virtual clock: at 3299 it is still up with
    // time remaining, and 1 more dismisses it.
    vc->advance(3299);
    EXPECT_EQ(dismissed, 0);
    EXPECT_GT(GlobalBanner::current()->remaining(), 0.0);
    vc->advance(1);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(GlobalBanner::current(), nullptr);
    // Long enough for leftover timers to come due, so a second dismissal, or a late one from a
    // replaced banner, would show in the counts.
    vc->advance(20000);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(firstDismissed, 0) << "a replaced banner never calls its onDismiss";
    // The key outlasts its banner: no banner is up at this point, and the answer is still true. It
    // turns false only when the next banner is shown without a key.
    EXPECT_TRUE(GlobalBanner::isShowingOverlayWithKey());
    GlobalBanner::showInfoBanner(QStringLiteral("Saved"));
    EXPECT_FALSE(GlobalBanner::isShowingOverlayWithKey());
    EXPECT_EQ(GlobalBanner::current()->copyButton(), nullptr);
    // Closing by hand removes the banner alone; the dialog beneath stays open and still answers
    // Escape.
    QTest::mouseClick(GlobalBanner::current()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(GlobalBanner::current(), nullptr);
    ASSERT_NE(top(), nullptr) << "the dialog is still open";
    test::tap(Qt::Key_Escape);
    EXPECT_EQ(test::runTask(std::move(task)), std::optional<bool>(false));
}

// Dialogs opened while a banner is on screen open beneath it, however many.
TEST_F(DialogsTest, ABannerStaysAboveDialogsOpenedAfterIt)
{
    GlobalBanner::init(&window);
    GlobalBanner::showSuccessBanner(QStringLiteral("Contact removed"));
    // The pointer is used until the end of the test. It stays good because no other banner is
    // shown and the virtual clock is not advanced, so this one does not time out.
    BannerView* banner = GlobalBanner::current();
    // Tests by place what a click at the banner's centre would meet. childAt gives the innermost
    // child there, which may be a part of the banner, so a hit inside the banner counts as well as
    // the banner itself.
    auto onTop = [&] {
        const QPoint centre = banner->geometry().center();
        QWidget* hit = window.childAt(centre);
        return hit == banner || banner->isAncestorOf(hit);
    };
    ASSERT_TRUE(onTop());
    auto first = openPlain({.dialogTitle = QStringLiteral("Customer")});
    ASSERT_NE(top(), nullptr);
    EXPECT_TRUE(onTop()) << "above the first dialog";
    auto second =
        GlobalConfirmDialog::open(&window, GlobalConfirmDialogType::confirm, {.title = QStringLiteral("Update?")});
    EXPECT_EQ(DialogHost::of(&window)->layers().size(), 2);
    EXPECT_TRUE(onTop()) << "above the second dialog";
    // The last direct child of the window is the topmost, so this checks the stacking as a whole
    // and not just at the one point tested above.
    EXPECT_EQ(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).last(), banner);
    test::screenshot(&window, QStringLiteral("banner_above_dialogs"));
    // One Escape for each layer, from the top down: the confirm dialog gives false, the plain one
    // beneath it none.
    test::tap(Qt::Key_Escape);
    test::tap(Qt::Key_Escape);
    EXPECT_EQ(test::runTask(std::move(second)), std::optional<bool>(false));
    EXPECT_FALSE(test::runTask(std::move(first)).has_value());
}

TEST_F(DialogsTest, ErrorViewFocusesItsFirstActionAndEnterRunsIt)
{
    // The first action has a counter of its own and the other two share one, so Enter running the
    // wrong action would show.
    int retried = 0, other = 0;
    auto* view =
        new GlobalErrorWidget(QStringLiteral("The orders could not be loaded"), QStringLiteral("Server timeout"),
                              {{QStringLiteral("Try again"), [&] { ++retried; }},
                               {QStringLiteral("Back"), [&] { ++other; }},
                               {QStringLiteral("Help"), [&] { ++other; }}});
    window.layout()->addWidget(view);
    view->show();
    // The focus is checked only after the events have settled, since the view has just been put
    // into a window that is already shown.
    tallyra::test::settle();
    // Stops the test before the buttons are read by index.
    ASSERT_EQ(view->buttons().size(), 3);
    EXPECT_EQ(view->buttons()[0]->kind(), GlobalButtonKind::primary);
    EXPECT_EQ(view->buttons()[1]->kind(), GlobalButtonKind::secondary);
    EXPECT_EQ(QApplication::focusWidget(), view->buttons()[0]);
    test::screenshot(&window, QStringLiteral("error_view"));
    test::tap(Qt::Key_Return);
    EXPECT_EQ(retried, 1);
    EXPECT_EQ(other, 0);
    // No detail text, no actions and false as the last argument: this view has no icon and must
    // cope with having no first action to focus.
    auto* bare = new GlobalErrorWidget(QStringLiteral("x"), std::nullopt, {}, false);
    EXPECT_EQ(bare->findChild<QWidget*>(QStringLiteral("errorIcon")), nullptr);
    // It was never put into a layout or given a parent, so nothing else would delete it.
    delete bare;
}

// Puts the shared controls together as one real form, to check that their own key handling and the
// dialog's work side by side.
TEST_F(DialogsTest, AFormDialogOfTheSharedControlsTakesKeysAndCloses)
{
    // Set before the controls are built and held for the whole test, so that they are built and
    // pictured in the same theme.
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* name = new GlobalTextFieldWidget({.initialText = QStringLiteral("Kari Nordmann"),
                                            .label = QStringLiteral("Customer"),
                                            .helper = QStringLiteral("As on the receipt"),
                                            .downTraversal = true});
    auto* search = new GlobalTextFieldSearchWidget({.onCleared = [] {}, .hint = QStringLiteral("Search products")});
    search->setText(QStringLiteral("cable"));
    auto* amount = new GlobalAmountTextFieldWidget({.initialText = QStringLiteral("1 299,50")});
    auto* percentage = new GlobalPercentageTextFieldWidget({.initialText = QStringLiteral("12,5")});
    auto* secret = new GlobalSecretTextFieldWidget({.label = QStringLiteral("PIN"), .offerSuggestion = true});
    secret->field()->setText(QStringLiteral("1234"));
    auto* note = new GlobalTextFieldWidget({.label = QStringLiteral("Note"), .maxLines = 3, .required = true});
    auto* amounts = new QHBoxLayout;
    // The stretch factors share out the width two to one: of 300 to divide, the amount gets 200
    // and the percentage 100.
    amounts->addWidget(amount, 2);
    amounts->addWidget(percentage, 1);
    auto* total = new GlobalAmountTextWidget(-129950);
    column->addWidget(name);
    column->addWidget(search);
    column->addLayout(amounts);
    column->addWidget(secret);
    column->addWidget(note);
    column->addWidget(total, 0, Qt::AlignRight);
    // Raised by the footer's Save button and by the form's submit shortcut alike, so a count of 1
    // after one Ctrl+Enter means that just one of them answered.
    int saved = 0;
    column->addWidget(
        globalDialogFooter({.label = QStringLiteral("Save"), .onPressed = [&] { ++saved; }},
                           GlobalDialogFooterButtonArgs{.label = QStringLiteral("Cancel"), .primary = false}));
    // Attached to the content, around all the fields, so that submitting works from whichever
    // field has the focus; below it is tried from the search field.
    GlobalCallbackShortcuts::attach(content, GlobalFormShortcuts::bindingsFor({.onSubmit = [&] { ++saved; }}));
    auto* dialog = new GlobalDialog(
        {.dialogTitle = QStringLiteral("New sale"), .dialogSubtitle = QStringLiteral("Till 2"), .width = 520}, content);
    // The form is higher than the other dialogs here, so the window is enlarged before it opens.
    window.resize(900, 820);
    auto task = openLayer(&window, dialog->makeLayer());
    tallyra::test::settle();
    EXPECT_EQ(QApplication::focusWidget(), name->editor()) << "the first control has the focus";
    // The note is required and empty, so checking it before the picture puts a field that fails
    // its check into the screenshot.
    note->validate();
    test::screenshot(&window, QStringLiteral("form_dialog"));
    // The name field was made with downTraversal, so Down leaves it for the next control, the
    // search field.
    test::tap(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), search->lineEdit());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(saved, 1);
    // Escape still closes the dialog from inside a search field that has text and a handler for
    // clearing.
    test::tap(Qt::Key_Escape);
    EXPECT_FALSE(test::runTask(std::move(task)).has_value());
    EXPECT_EQ(QApplication::focusWidget(), page);
}

} // namespace
