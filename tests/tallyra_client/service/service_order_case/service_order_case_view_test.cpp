/*
 * Shows a ServiceOrderCaseView in a real window, drives it with key taps and checks which control
 * holds the focus, which layout the width gives, and where the focus goes when its control
 * disappears. The fixture owns the window, showCase fills the view with named controls, focus
 * places the focus by object name, tap sends a key and focusName reads the outcome, so object
 * names tie the tests together. New pieces and new widths work through layout passes and event
 * turns, so checks usually wait for settleLayouts and pumpEvents. A few tests call the static
 * width functions or the focus registry directly, without a window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "core/keyboard/key_router.h"
#include "core/ui/focus_node.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/widgets/service_order_case_header.h"
#include "service/service_order_case/widgets/service_order_case_state_chip.h"
#include "service/service_orders/service_order_cells.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_view_tests {

// The name serves as label and as object name, which focus() and focusName() go by, so it should
// be unique within the window. The fixed size keeps layouts from stretching the control, and the
// arrow tests depend on that geometry. The button starts without a parent and gets one from the
// layout it is added to.
QPushButton* stop(const QString& name, int width = 120, int height = 32)
{
    auto* b = new QPushButton(name);
    b->setObjectName(name);
    b->setFixedSize(width, height);
    // A button's default focus policy comes from the platform style. It is set here so that Tab
    // reaches the control on each platform.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Widgets side by side from the left, gap apart.
QWidget* row(QList<QWidget*> widgets, int gap = 8)
{
    auto* w = new QWidget;
    auto* r = new QHBoxLayout(w);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(gap);
    for (QWidget* c : widgets)
        r->addWidget(c);
    // The stretch takes up the spare width; without it the row would spread the fixed-size
    // controls apart.
    r->addStretch(1);
    return w;
}

// The tile has one line but neither onOpen nor actions, so it can hold the focus but has nothing
// to run. A test about presses adds those itself.
ServiceOrderCaseTile tile(const QString& title)
{
    ServiceOrderCaseTile t;
    t.title = title;
    t.lines = {{title + QStringLiteral(" line")}};
    return t;
}

// Climbs from the focus widget to the nearest named ancestor, because the focus may sit on an
// unnamed inner part, as with a tile's box. Names beginning with qt_ are those Qt gives its own
// inner widgets, such as a scroll area's viewport, and are passed over.
QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return QStringLiteral("<none>");
}

// Googletest builds a new fixture object for each test, so the window is fresh and the counters
// start at zero. The view is a child of the window through its layout, which is why it is a raw
// pointer that nobody here deletes.
class ServiceOrderCaseViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        view = new ServiceOrderCaseView;
        column->addWidget(view);
        // 1280 lies above the 960 at which the view starts to stack, so a test begins in three
        // columns unless it resizes. The window has to be shown and active before focus is
        // checked, since QApplication reports a focus widget only for the active window.
        window.resize(1280, 800);
        showActive(&window);
    }
    void TearDown() override
    {
        // Dialogs are closed while the window and the counters still exist, and the event turn
        // after it lets deferred work finish before they are destroyed.
        DialogHost::of(&window)->closeAll();
        pumpEvents(10);
    }

    // A case with a header row, two chips, a rail of the shelf and three tiles, a work column and
    // (unless left out) a parts column.
    void showCase(bool withParts = true, bool withChips = true)
    {
        ServiceOrderCaseViewPieces p;
        p.header = row({stop("headerStatus", 200, 48), stop("headerAssignee", 200, 48)});
        if (withChips) {
            p.stateChips = {ServiceOrderCaseStateChipWidget::terms(true, [this] { ++chipPresses; }),
                            ServiceOrderCaseStateChipWidget::quote([] {}, ServiceOrderQuoteStateENUM::approved, 50000)};
        }
        p.railTop = {stop("shelf", 200, 40)};
        p.tiles = {tile("Customer"), tile("Unit"), tile("Stores")};
        // Three characters of text give the caret room to move, which the test on caret keys
        // relies on.
        auto* field = new QLineEdit(QStringLiteral("abc"));
        field->setObjectName("workField");
        field->setAccessibleName(QStringLiteral("Arbeid"));
        field->setFixedWidth(160);
        // The first row holds two controls and the next two hold one each, so there is a neighbour
        // to the side as well as below.
        p.workSections = {row({stop("workA"), stop("workB")}), row({field}), row({stop("workC")})};
        if (withParts)
            p.partsSections = {row({stop("partsA")}), row({stop("partsB")})};
        // One option is enough for the options button to exist and take its place in the Tab
        // order; pieces without options leave optionsButton() null.
        p.options = {GlobalButtonOptionsItem{QStringLiteral("Attachments (0)"), [] {}}};
        p.onClose = [this] { ++closes; };
        view->setPieces(std::move(p));
        settleLayouts();
        pumpEvents(20);
    }
    // Only the width varies, because layoutFor takes nothing else. The layouts are settled before
    // the check, or positions read afterwards would be those of the former width.
    void resizeTo(int width)
    {
        window.resize(width, 800);
        settleLayouts();
        pumpEvents(20);
    }
    // Sets the focus directly, without keys, and then asserts that it arrived. An ASSERT in a
    // helper returns from the helper alone, so after a failure here the test itself runs on with
    // the failure recorded.
    void focus(const char* name)
    {
        auto* w = window.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(w) << name;
        // A tile is focused through its box.
        if (w->focusPolicy() == Qt::NoFocus)
            for (QWidget* inner : w->findChildren<QWidget*>())
                if (inner->focusPolicy() & Qt::TabFocus) {
                    w = inner;
                    break;
                }
        w->setFocus(Qt::OtherFocusReason);
        pumpEvents(5);
        ASSERT_EQ(focusName(), QString::fromLatin1(name));
    }
    // The inner box that takes the focus, reached through the tile's focus node; the whole tile is
    // view->tileWidget(i).
    QWidget* tileBox(int i) { return view->caseFocus()->tileFocusNode(i)->widget(); }
    // Begins wherever the focus is and leaves that control out: the first name is the one that the
    // first Tab reaches.
    QStringList tabOrder(int steps)
    {
        QStringList names;
        for (int i = 0; i < steps; ++i) {
            tap(Qt::Key_Tab);
            pumpEvents(2);
            names << focusName();
        }
        return names;
    }

    QWidget window;
    ServiceOrderCaseView* view = nullptr;
    int chipPresses = 0;
    // Counted by the onClose that showCase hands over; a test that builds its own pieces does not
    // raise it.
    int closes = 0;
};

// At 1500 the rail gets 330, which is 22 percent, and the parts 420, which is 28 percent. At 1000
// those shares would be 220 and 280, so the lower bounds 240 and 300 apply. At 2000 they would be
// 440 and 560, so the upper bounds 380 and 520 apply.
TEST(ServiceOrderCaseViewWidths, RailAndPartsAreClampedShares)
{
    struct Case {
        double width, rail, parts;
    } cases[] = {{1000, 240, 300}, {1500, 330, 420}, {2000, 380, 520}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ServiceOrderCaseView::railWidthFor(c.width), c.rail) << c.width;
        EXPECT_DOUBLE_EQ(ServiceOrderCaseView::partsWidthFor(c.width), c.parts) << c.width;
    }
    // The limit itself belongs to the wide layout. NaN fails every ordered comparison, so a check
    // of the form "below 960 stacks" leaves it in three columns, while "960 or more is wide" would
    // stack it.
    EXPECT_EQ(ServiceOrderCaseView::layoutFor(960), ServiceOrderCaseLayoutENUM::threeColumns);
    EXPECT_EQ(ServiceOrderCaseView::layoutFor(959.9), ServiceOrderCaseLayoutENUM::stacked);
    EXPECT_EQ(ServiceOrderCaseView::layoutFor(std::nan("")), ServiceOrderCaseLayoutENUM::threeColumns);
}

TEST_F(ServiceOrderCaseViewTest, TheContentWidthChoosesTheLayoutAndTheColumnWidths)
{
    showCase();
    // 1000 tries the lower bounds and 1500 the proportional shares, now on real widgets. The
    // content width is asserted first: with a margin around the view the expected widths would be
    // worked out from the wrong number.
    for (int width : {1000, 1500}) {
        resizeTo(width);
        ASSERT_EQ(view->contentWidth(), width);
        EXPECT_EQ(view->layout(), ServiceOrderCaseLayoutENUM::threeColumns);
        EXPECT_EQ(view->railScroll()->width(), int(ServiceOrderCaseView::railWidthFor(width)));
        EXPECT_EQ(view->partsScroll()->width(), int(ServiceOrderCaseView::partsWidthFor(width)));
    }
    // 960 and 959 are the nearest whole widths on either side of the switch. The view's layout and
    // the focus object's isStacked must change together, since the order of stops differs between
    // the two layouts.
    resizeTo(960);
    EXPECT_EQ(view->layout(), ServiceOrderCaseLayoutENUM::threeColumns);
    EXPECT_FALSE(view->caseFocus()->isStacked());
    resizeTo(959);
    EXPECT_EQ(view->layout(), ServiceOrderCaseLayoutENUM::stacked);
    EXPECT_TRUE(view->caseFocus()->isStacked());
    EXPECT_TRUE(view->stackedScroll()->isVisible());
    // Being an ancestor shows that both columns really sit inside the one stacked scroll area, not
    // merely that the area is visible.
    EXPECT_TRUE(view->stackedScroll()->isAncestorOf(view->workColumn()));
    EXPECT_TRUE(view->stackedScroll()->isAncestorOf(view->partsColumn()));
    // Tiles two to a row: the first two side by side, the third beside an empty cell.
    EXPECT_EQ(tileBox(0)->mapTo(&window, QPoint()).y(), tileBox(1)->mapTo(&window, QPoint()).y());
    EXPECT_GT(tileBox(2)->mapTo(&window, QPoint()).y(), tileBox(0)->mapTo(&window, QPoint()).y());
    // Equal cells (an odd pixel left over goes to one of them).
    EXPECT_LE(std::abs(view->tileWidget(0)->width() - view->tileWidget(1)->width()), 1);
    EXPECT_LE(std::abs(view->tileWidget(2)->width() - view->tileWidget(0)->width()), 1);
    // Parts come before work when stacked.
    EXPECT_LT(view->partsColumn()->mapTo(&window, QPoint()).y(), view->workColumn()->mapTo(&window, QPoint()).y());
}

// Each layout is asked about the widget that would carry the parts there: the scroll area and its
// divider at 1280, the bare column inside the stacked area at 900.
TEST_F(ServiceOrderCaseViewTest, WithoutPartsThereIsNoPartsColumnNorDivider)
{
    showCase(false);
    resizeTo(1280);
    EXPECT_FALSE(view->partsScroll()->isVisible());
    EXPECT_FALSE(view->partsDivider()->isVisible());
    resizeTo(900);
    EXPECT_FALSE(view->partsColumn()->isVisible());
}

TEST_F(ServiceOrderCaseViewTest, WithoutNoticesOrChipsTheBodyStartsWithTheColumns)
{
    showCase(true, false);
    EXPECT_FALSE(view->noticesArea()->isVisible());
    // A y of 0 in the body's own coordinates means that the hidden notices area leaves neither
    // height nor spacing above the rail.
    EXPECT_EQ(view->railScroll()->mapTo(view->body(), QPoint()).y(), 0);
}

TEST_F(ServiceOrderCaseViewTest, TabGoesByAreaThenReadingOrderInBothLayouts)
{
    showCase();
    resizeTo(1280);
    focus("headerStatus");
    // Fourteen steps lead from headerStatus, which is not listed itself, to the last parts
    // control: header, options, chips, rail, work, then parts.
    const QStringList three = tabOrder(14);
    EXPECT_EQ(three,
              (QStringList{"headerAssignee", "ServiceOrderCaseOptions", "ServiceOrderCaseTermsChip",
                           "ServiceOrderCaseQuoteChip", "shelf", "ServiceOrderCaseTile0", "ServiceOrderCaseTile1",
                           "ServiceOrderCaseTile2", "workA", "workB", "workField", "workC", "partsA", "partsB"}));
    resizeTo(900);
    focus("ServiceOrderCaseTile2");
    // When stacked, the parts stand above the work on screen, so Tab from the last tile visits
    // them first.
    EXPECT_EQ(tabOrder(6), (QStringList{"partsA", "partsB", "workA", "workB", "workField", "workC"}));
    screenshot(&window, QStringLiteral("service-case-view-stacked-stops"));
}

// Covers moves within an area and over its edge. Right from workB, the last control of its row,
// crosses into the parts column, and Up from a chip reaches the header.
TEST_F(ServiceOrderCaseViewTest, ArrowsMoveByGeometryWithoutWrapping)
{
    showCase();
    resizeTo(1280);
    // A row whose from and to are the same says that the key finds nothing in that direction: Down
    // on partsB stays there and does not wrap round to partsA. Every row sets its own starting
    // focus, so it does not continue from where the row before it ended.
    struct Step {
        const char* from;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* to;
    } steps[] = {
        {"workA", Qt::Key_Right, {}, "workB"},
        {"workA", Qt::Key_Down, {}, "workField"},
        {"workB", Qt::Key_Right, {}, "partsA"},
        {"partsA", Qt::Key_Down, {}, "partsB"},
        {"partsB", Qt::Key_Down, {}, "partsB"},
        {"ServiceOrderCaseTile0", Qt::Key_Left, {}, "ServiceOrderCaseTile0"},
        {"ServiceOrderCaseTile0", Qt::Key_Down, {}, "ServiceOrderCaseTile1"},
        {"ServiceOrderCaseTile2", Qt::Key_Down, {}, "ServiceOrderCaseTile2"},
        {"headerStatus", Qt::Key_Right, {}, "headerAssignee"},
        {"headerStatus", Qt::Key_Left, {}, "headerStatus"},
        {"ServiceOrderCaseTermsChip", Qt::Key_Left, {}, "ServiceOrderCaseTermsChip"},
        {"ServiceOrderCaseTermsChip", Qt::Key_Right, {}, "ServiceOrderCaseQuoteChip"},
        {"ServiceOrderCaseQuoteChip", Qt::Key_Right, {}, "ServiceOrderCaseQuoteChip"},
        {"ServiceOrderCaseTermsChip", Qt::Key_Up, {}, "headerStatus"},
        // Held modifiers are left to the control.
        {"workA", Qt::Key_Right, Qt::ShiftModifier, "workA"},
        {"workA", Qt::Key_Down, Qt::ControlModifier, "workA"},
        {"workA", Qt::Key_Down, Qt::AltModifier, "workA"},
    };
    for (const Step& s : steps) {
        focus(s.from);
        tap(s.key, s.mods);
        pumpEvents(2);
        EXPECT_EQ(focusName(), QString::fromLatin1(s.to)) << s.from << " key " << s.key;
    }
}

// Right has no parts column to enter and Down has no further row. The focus must stay on workC
// both times, neither wrapping to the top nor getting lost.
TEST_F(ServiceOrderCaseViewTest, TheLastWorkControlGoesNowhereWithoutParts)
{
    showCase(false);
    focus("workC");
    tap(Qt::Key_Right);
    EXPECT_EQ(focusName(), QStringLiteral("workC"));
    tap(Qt::Key_Down);
    EXPECT_EQ(focusName(), QStringLiteral("workC"));
}

TEST_F(ServiceOrderCaseViewTest, LeftToTheRailAndRightBackLandsOnTheSameControl)
{
    showCase();
    // Gives the rail a last stop to remember. Left from the work column must then return to this
    // tile and not to the rail's first control.
    focus("ServiceOrderCaseTile1");
    focus("workField");
    // Up makes workA the work column's last stop in place of workField. It also leaves the text
    // field, where Left would move the caret and not the focus.
    tap(Qt::Key_Up);
    ASSERT_EQ(focusName(), QStringLiteral("workA"));
    tap(Qt::Key_Left);
    ASSERT_EQ(focusName(), QStringLiteral("ServiceOrderCaseTile1")) << "the rail's last stop";
    tap(Qt::Key_Right);
    EXPECT_EQ(focusName(), QStringLiteral("workA"));
}

TEST_F(ServiceOrderCaseViewTest, UpFromTheTopOfTheRailReachesTheNearestChipAndDownComesBack)
{
    showCase();
    // The shelf is the rail's top stop, so Up leaves the rail, first to a chip and then to the
    // header above it. The two Downs must retrace the same way.
    focus("shelf");
    tap(Qt::Key_Up);
    ASSERT_EQ(focusName(), QStringLiteral("ServiceOrderCaseTermsChip"));
    tap(Qt::Key_Up);
    ASSERT_EQ(focusName(), QStringLiteral("headerStatus"));
    tap(Qt::Key_Down);
    ASSERT_EQ(focusName(), QStringLiteral("ServiceOrderCaseTermsChip"));
    tap(Qt::Key_Down);
    EXPECT_EQ(focusName(), QStringLiteral("shelf"));
    // Without chips, Up goes to the header's bottom row (the control nearest across), and Down back.
    showCase(true, false);
    // The second showCase replaced the pieces of the same view, so a chip from the first call must
    // no longer count as a stop between the columns and the header.
    focus("workB");
    tap(Qt::Key_Up);
    ASSERT_EQ(focusName(), QStringLiteral("headerAssignee"));
    tap(Qt::Key_Down);
    EXPECT_EQ(focusName(), QStringLiteral("workB"));
}

TEST_F(ServiceOrderCaseViewTest, CaretKeysOfATextFieldAndKeysOfAPopupAreLeftAlone)
{
    showCase();
    focus("workField");
    auto* field = window.findChild<QLineEdit*>("workField");
    // With the caret behind "abc", Left takes it from 3 to 2 and the field keeps the focus. Up has
    // no use in a one-line field and does move the focus, as the test on returning from the rail
    // shows.
    field->setCursorPosition(3);
    tap(Qt::Key_Left);
    EXPECT_EQ(focusName(), QStringLiteral("workField"));
    EXPECT_EQ(field->cursorPosition(), 2);

    // A menu over the case: its arrows are its own.
    auto* menu = new QWidget;
    auto* column = new QVBoxLayout(menu);
    column->addWidget(stop("menuFirst"));
    column->addWidget(stop("menuSecond"));
    auto* layer = new DialogLayer;
    layer->setDialog(menu);
    DialogHost::of(&window)->push(layer);
    pumpEvents(10);
    focus("menuFirst");
    tap(Qt::Key_Down);
    pumpEvents(2);
    // Which of the two menu buttons ends up focused is left open. What matters is that Down does
    // not reach past the menu to a control of the case.
    EXPECT_TRUE(menu->isAncestorOf(QApplication::focusWidget())) << focusName().toStdString();
}

// The button above spans 50 to 150, so its centre is at 100. Below it, one button spans 0 to 80
// with its centre at 40 and the other 120 to 200 with its centre at 160. Both centres are 60 away,
// and the left one must win.
TEST_F(ServiceOrderCaseViewTest, ATieWithinHalfAPixelGivesWayToTheLeft)
{
    ServiceOrderCaseViewPieces p;
    auto* top = new QWidget;
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    // With no spacing from the layout, the 50 pixels added next are exactly the button's left
    // edge.
    topRow->setSpacing(0);
    topRow->addSpacing(50);
    topRow->addWidget(stop("above", 100));
    topRow->addStretch(1);
    auto* below = new QWidget;
    auto* belowRow = new QHBoxLayout(below);
    belowRow->setContentsMargins(0, 0, 0, 0);
    belowRow->setSpacing(40);
    belowRow->addWidget(stop("belowLeft", 80));
    belowRow->addWidget(stop("belowRight", 80));
    belowRow->addStretch(1);
    p.workSections = {top, below};
    view->setPieces(std::move(p));
    settleLayouts();
    pumpEvents(10);
    focus("above");
    tap(Qt::Key_Down);
    EXPECT_EQ(focusName(), QStringLiteral("belowLeft"));
}

// At 900 the tiles stand in pairs, with tile 2 alone on the second row. Right on tile 1 stays put
// because no column stands beside the rail here, and Down from tile 2 enters the parts since they
// come before the work.
TEST_F(ServiceOrderCaseViewTest, StackedTilesMovePairwiseAndDownLeavesTheRailForTheParts)
{
    showCase();
    resizeTo(900);
    focus("ServiceOrderCaseTile0");
    tap(Qt::Key_Right);
    ASSERT_EQ(focusName(), QStringLiteral("ServiceOrderCaseTile1"));
    tap(Qt::Key_Right);
    EXPECT_EQ(focusName(), QStringLiteral("ServiceOrderCaseTile1"));
    focus("ServiceOrderCaseTile2");
    tap(Qt::Key_Down);
    EXPECT_EQ(focusName(), QStringLiteral("partsA"));
}

TEST_F(ServiceOrderCaseViewTest, ALayoutSwitchKeepsTheTileWidgetsAndTheirFocus)
{
    showCase();
    resizeTo(1280);
    // The pointers are taken before the switch and compared after it, because the view must
    // rearrange its widgets and not rebuild them. Moving a widget to another parent hides it in
    // Qt, which can cost it the focus, so the focus is checked as well.
    ServiceOrderCaseTileWidget* second = view->tileWidget(1);
    FocusNode* node = view->caseFocus()->tileFocusNode(1);
    QWidget* box = node->widget();
    QWidget* parts = window.findChild<QWidget*>("partsA");
    focus("ServiceOrderCaseTile1");
    resizeTo(900);
    EXPECT_EQ(view->tileWidget(1), second);
    EXPECT_EQ(view->caseFocus()->tileFocusNode(1), node);
    EXPECT_EQ(node->widget(), box);
    EXPECT_EQ(window.findChild<QWidget*>("partsA"), parts);
    EXPECT_EQ(focusName(), QStringLiteral("ServiceOrderCaseTile1"));
    resizeTo(1280);
    EXPECT_EQ(view->tileWidget(1), second);
    EXPECT_EQ(focusName(), QStringLiteral("ServiceOrderCaseTile1"));
}

TEST_F(ServiceOrderCaseViewTest, ADeletedRememberedStopIsSkipped)
{
    showCase();
    focus("workB");
    // The first Left goes from workB to workA and the second into the rail, which makes workA the
    // stop that the work column remembers. After its deletion, Right must not follow the dead
    // widget but take the first control that remains.
    tap(Qt::Key_Left);
    tap(Qt::Key_Left);
    ASSERT_TRUE(view->railColumn()->isAncestorOf(QApplication::focusWidget()));
    delete window.findChild<QWidget*>("workA");
    pumpEvents(5);
    tap(Qt::Key_Right);
    EXPECT_EQ(focusName(), QStringLiteral("workB")) << "the first work stop left";
}

TEST_F(ServiceOrderCaseViewTest, TheCaseOpensInTheWorkColumnOrOnTheRail)
{
    showCase();
    pumpEvents(10);
    // A new view focuses after its first turn.
    auto* second = new ServiceOrderCaseView;
    window.layout()->addWidget(second);
    ServiceOrderCaseViewPieces p;
    // With no work sections the rail is the only place for the opening focus. That focus comes a
    // turn later, so events must be pumped before the check.
    p.railTop = {stop("onlyRail")};
    second->setPieces(std::move(p));
    pumpEvents(10);
    EXPECT_EQ(focusName(), QStringLiteral("onlyRail"));
    // A child deleted by hand also leaves its parent and the layout, so the window will not delete
    // it a second time.
    delete second;
}

// A move the case makes a turn after it was asked for (its opening focus; a control that goes
// handing the focus to the work column) does not take the keys from a dialog opened over the case
// meanwhile: what is typed next goes into the dialog's field.
TEST_F(ServiceOrderCaseViewTest, ALateMoveOfTheCaseLeavesTheFocusInADialogOpenedOverIt)
{
    struct Case {
        const char* name;
        // Starts a move that comes only on a later event turn. It must not pump events after
        // starting it, or the move would be over before the dialog opens.
        std::function<void()> askLate;
    } cases[] = {
        {"opening",
         [this] {
             auto* second = new ServiceOrderCaseView;
             // The name lets the loop find this view and delete it after the row. In the other row
             // the search gives null, and deleting null does nothing.
             second->setObjectName(QStringLiteral("secondCase"));
             window.layout()->addWidget(second);
             ServiceOrderCaseViewPieces p;
             p.workSections = {row({stop("secondWork")})};
             second->setPieces(std::move(p));
         }},
        {"control goes",
         [this] {
             // The new pieces carry no options, so the focused button disappears and the view has
             // to pass the focus on.
             focus("ServiceOrderCaseOptions");
             ServiceOrderCaseViewPieces p;
             p.workSections = {row({stop("workOnly")})};
             view->setPieces(std::move(p));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row that fails leaves the next one its own run.
        [&] {
            showCase();
            pumpEvents(10);
            c.askLate();
            // The dialog opens in the same turn, before the case's move comes.
            auto* content = new QWidget;
            auto* field = new QLineEdit(content);
            (new QVBoxLayout(content))->addWidget(field);
            auto task =
                openLayer(&window, (new GlobalDialog({.dialogTitle = QStringLiteral("PIN")}, content))->makeLayer());
            // The field has the focus before any events are pumped. The same check after pumping
            // shows that the late move has had its turn without taking the focus away.
            ASSERT_EQ(QApplication::focusWidget(), field);
            pumpEvents(20);
            ASSERT_EQ(QApplication::focusWidget(), field) << focusName().toStdString();
            tap(Qt::Key_7);
            EXPECT_EQ(field->text(), QStringLiteral("7"));
            tap(Qt::Key_Escape);
            // Escape closes the dialog without a result, so the finished task must hold an empty
            // optional.
            EXPECT_FALSE(runTask(std::move(task)).has_value());
        }();
        // This stands outside the lambda so that it also runs when an ASSERT ended the row early;
        // a dialog left open would otherwise cover the next row.
        DialogHost::of(&window)->closeAll();
        delete window.findChild<ServiceOrderCaseView*>(QStringLiteral("secondCase"));
    }
}

TEST_F(ServiceOrderCaseViewTest, AFocusedDropdownThatGoesHandsTheFocusToTheWorkColumn)
{
    ServiceOrder c;
    c.serviceNumber = QStringLiteral("S-1");
    c.serviceStatusName = QStringLiteral("Received");
    ServiceOrderCaseHeaderInputs inputs;
    inputs.serviceOrder = c;
    // The dropdown exists only while this callback is set, so clearing the callback is how the
    // test makes a focused control disappear.
    inputs.onStatusPressed = [](QWidget*) -> QCoro::Task<void> { co_return; };
    // The header shares the view's own focus object, which links it to the work column that
    // receives the focus when the dropdown goes.
    auto* header = new ServiceOrderCaseHeaderWidget(inputs, view->caseFocus());
    ServiceOrderCaseViewPieces p;
    p.header = header;
    p.workSections = {row({stop("workA")})};
    view->setPieces(std::move(p));
    pumpEvents(10);
    header->statusDropdown()->setFocus();
    pumpEvents(5);
    ASSERT_TRUE(header->statusDropdown()->hasFocus());
    inputs.onStatusPressed = {};
    header->setInputs(inputs);
    pumpEvents(10);
    EXPECT_EQ(header->statusDropdown(), nullptr);
    EXPECT_EQ(focusName(), QStringLiteral("workA"));
    // A dropdown that stays keeps the focus through a new state.
    inputs.onStatusPressed = [](QWidget*) -> QCoro::Task<void> { co_return; };
    header->setInputs(inputs);
    header->statusDropdown()->setFocus();
    pumpEvents(5);
    // The pointer must be the same after the change to isStatusWorking: the dropdown is updated in
    // place, since a newly built one would not have the focus.
    auto* same = header->statusDropdown();
    inputs.isStatusWorking = true;
    header->setInputs(inputs);
    pumpEvents(10);
    EXPECT_EQ(header->statusDropdown(), same);
    EXPECT_TRUE(same->hasFocus());
}

// Both ways of closing must end in the onClose of the pieces exactly once each, so the count goes
// from 0 to 1 to 2. The callback only counts, so the view is still there for the second request.
TEST_F(ServiceOrderCaseViewTest, EscapeAndTheCloseButtonClose)
{
    showCase();
    focus("workA");
    tap(Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    view->frame()->requestClose();
    EXPECT_EQ(closes, 2);
}

} // namespace service_order_case_view_tests

namespace service_order_case_view_tests {

// A tile's own action and its enabled options are counted together. A single choice runs at once,
// as with "Edit" beside a disabled option, while two choices open a menu and run nothing, even
// when one of them is the tile's own action.
TEST_F(ServiceOrderCaseViewTest, ATilePressRunsItsActionItsOneOptionOrOpensItsMenu)
{
    int open = 0, first = 0, second = 0;
    const GlobalButtonOptionsItem one{QStringLiteral("Edit"), [&] { ++first; }};
    const GlobalButtonOptionsItem two{QStringLiteral("Remove"), [&] { ++second; }};
    // The copy keeps the callback of two, so a press that overlooked the disabled flag would show
    // up in the second counter.
    GlobalButtonOptionsItem disabled = two;
    disabled.disabled = true;
    struct Case {
        const char* name;
        bool withOpen;
        QList<GlobalButtonOptionsItem> actions;
        int open, first, second;
        // Whether the dialog host should have a layer on top after the press.
        bool menu;
    } cases[] = {
        {"its own action", true, {}, 1, 0, 0, false},
        {"one enabled option beside a disabled one", false, {one, disabled}, 0, 1, 0, false},
        {"two enabled options", false, {one, two}, 0, 0, 0, true},
        {"an action and one option", true, {one}, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        // The callbacks of all rows share these counters by reference, so they are cleared before
        // each press.
        open = first = second = 0;
        ServiceOrderCaseTile t = tile(QStringLiteral("Unit"));
        if (c.withOpen)
            t.onOpen = [&] { ++open; };
        t.actions = c.actions;
        const auto press = serviceOrderCaseTilePressAction(t, &window);
        ASSERT_TRUE(bool(press)) << c.name;
        press();
        pumpEvents(10);
        EXPECT_EQ(open, c.open) << c.name;
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(second, c.second) << c.name;
        EXPECT_EQ(DialogHost::of(&window)->top() != nullptr, c.menu) << c.name;
        // A menu left open would still be on top in the next row and be taken for one that row had
        // opened.
        DialogHost::of(&window)->closeAll();
        pumpEvents(10);
    }
    EXPECT_FALSE(bool(serviceOrderCaseTilePressAction(tile(QStringLiteral("Plain")), &window)))
        << "a tile without action or option cannot be pressed";
}

TEST_F(ServiceOrderCaseViewTest, ATileWithoutLinesShowsTheEmptyMarkAndTheBodyTopIsKnown)
{
    ServiceOrderCaseViewPieces p;
    ServiceOrderCaseTile empty;
    empty.title = QStringLiteral("Insurer");
    p.tiles = {empty};
    p.workSections = {row({stop("workA")})};
    view->setPieces(std::move(p));
    settleLayouts();
    pumpEvents(10);
    EXPECT_NE(view->tileWidget(0)->findChild<ServiceOrderEmptyValueWidget*>(), nullptr);
    // The answer is in screen coordinates, hence mapToGlobal in the comparison. The window
    // contains the case view but does not lie inside one, so it gets no value.
    const std::optional<int> top = ServiceOrderCaseView::bodyTopOf(window.findChild<QWidget*>("workA"));
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(*top, view->body()->mapToGlobal(QPoint()).y());
    EXPECT_FALSE(ServiceOrderCaseView::bodyTopOf(&window).has_value()) << "outside a case view";
}

} // namespace service_order_case_view_tests

#include "core/time/clock.h"

namespace service_order_case_view_tests {

// The focus object does not own what is registered with it: these buttons live on the stack or in
// a unique_ptr, so the test can destroy one and see the registry let go of it. Registering twice
// counts once, and unregistering an unknown button changes nothing.
TEST(ServiceOrderCaseFocusRegistries, EachNodeIsHeldOnceAndAGoneNodeIsNoStop)
{
    ServiceOrderCaseFocus focus;
    auto chip = std::make_unique<QPushButton>();
    focus.registerStateChip(chip.get());
    focus.registerStateChip(chip.get());
    EXPECT_EQ(focus.stateChipCount(), 1);
    QPushButton stranger;
    focus.unregisterRailStop(&stranger);
    EXPECT_EQ(focus.railStopCount(), 0);
    focus.registerRailStop(&stranger);
    focus.registerRailStop(&stranger);
    EXPECT_EQ(focus.railStopCount(), 1);
    chip.reset();
    EXPECT_EQ(focus.stateChipCount(), 0) << "a destroyed chip leaves the registry";
    auto entry = std::make_unique<QPushButton>();
    focus.registerEntry(QStringLiteral("event-1"), entry.get());
    QPushButton other;
    focus.unregisterEntry(QStringLiteral("event-1"), &other);
    // Once its widget is destroyed, the key must look up as null and not as a dangling pointer.
    entry.reset();
    EXPECT_EQ(focus.entryFocusNode(QStringLiteral("event-1")), nullptr);
    // Tile handles are made up to the position asked and kept.
    FocusNode* third = focus.tileFocusNode(2);
    // Asking for position 2 makes the handles 0, 1 and 2, hence a count of 3. A second call
    // returns the same handle, so a pointer kept by a caller stays good.
    EXPECT_EQ(focus.tileNodeCount(), 3);
    EXPECT_EQ(focus.tileFocusNode(2), third);
    // The stranger button is still alive at this point, so the zero count comes from dispose
    // itself and not from a destroyed widget.
    focus.dispose();
    EXPECT_EQ(focus.railStopCount(), 0);
    EXPECT_EQ(focus.workNode(), nullptr);
}

TEST_F(ServiceOrderCaseViewTest, AMoveScrollsTheControlIntoViewOverAHundredMillisecondsOfTheClock)
{
    // Time stands still until advance is called, which lets the test look at the scrolling halfway
    // through.
    ScopedVirtualClock clock;
    ServiceOrderCaseViewPieces p;
    // Thirty rows of 60 pixels come to 1800, more than twice the window's 800, so the work column
    // has to scroll.
    for (int i = 0; i < 30; ++i)
        p.workSections.append(row({stop(QStringLiteral("work%1").arg(i), 120, 60)}));
    view->setPieces(std::move(p));
    settleLayouts();
    pumpEvents(20);
    QScrollBar* bar = view->workScroll()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    focus("work9");
    // Read with the focus already on work9, so that only the effect of the four Downs, which lead
    // to work13, is compared with it.
    const int start = bar->value();
    for (int i = 0; i < 4; ++i)
        tap(Qt::Key_Down);
    ASSERT_EQ(focusName(), QStringLiteral("work13"));
    pumpEvents(5);
    EXPECT_EQ(bar->value(), start) << "nothing moves before the clock does";
    clock->advance(50);
    pumpEvents(2);
    const int halfway = bar->value();
    // 50 and 60 make 110 milliseconds, past the 100 that the move takes, so the bar is at its end
    // position. The halfway value is only required not to lie beyond it.
    clock->advance(60);
    pumpEvents(2);
    auto* target = window.findChild<QWidget*>("work13");
    // The control's rectangle in viewport coordinates; contains() is true only if all of it is
    // showing, not just an edge.
    const QRect shown(target->mapTo(view->workScroll()->viewport(), QPoint()), target->size());
    EXPECT_TRUE(view->workScroll()->viewport()->rect().contains(shown)) << "the control shows in full";
    EXPECT_GT(bar->value(), start);
    EXPECT_LE(halfway, bar->value());
}

TEST_F(ServiceOrderCaseViewTest, AFocusedOptionsButtonOrChipThatGoesHandsTheFocusToTheWorkColumn)
{
    showCase();
    focus("ServiceOrderCaseOptions");
    ServiceOrderCaseViewPieces p;
    // A header control is offered too, but the focus must go to the work column even though the
    // header comes first in the Tab order.
    p.header = row({stop("headerAgain")});
    p.workSections = {row({stop("workOnly")})};
    view->setPieces(std::move(p));
    pumpEvents(10);
    EXPECT_EQ(view->optionsButton(), nullptr);
    EXPECT_EQ(focusName(), QStringLiteral("workOnly"));

    // A chip handed again in the same state keeps its focus.
    auto* chip = ServiceOrderCaseStateChipWidget::terms(false, [] {});
    ServiceOrderCaseViewPieces withChip;
    withChip.stateChips = {chip};
    withChip.workSections = {row({stop("workOnly2")})};
    // Passed as a copy and not moved, because the same work row is handed over twice more below.
    view->setPieces(withChip);
    pumpEvents(10);
    chip->setFocus();
    pumpEvents(5);
    ServiceOrderCaseViewPieces again;
    // Chip and work row are the very widgets the view already holds. It must keep them when
    // replacing its pieces; deleting the old set first would destroy what it has just been given.
    again.stateChips = {chip};
    again.workSections = withChip.workSections;
    view->setPieces(again);
    pumpEvents(10);
    EXPECT_TRUE(chip->hasFocus());
    // Only the chip is left out this time, so its removal alone makes the focus move to the work
    // row that stays.
    ServiceOrderCaseViewPieces without;
    without.workSections = withChip.workSections;
    view->setPieces(without);
    pumpEvents(10);
    EXPECT_EQ(focusName(), QStringLiteral("workOnly2"));
}

} // namespace service_order_case_view_tests
