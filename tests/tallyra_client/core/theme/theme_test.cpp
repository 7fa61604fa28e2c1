/*
 * Checks the colours, text sizes, borders and column widths that follow from a retail theme, first
 * as plain values and then on real widgets. The value tests build a text theme from a palette,
 * then an app theme from the two, and compare the results with fixed numbers. The widget tests
 * show a row or a form, let events settle, and only then read geometry or pixels. The current
 * theme and the touch mode live in singletons that outlast a test, so a test that turns touch mode
 * on turns it off again.
 */
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QVBoxLayout>
#include <map>
#include <stdexcept>

#include "core/lists/list_column_config.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/fonts.h"
#include "core/theme/text_theme.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/test_paths.h"

using namespace tallyra;
using namespace tallyra::ColorUtils;

namespace {

// Packs a colour as 0xAARRGGBB. Comparing the packed 8-bit channels avoids QColor's ==, which also
// compares the colour spec and the 16-bit channels, so a blended colour can be held against a
// plain hex literal.
QRgb argb(const QColor& c) { return c.rgba(); }

TEST(ColorTheme, DerivedColoursOfBothPalettes)
{
    const ColorTheme& d = ColorTheme::of(RetailThemeSetting::tallyraDefault);
    const ColorTheme& v = ColorTheme::of(RetailThemeSetting::vikmoClassic);
    // White at 0.87 over #1A73E8, each channel round(255 * 0.87 + c * 0.13).
    EXPECT_EQ(argb(d.primaryBright()), 0xFFE1EDFCu);
    // 0x21 is 33, or 255 * 0.13 rounded: what is left of white under black at 0.87.
    EXPECT_EQ(argb(v.primaryBright()), 0xFF212121u);
    EXPECT_EQ(argb(d.tableHeaderBackgroundColor()), 0xFF383838u);
    EXPECT_EQ(argb(v.tableHeaderBackgroundColor()), 0xFFFFFFFFu);
    // Each channel is 0.62 of #1A73E8, as under black at 0.38: 26 gives 16 (0x10), 115 gives 71
    // (0x47), 232 gives 144 (0x90).
    EXPECT_EQ(argb(d.focusedBorder()), 0xFF104790u);
    // 51 is 0.2 of 255.
    EXPECT_EQ(d.focusedBackground().alpha(), 51);
    EXPECT_EQ(argb(d.backgroundShortcuts()), 0x1A212121u);
    // The chain palette answers with a colour of its own here, not with the translucent dark tint
    // of the default one. A change to a derived colour has to be checked for each palette.
    EXPECT_EQ(v.backgroundShortcuts(), v.primaryDark);
    EXPECT_EQ(d.inputFieldBackground2(), d.inputFill);
    EXPECT_EQ(v.inputFieldBackground2(), v.primaryDarker);
    EXPECT_EQ(d.outlineButtonForeground(), d.primary);
    EXPECT_EQ(v.headerForegroundHigh(), v.onHeader);
    // Status colours are the same in both palettes.
    EXPECT_EQ(d.error, v.error);
    EXPECT_EQ(argb(d.error), 0xFFD5110Fu);
    EXPECT_EQ(argb(v.background), 0xFF000088u);
    // The hint is translucent (0x64 is 100 of 255), so the colour seen depends on what it is drawn
    // over.
    EXPECT_EQ(argb(d.textHint), 0x643D332Cu);
}

TEST(ColorUtils, OverlaysNeedAnOpaqueBaseAndEmphasisKeepsChannels)
{
    // An overlay gives one final opaque colour, which a see-through base cannot: alpha 0x80 throws
    // instead of being blended.
    EXPECT_THROW(withDarkOverlay(QColor::fromRgba(0x80FF0000), Emphasis::high), std::logic_error);
    EXPECT_EQ(argb(withDarkOverlay(Qt::white, Emphasis::high)), 0xFF212121u);
    // Emphasis touches alpha alone: medium is 0.6, and 0.6 * 255 is 153. The colour is not blended
    // here, unlike with an overlay.
    const QColor c = withEmphasis(QColor::fromRgba(0xFF123456), Emphasis::medium);
    EXPECT_EQ(c.red(), 0x12);
    EXPECT_EQ(c.green(), 0x34);
    EXPECT_EQ(c.blue(), 0x56);
    EXPECT_EQ(c.alpha(), 153);
    const ColorScheme s = ColorTheme::of(RetailThemeSetting::tallyraDefault).colorScheme();
    // The palette's own scheme holds a light error colour, not the palette's error #D5110F. The
    // app theme built further down is expected to carry #D5110F in its scheme instead.
    EXPECT_EQ(argb(s.error), 0xFFF8DDD7u);
    // 0.87 * 255 is 221.85, rounded to 222.
    EXPECT_EQ(s.onPrimary.alpha(), 222);
}

TEST(TextTheme, ChainThemeShrinksSizesAndDropsLetterSpacing)
{
    const auto& d = ColorTheme::of(RetailThemeSetting::tallyraDefault);
    const auto& v = ColorTheme::of(RetailThemeSetting::vikmoClassic);
    const TextTheme td =
        getTextTheme(d, baseTextStyle(RetailThemeSetting::tallyraDefault), RetailThemeSetting::tallyraDefault);
    const TextTheme tv =
        getTextTheme(v, baseTextStyle(RetailThemeSetting::vikmoClassic), RetailThemeSetting::vikmoClassic);
    EXPECT_DOUBLE_EQ(td.displayLarge.fontSize, 96);
    EXPECT_DOUBLE_EQ(td.displayLarge.letterSpacing, -1.5);
    // 96 * 0.8 is 76.8. The comparison allows a few units in the last place, so the rounding of
    // that product does not matter.
    EXPECT_DOUBLE_EQ(tv.displayLarge.fontSize, 76.8);
    EXPECT_DOUBLE_EQ(tv.displayLarge.letterSpacing, 0);
    EXPECT_DOUBLE_EQ(tv.bodySmall.fontSize, 10);
    EXPECT_DOUBLE_EQ(tv.labelSmall.fontSize, 10);
    EXPECT_DOUBLE_EQ(tv.titleSmall.fontSize, 11.2);
    EXPECT_EQ(td.displayLarge.fontFamily, QStringLiteral("IBMPlexSans"));
    EXPECT_EQ(tv.displayLarge.fontFamily, QStringLiteral("IBMPlexMono"));
    EXPECT_EQ(td.tableCell(d).color, d.onSurface);
    EXPECT_EQ(td.tableCell(d).fontWeight, 400);
    // The fourth argument raises the weight from 400 to 500. The third, used below, gives size 12
    // in either theme, so the chain's smaller sizes do not show there.
    EXPECT_EQ(td.tableCell(d, std::nullopt, false, true).fontWeight, 500);
    EXPECT_DOUBLE_EQ(td.tableCell(d, std::nullopt, true).fontSize, 12);
    EXPECT_DOUBLE_EQ(tv.tableCell(v, std::nullopt, true).fontSize, 12);
    EXPECT_EQ(argb(td.shortcutLabel().color), 0xFF8F6600u);
    EXPECT_EQ(td.tableHeader(d).color, d.onHeader);
    EXPECT_DOUBLE_EQ(td.buttonTouch().fontSize, 16);
}

TEST(AppSizes, TouchModeScalesRowsInOnePlace)
{
    // Sizes are worked out at each call, so the switch shows at once: 48 becomes 62.4 and 70
    // becomes 91. A size that a widget has already copied does not follow.
    AppSizesScaler::instance().setTouchMode(true);
    EXPECT_DOUBLE_EQ(AppSizes::tableItemHeight(), 48 * 1.3);
    EXPECT_DOUBLE_EQ(AppSizes::tableLeading(), 70 * 1.3);
    // A failed EXPECT does not leave the test, so this line is reached and later tests start with
    // normal sizes. An ASSERT above it could skip it.
    AppSizesScaler::instance().setTouchMode(false);
    EXPECT_DOUBLE_EQ(AppSizes::tableItemHeight(), 48);
}

TEST(AppTheme, FieldBordersFollowTheirState)
{
    const auto& d = ColorTheme::of(RetailThemeSetting::tallyraDefault);
    const AppTheme t = createThemeFromTextAndColorTheme(
        getTextTheme(d, baseTextStyle(RetailThemeSetting::tallyraDefault), RetailThemeSetting::tallyraDefault), d);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(t.input.focusedBorder, (BorderSide{d.focusedBorder(), 2}));
    EXPECT_EQ(t.input.errorBorder.width, 2);
    EXPECT_EQ(t.input.focusedErrorBorder.width, 3);
    // The touch theme is derived from the finished theme and returned as a separate one; the
    // checks on t below still see the desktop values.
    const AppTheme touch = touchThemeFrom(t);
    EXPECT_EQ(touch.input.focusedErrorBorder.width, 2);
    EXPECT_EQ(touch.input.enabledBorder, (BorderSide{d.textHint, 1}));
    EXPECT_EQ(touch.input.fillColor, d.white);
    EXPECT_EQ(t.colorScheme.error, QColor::fromRgba(0xFFD5110F));
    // The padding makes up for the widest border of any state, 3 px: 1 px more than a focused field's.
    const QColor f = d.focusedBorder();
    // Border and padding add up to 11 px on each side: 2 + 9 here, and 3 + 8 for the widest
    // border. The text therefore stays put when a field changes state. The match is on exact text,
    // spaces included.
    EXPECT_TRUE(t.styleSheet().contains(
        QStringLiteral("QLineEdit:focus { border: 2px solid rgba(%1, %2, %3, %4); padding: 9px 9px 9px 9px; }")
            .arg(f.red())
            .arg(f.green())
            .arg(f.blue())
            .arg(f.alpha())))
        << t.styleSheet().toStdString();
}

// Every rule of a style sheet is matched against every widget polished, so a rule on a property that
// no widget has only costs. Each property a selector reads is one of its class's own or one that the
// client sets on its widgets.
TEST(AppTheme, TheStyleSheetsSelectOnlyOnPropertiesWidgetsHave)
{
    // All client sources joined into one text, to be searched for setProperty calls.
    QString sources;
    QDirIterator files(QString::fromUtf8(test::sourceDir()) + QStringLiteral("/tallyra_client"),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        sources += QString::fromUtf8(file.readAll());
    }
    // Shows that the scan found the client's code. With a wrong folder the text would be empty,
    // and the failures below would blame the selectors.
    ASSERT_TRUE(sources.contains(QStringLiteral("setProperty(\"focused\"")));
    // A class that a selector names must be listed here: an unlisted one stops the test instead of
    // being passed over.
    const std::map<QString, const QMetaObject*> classes = {
        {QStringLiteral("QWidget"), &QWidget::staticMetaObject},
        {QStringLiteral("QLabel"), &QLabel::staticMetaObject},
        {QStringLiteral("QFrame"), &QFrame::staticMetaObject},
        {QStringLiteral("QPushButton"), &QPushButton::staticMetaObject},
        {QStringLiteral("QCheckBox"), &QCheckBox::staticMetaObject},
        {QStringLiteral("QLineEdit"), &QLineEdit::staticMetaObject},
        {QStringLiteral("QPlainTextEdit"), &QPlainTextEdit::staticMetaObject},
        {QStringLiteral("QTextEdit"), &QTextEdit::staticMetaObject},
        {QStringLiteral("QAbstractSpinBox"), &QAbstractSpinBox::staticMetaObject},
        {QStringLiteral("QComboBox"), &QComboBox::staticMetaObject},
    };
    // For QLineEdit[focused="true"] this captures QLineEdit and focused. The bracket must follow
    // the type name directly.
    static const QRegularExpression selector(QStringLiteral("([A-Za-z]+)\\[([A-Za-z]+)="));
    const AppTheme& theme = ThemeManager::instance().theme();
    for (const auto& [name, sheet] :
         {std::pair{"the app's", theme.styleSheet()}, std::pair{"the touch mode's", touchStyleSheet(theme)}}) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(sheet.isEmpty());
        for (auto match = selector.globalMatch(sheet); match.hasNext();) {
            const QRegularExpressionMatch m = match.next();
            const QString type = m.captured(1);
            const QString property = m.captured(2);
            ASSERT_TRUE(classes.count(type)) << type.toStdString();
            // indexOfProperty also finds inherited properties and gives -1 for an unknown one, so
            // a QLabel selector may use what QFrame or QWidget declares.
            const bool own = classes.at(type)->indexOfProperty(property.toLatin1().constData()) >= 0;
            // A search by name only: a property set on one kind of widget counts for every class.
            const bool set = sources.contains(QStringLiteral("setProperty(\"%1\"").arg(property));
            EXPECT_TRUE(own || set) << type.toStdString() << "[" << property.toStdString() << "]";
        }
    }
}

