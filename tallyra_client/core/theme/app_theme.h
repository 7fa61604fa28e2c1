#pragma once

#include <QColor>
#include <QMargins>
#include <QObject>
#include <QSize>
#include <QString>
#include <QWidget>

#include "core/theme/color_theme.h"
#include "core/theme/text_theme.h"

namespace tallyra {

struct BorderSide {
    QColor color;
    double width = 1;
    bool operator==(const BorderSide&) const = default;
};

struct InputDecorationTheme {
    QColor fillColor;
    QColor focusColor;
    TextStyle labelStyle;
    TextStyle helperStyle;
    QMargins contentPadding;
    double radius = 10;
    BorderSide enabledBorder, disabledBorder, focusedBorder, errorBorder, focusedErrorBorder;
};

// Everything the program draws with: the toolkit theme built from a palette and a text theme.
struct AppTheme {
    ColorTheme palette;
    TextTheme textTheme;
    ColorScheme colorScheme;

    double densityHorizontal = 0;
    double densityVertical = -2;
    QColor pageBackground;

    struct {
        QColor background, foreground, actionIcons;
        double elevation = 0;
        bool centerTitle = true;
        TextStyle titleStyle;
    } appBar;
    struct {
        QColor background, selectedIcon, unselectedIcon, selectedItem, unselectedItem;
        double elevation = 0;
        TextStyle labelStyle;
    } bottomNavigation;
    struct {
        QColor background;
        double elevation = 5;
        double radius = 12;
    } dialog;
    struct {
        QColor color;
        double space = 0;
        double thickness = 0.3;
    } divider;
    struct {
        double radius = 6;
        double elevation = 1;
        QSize minimumSize{48, 48};
        int padding = 12;
    } raisedButton;
    struct {
        QColor background, foreground;
        double elevation = 5, disabledElevation = 0;
    } floatingActionButton;
    QColor hintColor;
    struct {
        double radius = 10;
        QSize minimumSize{0, 0};
    } textButton;
    struct {
        QColor iconColor;
        int horizontalPadding = 16;
    } listTile;
    QColor iconColor;
    InputDecorationTheme input;
    double pickerRadius = 6;
    struct {
        bool thumbAlwaysVisible = true;
        double thickness = 6, radius = 6;
        QColor thumb;
    } scrollbar;
    double snackBarRadius = 6;
    double cardElevation = 0;
    QColor selectionColor;
    struct {
        QColor selectedFill, unselectedFill, border;
    } checkbox;
    struct {
        QColor thumbSelected, thumbUnselected, trackSelected, trackUnselected, outlineFocused;
    } switches;

    // The application style sheet generated from the theme.
    QString styleSheet() const;
};

AppTheme createThemeFromTextAndColorTheme(const TextTheme& textTheme, const ColorTheme& palette);
// The touch overrides on top of an application theme (the touch-mode sale view only).
AppTheme touchThemeFrom(const AppTheme& theme);
// The style sheet of the touch overrides, applied to the subtree they wrap.
QString touchStyleSheet(const AppTheme& theme);

// The current theme of the application; switching applies it live to every widget.
class ThemeManager : public QObject {
    Q_OBJECT
public:
    static ThemeManager& instance();

    RetailThemeSetting setting() const { return m_setting; }
    const ColorTheme& palette() const { return ColorTheme::of(m_setting); }
    const AppTheme& theme() const { return m_theme; }

    // Builds the text theme and the application theme of setting and applies them to the application.
    void apply(RetailThemeSetting setting);

Q_SIGNALS:
    void themeChanged();

private:
    ThemeManager();
    RetailThemeSetting m_setting = RetailThemeSetting::tallyraDefault;
    AppTheme m_theme;
};

// Wraps the touch-mode sale view in the touch overrides, following the current theme.
class ThemeForTouch : public QWidget {
    Q_OBJECT
public:
    explicit ThemeForTouch(QWidget* child, QWidget* parent = nullptr);

private:
    void restyle();
};

} // namespace tallyra
