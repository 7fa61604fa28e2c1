/*
 * Drives real dialogs in a shown window and measures the outcome: header parts and colours, width
 * and height rules, the room handed to a content builder, focus, and the slide and keys of the
 * filter sheet. Tests on the fixture open a layer with open(), inspect the widgets while the
 * returned task is pending, then end the layer by finish(), Escape or F1 and run the task out.
 * Time stands on a virtual clock, so the slide and the delays move when a test advances it. A
 * second, parameterised suite turns to the screenshot helper and plants controls in a bare window
 * to see which overlaps and cuts it reports. The pixel numbers hang together: 48 of inset between
 * window and dialog, 96 in the large variant, and 40 of padding around the content.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <ostream>
#include <string>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/content_box.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

using namespace tallyra;

namespace {

// Asks for 600 of height without insisting on it.
class Tall : public QWidget {
public:
    QSize sizeHint() const override { return {10, 600}; }
    // A Qt layout takes this hint as the lower bound when no explicit minimum is set. Because
    // setMinimumSize() is not used, whoever sets the geometry directly can still make the widget
    // lower than 600, which is what the small window test relies on.
    QSize minimumSizeHint() const override { return {10, 600}; }
};

// GoogleTest builds a new fixture object for each test, so window size, open layers and focus do
// not carry over. The line edit stands for the page under the dialog: it holds the focus before a
// dialog opens, and a test can check that it gets it back.
class DialogFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This runs before each test on the shared instance, so install() has to stand being
        // called repeatedly.
        KeyRouter::instance().install();
        window.resize(900, 640);
        auto* column = new QVBoxLayout(&window);
        page = new QLineEdit;
        column->addWidget(page);
        column->addStretch();
        // The window has to be shown and active before the focus is set, because
        // QApplication::focusWidget() reports a widget of the active window.
        test::showActive(&window);
        page->setFocus();
    }
    // An ASSERT that fails returns from the test body with its layer still open. Closing the
    // layers here ends them while the window and the virtual clock both still exist.
    void TearDown() override { DialogHost::of(&window)->closeAll(); }

    // Opens the dialog and lets the layout settle, so callers can measure geometry straight away.
    // A QCoro task starts running when it is created, which puts the layer up before anyone waits
    // for it. The caller keeps the task and runs it after the layer has ended; an empty optional
    // is the result of a dismissed dialog.
    QCoro::Task<std::optional<QVariant>> open(GlobalDialog* dialog)
    {
        auto task = openLayer(&window, dialog->makeLayer());
        tallyra::test::settle();
        return task;
    }
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    // A bare widget has no useful size hint, so the minimum set here is what the content asks of
    // the frame. That makes the expected widths computable: a box of 700 plus 40 of padding gives
    // 740.
    static QWidget* box(int minWidth, int minHeight = 40)
    {
        auto* w = new QWidget;
        w->setMinimumSize(minWidth, minHeight);
        return w;
    }

    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and widgets being torn down still find the virtual clock in place.
    ScopedVirtualClock vc;
    QWidget window;
    QLineEdit* page = nullptr;
};

TEST_F(DialogFrameTest, HeadersShowTheirIconCloseButtonAndTypeColours)
{
    // One row per dialog type. The info row differs from the regular one in its icon and in a
    // weaker foreground from the palette, while the warning row brings its own pair of colours and
    // also covers a header that may not be closed.
    struct Case {
        GlobalDialogType type;
        bool canClose;
        bool icon;
        // Colours are compared as 0xAARRGGBB values, so the alpha byte FF is part of the
        // expectation: a half transparent header would not match.
        QRgb background, foreground;
    } cases[] = {
        {GlobalDialogType::regular, true, false, 0xFFE6EBF1,
         ThemeManager::instance().palette().headerForegroundHigh().rgba()},
        {GlobalDialogType::info, true, true, 0xFFE6EBF1,
         ThemeManager::instance().palette().headerForegroundMedium().rgba()},
        {GlobalDialogType::warning, false, true, 0xFFF7E8D3, 0xFF8F6600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.type).toStdString());
        // An empty title is a title: the standard header, empty.
        auto* dialog = new GlobalDialog({.dialogTitle = QString(), .type = c.type, .canClose = c.canClose}, box(10));
        auto task = open(dialog);
        // The cast tells the standard header from a container around a caller's own widget; it
        // gives null for the latter, as the end of this test checks.
        auto* header = qobject_cast<GlobalModalHeaderWidget*>(dialog->header());
        ASSERT_NE(header, nullptr);
        EXPECT_TRUE(header->titleLabel()->text().isEmpty());
        EXPECT_EQ(header->iconLabel() != nullptr, c.icon);
        EXPECT_EQ(header->closeButton() != nullptr, c.canClose) << "no close button where closing is forbidden";
        EXPECT_EQ(header->palette().color(QPalette::Window).rgba(), c.background);
        EXPECT_EQ(header->options().foregroundColor.rgba(), c.foreground);
        if (header->closeButton()) {
            EXPECT_EQ(header->closeButton()->color().rgba(), c.foreground);
            EXPECT_EQ(header->closeButton()->size(), QSize(32, 32));
            // Without a focus policy the button stays out of the Tab order and a click on it does
            // not pull the focus out of the content.
            EXPECT_EQ(header->closeButton()->focusPolicy(), Qt::NoFocus);
            // The close symbol of the icon font, not a text character.
            EXPECT_TRUE(header->closeButton()->text().isEmpty());
            EXPECT_EQ(header->closeButton()->findChildren<QWidget*>(QStringLiteral("buttonGlyph")).size(), 1);
            EXPECT_EQ(header->closeButton()->palette().color(QPalette::ButtonText).rgba(), c.foreground)
                << "the symbol is drawn in the button's colour";
        }
        // The layer is finished before the task is run: the task completes when its layer ends, so
        // waiting first would wait for something that nothing else here triggers.
        top()->finish();
        test::runTask(std::move(task));
    }

    // A header of the caller's own shows the close button even when closing is forbidden, and
    // pressing it does nothing then.
    auto* own = new QLabel(QStringLiteral("Order 1042"));
    // The second way to get a header: the caller passes a widget instead of a title, and the frame
    // wraps it in a container that exposes it through child().
    auto* locked = new GlobalDialog({.header = own, .canClose = false, .alignHeaderTop = true}, box(10));
    auto task = open(locked);
    auto* container = locked->header();
    EXPECT_EQ(qobject_cast<GlobalModalHeaderWidget*>(container), nullptr);
    EXPECT_EQ(container->child(), own);
    ASSERT_NE(container->closeButton(), nullptr);
    QTest::mouseClick(container->closeButton(), Qt::LeftButton);
    // The layer is still on top after the click, so the press was ignored. finish() then ends it
    // from code, which works although canClose is false.
    ASSERT_NE(top(), nullptr);
    top()->finish();
    test::runTask(std::move(task));
}

TEST_F(DialogFrameTest, ATallHeaderAlignsItsRowToTheTopWhenAsked)
{
    for (bool alignTop : {false, true}) {
        SCOPED_TRACE(alignTop);
        // At 80 the header widget is much taller than the close button of 32, so top alignment and
        // centring give clearly different positions. With a low header both branches could pass on
        // the same geometry.
        auto* tall = box(200, 80);
        auto* dialog = new GlobalDialog({.header = tall, .alignHeaderTop = alignTop}, box(10));
        auto task = open(dialog);
        // The geometry is relative to the button's parent, while the centred branch compares it
        // with half the header's height. One pixel of tolerance covers the rounding of an odd
        // height and of the integer centre of a QRect.
        const QRect close = dialog->header()->closeButton()->geometry();
        if (alignTop)
            EXPECT_EQ(close.top(), 8);
        else
            EXPECT_NEAR(close.center().y(), dialog->header()->height() / 2, 1);
        top()->finish();
        test::runTask(std::move(task));
    }
}

TEST_F(DialogFrameTest, WidthModesAndTheWindowDecideTheWidth)
{
    // The numbers follow a few rules. Without a width the dialog is 500, or the window less 48
    // where that is smaller: 400 gives 352. The large inset takes 96: 520 gives 424. Intrinsic
    // width grows with the content from 500 upwards: 700 + 40 is 740. A set width beats the
    // intrinsic flag, as in the case of 420, and full width beats both: 900 - 48 is 852, even next
    // to a width of 300.
    struct Case {
        const char* name;
        GlobalDialogOptions options;
        int contentMinWidth;
        int windowWidth;
        int expected;
    } cases[] = {
        {"default", {.dialogTitle = QStringLiteral("a")}, 10, 900, 500},
        {"width", {.dialogTitle = QStringLiteral("a"), .width = 620}, 10, 900, 620},
        {"narrow window", {.dialogTitle = QStringLiteral("a")}, 10, 400, 352},
        {"large inset", {.dialogTitle = QStringLiteral("a"), .largeInsetPadding = true}, 10, 520, 424},
        {"intrinsic, small content", {.dialogTitle = QStringLiteral("a"), .intrinsicWidth = true}, 10, 900, 500},
        {"intrinsic, wide content", {.dialogTitle = QStringLiteral("a"), .intrinsicWidth = true}, 700, 900, 740},
        {"intrinsic with width",
         {.dialogTitle = QStringLiteral("a"), .width = 420, .intrinsicWidth = true},
         10,
         900,
         420},
        {"intrinsic with full width",
         {.dialogTitle = QStringLiteral("a"), .fullWidth = true, .intrinsicWidth = true},
         10,
         900,
         852},
        {"full width with width", {.dialogTitle = QStringLiteral("a"), .width = 300, .fullWidth = true}, 10, 900, 852},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window takes its size before the dialog is made, so these cases measure the first
        // layout; the reaction to a resize while open is tested separately below.
        window.resize(c.windowWidth, 640);
        tallyra::test::settle();
        auto* dialog = new GlobalDialog(c.options, box(c.contentMinWidth));
        auto task = open(dialog);
        EXPECT_EQ(dialog->width(), c.expected);
        top()->finish();
        test::runTask(std::move(task));
    }
}

TEST_F(DialogFrameTest, TheBuilderGetsTheRoomOfItsMode)
{
    // Qt's largest widget size stands for no limit. A builder that gets it in a direction should
    // size its content by its own needs there instead of filling the given room.
    constexpr int unbounded = QWIDGETSIZE_MAX;
    // What the builder is told is the room inside the padding: a default width of 500 leaves 460.
    // A set height is passed on unreduced, so 120 means 120 for the content itself. The intrinsic
    // flag leaves the width unbounded even when a width of 600 is set beside it, and flexible
    // content is unbounded in both directions.
    struct Case {
        const char* name;
        GlobalDialogOptions options;
        QSize expected; // -1: the area's real height
    } cases[] = {
        {"plain", {.dialogTitle = QStringLiteral("a")}, {460, unbounded}},
        {"plain with height", {.dialogTitle = QStringLiteral("a"), .height = 120}, {460, 120}},
        {"intrinsic", {.dialogTitle = QStringLiteral("a"), .intrinsicWidth = true}, {unbounded, unbounded}},
        {"intrinsic flag with width",
         {.dialogTitle = QStringLiteral("a"), .width = 600, .intrinsicWidth = true},
         {unbounded, unbounded}},
        {"flexible", {.dialogTitle = QStringLiteral("a"), .flexibleContent = true}, {unbounded, unbounded}},
        {"full height", {.dialogTitle = QStringLiteral("a"), .fullHeight = true}, {460, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The builder holds this list by reference and may run more than once while the dialog is
        // laid out. The list is therefore declared outside the dialog's life, and the checks read
        // its last entry rather than count the calls.
        QList<QSize> calls;
        GlobalDialogOptions options = c.options;
        options.childBuilder = [&calls](QSize constraints) {
            calls.append(constraints);
            auto* content = new QLineEdit;
            // The name marks the widget, so the check below can tell that content() is the
            // builder's own product and not a wrapper around it.
            content->setObjectName(QStringLiteral("built"));
            return content;
        };
        auto* dialog = new GlobalDialog(options);
        auto task = open(dialog);
        ASSERT_FALSE(calls.isEmpty());
        ASSERT_NE(dialog->content(), nullptr);
        EXPECT_EQ(dialog->content()->objectName(), QStringLiteral("built"));
        QSize expected = c.expected;
        if (expected.height() == -1)
            expected.setHeight(dialog->contentArea()->height() - 40);
        // The builder's last call and the value the dialog reports must agree; if they differ, the
        // content on show was built for a room the dialog no longer has.
        EXPECT_EQ(calls.last(), expected);
        EXPECT_EQ(dialog->builderConstraints(), expected);
        EXPECT_EQ(QApplication::focusWidget(), dialog->content()) << "the built content has the focus";
        top()->finish();
        test::runTask(std::move(task));
    }

    // At full width the content is built again for the room the window gives; the focus stays in it.
    QList<QSize> calls;
    auto* wide = new GlobalDialog({.dialogTitle = QStringLiteral("Wide"),
                                   .fullWidth = true,
                                   .childBuilder = [&calls](QSize constraints) -> QWidget* {
                                       calls.append(constraints);
                                       return new QLineEdit;
                                   }});
    auto task = open(wide);
    // 900 less 48 of inset and 40 of padding leaves 812. After the resize below the same sum with
    // 700 gives 612.
    EXPECT_EQ(calls.last(), QSize(900 - 48 - 40, unbounded));
    window.resize(700, 640);
    tallyra::test::settle();
    EXPECT_EQ(calls.last(), QSize(700 - 48 - 40, unbounded));
    // The check asks for the dialog and not for a certain widget, because the builder returns a
    // new line edit on each call and the one that had the focus at first may have been replaced.
    EXPECT_TRUE(wide->isAncestorOf(QApplication::focusWidget()));
    test::tap(Qt::Key_Escape);
    EXPECT_FALSE(test::runTask(std::move(task)).has_value());
}

TEST_F(DialogFrameTest, TheContentGivesWayToASmallWindow)
{
    // At 400 the dialog can be at most 352 high, far less than the 600 the content asks for, so
    // the content has to shrink both with and without the flexible flag.
    window.resize(900, 400);
    tallyra::test::settle();
    for (bool flexible : {false, true}) {
        SCOPED_TRACE(flexible);
        auto* tall = new Tall;
        auto* dialog = new GlobalDialog({.dialogTitle = QStringLiteral("Lines"), .flexibleContent = flexible}, tall);
        auto task = open(dialog);
        EXPECT_EQ(dialog->geometry().top(), 24);
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height. The
        // dialog thus covers rows 24 to 375 and keeps 24 free below.
        EXPECT_EQ(dialog->geometry().bottom(), 400 - 24 - 1) << "inside the window, less the inset";
        EXPECT_LT(tall->height(), 600);
        EXPECT_EQ(dialog->contentArea()->geometry().bottom(), dialog->height() - 1) << "the area fills what is left";
        top()->finish();
        test::runTask(std::move(task));
    }
}

// A list of 40 rows over a footer button: the content of a dialog of a set height. Its hint is low
// (a list that builds its rows late), so only the set height keeps the dialog as tall as asked.
QWidget* listOverAButton()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("rows"));
    list->setAccessibleName(QStringLiteral("Prices"));
    for (int i = 1; i <= 40; ++i)
        list->addItem(QStringLiteral("Row %1").arg(i));
    list->setCurrentRow(0);
    // The stretch of 1 sends spare height to the list and takes missing height from it first, so
    // the button under it keeps its full height when the dialog has to shrink.
    column->addWidget(list, 1);
    auto* save = new QPushButton(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("save"));
    column->addWidget(save);
    return content;
}

TEST_F(DialogFrameTest, ASetHeightIsKeptWhereTheWindowHasRoomAndYieldsWhereItHasNot)
{
    // The set height counts for the content alone. With 40 of padding the area is 720 high, and
    // the dialog is that plus its header.
    constexpr int asked = 680;
    struct Case {
        const char* name;
        GlobalDialogOptions options;
        // Decides whether the same content is handed over ready made or produced by a builder, so
        // both paths meet the same height rules.
        bool built;
    } cases[] = {
        {"plain", {.dialogTitle = QStringLiteral("Prices"), .width = 1000, .height = asked}, false},
        {"built from its room", {.dialogTitle = QStringLiteral("Prices"), .width = 1000, .height = asked}, true},
        {"full width", {.dialogTitle = QStringLiteral("Prices"), .height = asked, .fullWidth = true}, false},
        {"intrinsic flag with a width",
         {.dialogTitle = QStringLiteral("Prices"), .width = 1000, .height = asked, .intrinsicWidth = true},
         false},
    };
    // The window's heights in turn, the dialog open all along: room, the least window, room again.
    const int heights[] = {960, 720, 1000, 720};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.resize(1280, heights[0]);
        test::settle();
        GlobalDialogOptions options = c.options;
        // The builder is called again when a resize changes its room, so the list must live as
        // long as the dialog is open. It belongs to one case, which keeps last() from seeing an
        // earlier dialog's sizes.
        QList<QSize> built;
        if (c.built)
            options.childBuilder = [&built](QSize constraints) {
                built << constraints;
                return listOverAButton();
            };
        // The content comes from one source: when a builder is set in the options, the content
        // argument stays null.
        auto* dialog = new GlobalDialog(options, c.built ? nullptr : listOverAButton());
        auto task = open(dialog);
        for (const int height : heights) {
            SCOPED_TRACE(height);
            window.resize(1280, height);
            test::settle();
            const int room = height - 48;
            const int headerHeight = dialog->header()->height();
            // In a window of 720 the room is 672, less than the area's 720 before any header is
            // added, so the height has to yield. At 960 the room is 912, which leaves up to 192
            // for the header. The header is measured and not assumed, so the branch follows the
            // real theme.
            const bool fits = headerHeight + asked + 40 <= room;
            if (fits) {
                EXPECT_EQ(dialog->contentArea()->height(), asked + 40) << "as tall as asked";
                EXPECT_EQ(dialog->height(), headerHeight + asked + 40);
            } else {
                EXPECT_EQ(dialog->height(), room) << "as tall as the window less its inset";
                EXPECT_EQ(dialog->geometry().top(), 24);
                EXPECT_EQ(dialog->contentArea()->geometry().bottom(), dialog->height() - 1);
            }
            if (c.built)
                EXPECT_EQ(built.last().height(), dialog->contentArea()->height() - 40) << "built for its real room";
            // Looked up anew for each height, because a rebuild may have replaced the list and the
            // button; pointers kept from the previous round could dangle.
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("rows"));
            auto* save = dialog->findChild<QPushButton*>(QStringLiteral("save"));
            ASSERT_NE(list, nullptr);
            ASSERT_NE(save, nullptr);
            // The rectangles are mapped into the dialog's coordinates before they are compared. A
            // widget's own geometry is relative to its direct parent and would hide a child that
            // is pushed out along with that parent.
            const QRect inDialog = dialog->rect();
            EXPECT_TRUE(inDialog.contains(QRect(list->mapTo(dialog, QPoint()), list->size())))
                << "the list inside the dialog";
            EXPECT_TRUE(inDialog.contains(QRect(save->mapTo(dialog, QPoint()), save->size())))
                << "the button under it too";
            // The last row by keys: it scrolls into the list's view.
            list->setFocus(Qt::TabFocusReason);
            // Home moves back to the first row so that End has to scroll again at this height.
            // Without it the row would still be 39 from the previous round and the check would
            // prove little.
            test::tap(Qt::Key_Home);
            test::tap(Qt::Key_End);
            EXPECT_EQ(list->currentRow(), 39);
            EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(39))));
            // The pointer difference is the index of the case, so the pictures of different cases
            // do not overwrite each other.
            test::screenshot(&window, QStringLiteral("dialog_set_height_%1_%2").arg(&c - cases).arg(height));
        }
        top()->finish();
        test::runTask(std::move(task));
    }
}

TEST_F(DialogFrameTest, BackgroundAndCornersFollowTheOptions)
{
    // Opposite corners get different radii, which shows that the values are applied to their
    // corners one by one. The two zeros leave the top left and bottom right square; the two 12s
    // round the others.
    auto* dialog = new GlobalDialog({.dialogTitle = QStringLiteral("Note"),
                                     .backgroundColor = QColor(0xFF, 0xF4, 0xE0),
                                     .borderRadius = GlobalCornerRadii{0, 12, 0, 12}},
                                    box(10, 80));
    auto task = open(dialog);
    EXPECT_EQ(dialog->contentArea()->palette().color(QPalette::Window), QColor(0xFF, 0xF4, 0xE0));
    // The mask is the region the widget occupies on screen. A rounded corner shows as its
    // outermost pixel missing from it, which is why the checks probe at 0 and at width or height
    // less one.
    const QRegion mask = dialog->mask();
    const int w = dialog->width(), h = dialog->height();
    EXPECT_TRUE(mask.contains(QPoint(0, 0))) << "square top left";
    EXPECT_FALSE(mask.contains(QPoint(w - 1, 0))) << "rounded top right";
    EXPECT_TRUE(mask.contains(QPoint(w - 1, h - 1))) << "square bottom right";
    EXPECT_FALSE(mask.contains(QPoint(0, h - 1))) << "rounded bottom left";
    top()->finish();
    test::runTask(std::move(task));

    auto* plain = new GlobalDialog({.dialogTitle = QStringLiteral("Plain")}, box(10, 80));
    auto again = open(plain);
    // Without a colour in the options the area takes the theme's surface colour, and without radii
    // the corner pixel is cut away as well.
    EXPECT_EQ(plain->contentArea()->palette().color(QPalette::Window), ThemeManager::instance().palette().surface);
    EXPECT_FALSE(plain->mask().contains(QPoint(0, 0))) << "6 on every corner by default";
    top()->finish();
    test::runTask(std::move(again));
}

TEST_F(DialogFrameTest, TheCallersFocusHandlesReachTheFooterButtons)
{
    // The handles and counters are declared before the dialog because the footer keeps pointers
    // and references to them. They outlive it, which the checks after closing depend on.
    FocusNode saveNode, cancelNode;
    int saved = 0, cancelled = 0;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* field = new QLineEdit;
    column->addWidget(field);
    auto* footer = new GlobalDialogFooterWidget(
        {.label = QStringLiteral("Save"), .onPressed = [&] { ++saved; }, .focusNode = &saveNode},
        GlobalDialogFooterButtonArgs{.label = QStringLiteral("Cancel"),
                                     .onPressed = [&] { ++cancelled; },
                                     .focusNode = &cancelNode,
                                     .primary = false});
    column->addWidget(footer);
    auto task = open(new GlobalDialog({.dialogTitle = QStringLiteral("Note")}, content));
    EXPECT_EQ(saveNode.widget(), footer->primaryButton());
    EXPECT_EQ(cancelNode.widget(), footer->secondaryButton());

    // The focus starts in the field, so a handle that reports the focus afterwards must really
    // have moved it.
    field->setFocus();
    EXPECT_FALSE(cancelNode.hasFocus());
    ASSERT_TRUE(cancelNode.requestFocus());
    EXPECT_TRUE(cancelNode.hasFocus());
    EXPECT_FALSE(saveNode.hasFocus());
    // Return acts on the focused button and not on the primary one: the secondary button is
    // pressed first, and the count for saving goes up only after the other handle has taken the
    // focus.
    test::tap(Qt::Key_Return);
    EXPECT_EQ(cancelled, 1) << "Enter presses the button the handle focused";
    ASSERT_TRUE(saveNode.requestFocus());
    test::tap(Qt::Key_Return);
    EXPECT_EQ(saved, 1);

    test::tap(Qt::Key_Escape);
    EXPECT_FALSE(test::runTask(std::move(task)).has_value());
    tallyra::test::settle();
    // The handle survives its button, so it has to let go of it. Asking for the focus then returns
    // false and does nothing instead of reaching a widget that is gone.
    EXPECT_FALSE(saveNode.isAttached()) << "a closed dialog leaves the handle unbound";
    EXPECT_FALSE(saveNode.requestFocus());
    EXPECT_FALSE(saveNode.hasFocus());
}

TEST_F(DialogFrameTest, TheHeaderBoxSharesTheRowAndContinuesOnce)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    auto* supplier = new QLabel(QStringLiteral("Supplier\nNordic Cables AS"));
    auto* number = new QLabel(QStringLiteral("Order\n10231"));
    auto* status = new QLabel(QStringLiteral("Status\nSent to supplier"));
    int continued = 0;
    // Holds the continuation open until the test sets it to true, which gives the second click a
    // first run that is still going.
    std::shared_ptr<bool> release = std::make_shared<bool>(false);
    // The first number of an entry is its share of the row: with 2, 1 and 1 the supplier gets
    // twice the width of either neighbour, and three entries have two dividers between them.
    auto* headerBox = new GlobalDialogHeaderBox({{2, supplier}, {1, number}, {1, status}},
                                                [&continued, &release]() -> QCoro::Task<void> {
                                                    ++continued;
                                                    // A coroutine lambda reaches its captures through
                                                    // the closure object, which may be gone once the
                                                    // body has been suspended. This local copy lives in
                                                    // the coroutine's own frame, so the loop can read
                                                    // the flag after each delay.
                                                    auto keep = release;
                                                    while (!*keep)
                                                        co_await appClock().delay(100);
                                                });
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(headerBox);
    column->addWidget(new QLineEdit);
    auto* dialog = new GlobalDialog({.dialogTitle = QStringLiteral("Purchase order"), .width = 860}, content);
    auto task = open(dialog);
    test::screenshot(&window, QStringLiteral("dialog_header_box"));

    ASSERT_EQ(headerBox->dividers().size(), 2);
    // The ratio is given some tolerance because the widths are whole pixels: the room left after
    // gaps and dividers rarely splits exactly into 2 to 1.
    EXPECT_NEAR(double(supplier->width()) / number->width(), 2.0, 0.1);
    EXPECT_NEAR(number->width(), status->width(), 1);
    for (QWidget* line : headerBox->dividers()) {
        EXPECT_EQ(line->width(), 1);
        EXPECT_EQ(line->height(), headerBox->findChild<GlobalContentBoxWidget*>()->height() - 28);
    }
    // right() is the last column inside a QRect, hence the extra -1. With a right edge of 99 and a
    // divider at 116 the gap is 116 - 99 - 1, which is 16.
    EXPECT_EQ(headerBox->dividers().first()->geometry().left() - supplier->geometry().right() - 1, 16);
    EXPECT_EQ(number->geometry().left() - headerBox->dividers().first()->geometry().right() - 1, 16);
    auto* button = headerBox->continueButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Continue"));
    EXPECT_EQ(button->shortcutHint(), QStringLiteral("esc"));
    EXPECT_EQ(button->kind(), GlobalButtonKind::primary);
    QTest::mouseClick(button, Qt::LeftButton);
    // This click arrives while the first run waits in its delay. The counter rises before the
    // first suspension, so a second run would show at once.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(continued, 1) << "no second continuation while the first runs";
    *release = true;
    // Passes the pending delay of 100, after which the loop sees the flag and the first run ends.
    // The third click finds the button ready again, and as the flag stays true, that run finishes
    // without waiting.
    vc->advance(100);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(continued, 2);

    // Without a continuation there is no button, and a single entry has nothing to divide. This
    // box never gets a parent, so the test deletes it itself.
    auto* bare = new GlobalDialogHeaderBox({{1, new QLabel(QStringLiteral("Only"))}});
    EXPECT_EQ(bare->continueButton(), nullptr);
    EXPECT_TRUE(bare->dividers().isEmpty());
    delete bare;
    // The box binds no key: Escape closes the dialog through the frame.
    test::tap(Qt::Key_Escape);
    EXPECT_FALSE(test::runTask(std::move(task)).has_value());
    // The count is unchanged, so closing by Escape did not run the continuation, although the
    // button shows esc as its hint.
    EXPECT_EQ(continued, 2);
}

TEST_F(DialogFrameTest, TheFilterSheetSubmitsResetsAndCloses)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    int submitted = 0, reset = 0, extra = 0;
    // Builds a sheet with fresh entries on each call, while the counters are shared by reference
    // with both sheets of this test. An empty label stands for the default text with the count in
    // it.
    auto make = [&](std::optional<QString> label, QWidget* extraButton = nullptr) {
        auto* entries = new QWidget;
        auto* column = new QVBoxLayout(entries);
        column->setContentsMargins(0, 0, 0, 0);
        auto* query = new QLineEdit;
        query->setObjectName(QStringLiteral("filterQuery"));
        query->setAccessibleName(QStringLiteral("Produktnavn"));
        query->setPlaceholderText(QStringLiteral("Product name"));
        column->addWidget(query);
        return new GlobalFilterDialog({.resultCount = 0,
                                       .onSubmit = [&] { ++submitted; },
                                       .submitLabel = label,
                                       .onReset = [&] { ++reset; },
                                       .child = entries,
                                       .extraButton = extraButton});
    };
    auto* sheet = make(std::nullopt,
                       new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Save filter"), [&] { ++extra; },
                                        {.expandWidth = true}));
    auto task = open(sheet);
    // It slides in from beyond the window's left edge over 200 ms; the layer holds its final place.
    EXPECT_EQ(top()->dialog()->geometry(), QRect(0, 0, 400, 640)) << "at the left edge, full height, no inset";
    // The clock has not moved yet, so the sheet is its full width of 400 to the left of the
    // window.
    EXPECT_EQ(sheet->mapTo(&window, QPoint(0, 0)), QPoint(-400, 0));
    vc->advance(100);
    // Half the time gives about half the way. The tolerance of 40 leaves room for easing, under
    // which the midpoint in time need not be the midpoint in distance.
    EXPECT_NEAR(sheet->mapTo(&window, QPoint(0, 0)).x(), -200, 40);
    EXPECT_EQ(sheet->mapTo(&window, QPoint(0, 0)).y(), 0);
    vc->advance(100);
    EXPECT_EQ(sheet->mapTo(&window, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(sheet->size(), QSize(400, 640));
    test::screenshot(&window, QStringLiteral("filter_dialog"));
    EXPECT_EQ(sheet->header()->findChild<QLabel*>(QStringLiteral("globalDialogTitle"))->text(),
              QStringLiteral("Filter"));
    EXPECT_EQ(sheet->submitText(), QStringLiteral("View (0)")) << "a count of 0 included";
    // The count can change while the sheet is open, as when a search returns, and the button's
    // text follows.
    sheet->setResultCount(12);
    EXPECT_EQ(sheet->submitText(), QStringLiteral("View (12)"));
    EXPECT_EQ(sheet->submitButton()->shortcutHint(), QStringLiteral("ctrl  ⏎"));
    EXPECT_TRUE(sheet->resetButton()->isDestructive());
    EXPECT_EQ(sheet->resetButton()->text(), QStringLiteral("Reset"));
    EXPECT_EQ(sheet->resetButton()->shortcutHint(), QStringLiteral("ctrl  X"));
    EXPECT_TRUE(sheet->mask().contains(QPoint(0, 0))) << "square on the left";
    // The sheet lies against the window's left edge, so its rounding is on the free side; 399 is
    // its last column.
    EXPECT_FALSE(sheet->mask().contains(QPoint(399, 0))) << "rounded on the right";

    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("filterQuery"));
    // A plain letter goes in between to show that it does not submit. The two that count are Ctrl
    // with the main Return key and Ctrl with the keypad's Enter, which Qt reports as different
    // keys.
    test::tap(Qt::Key_C);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::tap(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(submitted, 2);
    // A plain line edit keeps Ctrl+X for cutting; from anywhere else in the sheet it resets.
    sheet->submitButton()->setFocus();
    test::tap(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(reset, 1);
    QTest::mouseClick(sheet->resetButton(), Qt::LeftButton);
    // Submitting and resetting leave the sheet open: after the key and mouse presses it still
    // answers, and Escape is what ends the task, with no result.
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    EXPECT_EQ(reset, 2);
    EXPECT_EQ(submitted, 3);
    test::tap(Qt::Key_Escape);
    EXPECT_FALSE(test::runTask(std::move(task)).has_value());
    // None of the shortcuts or clicks above reached the extra button.
    EXPECT_EQ(extra, 0);

    // A label of the caller's own replaces the whole text, so a later change of the count must not
    // bring the number back.
    auto* labelled = make(QStringLiteral("Apply"));
    auto again = open(labelled);
    EXPECT_EQ(labelled->submitText(), QStringLiteral("Apply"));
    labelled->setResultCount(3);
    EXPECT_EQ(labelled->submitText(), QStringLiteral("Apply"));
    // F1 leaves the sheet as Escape does, with an empty result, and the focus returns to the
    // page's field that had it before.
    test::tap(Qt::Key_F1);
    EXPECT_FALSE(test::runTask(std::move(again)).has_value());
    EXPECT_EQ(QApplication::focusWidget(), page);
}

// A picture fails the test on each control that covers another or stands where it is not drawn
// whole, and passes the controls drawn over each other by design. Each case plants its controls
// once as the fault and once as they belong; a case with no fault passes both ways.
struct PlantedControls {
    const char* name;
    // Makes the controls in parent, a shown window of 480 x 240.
    std::function<void(QWidget* parent, bool faulty)> plant;
    // What the failure names; null: drawn over each other by design, it passes.
    const char* named;
};

// GoogleTest finds this overload by the type's namespace and prints the name of the case. Without
// it a failing parameter would appear as a dump of its bytes.
void PrintTo(const PlantedControls& planted, std::ostream* out) { *out << planted.name; }

class ScreenshotControlCheck : public ::testing::TestWithParam<PlantedControls> {};

TEST_P(ScreenshotControlCheck, FailsOnACoveredOrOutstandingControlAndPassesTheDesignedOnes)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // The test moves the time: a picture does not wait for a planted move to end.
    ScopedVirtualClock clock;
    for (const bool faulty : {true, false}) {
        SCOPED_TRACE(faulty ? "as the fault" : "as it belongs");
        // A new window for each round: the planted controls are its children and go with it, so
        // nothing of the faulty round is left when the second one is measured.
        QWidget view;
        view.resize(480, 240);
        // Controls are planted before the window is shown, so that showing it lays out and
        // polishes them like widgets of an ordinary page.
        GetParam().plant(&view, faulty);
        test::showActive(&view);
        test::settleLayouts();
        // The macro wants exactly one nonfatal failure whose message contains the given text, and
        // it keeps that failure from failing the test. A new case must therefore trip the check
        // once; in the other branch any failure counts as a real one.
        if (faulty && GetParam().named)
            EXPECT_NONFATAL_FAILURE(test::screenshot(&view, QStringLiteral("planted_controls")), GetParam().named);
        else
            test::screenshot(&view, QStringLiteral("planted_controls"));
    }
}

// A button of the planted cases, named by its text.
QPushButton* plantedButton(const char* text, QWidget* parent, const QRect& at)
{
    // The parent may be null when a layout adopts the button afterwards; the rectangle is then
    // just a starting value that the layout replaces.
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setGeometry(at);
    return button;
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ScreenshotControlCheck,
    ::testing::Values(
        PlantedControls{"TwoButtonsOverEachOther",
                        [](QWidget* parent, bool faulty) {
                            // This button covers columns 20 to 219. A second one at 180 shares 40
                            // columns over the full height of 48, which gives the 40x48 of the
                            // message; at 236 there are 16 free between them.
                            plantedButton("Slett", parent, {20, 20, 200, 48});
                            plantedButton("Oppdater", parent, {faulty ? 180 : 236, 20, 200, 48});
                        },
                        "QPushButton \"\" (\"Slett\") and QPushButton \"\" (\"Oppdater\") stand over each other in "
                        "40x48"},
        // Cousins: a field in one row and a check box of another row laid over it.
        PlantedControls{"AFieldUnderACheckBoxOfAnotherRow",
                        [](QWidget* parent, bool faulty) {
                            auto* first = new QWidget(parent);
                            first->setGeometry(0, 0, 480, 60);
                            auto* field = new QLineEdit(first);
                            field->setAccessibleName(QStringLiteral("Navn"));
                            field->setGeometry(20, 10, 300, 40);
                            // The two controls have different parents, and their positions look
                            // the same within their rows. The overlap appears only in common
                            // coordinates: the field ends at 50 and the box starts at 30 + 10, so
                            // they share 10 rows. With the second row at 60 it starts at 70.
                            auto* second = new QWidget(parent);
                            second->setGeometry(0, faulty ? 30 : 60, 480, 60);
                            auto* mark = new QCheckBox(QStringLiteral("Nyhetsbrev"), second);
                            mark->setGeometry(20, 10, 300, 40);
                        },
                        "and QCheckBox"},
        // Two buttons of a fixed width in a row of a dialog narrower than both: the row's layout
        // lays the second over the first and out of the dialog's right edge.
        PlantedControls{"FixedButtonsInANarrowDialog",
                        [](QWidget* parent, bool faulty) {
                            auto* content = new QWidget;
                            auto* row = new QHBoxLayout(content);
                            row->setContentsMargins(0, 0, 0, 0);
                            row->setSpacing(16);
                            row->addWidget(plantedButton("Slett", nullptr, {}));
                            row->addWidget(plantedButton("Oppdater", nullptr, {}));
                            // Adding the buttons to the row made them children of the content, so
                            // they are found here. A dialog of 460 leaves 420 inside its padding:
                            // 200 + 16 + 200 is 416 and fits, while 280 + 16 + 280 is 576 and does
                            // not.
                            for (QPushButton* button : content->findChildren<QPushButton*>())
                                button->setFixedWidth(faulty ? 280 : 200);
                            auto* dialog =
                                new GlobalDialog({.dialogTitle = QStringLiteral("Kontakt"), .width = 460}, content);
                            // The dialog is placed straight into the window without a layer, so
                            // the check has to recognise it as a dialog by itself.
                            dialog->setParent(parent);
                            dialog->setGeometry(10, 0, 460, 240);
                        },
                        "stands outside its dialog"},
        PlantedControls{"AButtonOutOfItsWindow",
                        [](QWidget* parent, bool faulty) {
                            // From 360 the button would end at 560 in a window of 480, which
                            // leaves 120 of its 200 visible. From 260 it ends at 460.
                            plantedButton("Lagre", parent, {faulty ? 360 : 260, 180, 200, 48});
                        },
                        "QPushButton \"\" (\"Lagre\") stands outside its window \"\": 120x48 of its 200x48"},
        // Cut at the viewport's side by a scroll area that never scrolls sideways.
        PlantedControls{"AFieldOutOfAViewThatDoesNotScrollThere",
                        [](QWidget* parent, bool faulty) {
                            auto* area = new QScrollArea(parent);
                            area->setObjectName(QStringLiteral("plantedScroll"));
                            area->setAccessibleName(QStringLiteral("Varer"));
                            area->setGeometry(0, 0, 480, 240);
                            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                            // The content keeps the width it is given. If the area could resize
                            // it, the wide content might be fitted to the viewport and the fault
                            // would disappear.
                            area->setWidgetResizable(false);
                            auto* inside = new QWidget;
                            inside->resize(faulty ? 700 : 400, 200);
                            auto* field = new QLineEdit(inside);
                            field->setAccessibleName(QStringLiteral("Antall"));
                            // The field ends 20 before the content's right edge. In content of 700
                            // that is at 680, beyond a viewport of at most 480, and with the
                            // horizontal bar switched off nobody can scroll there. In content of
                            // 400 it ends at 380.
                            field->setGeometry(inside->width() - 320, 20, 300, 40);
                            area->setWidget(inside);
                        },
                        "stands out of the scroll area"},
        // Scrolled content: half a button out of the viewport, the bar reaches the rest.
        PlantedControls{"AButtonScrolledHalfOutOfView",
                        [](QWidget* parent, bool) {
                            auto* area = new QScrollArea(parent);
                            area->setAccessibleName(QStringLiteral("Varer"));
                            area->setGeometry(0, 0, 480, 240);
                            auto* inside = new QWidget;
                            inside->resize(440, 800);
                            plantedButton("Legg til", inside, {20, 200, 200, 48});
                            plantedButton("Fjern", inside, {20, 700, 200, 48});
                            area->setWidget(inside);
                            // The bar gets its range from the content, so the widget is set before
                            // the maximum is read.
                            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
                        },
                        nullptr},
        // Touching is not covering: a row of buttons without spacing.
        PlantedControls{"ButtonsSideBySide",
                        [](QWidget* parent, bool) {
                            plantedButton("Kontant", parent, {20, 20, 200, 48});
                            // The first button's last column is 219 and this one starts at 220, so
                            // they share an edge but no pixel. A check that counted touching
                            // rectangles as overlapping would fail here.
                            plantedButton("Kort", parent, {220, 20, 200, 48});
                        },
                        nullptr},
        // A button's own corner button and a field's clear button are parts of it.
        PlantedControls{"APartOfItsOwnControl",
                        [](QWidget* parent, bool) {
                            // The menu gives this button a second clickable part within its own
                            // area. As with the clear button of the field below, the check has to
                            // accept a control that lies on its own ancestor.
                            auto* more = new GlobalButton(
                                GlobalButtonKind::primary, QStringLiteral("Lagre"), [] {},
                                {.fixedWidth = 280,
                                 .menu = MoreOptions{{GlobalButtonOptionsItem{QStringLiteral("Lagre som"), [] {}}}}},
                                parent);
                            more->move(20, 20);
                            auto* field = new QLineEdit(QStringLiteral("Bryggen"), parent);
                            field->setAccessibleName(QStringLiteral("Butikk"));
                            field->setClearButtonEnabled(true);
                            field->setGeometry(20, 120, 300, 40);
                        },
                        nullptr},
        // Pages of a stack shown over each other: an overlay's button over its page's.
        PlantedControls{"AnOverlayPageOverItsPage",
                        [](QWidget* parent, bool) {
                            auto* stack = new QStackedLayout(parent);
                            // By default a stacked layout shows one page at a time. StackAll keeps
                            // both visible, so the two buttons really share 180x38 pixels and the
                            // case does not pass merely because one is hidden.
                            stack->setStackingMode(QStackedLayout::StackAll);
                            auto* page = new QWidget;
                            plantedButton("Betal", page, {20, 20, 200, 48});
                            auto* overlay = new QWidget;
                            plantedButton("Avbryt", overlay, {40, 30, 200, 48});
                            stack->addWidget(page);
                            stack->addWidget(overlay);
                        },
                        nullptr},
        // A dialog layer covers the page under it.
        PlantedControls{"ADialogOverThePage",
                        [](QWidget* parent, bool) {
                            plantedButton("Betal", parent, {140, 96, 200, 48});
                            // The layer is made directly and sized by hand, without a host. If the
                            // box is centred in it, it stands at 120, 70, and its button at 140,
                            // 96 lies exactly over the one on the page.
                            auto* layer = new DialogLayer(parent);
                            layer->setGeometry(parent->rect());
                            auto* box = new QWidget;
                            box->resize(240, 100);
                            plantedButton("OK", box, {20, 26, 200, 48});
                            layer->setDialog(box);
                        },
                        nullptr},
        // A banner stays above the pages and every layer, over what it covers.
        PlantedControls{"ABannerOverThePage",
                        [](QWidget* parent, bool) {
                            plantedButton("Vis", parent, {20, 20, 200, 48});
                            auto* banner = new QWidget(parent);
                            // The property is what marks the widget as a banner; to Qt it is a
                            // plain child. Its button shares 80x34 pixels with the one below,
                            // which would otherwise count as two controls over each other.
                            banner->setProperty("tallyraAboveDialogs", true);
                            banner->setGeometry(0, 0, 480, 60);
                            plantedButton("Lukk meldingen", banner, {140, 6, 200, 48});
                        },
                        nullptr},
        // A frame of a fixed size clips the button it holds at its right edge.
        PlantedControls{"AButtonCutByAFixedFrame",
                        [](QWidget* parent, bool faulty) {
                            auto* frame = new QFrame(parent);
                            frame->setObjectName(QStringLiteral("plantedFrame"));
                            frame->setFrameShape(QFrame::Box);
                            frame->setGeometry(20, 20, 240, 68);
                            // Starting at 10 in a frame of 240, a button of 260 has 230 to show,
                            // the figure in the message. One of 200 ends at 210. The window itself
                            // would hold either, so the cut comes from the frame alone.
                            plantedButton("Lagre", frame, {10, 10, faulty ? 260 : 200, 48});
                        },
                        "QPushButton \"\" in \"plantedFrame\" (\"Lagre\") stands outside the QFrame "
                        "\"plantedFrame\" around it: 230x48 of its 260x48 pixels shown"},
        // Inside a dialog that holds it whole, a group narrower than its field's fixed width.
        PlantedControls{"AFieldCutByAGroupInADialog",
                        [](QWidget* parent, bool faulty) {
                            auto* content = new QWidget;
                            auto* column = new QVBoxLayout(content);
                            column->setContentsMargins(0, 0, 0, 0);
                            auto* group = new QGroupBox(QStringLiteral("Kontakt"));
                            group->setObjectName(QStringLiteral("plantedGroup"));
                            // The fixed width keeps the group from growing with its field, and the
                            // left alignment below keeps the column from stretching it. A field of
                            // 300 is thus cut by the group although the 420 inside the dialog
                            // would hold it; one of 180 leaves 40 for the group's margins.
                            group->setFixedWidth(220);
                            auto* inGroup = new QVBoxLayout(group);
                            auto* field = new QLineEdit;
                            field->setAccessibleName(QStringLiteral("Navn"));
                            field->setFixedWidth(faulty ? 300 : 180);
                            inGroup->addWidget(field);
                            column->addWidget(group, 0, Qt::AlignLeft);
                            column->addStretch();
                            auto* dialog =
                                new GlobalDialog({.dialogTitle = QStringLiteral("Kunde"), .width = 460}, content);
                            dialog->setParent(parent);
                            dialog->setGeometry(10, 0, 460, 240);
                        },
                        "stands outside the QGroupBox \"plantedGroup\" around it"},
        // In the content of a scroll area a fixed box clips its check box: no scrolling shows the rest.
        PlantedControls{"ACheckBoxCutByABoxInScrolledContent",
                        [](QWidget* parent, bool faulty) {
                            auto* area = new QScrollArea(parent);
                            area->setAccessibleName(QStringLiteral("Valg"));
                            area->setGeometry(0, 0, 480, 240);
                            auto* inside = new QWidget;
                            inside->resize(440, 800);
                            auto* box = new QWidget(inside);
                            box->setObjectName(QStringLiteral("plantedBox"));
                            box->setGeometry(20, 20, 200, 60);
                            auto* mark = new QCheckBox(QStringLiteral("Nyhetsbrev"), box);
                            // In a box of 200 the check box starts at 10, so 300 is cut after 190
                            // while 180 just ends there. The box is cut sideways by its own
                            // parent, and moving the content moves both together, so this differs
                            // from the scrolled button above.
                            mark->setGeometry(10, 10, faulty ? 300 : 180, 40);
                            area->setWidget(inside);
                        },
                        "stands outside the QWidget \"plantedBox\" around it"},
        // A box that grows to its button's height clips it on the way; at rest it is the fault.
        PlantedControls{"AButtonInABoxOnTheMove",
                        [](QWidget* parent, bool faulty) {
                            auto* box = new QWidget(parent);
                            box->setObjectName(QStringLiteral("plantedGrowingBox"));
                            box->setGeometry(20, 20, 240, 40);
                            plantedButton("Legg til", box, {0, 0, 200, 48});
                            auto* tween = new QObject(box);
                            // The geometry is the same in both rounds: the box shows 40 of the
                            // button's 48. What differs is this property on a child object, which
                            // tells the check that a move is under way and the cut will pass.
                            tween->setProperty("tweenRunning", !faulty);
                        },
                        "stands outside the QWidget \"plantedGrowingBox\" around it: 200x40 of its 200x48"},
        // A page of a stack not shown holds a control out of the stack: nothing of it is drawn.
        PlantedControls{"AControlOnAPageNotShown",
                        [](QWidget* parent, bool) {
                            auto* stack = new QStackedWidget(parent);
                            stack->setGeometry(0, 0, 480, 240);
                            auto* shown = new QWidget;
                            plantedButton("Betal", shown, {20, 20, 200, 48});
                            auto* other = new QWidget;
                            // This button would reach 600 in a stack of 480 wide. Its page is not
                            // the current one, so the stack keeps it hidden and the check has to
                            // skip it.
                            plantedButton("Avbryt", other, {400, 20, 200, 48});
                            stack->addWidget(shown);
                            stack->addWidget(other);
                            stack->setCurrentIndex(0);
                        },
                        nullptr},
        // A popup is a window of its own, over the window it opened from.
        PlantedControls{"APopupOverTheWindow",
                        [](QWidget* parent, bool) {
                            plantedButton("Velg", parent, {20, 20, 200, 48});
                            // The popup is a child for ownership, but the flag makes it a window
                            // of its own. Its geometry is therefore given in global coordinates,
                            // and its button may lie over the one below without counting as
                            // covering it.
                            auto* popup = new QWidget(parent, Qt::Popup);
                            popup->setGeometry(QRect(parent->mapToGlobal(QPoint(20, 20)), QSize(220, 60)));
                            plantedButton("Bergen", popup, {10, 6, 200, 48});
                            popup->show();
                        },
                        nullptr}),
    [](const ::testing::TestParamInfo<PlantedControls>& info) { return std::string(info.param.name); });

} // namespace