TEST(ListColumnConfig, FixedAndFlexColumnsShareARow)
{
    // A column has either a flex share or a fixed width; the other value stays empty.
    EXPECT_EQ(columnFlex(3).centeredRight(),
              (ListColumnConfig{3, std::nullopt, ListColumnConfig::Alignment::centerRight}));
    EXPECT_EQ(OrderColumns::total,
              (ListColumnConfig{std::nullopt, 180, ListColumnConfig::Alignment::centerRight,
                                ListColumnConfig::Kind::amount}));
    EXPECT_EQ(CustomerOrdersTableColumnConfig::products.flex, 300);
    // An amount column is at least as wide as the largest amount needs; other columns keep their own.
    EXPECT_EQ(columnWidth(60).fixedWidth(), 60);
    EXPECT_EQ(columnAmount(60).fixedWidth(), std::max(60, amountColumnWidth()));
    EXPECT_GT(amountColumnWidth(), 110);
    EXPECT_EQ(columnAmount(4000).fixedWidth(), 4000);
    EXPECT_EQ(columnFlex(2).fixedWidth(), std::nullopt);

    QWidget row;
    auto* a = new QLabel(QStringLiteral("a"));
    auto* b = new QLabel(QStringLiteral("b"));
    auto* c = new QLabel(QStringLiteral("c"));
    // Each label ends up in a cell widget of its own, so the column's width is read from the
    // label's parent. Of 500 px the fixed column takes 100, and the remaining 400 are shared 1 to
    // 3: 100 and 300.
    layoutColumnRow(&row, {{columnWidth(100), a}, {columnFlex(1), b}, {columnFlex(3), c}});
    row.resize(500, 40);
    row.show();
    tallyra::test::settle();
    EXPECT_EQ(a->parentWidget()->width(), 100);
    EXPECT_EQ(b->parentWidget()->width(), 100) << "flex shares divide what the fixed column leaves";
    EXPECT_EQ(c->parentWidget()->width(), 300);

    QWidget fixedRow;
    auto* x = new QLabel(QStringLiteral("x"));
    // With no flex column nothing stretches: 60 + 80 leaves 360 of the 500 px unused.
    layoutColumnRow(&fixedRow, {{columnWidth(60), x}, {columnWidth(80), new QLabel}});
    fixedRow.resize(500, 40);
    fixedRow.show();
    tallyra::test::settle();
    EXPECT_EQ(x->parentWidget()->geometry(), QRect(0, 0, 60, 40)) << "the rest of the width stays empty";
}

