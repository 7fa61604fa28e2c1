#pragma once

#include <QString>
#include <functional>

#include "core/theme/text_theme.h"

class QLabel;
class QWidget;

namespace tallyra {

// Picks a text style from the current theme.
using TextStyleOf = std::function<TextStyle(const TextTheme& text, const ColorTheme& colors)>;

// Gives the widget the style now and again whenever the theme changes.
void followTextStyle(QWidget* widget, TextStyleOf style);

// A label of outside or catalogue text, never read as mark-up; wrapped when asked.
QLabel* plainLabel(const QString& text, bool wordWrap = false, QWidget* parent = nullptr);
// A plain label in a style of the theme, following theme changes.
QLabel* styledLabel(const QString& text, TextStyleOf style, bool wordWrap = false, QWidget* parent = nullptr);

// Gives the labels in view (the view itself when it is one) that have no style of their own the
// style: the default text style of a column of views.
void applyDefaultTextStyle(QWidget* view, TextStyleOf style);

// A view that gives the texts drawn inside it a default style (a table row, a list row).
class DefaultTextStyleScope {
public:
    virtual ~DefaultTextStyleScope() = default;
    virtual TextStyle defaultTextStyle() const = 0;
    // The style of the nearest scope above widget, else the theme's body text.
    static TextStyle of(const QWidget* widget);
};

} // namespace tallyra
