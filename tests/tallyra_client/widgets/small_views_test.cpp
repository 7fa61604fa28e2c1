/*
 * Checks the small shared views: visibility, chips, the copy button, shortcut hints, the future
 * builder, the error and working views and the loading overlays. Timed behaviour runs on a virtual
 * clock, and layout checks go through windowWith, which shows a view alone at a given width. Text
 * and position checks are shared by the error and working views through the helpers for stacked
 * and wrapped rows. Tests that send keys install the KeyRouter first. The last test splits a
 * scanner's burst of keys across an overlay by giving each key its own time stamp.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/hold_shortcut.h"
#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_from_string.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/scoped_scan_detector.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/wrapped_text.h"
#include "widgets/buttons.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/shortcut_hint.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

using namespace tallyra;

namespace {

// Strong focus lets both Tab and a click reach the button, which the Tab checks rely on. It has no
// parent yet; the layout it is added to gives it one.
QPushButton* button(const char* name)
{
    auto* b = new QPushButton(QString::fromLatin1(name));
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoDefault(false);
    return b;
}

TEST(GlobalVisibilityWidget, AHiddenChildKeepsItsPlaceTakesNoClickAndNoFocus)
{
    KeyRouter::instance().install();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* first = button("first");
    auto* hiddenButton = button("hidden");
    auto* last = button("last");
    int clicks = 0;
    QObject::connect(hiddenButton, &QPushButton::clicked, [&] { ++clicks; });
    auto* visibility = new GlobalVisibilityWidget(true, hiddenButton);
    column->addWidget(first);
    column->addWidget(visibility);
    column->addWidget(last);
    window.resize(300, 200);
    test::showActive(&window);
    // Taken while the child is still shown, so the comparison after hiding proves that its space
    // is kept.
    const QRect lastBefore = last->geometry();

    visibility->setShown(false);
    tallyra::test::settle();
    EXPECT_EQ(last->geometry(), lastBefore) << "the surroundings do not move";
    QTest::mouseClick(&window, Qt::LeftButton, {}, hiddenButton->mapTo(&window, hiddenButton->rect().center()));
    EXPECT_EQ(clicks, 0);
    // Tab starts from the button just before the hidden one, so the next stop shows whether the
    // hidden child is still in the focus chain.
    first->setFocus();
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), last) << "Tab passes the hidden child";
    const QImage shot = window.grab().toImage();
    const QPoint centre = hiddenButton->mapTo(&window, hiddenButton->rect().center());
    // The point (2, 2) lies in the window's margin, where there is only background. The same
    // colour at the hidden button's centre means that nothing of it is left there.
    EXPECT_EQ(shot.pixelColor(centre), window.grab().toImage().pixelColor(QPoint(2, 2))) << "nothing painted there";

    // Showing it again must bring back both the click and the place in the Tab order.
    visibility->setShown(true);
    QTest::mouseClick(hiddenButton, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    first->setFocus();
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), hiddenButton);
}

// The colours of a chip come in steps: disabled wins over its own colours and gives fill and
// border the hint colour, an own border colour comes next, and without one the border takes the
// fill.
TEST(GlobalChipWidget, ADisabledChipIgnoresItsOwnColours)
{
    const QColor hint = ThemeManager::instance().palette().textHint;
    GlobalChipWidget chip({.backgroundColor = QColor(0xE5, 0xE9, 0xFC), .borderColor = QColor(Qt::red)},
                          QStringLiteral("New"));
    EXPECT_EQ(chip.fillColor(), QColor(0xE5, 0xE9, 0xFC));
    EXPECT_EQ(chip.strokeColor(), QColor(Qt::red));
    GlobalChipWidget disabled(
        {.backgroundColor = QColor(0xE5, 0xE9, 0xFC), .borderColor = QColor(Qt::red), .disabled = true},
        QStringLiteral("New"));
    EXPECT_EQ(disabled.fillColor(), hint);
    EXPECT_EQ(disabled.strokeColor(), hint);
    GlobalChipWidget plain({.backgroundColor = QColor(Qt::green)}, QStringLiteral("x"));
    EXPECT_EQ(plain.strokeColor(), QColor(Qt::green)) << "the border takes the fill without its own colour";
    // The factory returns a chip without a parent, so the test owns it. Its fill must match
    // calculateColorFromString for the same name, which gives the same name the same colour
    // wherever it is used.
    std::unique_ptr<GlobalChipWidget> named(
        GlobalChipWidget::colorByNameHash(new QLabel("Ola"), QStringLiteral("Ola")));
    EXPECT_EQ(named->fillColor(), calculateColorFromString(QStringLiteral("Ola")));
    EXPECT_EQ(named->textColor(), QColor(Qt::white));
}

TEST(GlobalAnimatedCopyIconButton, CopiesOnceAndShowsTheCheckMarkForASecond)
{
    ScopedVirtualClock vc;
    QApplication::clipboard()->setText(QStringLiteral("before"));
    GlobalAnimatedCopyIconButton copy(QStringLiteral("1042"));
    copy.show();
    QTest::mouseClick(&copy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1042"));
    EXPECT_TRUE(copy.isCopied());
    // Another text is put in so that a second copy would be noticed; with "1042" still there it
    // could not be told from no copy.
    QApplication::clipboard()->setText(QStringLiteral("other"));
    copy.click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("other"))
        << "a second press within the second does nothing";
    // The copied state lasts exactly 1000 ms: still on at 999, off one later. After that a press
    // copies again.
    vc->advance(999);
    EXPECT_TRUE(copy.isCopied());
    vc->advance(1);
    EXPECT_FALSE(copy.isCopied());
    copy.click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1042"));
}

namespace {

// What a widget draws over nothing, its background left out.
QImage drawnOverNothing(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn onto
    // it.
    image.fill(Qt::transparent);
    // Naming DrawChildren alone leaves out DrawWindowBackground, which is set by default and would
    // fill the picture behind the glyph.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// How many pixels of an image are drawn at all.
int inkOf(const QImage& image)
{
    // Each pixel that is not fully transparent counts as one, the soft edges too, so the number
    // measures how large the glyph is, not how strong its colour.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return ink;
}

} // namespace

// Under the app's style sheet the icon is the symbols font's content-copy glyph, and its check mark
// glyph in the success colour while copied (both callers use the compact button).
TEST(GlobalAnimatedCopyIconButton, DrawsTheCopyAndCheckGlyphsOfTheSymbolsFont)
{
    // Without the font there is no glyph to compare with, so the test is skipped instead of
    // failing.
    if (!symbolIconFont(20))
        GTEST_SKIP() << "the symbol font is not installed";
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    ScopedVirtualClock vc;
    GlobalAnimatedCopyIconButton copy(QStringLiteral("1042"), true);
    copy.show();
    test::pumpEvents(20);
    // Draws the expected glyph with a plain icon view in the button's size, so that the two
    // pictures can be compared pixel by pixel. It reads the button's size when called, so the
    // button must already be laid out.
    auto glyph = [&](char32_t codePoint, const QColor& color) {
        SymbolIconView icon(codePoint, 20, color);
        icon.resize(copy.size());
        return drawnOverNothing(&icon);
    };
    // Keeps the opacity and drops the colour. The resting icon is compared by shape alone, which
    // is why black will do for it, while the check mark is compared with its colour.
    auto shape = [](const QImage& image) { return image.convertToFormat(QImage::Format_Alpha8); };
    const QImage copyGlyph = shape(glyph(ViewGlyph::contentCopy, Qt::black));
    EXPECT_GE(copy.width(), 20);
    EXPECT_TRUE(shape(drawnOverNothing(&copy)) == copyGlyph);
    const QSize resting = copy.size();
    copy.click();
    const QImage fullCheck = glyph(0xE5CA, ThemeManager::instance().palette().success);
    // The check mark grows in over 250 ms, the button keeping its size.
    vc->advance(125);
    EXPECT_FALSE(drawnOverNothing(&copy) == fullCheck) << "half way it is still growing";
    // Half way, fewer pixels are drawn than in the full check mark but more than none, so the mark
    // is really growing and has not just been held back.
    EXPECT_LT(inkOf(drawnOverNothing(&copy)), inkOf(fullCheck));
    EXPECT_GT(inkOf(drawnOverNothing(&copy)), 0);
    EXPECT_EQ(copy.size(), resting);
    vc->advance(125);
    EXPECT_TRUE(drawnOverNothing(&copy) == fullCheck) << "the check mark";
    // 125 + 125 + 750 makes the 1000 ms after which the copied state ends. The further 250 let the
    // change back to the copy icon finish.
    vc->advance(750);
    vc->advance(250);
    EXPECT_TRUE(shape(drawnOverNothing(&copy)) == copyGlyph);
    EXPECT_EQ(copy.size(), resting);
}

// The description ends in a space that parts it from the key. A hint without a description must
// not be left with that space alone.
TEST(GlobalShortcutHintTextWidget, PrintsTheKeyAfterTheDescription)
{
    std::unique_ptr<GlobalShortcutHintTextWidget> mark(GlobalShortcutHintTextWidget::mark());
    EXPECT_EQ(mark->descriptionText(), QStringLiteral("Mark "));
    EXPECT_EQ(mark->keyLabel(), QStringLiteral("space"));
    std::unique_ptr<GlobalShortcutHintTextWidget> markAll(GlobalShortcutHintTextWidget::markAll());
    EXPECT_EQ(markAll->keyLabel(), QStringLiteral("ctrl  A"));
    std::unique_ptr<GlobalShortcutHintTextWidget> bare(
        GlobalShortcutHintTextWidget::custom(ShortcutConfig(Qt::Key_Escape, false)));
    EXPECT_EQ(bare->descriptionText(), QString());
    EXPECT_EQ(bare->keyLabel(), QStringLiteral("esc"));
}

TEST(GlobalHoldShortcutHint, HoldingThePointerRevealsLikeHoldingTheKeys)
{
    KeyRouter::instance().install();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    bool revealed = false;
    QList<bool> changes;
    auto* figure = new QLabel(QStringLiteral("312,00"));
    // Declared before onHold, which captures it by reference and follows it when called. It is
    // null until the hint is built below, so onHold must not run before then.
    GlobalHoldShortcutHint* hint = nullptr;
    auto onHold = [&](bool held) {
        changes << held;
        revealed = held;
        hint->setRevealed(held);
    };
    hint = new GlobalHoldShortcutHint(ShortcutsHelper::defined().showMargin, QStringLiteral("Gross profit"), onHold,
                                      figure, false);
    auto* field = button("field");
    // The same callback serves the keys, caught around the focused field, and the pointer on the
    // hint. Both ways therefore end in one state, and changes records them in order.
    column->addWidget(new GlobalHoldShortcut(ShortcutsHelper::defined().showMargin, onHold, field));
    column->addWidget(hint);
    window.resize(300, 200);
    test::showActive(&window);
    field->setFocus();

    EXPECT_EQ(hint->hint()->keyLabel(), QStringLiteral("ctrl  ⇧  M"));
    EXPECT_EQ(hint->hint()->descriptionText(), QStringLiteral("Gross profit "));
    EXPECT_TRUE(hint->hint()->isVisible());
    EXPECT_FALSE(figure->isVisible());
    // Taken while the hint shows, to prove that swapping in the figure does not resize the widget.
    const QSize before = hint->size();

    QTest::mousePress(hint, Qt::LeftButton);
    EXPECT_TRUE(revealed);
    EXPECT_TRUE(figure->isVisible());
    EXPECT_FALSE(hint->hint()->isVisible());
    EXPECT_EQ(hint->size(), before) << "hint and figure share one place";
    QTest::mouseRelease(hint, Qt::LeftButton);
    EXPECT_FALSE(revealed);
    EXPECT_TRUE(hint->hint()->isVisible());

    test::keyDown(Qt::Key_Control, Qt::ControlModifier);
    test::keyDown(Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    test::keyDown(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(revealed) << "the keys reveal the same figure";
    EXPECT_TRUE(figure->isVisible());
    // Letting go of one key of the three ends the hold, although Ctrl and M are still down. Their
    // releases afterwards must not report again.
    test::keyUp(Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_FALSE(revealed);
    test::keyUp(Qt::Key_M, Qt::ControlModifier);
    test::keyUp(Qt::Key_Control);
    // The first pair comes from the pointer, the second from the keys. A repeated true or a second
    // false would make the list longer.
    EXPECT_EQ(changes, (QList<bool>{true, false, true, false}));
}

// Parameters are taken by value because they are read after the wait, when the caller's arguments
// may be gone. The failure is thrown after the wait as well, so it reaches whoever awaits the task
// and not the one who starts it.
QCoro::Task<std::optional<int>> later(std::optional<int> value, bool fail = false)
{
    co_await appClock().delay(100);
    if (fail)
        throw std::runtime_error("the server said no");
    co_return value;
}

QString labelOf(QWidget* w)
{
    // The cast gives null for a widget that is not a label, and the result is then an empty text.
    auto* label = qobject_cast<QLabel*>(w);
    return label ? label->text() : QString();
}

TEST(GlobalFutureBuilderWidget, LoadingThenDataOrErrorAndNoValueKeepsLoading)
{
    ScopedVirtualClock vc;
    auto loading = [] { return new QLabel(QStringLiteral("loading")); };
    auto data = [](const int& v) { return new QLabel(QString::number(v)); };
    auto error = [](std::exception_ptr) { return new QLabel(QStringLiteral("error")); };
    // The four tasks wait side by side, so a single step of 100 ms ends them all. A task without a
    // value and a failure without an error view both leave the loading view in place.
    GlobalFutureBuilderWidget<int> ok(later(7), loading, data, error);
    GlobalFutureBuilderWidget<int> none(later(std::nullopt), loading, data, error);
    GlobalFutureBuilderWidget<int> failed(later(1, true), loading, data, error);
    GlobalFutureBuilderWidget<int> failedQuietly(later(1, true), loading, data);
    EXPECT_EQ(labelOf(ok.content()), QStringLiteral("loading"));
    vc->advance(100);
    EXPECT_EQ(labelOf(ok.content()), QStringLiteral("7"));
    EXPECT_EQ(labelOf(none.content()), QStringLiteral("loading"));
    EXPECT_EQ(labelOf(failed.content()), QStringLiteral("error"));
    EXPECT_EQ(labelOf(failedQuietly.content()), QStringLiteral("loading"));
    {
        // A view that went away before its task ended is left alone.
        auto* gone = new GlobalFutureBuilderWidget<int>(later(3), loading, data);
        delete gone;
        // The wait ends only now, after the view is deleted, so the rest of the task runs without
        // a view to fill.
        vc->advance(100);
    }
}

TEST(GlobalErrorWidget, NoIconNoGapAndTheDialogForm)
{
    GlobalErrorWidget withIcon(QStringLiteral("Failed"));
    GlobalErrorWidget without(QStringLiteral("Failed"), std::nullopt, {}, false);
    auto* icon = withIcon.findChild<SymbolIconView*>(QStringLiteral("errorIcon"));
    // The pointer is followed several times below, so a missing icon has to end the test here.
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(without.findChild<QWidget*>(QStringLiteral("errorIcon")), nullptr);
    // The error symbol at 48 in the theme's error colour, not a text character.
    EXPECT_EQ(icon->codePoint(), ViewGlyph::error);
    EXPECT_EQ(icon->iconSize(), 48);
    EXPECT_EQ(icon->color(), std::optional<QColor>(ThemeManager::instance().palette().error));
    // 68 pixels in all. A difference of 48 would mean that the gap stayed behind without its icon.
    EXPECT_EQ(withIcon.sizeHint().height() - without.sizeHint().height(), 48 + 20)
        << "the icon and the gap of 20 under it go together";
    auto* retry = GlobalErrorWidget::retry([] {}, QStringLiteral("Could not load"), true, QStringLiteral("Timeout"));
    ASSERT_EQ(retry->buttons().size(), 1);
    EXPECT_EQ(retry->buttons()[0]->text(), QStringLiteral("Try again"));
    std::unique_ptr<GlobalDialog> dialog(retry->asDialog());
    EXPECT_EQ(dialog->content(), retry);
    EXPECT_EQ(dialog->options().dialogTitle, std::optional<QString>(QString()));
}

// The view alone in a window of that width, 560 high.
template <class View>
std::unique_ptr<QWidget> windowWith(View* view, int width)
{
    // The window takes the view as its child and deletes it, so the caller's pointer is good for
    // as long as the returned window lives. With no margins the view is exactly as wide as the
    // window.
    auto window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view);
    window->resize(width, 560);
    test::showActive(window.get());
    return window;
}

// The rows stand one under the other, the whole column centred in the view's height.
void expectStackedAndCentred(QWidget* view, const QList<QWidget*>& rows)
{
    // Geometry is relative to the parent, so the rows must be direct children of the view, listed
    // from top to bottom, and there must be at least one. bottom() is the last row of pixels
    // inside a rectangle, so touching rows differ by 1 and pass.
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i]->geometry().top(), rows[i - 1]->geometry().bottom()) << i;
    const int above = rows.first()->geometry().top();
    // Counts the free pixels under the last row: in a view 560 high with the last bottom at 499,
    // 560 - 1 - 499 gives 60. One pixel of difference is allowed because an odd remainder cannot
    // be halved.
    const int below = view->height() - 1 - rows.last()->geometry().bottom();
    EXPECT_GE(above, 0);
    EXPECT_NEAR(above, below, 1);
}

TEST(GlobalErrorWidget, ItsTextsTakeTheWholeWidthAndShowEveryLine)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // oneLine speaks of the title alone. The short subtitle has to fit on one line at each of the
    // widths, while the long title must wrap at 300.
    struct Case {
        int width;
        const char* title;
        bool oneLine;
    };
    const Case cases[] = {
        {1024, "Something went wrong", true},
        {500, "Something went wrong", true},
        {300, "The order history could not be read from the server", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto* view =
            GlobalErrorWidget::retry([] {}, QString::fromUtf8(c.title), true, QStringLiteral("Payment was cancelled"));
        auto window = windowWith(view, c.width);
        test::screenshot(window.get(), QStringLiteral("error_view_%1").arg(c.width));
        auto* title = view->findChild<QLabel*>(QStringLiteral("errorMessage"));
        auto* subtitle = view->findChild<QLabel*>(QStringLiteral("errorSubtitle"));
        ASSERT_TRUE(title && subtitle);
        test::expectWholeWidthAndEveryLine(view, title, c.oneLine);
        test::expectWholeWidthAndEveryLine(view, subtitle, true);
        expectStackedAndCentred(
            view, {view->findChild<QWidget*>(QStringLiteral("errorIcon")), title, subtitle, view->buttons().first()});
        EXPECT_NEAR(view->buttons().first()->geometry().center().x(), view->rect().center().x(), 1);
    }
}

TEST(GlobalErrorWidget, EveryActionButtonIs200WideUnderTheAppTheme)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    struct Case {
        QList<const char*> labels;
        // The first button's label and hint need more than 200.
        bool firstWider;
    };
    const Case cases[] = {
        {{"Try again", "Back"}, false},
        {{"Try again", "Back", "Log out"}, false},
        {{"Erneut versuchen", "Zurück"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels.first());
        // The first two cases start with the same label, so the number of labels is needed to tell
        // them apart in a failure.
        SCOPED_TRACE(c.labels.size());
        QList<GlobalErrorActionItem> actions;
        for (const char* label : c.labels)
            actions.append({QString::fromUtf8(label), [] {}});
        auto* view = new GlobalErrorWidget(QStringLiteral("The orders could not be loaded"),
                                           QStringLiteral("Server timeout"), actions);
        auto window = windowWith(view, 1024);
        // The wider case has two labels like the first one and would overwrite that picture, since
        // the name is made from the count.
        if (!c.firstWider)
            test::screenshot(window.get(), QStringLiteral("error_view_actions_%1").arg(c.labels.size()));
        const QList<GlobalButton*> buttons = view->buttons();
        ASSERT_EQ(buttons.size(), c.labels.size());
        EXPECT_EQ(buttons.first()->kind(), GlobalButtonKind::primary);
        EXPECT_EQ(buttons.last()->kind(), GlobalButtonKind::secondary);
        for (GlobalButton* button : buttons) {
            SCOPED_TRACE(button->text().toStdString());
            if (button == buttons.first() && c.firstWider)
                EXPECT_GT(button->width(), 200);
            else
                EXPECT_EQ(button->width(), 200);
            EXPECT_NEAR(button->geometry().center().x(), view->rect().center().x(), 1);
        }
    }
}

TEST(GlobalErrorWidget, CtrlEnterRunsTheFirstActionOnceWhereverTheFocusIsInTheView)
{
    KeyRouter::instance().install();
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    struct Case {
        const char* name;
        bool working;
        bool onOtherButton;
        // How often one press runs the first action. Two presses are sent, so the check expects
        // twice this number.
        int retries;
    };
    const Case cases[] = {
        {"on the retry button", false, false, 1},
        {"on the second button", false, true, 1},
        {"while it works", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The actions keep references to these counters, so they are declared before the window
        // and outlive the view in it.
        int retries = 0;
        int backs = 0;
        auto* view = new GlobalErrorWidget(
            QStringLiteral("The open order could not be read"), QStringLiteral("No answer from the server in time"),
            {{QStringLiteral("Try again"), [&] { ++retries; }, c.working}, {QStringLiteral("Back"), [&] { ++backs; }}});
        auto window = windowWith(view, 800);
        // With the focus on "Back", Ctrl+Enter must still run the first action and not the focused
        // button, so backs stays 0.
        if (c.onOtherButton)
            view->buttons().last()->setFocus();
        else if (!c.working)
            test::screenshot(window.get(), QStringLiteral("error_view_ctrl_enter"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        // The keypad's Enter is a key code of its own and comes with the keypad modifier, so it
        // has to be matched separately from Return.
        test::tap(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        EXPECT_EQ(retries, 2 * c.retries) << "each press once, the keypad's Enter too";
        EXPECT_EQ(backs, 0);
    }
}

TEST(GlobalWorkingWidget, ItsMessageTakesTheWholeWidthAboveTheSpinner)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    struct Case {
        int width;
        const char* message;
        bool oneLine;
    };
    const Case cases[] = {
        {500, "Sending invoice to printer", true},
        {260, "Sending the receipt to the printer in the back office", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto* view = new GlobalWorkingWidget(QString::fromUtf8(c.message));
        auto window = windowWith(view, c.width);
        test::screenshot(window.get(), QStringLiteral("working_view_%1").arg(c.width));
        auto* message = view->findChild<QLabel*>();
        auto* spinner = view->findChild<GlobalWorkingIndicatorWidget*>();
        ASSERT_TRUE(message && spinner);
        test::expectWholeWidthAndEveryLine(view, message, c.oneLine);
        expectStackedAndCentred(view, {message, spinner});
        // bottom() lies inside the message, so a further 1 comes off to get the free pixels: a
        // message ending at 100 and a spinner at 125 are 24 apart.
        EXPECT_EQ(spinner->y() - message->geometry().bottom() - 1, 24);
        view->setMessage(QString());
        // The view is laid out again through the event loop, so it has to settle first. Without a
        // message the spinner alone must stand in the centre, with no empty row kept above it.
        tallyra::test::settle();
        expectStackedAndCentred(view, {spinner});
    }
}

TEST(GlobalWorkingWidget, ItsMessageIsInTheTitleLargeStyleUnderTheAppTheme)
{
    struct Case {
        RetailThemeSetting setting;
        const char* name;
        int pixelSize;
    };
    // Title large: 18, four fifths of it (14.4) in the chain theme, weight 400 in both.
    const Case cases[] = {{RetailThemeSetting::tallyraDefault, "default", 18},
                          {RetailThemeSetting::vikmoClassic, "chain", 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedTheme theme(c.setting);
        auto* view = new GlobalWorkingWidget(QStringLiteral("Sending invoice to printer"));
        auto window = windowWith(view, 500);
        test::screenshot(window.get(), QStringLiteral("working_view_style_") + QLatin1String(c.name));
        auto* message = view->findChild<QLabel*>();
        ASSERT_TRUE(message);
        EXPECT_EQ(message->font().pixelSize(), c.pixelSize);
        EXPECT_EQ(message->font().weight(), 400);
        // rgb() leaves the opacity out of both sides, so only the colour itself is compared.
        EXPECT_EQ(message->palette().color(QPalette::WindowText).rgb(),
                  ThemeManager::instance().palette().textHint.rgb());
    }
}

TEST(GlobalWorkingWidget, ALongMessageStopsAtFiveLinesWithAnEllipsis)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    const QString longMessage = QStringLiteral(
        "Sending the receipt to the printer in the back office, then the copy for the customer, then the delivery "
        "note for the warehouse, then the label for the parcel, then the packing list for the driver, and last the "
        "gift receipt that the customer asked for at the counter");
    auto* view = new GlobalWorkingWidget(longMessage);
    auto window = windowWith(view, 260);
    auto* message = view->findChild<QLabel*>();
    ASSERT_TRUE(message);
    // The view breaks the text itself and puts a line feed between lines, so the label's own text
    // shows how many lines there are and where the cut fell.
    const QStringList lines = message->text().split(u'\n');
    EXPECT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    // Measured in the label's own font, line by line: a line wider than the label would be clipped
    // or wrapped once more, and the count of five would no longer hold.
    const QFontMetrics metrics(message->font());
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), message->contentsRect().width()) << line.toStdString();
    // One extra line height of slack is allowed over five lines; a sixth and seventh line would go
    // past it.
    EXPECT_LE(message->height(), 5 * metrics.lineSpacing() + metrics.height());
    EXPECT_EQ(view->message(), longMessage) << "the whole message is kept";
    test::screenshot(window.get(), QStringLiteral("working_view_five_lines"));
    // Wide enough, the same message is shown whole.
    window->resize(2400, window->height());
    tallyra::test::settle();
    test::settleLayouts();
    // A line break stands where a space was, so both are taken out before comparing and the result
    // does not depend on where the lines break. remove() changes its string in place, hence the
    // copy of longMessage.
    EXPECT_EQ(message->text().remove(u'\n').remove(u' '), QString(longMessage).remove(u' '));
}

TEST(GlobalWorkingWidget, AnEmptyMessageHasNoFillButKeepsTheSpinner)
{
    GlobalWorkingWidget empty;
    GlobalWorkingWidget busy(QStringLiteral("Saving the order"));
    EXPECT_FALSE(empty.isFilled());
    EXPECT_TRUE(busy.isFilled());
    EXPECT_NE(empty.findChild<GlobalWorkingIndicatorWidget*>(), nullptr);
}

TEST(GlobalLoadingWidget, ShowsTheOverlayWithoutTakingTheFocus)
{
    KeyRouter::instance().install();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = button("field");
    auto* placeholder = new GlobalLoadingWidget;
    column->addWidget(field);
    column->addWidget(placeholder);
    window.resize(300, 300);
    test::showActive(&window);
    field->setFocus();
    auto* overlay = placeholder->findChild<QWidget*>(QStringLiteral("tallyraLoadingOverlay"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    // The overlay covers the placeholder alone and leaves the focus where it was, unlike a hold on
    // an overlay from GlobalLoadingOverlayWidget::of, which takes it in the next test.
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_TRUE(BusyFlag::isBusyAt(placeholder));
    EXPECT_FALSE(BusyFlag::isBusyAt(field)) << "only what lies under it is busy";
}

// The overlay that greys the sale while its order is read takes the focus in the middle of a scan,
// even just before its Enter: the burst's keys that reach it belong to the field it covers (one that
// asks for scans), and come into it whole, Enter too.
TEST(GlobalLoadingOverlay, AScanSplitByTheOverlayComesBackWholeIntoTheFieldWithItsEnter)
{
    KeyRouter::instance().install();
    test::ScopedScanDetector scans;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    QStringList submitted;
    QObject::connect(field, &QLineEdit::returnPressed, field, [&] {
        submitted << field->text();
        field->clear();
    });
    column->addWidget(field);
    ScanDetector::takeScansIn(field);
    window.resize(300, 200);
    test::showActive(&window);
    field->setFocus();
    auto* overlay = GlobalLoadingOverlayWidget::of(field);
    ASSERT_NE(overlay, nullptr);
    // The time stamps, in milliseconds, are set by hand, since the spacing of keys is what sets a
    // scan apart from typing: 2 apart for the scanner here, 250 for the person further down.
    quint64 stamp = 50000;
    auto type = [&](const QString& keys) {
        for (const QChar c : keys) {
            // Understands digits and the carriage return alone: '7' becomes Key_0 + 7. Another
            // character has a digit value of -1 and would send a wrong key.
            const Qt::Key key = c == u'\r' ? Qt::Key_Return : Qt::Key(Qt::Key_0 + c.digitValue());
            test::keyDown(key, {}, stamp);
            test::keyUp(key, {}, stamp);
            stamp += 2;
        }
    };
    // The overlay is up for as long as the hold exists. An optional lets the test begin it with
    // emplace and end it with reset at exact points between keys.
    std::optional<LoadingOverlayHold> hold;
    const QString scan = QStringLiteral("7090020000770\r");
    // The scan is 13 digits and the Enter. A split at 6 falls in the middle, 12 leaves the last
    // digit and the Enter for the overlay, and 13 leaves the Enter alone.
    for (const int split : {6, 12, 13}) {
        submitted.clear();
        // A pause of a second, so that the new burst is not taken for the rest of the one before.
        stamp += 1000;
        type(scan.left(split));
        hold.emplace(overlay->hold());
        ASSERT_EQ(QApplication::focusWidget(), overlay) << split;
        type(scan.mid(split));
        // Nothing may be submitted while the hold lasts, even though the Enter has already been
        // typed.
        EXPECT_TRUE(submitted.isEmpty()) << split;
        hold.reset();
        // The focus and the held-back keys return by way of the event loop, so it has to run
        // before the field is looked at.
        test::pumpEvents(5);
        EXPECT_EQ(QApplication::focusWidget(), field) << split;
        // A second scan right behind the first shows that the order is kept and that the first
        // one's Enter came in before it; otherwise the two codes would run together in the field.
        type(QStringLiteral("7090020000886\r"));
        EXPECT_EQ(submitted, (QStringList{"7090020000770", "7090020000886"})) << split;
        EXPECT_EQ(field->text(), QString()) << split;
    }

    // A person's keys while it loads are dropped, as before.
    stamp += 1000;
    hold.emplace(overlay->hold());
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_Return}) {
        test::keyDown(key, {}, stamp);
        test::keyUp(key, {}, stamp);
        stamp += 250;
    }
    hold.reset();
    test::pumpEvents(5);
    // The two entries are the codes from the last round of the loop. The keys 1, 2 and Return have
    // added nothing.
    EXPECT_EQ(submitted.size(), 2);
    EXPECT_EQ(field->text(), QString());
}

} // namespace