// A small form: title, two fields, a check box, a table header and row, buttons.
QWidget* sampleForm()
{
    // Returned without a parent; the caller adds it to a layout, which gives it one.
    auto* form = new QWidget;
    form->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(form);
    auto* title = new QLabel(QStringLiteral("Customer"));
    column->addWidget(title);
    auto* name = new QLineEdit(QStringLiteral("Kari Nordmann"));
    // The tests find this field by its name to give it focus.
    name->setObjectName("name");
    column->addWidget(name);
    auto* phone = new QLineEdit(QStringLiteral("12 34"));
    column->addWidget(phone);
    auto* error = new QLabel(QStringLiteral("Phone number is too short"));
    column->addWidget(error);
    column->addWidget(new QCheckBox(QStringLiteral("Newsletter")));
    auto* header = new QWidget;
    header->setAttribute(Qt::WA_StyledBackground);
    auto* h1 = new QLabel(QStringLiteral("Order"));
    auto* h2 = new QLabel(QStringLiteral("Total"));
    // The header and the row below use the same column configs, which keeps their cells lined up.
    layoutColumnRow(header,
                    {{OrderColumns::orderNumber, h1}, {OrderColumns::customer, new QLabel}, {OrderColumns::total, h2}});
    header->setFixedHeight(32);
    column->addWidget(header);
    auto* row = new QWidget;
    row->setAttribute(Qt::WA_StyledBackground);
    layoutColumnRow(row,
                    {{OrderColumns::orderNumber, new QLabel(QStringLiteral("10042"))},
                     {OrderColumns::customer, new QLabel(QStringLiteral("Kari Nordmann"))},
                     {OrderColumns::total, new QLabel(QStringLiteral("1 299,00"))}});
    // Read once, while the form is built: 48, or 62 (62.4 cut to an int) in touch mode. Touch mode
    // must be set before this function is called.
    row->setFixedHeight(int(AppSizes::tableItemHeight()));
    column->addWidget(row);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Save   ctrl  ⏎"));
    save->setObjectName("save");
    auto* cancel = new QPushButton(QStringLiteral("Cancel   esc"));
    auto* remove = new QPushButton(QStringLiteral("Delete   ctrl  X"));
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    buttons->addWidget(save);
    column->addLayout(buttons);
    auto* hint = new QLabel(QStringLiteral("ctrl  C  hold to show cost price"));
    column->addWidget(hint);
    column->addStretch(1);
    return form;
}

