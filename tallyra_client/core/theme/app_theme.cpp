/*
 * Builds one AppTheme value from a palette and a text theme, then writes it out as Qt style
 * sheets. ThemeManager holds the current value: apply rebuilds it, hands palette, font and sheet
 * to the QApplication, and emits themeChanged last. ThemeForTouch answers that signal by deriving
 * the touch variant of the same theme and setting it as its own sheet, which in Qt wins over the
 * application's for the subtree below. Both sheets get their field rules from inputRules, so a
 * change there reaches normal and touch views alike.
 */
#include "core/theme/app_theme.h"

#include <QApplication>

#include "core/layout/single_child.h"
#include "core/theme/fonts.h"

namespace tallyra {

namespace {

// Alpha goes out as 0 to 255, which Qt style sheets accept, and not as the 0 to 1 of web CSS.
QString rgba(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Rounds to whole pixels and lifts negative values to 0; a thickness of 0.3 also becomes 0.
int px(double v) { return qMax(0, int(qRound(v))); }

// A border is at least 1 px wide, so a side thinner than half a pixel still shows instead of
// rounding away.
QString border(const BorderSide& side)
{
    return QStringLiteral("%1px solid %2").arg(qMax(1, px(side.width))).arg(rgba(side.color));
}

// Text fields: the border width changes with the state, so the padding makes up the difference
// and the text never moves.
QString inputRules(const InputDecorationTheme& in, const QString& scope)
{
    // The error borders count here too: in the application theme the focused error border of 3
    // sets the value, and the 2 px states are padded up to it.
    const double widest = std::max({in.enabledBorder.width, in.focusedBorder.width, in.errorBorder.width,
                                    in.focusedErrorBorder.width, in.disabledBorder.width});
    // With a widest of 3, a 2 px border gets an inset of 1, and the two add up to 3. Vertical
    // padding is halved before the inset: the touch theme's top of 24 under a 1 px border, with a
    // widest of 2, gives 24 / 2 + 1 = 13. Whole widths keep the sum equal between states, since
    // border and inset are rounded separately.
    auto rule = [&](const QString& selector, const BorderSide& side) {
        const int inset = px(widest - side.width);
        return QStringLiteral("%1 { border: %2; padding: %3px %4px %5px %6px; }\n")
            .arg(selector, border(side))
            .arg(in.contentPadding.top() / 2 + inset)
            .arg(in.contentPadding.right() + inset)
            .arg(in.contentPadding.bottom() / 2 + inset)
            .arg(in.contentPadding.left() + inset);
    };
    QString css;
    // The scope is repeated before each type because a comma in a selector list starts a new
    // selector that inherits nothing from the one before.
    const QString fields =
        QStringLiteral("%1QLineEdit, %1QPlainTextEdit, %1QTextEdit, %1QAbstractSpinBox, %1QComboBox").arg(scope);
    // The label style is pasted in as ready declarations, with no semicolon added after it, so its
    // text has to end with one or the selection colour would be lost.
    css += QStringLiteral("%1 { background: %2; border-radius: %3px; %4 selection-background-color: %5; }\n")
               .arg(fields, rgba(in.fillColor))
               .arg(px(in.radius))
               .arg(in.labelStyle.withColor(QColor()).toStyleSheet())
               .arg(rgba(in.focusColor));
    // The states need a rule per type: adding ":focus" to the joined list in fields would bind it
    // to the last type, QComboBox, alone.
    for (const QString& type :
         {QStringLiteral("QLineEdit"), QStringLiteral("QPlainTextEdit"), QStringLiteral("QTextEdit"),
          QStringLiteral("QAbstractSpinBox"), QStringLiteral("QComboBox")}) {
        const QString t = scope + type;
        css += rule(t, in.enabledBorder);
        css += rule(t + QStringLiteral(":focus"), in.focusedBorder);
        css += rule(t + QStringLiteral(":disabled"), in.disabledBorder);
    }
    return css;
}

} // namespace

// Members not assigned here keep the defaults of AppTheme, such as the scroll bar's thickness of 6
// and the raised button's radius of 6.
AppTheme createThemeFromTextAndColorTheme(const TextTheme& text, const ColorTheme& p)
{
    AppTheme t;
    t.palette = p;
    t.textTheme = text;
    t.colorScheme = p.colorScheme();
    // Must follow the assignment of the whole scheme, which would otherwise overwrite this colour
    // again.
    t.colorScheme.error = QColor::fromRgba(0xFFD5110F);
    t.pageBackground = p.background;
    t.appBar.background = p.surface;
    t.appBar.foreground = p.onSurface;
    t.appBar.actionIcons = p.primaryButtonForeground();
    t.appBar.titleStyle = text.labelLarge;
    t.bottomNavigation.background = p.textHigh;
    t.bottomNavigation.selectedIcon = p.primary;
    t.bottomNavigation.unselectedIcon = p.textDisabled;
    t.bottomNavigation.selectedItem = p.onHeader;
    t.bottomNavigation.unselectedItem = p.textDisabled;
    t.bottomNavigation.labelStyle = text.bodyMedium;
    t.dialog.background = p.surface;
    t.divider.color = p.textDisabled;
    t.floatingActionButton.background = p.primary;
    t.floatingActionButton.foreground = p.white;
    t.hintColor = p.textDisabled;
    t.listTile.iconColor = p.textMedium;
    t.iconColor = p.textMedium;
    t.input.fillColor = p.surface;
    t.input.focusColor = p.focusedBorder();
    t.input.labelStyle = text.titleMedium.withColor(p.textDisabled);
    t.input.helperStyle = text.labelMedium.withColor(p.textMedium);
    t.input.contentPadding = QMargins(8, 16, 8, 16);
    t.input.radius = 10;
    t.input.enabledBorder = {p.outlineLight, 2};
    t.input.disabledBorder = {p.outlineDisabled, 2};
    t.input.focusedBorder = {p.focusedBorder(), 2};
    t.input.errorBorder = {QColor::fromRgba(0xFFD5110F), 2};
    // The widest of the five borders, so inputRules takes its padding from it; changing this width
    // alters the padding of fields in the other states too.
    t.input.focusedErrorBorder = {QColor::fromRgba(0xFFD5110F), 3};
    t.scrollbar.thumb = p.textHint;
    t.selectionColor = p.primary;
    t.checkbox.selectedFill = p.outlineButtonForeground();
    t.checkbox.unselectedFill = p.white;
    t.checkbox.border = p.textMedium;
    t.switches.thumbSelected = p.isChain() ? p.primaryDark : p.white;
    t.switches.thumbUnselected = p.textMedium;
    t.switches.trackSelected = p.primary;
    t.switches.trackUnselected = p.outlineLight;
    t.switches.outlineFocused = p.focusedBorder();
    return t;
}

// Works on a copy, so the theme passed in stays as it was and whatever is not overridden carries
// over, the field radius of 10 included.
AppTheme touchThemeFrom(const AppTheme& theme)
{
    AppTheme t = theme;
    const ColorTheme& p = theme.palette;
    t.input.fillColor = p.isChain() ? p.primaryDark : p.white;
    t.input.labelStyle = theme.textTheme.titleMedium.withColor(p.textDisabled);
    t.input.helperStyle = theme.textTheme.labelMedium.withColor(p.textMedium);
    t.input.contentPadding = QMargins(12, 24, 12, 16);
    t.input.enabledBorder = {p.textHint, 1};
    t.input.disabledBorder = {p.outlineDisabled, 2};
    t.input.focusedBorder = {p.focusedBorder(), 2};
    t.input.errorBorder = {QColor::fromRgba(0xFFD5110F), 1};
    t.input.focusedErrorBorder = {QColor::fromRgba(0xFFD5110F), 2};
    t.textButton.radius = 6;
    t.textButton.minimumSize = QSize(48, 48);
    return t;
}

QString AppTheme::styleSheet() const
{
    const ColorTheme& p = palette;
    QString css;
    // No font or colour for every widget: the application's font and palette carry the body text,
    // and a font given to a widget (the symbols font of a glyph) stays its own. Each rule is matched
    // against every widget polished: a rule on a property no widget has only costs.
    css += QStringLiteral("QLabel { background: transparent; }\n");
    css += inputRules(input, QString());
    // The focus border is the only focus mark: no style's own focus frame inside it. The minimum
    // size of a raised button is the button's own (a sheet's minimum would replace it).
    css += QStringLiteral("QPushButton { border-radius: %1px; padding: 0px %2px; "
                          "background: %3; color: %4; border: 2px solid transparent; outline: none; %5 }\n")
               .arg(px(raisedButton.radius))
               .arg(raisedButton.padding)
               .arg(rgba(p.isChain() ? p.primaryDark : p.primary), rgba(p.white),
                    textTheme.labelLarge.withColor(QColor()).toStyleSheet());
    // Recolours the 2 px border that the base rule keeps transparent, so a button does not change
    // size when it gains focus.
    css += QStringLiteral("QPushButton:focus { border: 2px solid %1; }\n").arg(rgba(p.focusedBorder()));
    css += QStringLiteral("QPushButton:disabled { background: %1; color: %2; }\n")
               .arg(rgba(p.outlineDisabled), rgba(p.textDisabled));
    css += QStringLiteral("QCheckBox { color: %1; }\n").arg(rgba(p.textHigh));
    css += QStringLiteral("QCheckBox::indicator { width: 16px; height: 16px; border: 2px solid %1; border-radius: 3px; "
                          "background: %2; }\n")
               .arg(rgba(checkbox.border), rgba(checkbox.unselectedFill));
    css += QStringLiteral("QCheckBox::indicator:checked { background: %1; border-color: %1; }\n")
               .arg(rgba(checkbox.selectedFill));
    css += QStringLiteral("QCheckBox:focus { outline: none; border: 2px solid %1; border-radius: 6px; }\n")
               .arg(rgba(p.focusedBorder()));
    // A horizontal line (shape 4) is held thin in height, a vertical one (5) in width.
    css += QStringLiteral("QFrame[frameShape=\"4\"] { color: %1; max-height: 1px; }\n"
                          "QFrame[frameShape=\"5\"] { color: %1; max-width: 1px; }\n")
               .arg(rgba(divider.color));
    // The handle's radius is half the theme's: 6 / 2 = 3 on a bar 6 px thick gives fully rounded
    // ends. Zero-sized line controls take away the arrow buttons.
    css += QStringLiteral(
               "QScrollBar:vertical { width: %1px; background: transparent; }\n"
               "QScrollBar:horizontal { height: %1px; background: transparent; }\n"
               "QScrollBar::handle { background: %2; border-radius: %3px; min-height: 24px; min-width: 24px; }\n"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }\n")
               .arg(px(scrollbar.thickness))
               .arg(rgba(scrollbar.thumb))
               .arg(px(scrollbar.radius / 2));
    css +=
        QStringLiteral("QToolTip { background: %1; color: %2; border: none; }\n").arg(rgba(p.textHigh), rgba(p.white));
    return css;
}

// Takes the application theme, not one that already went through touchThemeFrom. The scope is
// empty because the widget that carries the sheet already limits it to its subtree.
QString touchStyleSheet(const AppTheme& theme)
{
    const AppTheme t = touchThemeFrom(theme);
    return inputRules(t.input, QString());
}

ThemeManager& ThemeManager::instance()
{
    // Allocated once and never deleted, so it outlives the widgets connected to it and no
    // destructor runs after the QApplication is gone.
    static ThemeManager* manager = new ThemeManager;
    return *manager;
}

// Builds the default theme at once, so theme() and setting() agree before the first apply. The
// QApplication is not touched and no signal is sent.
ThemeManager::ThemeManager()
    : m_theme(createThemeFromTextAndColorTheme(getTextTheme(ColorTheme::of(RetailThemeSetting::tallyraDefault),
                                                            baseTextStyle(RetailThemeSetting::tallyraDefault),
                                                            RetailThemeSetting::tallyraDefault),
                                               ColorTheme::of(RetailThemeSetting::tallyraDefault)))
{}

void ThemeManager::apply(RetailThemeSetting setting)
{
    useApplicationFonts();
    m_setting = setting;
    const ColorTheme& palette = ColorTheme::of(setting);
    const TextTheme text = getTextTheme(palette, baseTextStyle(setting), setting);
    m_theme = createThemeFromTextAndColorTheme(text, palette);
    // The cast gives null when there is no application object or only a non-widget one. The theme
    // is then still switched and announced, and just the styling of the application is left out.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Starts from the palette in use, so roles not set below keep their colours. Each setColor
        // covers the active, inactive and disabled groups together.
        QPalette qp = app->palette();
        qp.setColor(QPalette::Window, palette.background);
        qp.setColor(QPalette::Base, palette.surface);
        qp.setColor(QPalette::WindowText, palette.textHigh);
        qp.setColor(QPalette::Text, palette.textHigh);
        qp.setColor(QPalette::Highlight, palette.primary);
        qp.setColor(QPalette::PlaceholderText, palette.textDisabled);
        app->setPalette(qp);
        app->setFont(text.bodyMedium.toFont());
        app->setStyleSheet(m_theme.styleSheet());
    }
    // Sent after m_theme is replaced, because listeners such as ThemeForTouch::restyle read the
    // new theme back through theme(). It is sent even when the setting is the same as before.
    Q_EMIT themeChanged();
}

ThemeForTouch::ThemeForTouch(QWidget* child, QWidget* parent) : QWidget(parent)
{
    setSingleChild(this, child);
    // The signal reports later switches only, so the current theme has to be applied here once.
    // The connection ends with this widget, its receiver.
    restyle();
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, &ThemeForTouch::restyle);
}

void ThemeForTouch::restyle() { setStyleSheet(touchStyleSheet(ThemeManager::instance().theme())); }

} // namespace tallyra
