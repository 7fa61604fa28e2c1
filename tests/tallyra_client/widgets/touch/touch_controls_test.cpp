/*
 * Checks the touch numpad, the switch, the initials badge and the order state chips. The numpad
 * and the switch are clicked as widgets and report through lambdas into local variables. Initials
 * and chip looks come from static functions, initialsFor() and lookOf(), so their rules are
 * compared with tables and need no widget on screen. Chip colours depend on the current theme, so
 * each chip test holds a ScopedTheme while it asks for looks. chipSheet() builds the real chips
 * and badges for the pictures.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/enums/order_enums.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_from_string.h"
#include "data/models/auth/device_user.h"
#include "l10n/app_localizations.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;

namespace {

// QColor::fromRgb() ignores the alpha byte and gives an opaque colour, so the tables can write
// plain 0xRRGGBB values.
QColor touchRgb(QRgb v) { return QColor::fromRgb(v); }

TEST(TouchNumpad, ReportsDigitsAndBackspaceOnlyWhileEnabled)
{
    // Declared before the pad, as its lambdas hold references to both variables and must not
    // outlive them.
    QList<int> digits;
    int backs = 0;
    GlobalTouchNumpadWidget pad([&](int d) { digits << d; }, [&] { ++backs; }, true);
    pad.show();
    ASSERT_EQ(pad.keys().size(), 11);
    // Includes 0, which is easily lost where a missing digit is tested as zero, and is out of
    // numeric order so that the list proves the order of the reports.
    for (int d : {1, 0, 9, 5})
        QTest::mouseClick(pad.digitKey(d), Qt::LeftButton);
    QTest::mouseClick(pad.backKey(), Qt::LeftButton);
    EXPECT_EQ(digits, (QList<int>{1, 0, 9, 5}));
    EXPECT_EQ(backs, 1);
    // No key for anything but the ten digits and back; back is the backspace symbol of the
    // icon font, not a text character.
    const char32_t backspace = 0xE14A;
    EXPECT_EQ(pad.backKey()->text(), QString::fromUcs4(&backspace, 1));
    for (auto* key : pad.keys())
        EXPECT_TRUE(key == pad.backKey() || (key->text().size() == 1 && key->text().at(0).isDigit()))
            << key->text().toStdString();
    // A number outside 0 to 9 has no key and gives null, so a caller with an unchecked number must
    // test the result.
    EXPECT_EQ(pad.digitKey(10), nullptr);
    EXPECT_EQ(pad.digitKey(-1), nullptr);
    EXPECT_EQ(pad.digitKey(7)->size(), QSize(80, 80));
    // Each key has 4 around it: 8 between keys, 4 at the edges.
    EXPECT_EQ(pad.sizeHint(), QSize(3 * 80 + 2 * 8 + 2 * 4, 4 * 80 + 3 * 8 + 2 * 4));
    // The hint works out at 264 by 352: three keys across and four down, with the gaps and edges.
    // The layout places the keys while events run, so positions are read after pumping.
    pad.resize(pad.sizeHint());
    test::pumpEvents(5);
    EXPECT_EQ(pad.digitKey(1)->pos(), QPoint(4, 4));
    // QRect::bottomRight() lies one pixel inside the true corner, so 1 is added on both axes. In a
    // pad of 264 by 352 the corner of the back key is then at 260, 348.
    EXPECT_EQ(pad.backKey()->geometry().bottomRight() + QPoint(1, 1), QPoint(pad.width() - 4, pad.height() - 4));
    test::screenshot(&pad, QStringLiteral("touch_numpad_enabled"));

    // Clicks all eleven keys, yet the four digits and the one back from before must stay the whole
    // record.
    pad.setEnabledKeys(false);
    for (auto* key : pad.keys())
        QTest::mouseClick(key, Qt::LeftButton);
    EXPECT_EQ(digits.size(), 4);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(pad.keyForeground(), ThemeManager::instance().palette().textDisabled);
    test::screenshot(&pad, QStringLiteral("touch_numpad_disabled"));

    // The same rule for a pad that starts disabled through its constructor, with no call to
    // setEnabledKeys().
    GlobalTouchNumpadWidget disabled([&](int d) { digits << d; }, [&] { ++backs; }, false);
    disabled.show();
    QTest::mouseClick(disabled.digitKey(3), Qt::LeftButton);
    EXPECT_EQ(digits.size(), 4);
}

// Adds nothing to its base; it gives the switch tests, which send keys, the KeyRouterTest set-up
// under a suite name of their own.
class TouchSwitch : public test::KeyRouterTest {};

TEST_F(TouchSwitch, ATapAnywhereOrEnterReportsTheInvertedValueAndSpaceDoesNothing)
{
    QList<bool> reported;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* sw = new GlobalTouchSwitchWidget(
        false, [&](bool v) { reported << v; }, new QLabel(QStringLiteral("Label")));
    column->addWidget(sw);
    window.show();
    // Key events go to the focus widget, and setFocus() takes effect only in the active window.
    QApplication::setActiveWindow(&window);
    // The switch reports the inverse of its value but does not change the value itself. It stays
    // false until the owner calls setValue(), so both clicks report true.
    QTest::mouseClick(sw->label(), Qt::LeftButton);
    QTest::mouseClick(sw->switchButton(), Qt::LeftButton);
    EXPECT_EQ(reported, (QList<bool>{true, true}));
    // The owner's setValue() adds no report. Return then gives the inverse, false, and Space adds
    // nothing, which leaves three entries in all.
    sw->setValue(true);
    sw->switchButton()->setFocus();
    test::tap(Qt::Key_Return);
    test::tap(Qt::Key_Space);
    EXPECT_EQ(reported, (QList<bool>{true, true, false}));
}

TEST_F(TouchSwitch, ADisabledSwitchIgnoresTapsAndIsHalfTransparent)
{
    int reported = 0;
    GlobalTouchSwitchWidget sw(
        false, [&](bool) { ++reported; }, new QLabel(QStringLiteral("Label")), true, true);
    sw.show();
    // The first click goes to the switch widget itself, near its corner, and the second to the
    // button inside it, so both ways to toggle are tried while disabled.
    QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(sw.switchButton(), Qt::LeftButton);
    EXPECT_EQ(reported, 0);
    EXPECT_DOUBLE_EQ(sw.opacity(), 0.5);
    // Switch first: the switch stands left of the label.
    EXPECT_LT(sw.switchButton()->x(), sw.label()->x());
}

// A row without a user passes a null pointer, and fallbackName then supplies the initials. The
// name is just the label in a failure message.
struct InitialsCase {
    const char* name;
    std::optional<DeviceUser> user;
    const char* fallbackName;
    const char* expected;
};

// Sets the four fields the initials are drawn from and leaves the rest of the user at its
// defaults. The text is read as UTF-8, so names with letters outside ASCII work.
DeviceUser initialsUser(const char* display, const char* first, const char* last, const char* code)
{
    DeviceUser u;
    u.displayName = QString::fromUtf8(display);
    u.firstname = QString::fromUtf8(first);
    u.lastname = QString::fromUtf8(last);
    u.userCode = QString::fromUtf8(code);
    return u;
}

TEST(TouchUserInitials, FollowTheNameRules)
{
    // A name of three words gives its first and last word in capitals, KN, and skips the middle
    // one. Names of nothing but spaces count as missing. With no name at all the first character
    // of the user code is taken, so 7042 gives 7, and with no code either the result is a question
    // mark.
    const InitialsCase cases[] = {
        {"display name of three words", initialsUser("kari anne nordmann", "", "", "1001"), "", "KN"},
        {"one-word first name", initialsUser("", "Per", "", "1002"), "", "P"},
        {"first and last name", initialsUser("", "ola", "hansen", "1003"), "", "OH"},
        {"blank first name, last name", initialsUser("", "  ", "Berg", "1004"), "", "B"},
        {"blank last name", initialsUser("", "Siri", "   ", "1005"), "", "S"},
        {"no names", initialsUser("", "", "", "7042"), "", "7"},
        {"nothing at all", initialsUser("", "", "", ""), "", "?"},
        {"no user, a name", std::nullopt, "Åse Lie", "ÅL"},
        {"no user, no name", std::nullopt, "", "?"},
        {"a user wins over the name", initialsUser("", "", "", "42"), "Zed", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns the optional into a pointer, null when there is no user. It points into the cases
        // array, which outlives the call.
        EXPECT_EQ(
            GlobalTouchUserInitialsWidget::initialsFor(c.user ? &*c.user : nullptr, QString::fromUtf8(c.fallbackName)),
            QString::fromUtf8(c.expected));
    }
}

TEST(TouchUserInitials, TheSameInitialsGetTheSameColour)
{
    const DeviceUser kari = initialsUser("Kari Nordmann", "", "", "");
    GlobalTouchUserInitialsWidget a(&kari);
    // The two spaces must not count as an empty word between the names: the initials are still KN,
    // the same as for the user above.
    GlobalTouchUserInitialsWidget b(nullptr, QStringLiteral("Knut  Nilsen"));
    GlobalTouchUserInitialsWidget c(nullptr, QStringLiteral("Ola Hansen"));
    EXPECT_EQ(a.initials(), b.initials());
    EXPECT_EQ(a.badgeColor(), b.badgeColor());
    EXPECT_NE(a.badgeColor(), c.badgeColor());
    // The colour is computed from the initials alone, so two people with the same initials share a
    // badge colour.
    EXPECT_EQ(a.badgeColor(), calculateColorFromString(QStringLiteral("KN")));
}

// An empty number stands for an order that has none yet, which changes the look of an open order.
// fg and bg are the text and background colours as 0xRRGGBB.
struct OrderChipCase {
    const char* name;
    OrderOrderStateENUM state;
    const char* number;
    bool soldNotDelivered;
    const char* text;
    QRgb fg;
    QRgb bg;
};

TEST(TouchStateChips, OrderStateChipByItsTable)
{
    // The colours in the table belong to this palette, so it must be in force before the first
    // look is asked for.
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // Some rows differ in one input to show which one decides. The first two are both complete
    // with number 1001, and the flag alone turns Complete into the sold text. The last two are
    // both open, and the empty number turns Open into New. The texts are English, so the test
    // needs the English localization to be current.
    const OrderChipCase cases[] = {
        {"sold not delivered wins", OrderOrderStateENUM::complete, "1001", true, "Sold, not delivered", 0x7A5700,
         0xF7E8D3},
        {"complete", OrderOrderStateENUM::complete, "1001", false, "Complete", 0x066F2C, 0xDAF1E2},
        {"canceled", OrderOrderStateENUM::canceled, "1001", false, "Canceled", 0xC20A0A, 0xF8DDD7},
        {"confirmed", OrderOrderStateENUM::confirmed, "1001", false, "Confirmed", 0x001B9F, 0xE5E9FC},
        {"open with number", OrderOrderStateENUM::open, "1001", false, "Open", 0x854702, 0xFCD7AE},
        {"open without number", OrderOrderStateENUM::open, "", false, "New", 0xFFFFFF, 0x212121},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto look =
            GlobalTouchOrderStateChipWidget::lookOf(c.state, QString::fromLatin1(c.number), c.soldNotDelivered);
        EXPECT_EQ(look.text, QString::fromUtf8(c.text));
        EXPECT_EQ(look.textColor, touchRgb(c.fg));
        EXPECT_EQ(look.background, touchRgb(c.bg));
    }
    // Parked shares its background with confirmed, so the text is what tells the two apart.
    const auto parked = GlobalTouchOrderStateChipWidget::lookOf(OrderOrderStateENUM::parked, QString(), false);
    EXPECT_EQ(parked.text, AppLocalizations::current().orderStateParked());
    EXPECT_EQ(parked.background, touchRgb(0xE5E9FC));
}

TEST(TouchStateChips, UnpaidInvoicesWinOverTheSettleState)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    for (auto state :
         {OrderSettleStateENUM::complete, OrderSettleStateENUM::notStarted, OrderSettleStateENUM::unknown}) {
        // The flag is true for all three states, and even complete must then show unpaid invoices.
        // With the flag false, as below, complete reads Paid.
        const auto look = GlobalTouchOrderSettleStateChipWidget::lookOf(state, true);
        EXPECT_EQ(look.text, QStringLiteral("Unpaid invoices"));
        EXPECT_EQ(look.textColor, touchRgb(0x854702));
    }
    EXPECT_EQ(GlobalTouchOrderSettleStateChipWidget::lookOf(OrderSettleStateENUM::complete, false).text,
              QStringLiteral("Paid"));
    EXPECT_EQ(GlobalTouchOrderSettleStateChipWidget::lookOf(OrderSettleStateENUM::notStarted, false).textColor,
              touchRgb(0x001B9F));
}

TEST(TouchStateChips, TheChainPaletteTakesTheStrongGreen)
{
    for (auto setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        test::ScopedTheme theme(setting);
        // The plain complete chips of all four kinds must share this green: the strong one in the
        // classic palette, the pale one in the default.
        const QColor green = touchRgb(setting == RetailThemeSetting::vikmoClassic ? 0x089F3F : 0xDAF1E2);
        EXPECT_EQ(GlobalTouchOrderStateChipWidget::lookOf(OrderOrderStateENUM::complete, QStringLiteral("1"), false)
                      .background,
                  green);
        EXPECT_EQ(GlobalTouchOrderSettleStateChipWidget::lookOf(OrderSettleStateENUM::complete, false).background,
                  green);
        EXPECT_EQ(GlobalTouchOrderDeliveryStateChipWidget::lookOf(OrderDeliveryStateENUM::complete).background, green);
        EXPECT_EQ(GlobalTouchOrderHandlingStateChipWidget::lookOf(HandlingStateENUM::complete, false).background,
                  green);
        // Filled chips keep their strong colours in both palettes.
        EXPECT_EQ(GlobalTouchOrderHandlingStateChipWidget::lookOf(HandlingStateENUM::complete, true).background,
                  touchRgb(0x089F3F));
    }
}

TEST(TouchStateChips, HandlingAndDeliveryChipsByTheirTables)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    const auto& l = AppLocalizations::current();
    // The text is a QString, since the expected words come from the localization at run time and
    // not from literals as in OrderChipCase.
    struct HandlingCase {
        HandlingStateENUM state;
        bool filled;
        QString text;
        QRgb fg;
        QRgb bg;
    };
    // Each state comes in pairs: plain has dark text on a pale background, filled has white text
    // on a strong one. The words stay the same.
    const HandlingCase handling[] = {
        {HandlingStateENUM::inProgress, false, l.handlingStateInProgress(), 0x001B9F, 0xE5E9FC},
        {HandlingStateENUM::inProgress, true, l.handlingStateInProgress(), 0xFFFFFF, 0x0F00E3},
        {HandlingStateENUM::notStarted, false, l.handlingStateNotStarted(), 0x854702, 0xFCD7AE},
        {HandlingStateENUM::notStarted, true, l.handlingStateNotStarted(), 0xFFFFFF, 0xF78707},
    };
    for (const auto& c : handling) {
        const auto look = GlobalTouchOrderHandlingStateChipWidget::lookOf(c.state, c.filled);
        // Compares text, text colour and background in one go. The braces fill the look in just
        // that order, so swapped colours would fail here.
        EXPECT_EQ(look, (TouchStateChipLook{c.text, touchRgb(c.fg), touchRgb(c.bg)}));
    }
    EXPECT_EQ(GlobalTouchOrderHandlingStateChipWidget::lookOf(HandlingStateENUM::onHold, true).textColor,
              touchRgb(0xFFFFFF));
    // A delivery in progress takes the colours that the handling chip uses for not started,
    // 0x854702 on 0xFCD7AE, and not the blue of handling in progress. The two kinds of chip cannot
    // share one table by state name.
    EXPECT_EQ(GlobalTouchOrderDeliveryStateChipWidget::lookOf(OrderDeliveryStateENUM::inProgress),
              (TouchStateChipLook{l.orderDeliveryStateInProgress(), touchRgb(0x854702), touchRgb(0xFCD7AE)}));
    EXPECT_EQ(GlobalTouchOrderDeliveryStateChipWidget::lookOf(OrderDeliveryStateENUM::unknown).text, l.unknown());
}

// Every chip of both palettes on one sheet.
QWidget* chipSheet()
{
    // Made without a parent, so the caller owns the sheet and has to delete it. The chips and
    // badges become its children and go with it.
    auto* sheet = new QWidget;
    auto* column = new QVBoxLayout(sheet);
    // The chips have no parent while the row stands alone; they get the sheet as parent when the
    // row joins the column. The stretch takes up the spare width, so chips stay at the left in
    // their own size.
    auto addRow = [column](QList<QWidget*> chips) {
        auto* row = new QHBoxLayout;
        for (auto* c : chips)
            row->addWidget(c);
        row->addStretch(1);
        column->addLayout(row);
    };
    addRow({new GlobalTouchOrderStateChipWidget(OrderOrderStateENUM::open, QString(), false),
            new GlobalTouchOrderStateChipWidget(OrderOrderStateENUM::open, QStringLiteral("1001"), false),
            new GlobalTouchOrderStateChipWidget(OrderOrderStateENUM::complete, QStringLiteral("1001"), false),
            new GlobalTouchOrderStateChipWidget(OrderOrderStateENUM::canceled, QStringLiteral("1001"), false, true),
            new GlobalTouchOrderStateChipWidget(OrderOrderStateENUM::confirmed, QStringLiteral("1"), true),
            new GlobalTouchOrderStateChipWidget(OrderOrderStateENUM::unknown, QString(), false)});
    // The first and the last chip have the same state and differ in the flag, so the sheet shows
    // Paid and the unpaid text in one row.
    addRow({new GlobalTouchOrderSettleStateChipWidget(OrderSettleStateENUM::complete, false),
            new GlobalTouchOrderSettleStateChipWidget(OrderSettleStateENUM::inProgress, false),
            new GlobalTouchOrderSettleStateChipWidget(OrderSettleStateENUM::notStarted, false),
            new GlobalTouchOrderSettleStateChipWidget(OrderSettleStateENUM::complete, true)});
    addRow({new GlobalTouchOrderDeliveryStateChipWidget(OrderDeliveryStateENUM::complete),
            new GlobalTouchOrderDeliveryStateChipWidget(OrderDeliveryStateENUM::inProgress),
            new GlobalTouchOrderDeliveryStateChipWidget(OrderDeliveryStateENUM::notStarted),
            new GlobalTouchOrderDeliveryStateChipWidget(OrderDeliveryStateENUM::unknown)});
    // The outer loop runs over filled, so the four plain chips come first and the four filled ones
    // follow in the same order of states.
    QList<QWidget*> handling;
    for (bool filled : {false, true})
        for (auto s : {HandlingStateENUM::complete, HandlingStateENUM::onHold, HandlingStateENUM::inProgress,
                       HandlingStateENUM::notStarted})
            handling.append(new GlobalTouchOrderHandlingStateChipWidget(s, filled));
    addRow(handling);
    auto* badges = new QHBoxLayout;
    // One two-word name, one single word and one with a letter outside ASCII, so the badges show
    // two initials, one initial and an accented letter.
    for (const char* name : {"Kari Nordmann", "Ola", "Åse Lie"}) {
        auto* badge = new GlobalTouchUserInitialsWidget(nullptr, QString::fromUtf8(name));
        badge->setFixedSize(40, 40);
        badges->addWidget(badge);
    }
    badges->addStretch(1);
    column->addLayout(badges);
    return sheet;
}

TEST(TouchStateChips, Screenshots)
{
    for (auto setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        // Must come before chipSheet(), so that the chips are made under this palette. Locals are
        // destroyed in reverse order, so the sheet is gone before the theme scope ends.
        test::ScopedTheme theme(setting);
        std::unique_ptr<QWidget> sheet(chipSheet());
        sheet->resize(900, 220);
        sheet->show();
        // Each palette has its own picture name, or the second round would write over the first.
        test::screenshot(sheet.get(),
                         setting == RetailThemeSetting::vikmoClassic ? QStringLiteral("touch_chips_chain")
                                                                     : QStringLiteral("touch_chips_default"));
    }
}

} // namespace
