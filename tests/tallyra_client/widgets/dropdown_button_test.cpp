/*
 * Drives the single-choice and multi-choice dropdown fields in a live window with simulated keys
 * and a click, then checks focus, reported values, geometry and painted pixels. The fixture holds
 * the window, its column layout and a virtual clock. A test places a field in the column, opens
 * its menu through openWithKey, and reads the closed part through face() and the open list through
 * menu(). Loops that build a new field per case delete it before the next one, since a leftover
 * field would shift the column. Tests that compare positions map both widgets into the same
 * coordinates first.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "l10n/localization_scope.h"
#include "support/drawn_text.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/form_scope.h"
#include "widgets/multiselect_dropdown.h"
#include "widgets/popover.h"

using namespace tallyra;

namespace {

// A window with a column of fields, the key router and virtual time.
class DropdownWindow : public ::testing::Test {
protected:
    // Runs before each test. The window has no parent, so nothing but TearDown frees it.
    void SetUp() override
    {
        KeyRouter::instance().install();
        window = new QWidget;
        window->resize(900, 620);
        column = new QVBoxLayout(window);
        // An aligned layout takes its size hint instead of filling the window. Fields therefore
        // stack from the top, centred, and the height of a spacer decides how far down the next
        // field stands.
        column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    }
    // Deleting the window also deletes the layout and the widgets still placed in it. This happens
    // before the fixture's members are destroyed, so the virtual clock outlives the widgets.
    void TearDown() override { delete window; }

    // Adding a widget to the column makes the window its parent and owner. A test may still delete
    // it earlier, because a deleted child leaves its parent and layout by itself. The widget comes
    // back with its own type, so a test can create and place it in one expression.
    template <class W>
    W* place(W* widget)
    {
        column->addWidget(widget);
        test::showActive(window);
        return widget;
    }
    // Opens the menu from the keyboard and lets focus enter it.
    void openWithKey(QWidget* face, Qt::Key key = Qt::Key_Return)
    {
        // The key goes to whatever holds the focus, so the face must have it before the tap.
        face->setFocus();
        tallyra::test::settle();
        test::tap(key);
        tallyra::test::settle();
        // Focus enters the menu after a delay measured on the virtual clock. Without this step the
        // menu would be open but the following keys would not reach its rows or search field.
        clock->advance(GlobalDropDownButtonBase::kFocusDelayMs);
        tallyra::test::settle();
    }
    // Builds the common starting options, where an item is its own label. The field is required,
    // so the menu has no blank row and row(0) is the first item; tests of the blank choice set
    // isRequired to false.
    static GlobalDropDownButtonOptions<QString> textOptions(QStringList items)
    {
        GlobalDropDownButtonOptions<QString> o;
        o.items = items;
        o.itemLabel = [](const QString& s) { return s; };
        o.isRequired = true;
        return o;
    }

    // As a member it is constructed before SetUp, so virtual time is in force before the first
    // widget exists.
    ScopedVirtualClock clock;
    // Owned by the fixture and freed in TearDown; the test bodies borrow it.
    QWidget* window = nullptr;
    // Belongs to the window, so it must not be deleted separately.
    QVBoxLayout* column = nullptr;
};

TEST_F(DropdownWindow, TheMenuHasASearchFieldFromFiveItemsUnlessToldOtherwise)
{
    struct Case {
        int items;
        // An empty optional leaves the decision to the field, which goes by the number of items.
        std::optional<bool> showSearch;
        bool search;
    };
    // Four and five items pin both sides of the threshold. The last two cases show that an
    // explicit setting wins over the count: five items without a search field, two items with one.
    const Case cases[] = {{4, std::nullopt, false}, {5, std::nullopt, true}, {5, false, false}, {2, true, true}};
    for (const Case& c : cases) {
        QStringList items;
        for (int i = 0; i < c.items; ++i)
            items.append(QStringLiteral("Item %1").arg(i + 1));
        auto o = textOptions(items);
        o.showSearch = c.showSearch;
        auto* field = place(new GlobalDropDownButtonWidget<QString>(o));
        openWithKey(field->face());
        // The lines below dereference menu(), so a menu that did not open has to end the test
        // here.
        ASSERT_TRUE(field->isMenuOpen()) << c.items;
        EXPECT_EQ(field->menu()->searchField() != nullptr, c.search) << c.items;
        if (c.search) {
            EXPECT_EQ(QApplication::focusWidget(), field->menu()->searchField()) << "focus enters the search field";
        }
        test::tap(Qt::Key_Escape);
        tallyra::test::settle();
        delete field;
    }
}

TEST_F(DropdownWindow, EnterInTheSearchChoosesOnlyAnEqualOrTheOneContainingLabel)
{
    std::optional<QString> reported;
    int calls = 0;
    // The labels are picked so that "ab" occurs in all three when case is ignored, yet equals none
    // of them.
    auto o = textOptions({QStringLiteral("Abc"), QStringLiteral("xab"), QStringLiteral("Cab")});
    o.showSearch = true;
    o.onChanged = [&](const std::optional<QString>& v) {
        reported = v;
        ++calls;
    };
    auto* field = place(new GlobalDropDownButtonWidget<QString>(o));
    // Opens with Space, so that this key is covered as well as the default Return.
    openWithKey(field->face(), Qt::Key_Space);
    ASSERT_EQ(QApplication::focusWidget(), field->menu()->searchField());

    test::typeText(QStringLiteral("ab"));
    EXPECT_EQ(field->menu()->visibleRows().size(), 3);
    test::tap(Qt::Key_Return);
    tallyra::test::settle();
    EXPECT_TRUE(field->isMenuOpen()) << "three labels contain ab";
    EXPECT_EQ(calls, 0);

    // Typing continues after the existing text. Without the clear, the search would hold "abcab",
    // which no label contains.
    field->menu()->searchField()->clear();
    // "cab" matches Cab alone and equals it apart from case, so Return may now choose.
    test::typeText(QStringLiteral("cab"));
    EXPECT_EQ(field->menu()->visibleRows().size(), 1);
    test::tap(Qt::Key_Return);
    tallyra::test::settle();
    EXPECT_FALSE(field->isMenuOpen());
    EXPECT_EQ(calls, 1);
    // An empty optional is unequal to any string, so this also proves that a value was reported.
    // It has the item's own spelling, "Cab", not the typed "cab".
    EXPECT_EQ(reported, QStringLiteral("Cab"));
    EXPECT_EQ(field->face()->shownText(), QStringLiteral("Cab"));
    EXPECT_EQ(QApplication::focusWidget(), field->face()) << "the face has the focus back";
}

TEST_F(DropdownWindow, EscapeClosesAnOpenMenuAndIsLeftAloneWhileClosed)
{
    int outerEscapes = 0;
    auto* field = new GlobalDropDownButtonWidget<QString>(textOptions({QStringLiteral("A"), QStringLiteral("B")}));
    // The shortcut wrapper encloses the field, so its counter goes up when the field lets Escape
    // pass outwards. The wrapper is what the column holds, while the test keeps using its own
    // pointer to the field.
    place(new GlobalCallbackShortcuts({ShortcutConfig(Qt::Key_Escape, false).bind([&] { ++outerEscapes; })}, field));
    openWithKey(field->face());
    ASSERT_TRUE(field->isMenuOpen());
    EXPECT_EQ(QApplication::focusWidget(), field->menu()->row(0)) << "no value: the first row";

    test::tap(Qt::Key_Escape);
    tallyra::test::settle();
    EXPECT_FALSE(field->isMenuOpen());
    EXPECT_EQ(outerEscapes, 0) << "consumed while open";
    EXPECT_EQ(QApplication::focusWidget(), field->face());

    // The same key with the same widget in focus as before; the difference is that the menu is now
    // closed.
    test::tap(Qt::Key_Escape);
    EXPECT_EQ(outerEscapes, 1) << "passed on while closed";
}

TEST_F(DropdownWindow, TheMenuTakesTheWantedWidthCentredUnderTheFieldButNeverNarrower)
{
    struct Case {
        int menuWidth;
        int width;
        int offset;
    };
    // The field is 200 wide. A menu of 280 is centred under it, so its left edge lies (200 - 280)
    // / 2 = -40 from the field's. A wish for 160 is raised to the field's 200, which leaves an
    // offset of 0.
    for (const Case& c : {Case{280, 280, -40}, Case{160, 200, 0}}) {
        auto o = textOptions({QStringLiteral("A"), QStringLiteral("B")});
        o.menuWidth = c.menuWidth;
        auto* field = place(new GlobalDropDownButtonWidget<QString>(o));
        field->setFixedWidth(200);
        tallyra::test::settle();
        openWithKey(field->face());
        ASSERT_TRUE(field->menu());
        // The menu sits inside the popover, and it is the popover's outer edges that are measured.
        QWidget* popover = field->menu()->parentWidget();
        tallyra::test::settle();
        EXPECT_EQ(popover->width(), c.width) << c.menuWidth;
        // Measured from the face's box rather than from the whole field. Both positions are mapped
        // into the window, so their difference does not depend on where the column puts the field.
        const int faceX = field->face()->box()->mapTo(window, QPoint(0, 0)).x();
        EXPECT_EQ(popover->mapTo(window, QPoint(0, 0)).x() - faceX, c.offset) << c.menuWidth;
        if (c.menuWidth == 280)
            test::screenshot(window, QStringLiteral("dropdown-menu-wide"));
        test::tap(Qt::Key_Escape);
        tallyra::test::settle();
        delete field;
    }
}

// Every kind of menu draws the text of each row it shows where the list shows it, read back
// from the painted menu, in the app's look and in Norwegian and German (the blank choice speaks
// the catalogue's language).
TEST_F(DropdownWindow, EveryKindOfMenuDrawsTheTextOfEachRowItShows)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // The language belongs to a shared instance, not to this test, so it is remembered here and
    // put back after the loops.
    const QString language = LocalizationScope::instance().appLanguageCode();
    const QStringList five = {QStringLiteral("Kundeklubb"), QStringLiteral("Personalrabatt"),
                              QStringLiteral("Prisjustering"), QStringLiteral("Reklamasjon"),
                              QStringLiteral("Utstillingsmodell")};
    struct Case {
        const char* name;
        // Changes a fresh set of options for each run, so nothing set by one case carries over to
        // the next.
        std::function<void(GlobalDropDownButtonOptions<QString>&)> setUp;
    };
    const Case cases[] = {
        {"plain", [](auto&) {}},
        {"search", [&](auto& o) { o.items = five; }},
        {"blank", [](auto& o) { o.isRequired = false; }},
        {"pinned",
         [&](auto& o) {
             o.items = five;
             o.pinnedItem = QStringLiteral("Ny leverandør");
         }},
        {"chosen", [](auto& o) { o.value = QStringLiteral("Personalrabatt"); }},
        {"chosen_mark_at_end",
         [](auto& o) {
             o.value = QStringLiteral("Kundeklubb");
             o.checkmarkAtEnd = true;
         }},
        {"wide_menu", [](auto& o) { o.menuWidth = 320; }},
        {"row_width", [](auto& o) { o.width = 240; }},
        {"suffix",
         [](auto& o) {
             o.itemSuffixBuilder = [](const QString&) -> QWidget* { return new QLabel(QStringLiteral("3 på lager")); };
         }},
    };
    for (const char* code : {"nb", "de"}) {
        LocalizationScope::instance().setAppLanguageCode(QLatin1String(code));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(code) + " " + c.name);
            auto o = textOptions({QStringLiteral("Kundeklubb"), QStringLiteral("Personalrabatt")});
            c.setUp(o);
            auto* field = place(new GlobalDropDownButtonWidget<QString>(o));
            // The row_width case gets its width from the options; a fixed width on top would
            // override what it is meant to show.
            if (!o.width)
                field->setFixedWidth(200);
            QApplication::processEvents();
            openWithKey(field->face());
            ASSERT_TRUE(field->menu());
            QWidget* popover = field->menu()->parentWidget();
            QApplication::processEvents();
            // The popover is painted into an image of its own, so the rectangles below are mapped
            // to the popover and not to the window.
            const QImage painted = popover->grab().toImage();
            QWidget* viewport = field->menu()->scrollArea()->viewport();
            const QRect list(viewport->mapTo(popover, QPoint(0, 0)), viewport->size());
            // A list scrolled sideways would hide the start of its labels even if the rows were
            // painted correctly.
            EXPECT_EQ(field->menu()->scrollArea()->horizontalScrollBar()->value(), 0);
            const QList<QWidget*> rows = field->menu()->visibleRows();
            // With no rows the loop below would check nothing and still pass.
            ASSERT_FALSE(rows.isEmpty());
            for (QWidget* row : rows) {
                const QString text = static_cast<QAbstractButton*>(row)->text();
                // The label's part of the row: from its padding to the middle, clear of the
                // focus frame, the check mark and the suffix.
                QRect label(row->mapTo(popover, QPoint(16, 4)), QSize(row->width() / 2 - 16, row->height() - 8));
                // The pinned row lies outside the scrolling list, so cutting it to the list would
                // leave nothing to measure. Other rows count just where the list shows them: ink
                // beyond the viewport must not pass for visible text.
                if (row != field->menu()->pinnedRow())
                    label &= list;
                EXPECT_GT(test::inkPixels(painted, label), 10) << "row \"" << text.toStdString() << "\" draws no text";
            }
            // No text of the menu is cut: its labels (search hint, suffixes) fit their places and
            // every shown row lies across the list's width, inside it.
            const test::DrawnTextCheck rowInsideTheList = [viewport](QWidget* w) -> std::optional<QString> {
                // An empty result means no complaint. Widgets that are not rows, and the pinned
                // row outside the viewport, are passed over here.
                if (w->objectName() != QLatin1String("dropdownMenuRow") || !viewport->isAncestorOf(w))
                    return std::nullopt;
                const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
                // Rows scrolled fully above or below the view are skipped. QRect::right() is the
                // last column inside, so in a viewport 200 wide a full-width row runs from 0 to
                // 199 and passes.
                if (r.bottom() < 0 || r.top() >= viewport->height() || (r.left() >= 0 && r.right() < viewport->width()))
                    return std::nullopt;
                return QStringLiteral("row \"%1\": %2 to %3 of a list %4 wide")
                    .arg(static_cast<QAbstractButton*>(w)->text())
                    .arg(r.left())
                    .arg(r.right())
                    .arg(viewport->width());
            };
            // A failure prints the returned strings, which name the row and how far it reaches.
            EXPECT_EQ(test::clippedTexts(popover, {rowInsideTheList}), QStringList());
            test::screenshot(window,
                             QStringLiteral("dropdown_menu_%1_%2").arg(QLatin1String(c.name), QLatin1String(code)));
            test::tap(Qt::Key_Escape);
            QApplication::processEvents();
            delete field;
        }
    }
    LocalizationScope::instance().setAppLanguageCode(language);
}

// A field near the window's bottom, as the return's reason under its lines, opens its menu above
// itself when there is no room below: the menu shows whole and leaves the field in sight; with room
// below it opens below.
TEST_F(DropdownWindow, AMenuWithNoRoomBelowTheFieldOpensAboveIt)
{
    const QStringList five = {QStringLiteral("Angrerett"), QStringLiteral("Feil vare"), QStringLiteral("Reklamasjon"),
                              QStringLiteral("Skadet"), QStringLiteral("Annet")};
    // The window is sized to a height of 620. A spacer of 540 leaves about 80 for the margins, the
    // spacing and the field, too little for five rows beneath it.
    const struct {
        const char* name;
        int spaceAbove;
        bool above;
    } cases[] = {{"at the top", 0, false}, {"at the bottom", 540, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The spacer is added in both cases, with height 0 in the first, so the column is built
        // the same way.
        auto* spacer = new QWidget;
        spacer->setFixedHeight(c.spaceAbove);
        column->addWidget(spacer);
        auto* field = place(new GlobalDropDownButtonWidget<QString>(textOptions(five)));
        field->setFixedWidth(240);
        QApplication::processEvents();
        openWithKey(field->face());
        ASSERT_TRUE(field->menu());
        QWidget* popover = field->menu()->parentWidget();
        QApplication::processEvents();
        // Both rectangles are in window coordinates, which the containment and order checks below
        // rely on.
        const QRect menu(popover->mapTo(window, QPoint(0, 0)), popover->size());
        const QRect face(field->face()->box()->mapTo(window, QPoint(0, 0)), field->face()->box()->size());
        EXPECT_TRUE(window->rect().contains(menu)) << "the menu shows whole";
        // QRect::bottom() is the last row inside the rectangle, so two that merely touch still
        // pass: a menu ending directly above the face has a bottom one less than the face's top.
        if (c.above)
            EXPECT_LE(menu.bottom(), face.top()) << "above the field";
        else
            EXPECT_GE(menu.top(), face.bottom()) << "below the field";
        test::screenshot(window, QStringLiteral("dropdown_menu_%1").arg(c.above ? "above" : "below"));
        test::tap(Qt::Key_Escape);
        QApplication::processEvents();
        delete field;
        // The spacer has to go as well, or its height would be added to that of the next case.
        delete spacer;
    }
}

TEST_F(DropdownWindow, APinnedItemWithoutItemsIsTheOnlyRowAndWithItemsStaysOutOfTheSearch)
{
    // Without items the pinned item becomes an ordinary row in the list, so pinnedRow() is null
    // while visibleRows() still holds it.
    auto o = textOptions({});
    o.pinnedItem = QStringLiteral("New supplier");
    auto* lone = place(new GlobalDropDownButtonWidget<QString>(o));
    openWithKey(lone->face());
    ASSERT_TRUE(lone->menu());
    EXPECT_EQ(lone->menu()->pinnedRow(), nullptr) << "no pinned block";
    ASSERT_EQ(lone->menu()->visibleRows().size(), 1);
    EXPECT_EQ(static_cast<QAbstractButton*>(lone->menu()->visibleRows().first())->text(),
              QStringLiteral("New supplier"));
    test::tap(Qt::Key_Escape);
    tallyra::test::settle();
    delete lone;

    std::optional<QString> reported;
    auto withItems = textOptions({QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gamma"),
                                  QStringLiteral("Delta"), QStringLiteral("Epsilon")});
    withItems.pinnedItem = QStringLiteral("New supplier");
    // The pinned item may be the field's value although it is not among the items.
    withItems.value = QStringLiteral("New supplier");
    withItems.searchHintText = QStringLiteral("Search by supplier name");
    withItems.label = QStringLiteral("Supplier");
    withItems.onChanged = [&](const std::optional<QString>& v) { reported = v; };
    auto* field = place(new GlobalDropDownButtonWidget<QString>(withItems));
    openWithKey(field->face());
    ASSERT_TRUE(field->menu()->pinnedRow());
    EXPECT_EQ(field->menu()->headerHeight(), 107);
    // The five items and the pinned row.
    EXPECT_EQ(field->menu()->visibleRows().size(), 6);
    test::screenshot(window, QStringLiteral("dropdown-menu-search-pinned"));
    // The search field took the focus when the menu opened, so the letter lands there. Case is
    // ignored, which is why Epsilon counts among the matches.
    test::typeText(QStringLiteral("e"));
    EXPECT_TRUE(field->menu()->pinnedRow()->isHidden()) << "the pinned row goes while searching";
    EXPECT_EQ(field->menu()->visibleRows().size(), 3) << "Beta, Delta and Epsilon hold an e";
    // Return in the search field would choose nothing here, since three labels match. Down moves
    // the focus to the first filtered row, Beta, and Return then chooses that row; Alfa, the first
    // item, is filtered out.
    test::tap(Qt::Key_Down);
    tallyra::test::settle();
    test::tap(Qt::Key_Return);
    tallyra::test::settle();
    EXPECT_EQ(reported, QStringLiteral("Beta")) << "arrow down from the search reaches the first row shown";
}

TEST_F(DropdownWindow, ARequiredEmptyFaceShowsItsLabelInsideThenTheRequiredMessage)
{
    auto o = textOptions({QStringLiteral("A"), QStringLiteral("B")});
    o.label = QStringLiteral("Select warehouse *");
    auto* field = new GlobalDropDownButtonWidget<QString>(o);
    // The form scope wraps the field, so validation is started from the form while the message
    // appears on the field's face.
    auto* form = place(new GlobalFormScope(field));
    EXPECT_EQ(field->face()->shownText(), QStringLiteral("Select warehouse *"));
    EXPECT_FALSE(field->face()->showsFloatingLabel());
    // The label stands in for a value, so it has the theme's hint colour.
    EXPECT_EQ(field->face()->textLabel()->palette().color(QPalette::WindowText),
              ThemeManager::instance().palette().textHint);
    EXPECT_FALSE(form->validate());
    // Comparing the whole list also catches a message reported twice.
    EXPECT_EQ(form->errors(), QStringList({QStringLiteral("The field is required.")})) << "one field, one message";
    EXPECT_EQ(field->face()->shownError(), QStringLiteral("The field is required."));

    auto optional = textOptions({QStringLiteral("A")});
    optional.isRequired = false;
    optional.label = QStringLiteral("Country");
    // Built on the stack and not placed in the window: the face has its text and label state as
    // soon as it is constructed.
    GlobalDropDownButtonWidget<QString> blank(optional);
    EXPECT_EQ(blank.face()->shownText(), QStringLiteral("Blank"));
    // In an optional field the empty choice counts as something to show. "Blank" takes the place
    // inside, so the label floats.
    EXPECT_TRUE(blank.face()->showsFloatingLabel());
}

// Choosing in a required field that keeps its label's room floats the label without moving the
// field or what lies below it.
TEST_F(DropdownWindow, ChoosingARequiredValueMovesNothingBelowTheField)
{
    auto o = textOptions({QStringLiteral("Storgata"), QStringLiteral("Bryggen")});
    o.label = QStringLiteral("Send til *");
    // Room for the floating label is set aside while the field is still empty; otherwise the label
    // would need new space once a value is chosen.
    o.keepsLabelRoom = true;
    auto* field = place(new GlobalDropDownButtonWidget<QString>(o));
    // Stands directly under the field, so growth of the field would push it down.
    auto* below = place(new QLineEdit);
    tallyra::test::settle();
    // Both positions are taken before the choice and compared with the same measurements
    // afterwards.
    const int boxTop = field->face()->box()->mapTo(window, QPoint()).y();
    const int belowTop = below->mapTo(window, QPoint()).y();
    EXPECT_FALSE(field->face()->showsFloatingLabel());
    openWithKey(field->face());
    // With no value and no search field the focus starts on the first row, so Return chooses
    // Storgata.
    test::tap(Qt::Key_Return);
    tallyra::test::settle();
    ASSERT_EQ(field->value(), QStringLiteral("Storgata"));
    EXPECT_TRUE(field->face()->showsFloatingLabel());
    EXPECT_EQ(field->face()->box()->mapTo(window, QPoint()).y(), boxTop);
    EXPECT_EQ(below->mapTo(window, QPoint()).y(), belowTop);
}

// The value's suffix keeps a gap to the value text however narrow the field ("Lager Oslo 0 in
// stock", never "Lager Oslo0 in stock").
TEST_F(DropdownWindow, TheValuesSuffixKeepsAGapToItsText)
{
    for (const int width : {180, 260, 420}) {
        SCOPED_TRACE(width);
        auto o = textOptions({QStringLiteral("Lager Oslo Sentrum")});
        o.value = QStringLiteral("Lager Oslo Sentrum");
        o.itemSuffixBuilder = [](const QString&) -> QWidget* {
            auto* stock = new QLabel(QStringLiteral("0 in stock"));
            // The name lets the test find this label among the field's other labels.
            stock->setObjectName(QStringLiteral("dropdownTestSuffix"));
            return stock;
        };
        auto* field = place(new GlobalDropDownButtonWidget<QString>(o));
        field->setFixedWidth(width);
        tallyra::test::settle();
        QLabel* text = field->face()->textLabel();
        // The menu has not been opened, so the suffix found is the one on the face.
        auto* suffix = field->findChild<QLabel*>(QStringLiteral("dropdownTestSuffix"));
        ASSERT_TRUE(suffix);
        ASSERT_TRUE(suffix->isVisible());
        // The right edge of the text label, not of its last letter. With that edge at 100 the
        // suffix must start at 108 or later.
        const int textEnd = text->mapTo(field, QPoint(text->width(), 0)).x();
        EXPECT_GE(suffix->mapTo(field, QPoint()).x() - textEnd, 8);
        delete field;
    }
}

// A value too long for two lines of the face shows two, the second cut with an ellipsis, and
// shows whole again once the field is wide enough.
TEST_F(DropdownWindow, TheFaceShowsAtMostTwoLinesOfItsValue)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    const QString value = QStringLiteral("Storgata - Lager Oslo Sentrum Bakgården");
    auto o = textOptions({value});
    o.value = value;
    o.itemSuffixBuilder = [](const QString&) -> QWidget* { return new QLabel(QStringLiteral("0 in stock")); };
    auto* field = place(new GlobalDropDownButtonWidget<QString>(o));
    struct Case {
        int width;
        bool whole;
    };
    // One field goes through the three widths in turn. Going from 200 to 560 shows that the full
    // value was kept and comes back; going down to 240 shows that it is cut again.
    const Case cases[] = {{200, false}, {560, true}, {240, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        field->setFixedWidth(c.width);
        tallyra::test::settle();
        test::screenshot(window, QStringLiteral("dropdown_face_two_lines_%1").arg(c.width));
        QLabel* text = field->face()->textLabel();
        // Wraps the label's current text at the label's width. The result can be larger than the
        // rectangle passed in, and that is how a line or word that does not fit is noticed.
        const QRect needed =
            text->fontMetrics().boundingRect(text->contentsRect(), Qt::TextWordWrap | text->alignment(), text->text());
        EXPECT_LE(needed.height(), text->height()) << "every line shows whole";
        EXPECT_LE(needed.width(), text->width());
        EXPECT_EQ(text->text() == value, c.whole) << text->text().toStdString();
        if (!c.whole) {
            EXPECT_TRUE(text->text().endsWith(QChar(0x2026)));
        }
        // The label holds the shortened text, while shownText() still gives the full value.
        EXPECT_EQ(field->face()->shownText(), value);
    }
}

TEST_F(DropdownWindow, TheBlankChoiceReportsNoneAndAValueOutsideTheItemsMarksNoRow)
{
    // A list keeps a report of "no value" apart from no report at all; a single optional would be
    // empty in both cases.
    std::vector<std::optional<QString>> reported;
    auto o = textOptions({QStringLiteral("A"), QStringLiteral("B")});
    o.isRequired = false;
    // The value is in no row. The face shows it all the same, and the menu opens without a chosen
    // row.
    o.value = QStringLiteral("Z");
    o.onChanged = [&](const std::optional<QString>& v) { reported.push_back(v); };
    auto* field = place(new GlobalDropDownButtonWidget<QString>(o));
    EXPECT_EQ(field->face()->shownText(), QStringLiteral("Z"));
    openWithKey(field->face());
    ASSERT_TRUE(field->menu());
    // With no row to start on, the menu itself takes the focus.
    EXPECT_EQ(QApplication::focusWidget(), field->menu()) << "no row holds the item focus";
    QTest::mouseClick(field->menu()->blankRow(), Qt::LeftButton);
    tallyra::test::settle();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front(), std::nullopt);
    // The old value Z must be gone from the field too, not just from the report.
    EXPECT_FALSE(field->value().has_value());
}

TEST_F(DropdownWindow, ALongMenuMakesTheRowsItShowsAndAFieldCanGoWhileItsMenuIsOpen)
{
    QStringList items;
    for (int i = 0; i < 400; ++i)
        items.append(QStringLiteral("Supplier %1").arg(i));
    auto o = textOptions(items);
    o.value = QStringLiteral("Supplier 350");
    // With 400 items the search field would otherwise appear and take the focus from the chosen
    // row.
    o.showSearch = false;
    int calls = 0;
    o.onChanged = [&](const std::optional<QString>&) { ++calls; };
    auto* field = place(new GlobalDropDownButtonWidget<QString>(o));
    openWithKey(field->face());
    ASSERT_TRUE(field->menu());
    // Numbering starts at 0 and there is no blank row, so row 350 is "Supplier 350".
    QWidget* chosen = field->menu()->row(350);
    EXPECT_EQ(QApplication::focusWidget(), chosen) << "on the chosen row, far down";
    EXPECT_TRUE(chosen->isVisible());
    // The search covers nested children too, so rows kept anywhere inside the menu would be
    // counted.
    EXPECT_LT(field->menu()->findChildren<QAbstractButton*>().size(), 40) << "only the rows near the view exist";
    // The neighbour must be there to take the focus, even though the menu holds a fraction of its
    // 400 rows.
    test::tap(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), field->menu()->row(351));

    // Deletes the field while its menu is open. This must neither report a value nor leave the
    // popover's layer behind in the window's dialog host.
    delete field;
    tallyra::test::settle();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(DialogHost::of(window)->layers().isEmpty()) << "the menu went with its field";
}

TEST_F(DropdownWindow, TheMultiselectOpensOnTheFirstTickedItemAndReportsInTickingOrder)
{
    QList<QStringList> reports;
    MultiSelectDropdownOptions<QString> o;
    o.items = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    // B and D start ticked, so the focus should open on B, the earlier of the two in the list.
    o.initialSelection = {QStringLiteral("B"), QStringLiteral("D")};
    o.itemLabel = [](const QString& s) { return s; };
    o.onChanged = [&](const QList<QString>& s) { reports.append(s); };
    auto* field = place(new MultiSelectDropdownWidget<QString>(o));
    field->setFixedWidth(320);
    EXPECT_EQ(field->chips().size(), 2);
    openWithKey(field->face());
    ASSERT_TRUE(field->menu());
    EXPECT_EQ(field->menu()->searchField(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), field->menu()->rows().at(1)) << "focus on B";

    // Two steps down lead from B past C to D, where Space removes the tick and leaves {B}.
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), field->menu()->rows().at(3));
    test::tap(Qt::Key_Space);
    // Three steps up lead from index 3 to A at index 0.
    for (int i = 0; i < 3; ++i)
        test::tap(Qt::Key_Up);
    ASSERT_EQ(QApplication::focusWidget(), field->menu()->rows().at(0));
    // Return toggles the row here and leaves the menu open, unlike in the single-choice menu.
    test::tap(Qt::Key_Return);
    tallyra::test::settle();
    EXPECT_TRUE(field->isMenuOpen()) << "the menu stays open";
    // Two toggles give two reports; moving the focus gives none.
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports.at(0), QStringList({QStringLiteral("B")}));
    // A comes last because it was ticked last, although it stands before B in the list.
    EXPECT_EQ(reports.at(1), QStringList({QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(field->chips().size(), 2);
    test::screenshot(window, QStringLiteral("multiselect-open-with-chips"));
    test::tap(Qt::Key_Escape);
    tallyra::test::settle();
    EXPECT_FALSE(field->isMenuOpen());
    // The starting row follows the order of the list, not of ticking, so A at index 0 comes before
    // B.
    EXPECT_EQ(field->focusItemIndex(), 0) << "A is now the first ticked item";
}

} // namespace

namespace {

// The columns of a drawn row that hold the check mark's green.
std::pair<int, int> dropdownGreenColumns(QWidget* row)
{
    // The image is in device pixels, while the caller compares with widget geometry in logical
    // ones.
    const QImage image = row->grab().toImage();
    // Both stay at -1 when the row has no green pixel, which the caller checks before using them.
    int first = -1;
    int last = -1;
    const qreal ratio = image.devicePixelRatio();
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor p = image.pixelColor(x, y);
            // Green must be bright enough and clearly ahead of red and blue. Greys, black and
            // white have equal channels, so a pixel of 200, 200, 200 has a lead of 0 and is passed
            // over.
            if (p.green() > 110 && p.green() - p.red() > 60 && p.green() - p.blue() > 40) {
                // At a ratio of 2, device column 600 becomes logical column 300.
                const int at = int(x / ratio);
                // Columns are scanned from left to right, so the first hit is the leftmost and the
                // last one written is the rightmost.
                if (first < 0)
                    first = at;
                last = at;
                // One green pixel settles the column; this leaves the inner loop and goes on with
                // the next column.
                break;
            }
        }
    return {first, last};
}

} // namespace

// A chosen row draws its check mark beside its suffix, never over it: the mark, a gap of 8 and the
// suffix; or, with the mark at the end, the suffix and then the mark 16 from the edge.
TEST_F(DropdownWindow, TheChosenRowsCheckMarkStandsBesideItsSuffix)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd);
        auto o = textOptions({QStringLiteral("Lager Oslo"), QStringLiteral("Lager Bergen")});
        o.value = QStringLiteral("Lager Oslo");
        o.checkmarkAtEnd = atEnd;
        o.width = 320;
        o.itemSuffixBuilder = [](const QString&) -> QWidget* {
            auto* stock = new QLabel(QStringLiteral("12 in stock"));
            stock->setObjectName(QStringLiteral("dropdownTestRowSuffix"));
            return stock;
        };
        auto* field = place(new GlobalDropDownButtonWidget<QString>(o));
        openWithKey(field->face());
        ASSERT_TRUE(field->menu());
        // Row 0 is Lager Oslo, the chosen item and so the one with the check mark.
        QWidget* row = field->menu()->row(0);
        ASSERT_TRUE(row);
        test::screenshot(row, QStringLiteral("dropdown_chosen_row_mark_%1").arg(atEnd ? "end" : "beside"));
        // Looked up under the row, because the face and the other row have suffixes with the same
        // name.
        auto* suffix = row->findChild<QLabel*>(QStringLiteral("dropdownTestRowSuffix"));
        ASSERT_TRUE(suffix);
        const auto [first, last] = dropdownGreenColumns(row);
        ASSERT_GE(first, 0) << "the mark is drawn";
        if (atEnd) {
            EXPECT_GT(first, suffix->geometry().right()) << "the mark comes after the suffix";
            // In a row 320 wide, a mark ending at column 303 leaves 320 - 1 - 303 = 16. The
            // tolerance accepts gaps from 12 to 20.
            EXPECT_NEAR(row->width() - 1 - last, 16, 4) << "and keeps a gap of 16 to the edge";
        } else {
            // Two pixels of slack on the gap of 8: with the suffix at x 230, the mark may reach
            // column 224.
            EXPECT_LE(last, suffix->x() - 8 + 2) << "the mark keeps a gap of 8 before the suffix";
            EXPECT_NEAR(row->width() - suffix->geometry().right() - 1, 16, 1) << "the suffix ends at the padding";
        }
        test::tap(Qt::Key_Escape);
        tallyra::test::settle();
        delete field;
    }
}
