/*
 * Writes the style sheets of views' boxes, chips, lines and tool buttons from colours and pixel
 * counts. Each function puts its rules into one string and sets it on the widget at once; nothing
 * is remembered between calls. Setting a sheet replaces the widget's earlier one, so two calls on
 * the same widget do not add up and the later one wins.
 */
#include "core/theme/view_styles.h"

#include <QLabel>
#include <QWidget>

namespace tallyra::ViewStyles {

namespace {
// Red at alpha 128 gives "#ff0000" when opaque, which drops the alpha, and "#80ff0000" otherwise,
// alpha first as Qt reads it.
QString nameOf(const SheetColor& c) { return c.opaque ? c.color.name() : c.color.name(QColor::HexArgb); }
QString px(int n) { return QString::number(n) + QStringLiteral("px"); }
QString ruled(const QString& selector, const QString& rules)
{
    return selector.isEmpty() ? rules : selector + QStringLiteral(" { ") + rules + QStringLiteral(" }");
}
} // namespace

// noBorder wins over a border colour, and borderTopOnly matters only when a border is drawn. A
// look filled with opaque white and rounded by 6 under "#card" gives "#card { background: #ffffff;
// border-radius: 6px; }".
void box(QWidget* widget, const QString& selector, const BoxLook& look)
{
    QStringList rules;
    if (look.fill)
        rules << QStringLiteral("background: %1;").arg(nameOf(*look.fill));
    if (look.noBorder)
        rules << QStringLiteral("border: none;");
    else if (look.border)
        rules << QStringLiteral("%1: %2 solid %3;")
                     .arg(look.borderTopOnly ? QStringLiteral("border-top") : QStringLiteral("border"),
                          px(look.borderWidth), nameOf(*look.border));
    if (look.radius > 0)
        rules << QStringLiteral("border-radius: %1;").arg(px(look.radius));
    widget->setStyleSheet(ruled(selector, rules.join(QLatin1Char(' '))));
}

void lineColor(QWidget* widget, const SheetColor& color)
{
    widget->setStyleSheet(QStringLiteral("color: %1;").arg(nameOf(color)));
}

void transparent(QWidget* widget, const QString& selector)
{
    widget->setStyleSheet(ruled(selector, QStringLiteral("background: transparent;")));
}

void chipLabel(QLabel* label, std::optional<SheetColor> text, const SheetColor& fill, int radius, int padV, int padH,
               bool strong)
{
    QStringList rules;
    if (text)
        rules << QStringLiteral("color: %1;").arg(nameOf(*text));
    rules << QStringLiteral("background: %1;").arg(nameOf(fill));
    rules << QStringLiteral("border-radius: %1;").arg(px(radius));
    rules << QStringLiteral("padding: %1 %2;").arg(px(padV), px(padH));
    if (strong)
        rules << QStringLiteral("font-weight: 600;");
    label->setStyleSheet(ruled(QStringLiteral("QLabel"), rules.join(QLatin1Char(' '))));
}

// The QLabel rule stands outside the box's selector and reaches the labels inside, because Qt
// applies a widget's sheet to its descendants too.
void noticeBox(QWidget* widget, const QString& selector, const SheetColor& fill, const SheetColor& text, int radius)
{
    widget->setStyleSheet(QStringLiteral("%1 { background: %2; border-radius: %3; } QLabel { color: %4; }")
                              .arg(selector, nameOf(fill), px(radius), nameOf(text)));
}

// The transparent border holds its 2 pixels at all times and focus changes only its colour, so the
// button's content does not shift when focus comes or goes.
void focusFramedButton(QWidget* button, const SheetColor& ring)
{
    button->setStyleSheet(QStringLiteral("QToolButton { border: 2px solid transparent; border-radius: 6px; "
                                         "padding: 2px; } QToolButton:focus { border-color: %1; }")
                              .arg(nameOf(ring)));
}

void plainToolButton(QWidget* button)
{
    button->setStyleSheet(QStringLiteral("QToolButton{border:none;padding:0;background:transparent;}"));
}

void clear(QWidget* widget) { widget->setStyleSheet(QString()); }

} // namespace tallyra::ViewStyles