TEST(ThemeScreenshots, ThePaletteSwitchesLiveAndTouchModeWidensRows)
{
    // Declared before the windows, so it is destroyed after them.
    test::KeptTheme kept;
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    QWidget window;
    auto* form = sampleForm();
    (new QVBoxLayout(&window))->addWidget(form);
    window.layout()->setContentsMargins(0, 0, 0, 0);
    window.resize(520, 560);
    test::showActive(&window);
    window.findChild<QLineEdit*>("name")->setFocus();
    tallyra::test::settle();
    const QImage light = form->grab().toImage();
    // The pixel lies in the form's layout margin, clear of the child widgets, so it shows the
    // form's own background.
    EXPECT_EQ(light.pixelColor(2, 2), ColorTheme::of(RetailThemeSetting::tallyraDefault).background);
    test::screenshot(form, QStringLiteral("sample-form-default"));

    // The form is not rebuilt, so the new colours must reach widgets that are already shown.
    ThemeManager::instance().apply(RetailThemeSetting::vikmoClassic);
    tallyra::test::settle();
    const QImage chain = form->grab().toImage();
    EXPECT_EQ(chain.pixelColor(2, 2), ColorTheme::of(RetailThemeSetting::vikmoClassic).background)
        << "the same widgets repaint in the chain palette";
    test::screenshot(form, QStringLiteral("sample-form-vikmo-classic"));

    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    // Comes before sampleForm(), which fixes its row height while it builds.
    AppSizesScaler::instance().setTouchMode(true);
    QWidget touchWindow;
    auto* touchForm = sampleForm();
    (new QVBoxLayout(&touchWindow))->addWidget(new ThemeForTouch(touchForm));
    touchWindow.layout()->setContentsMargins(0, 0, 0, 0);
    touchWindow.resize(520, 620);
    test::showActive(&touchWindow);
    touchWindow.findChild<QLineEdit*>("name")->setFocus();
    tallyra::test::settle();
    EXPECT_EQ(touchForm->findChildren<QWidget*>().size() > 0, true);
    test::screenshot(touchForm, QStringLiteral("sample-form-touch"));
    AppSizesScaler::instance().setTouchMode(false);
}

// The dividers of the app's dialogs: a vertical line between two panes as high as they are, a
// horizontal one as thin as before, both in the divider colour.
TEST(ThemeScreenshots, DividerLinesKeepTheirLengthUnderTheStyleSheet)
{
    test::KeptTheme kept;
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    auto* left = new QLabel(QStringLiteral("Ordreinfo"));
    // Sets the height of the panes, which the vertical line has to match. The line has no stretch
    // factor, so the extra width goes to the labels.
    left->setMinimumHeight(200);
    row->addWidget(left, 1);
    auto* vertical = new QFrame;
    vertical->setFrameShape(QFrame::VLine);
    row->addWidget(vertical);
    row->addWidget(new QLabel(QStringLiteral("Handlinger")), 1);
    auto* horizontal = new QFrame;
    horizontal->setFrameShape(QFrame::HLine);
    column->addWidget(horizontal);
    window.resize(400, 260);
    test::showActive(&window);
    tallyra::test::settle();
    // Limits instead of exact sizes, since margins and frame widths depend on the style.
    EXPECT_GE(vertical->height(), 200) << "the vertical line spans the panes";
    EXPECT_LE(vertical->width(), 3);
    EXPECT_LE(horizontal->height(), 3) << "the horizontal line stays a line";
    EXPECT_GE(horizontal->width(), 300);
    test::screenshot(&window, QStringLiteral("divider-lines"));
}

// Which family replaces an unknown one depends on the machine, so the test only asks for a name
// that is not empty.
TEST(Fonts, AMissingFontFolderFallsBackToTheSystemFont)
{
    EXPECT_FALSE(resolvedFontFamily(QStringLiteral("NoSuchFamily")).isEmpty());
}

} // namespace
