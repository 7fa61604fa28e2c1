/*
 * Turns the current palette and one table of text sizes into Qt style sheet strings and puts them
 * on the client's shared controls. Most of the styling functions build a string and pass it to
 * setOwnStyleSheet, which sets it at once or parks it in a dynamic property of the widget.
 * WaitingSheetFilter, a single event filter shared by the parked widgets and their parents, hands
 * a parked sheet out when the parent or the widget gets its Polish event, or when the widget moves
 * under a polished parent. Until then QWidget::styleSheet() doesn't show the parked sheet, so code
 * that needs a widget's own sheet reads it through ownStyleSheet.
 */
#include "core/theme/control_styles.h"

#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>

#include "core/theme/app_theme.h"
#include "core/theme/own_style_sheet.h"
#include "core/theme/text_theme.h"

namespace tallyra {

namespace {

// Read anew at each call, while the sheets built from it are plain text: a widget keeps the
// colours it was given until its styling function runs again after a theme change.
const ColorTheme& palette() { return ThemeManager::instance().palette(); }

// Gives #rrggbb and drops the alpha, so Qt::transparent would come out as solid black, #000000. A
// colour that may be see-through has to go through withAlpha, where 0x1F000000 becomes #1f000000.
QString opaque(const QColor& c) { return c.name(); }
QString withAlpha(const QColor& c) { return c.name(QColor::HexArgb); }
// QString::number ignores the user's locale, so a fraction gets the point a style sheet needs,
// never a comma: 10.5 gives "10.5pt".
QString pt(double size) { return QString::number(size) + QStringLiteral("pt"); }

struct TextRule {
    double size;
    int weight; // 0: the surrounding weight
};

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// role added without a rule here. A value outside the enumerators falls through to the body size.
TextRule ruleOf(ControlText role)
{
    const ControlTextSizes& s = controlTextSizes();
    switch (role) {
    case ControlText::bannerText:
        return {s.bannerText, 500};
    case ControlText::body:
        return {s.body, 0};
    case ControlText::errorIcon:
        return {s.errorIcon, 0};
    case ControlText::errorMessage:
        return {s.errorMessage, 600};
    case ControlText::dialogIcon:
        return {s.dialogIcon, 0};
    case ControlText::dialogTitle:
        return {s.dialogTitle, 600};
    case ControlText::dialogSubtitle:
        return {s.dialogSubtitle, 0};
    case ControlText::overlayMessage:
        return {s.overlayMessage, 0};
    case ControlText::hint:
        return {s.hint, 0};
    case ControlText::small:
        return {s.small, 0};
    }
    return {s.body, 0};
}

// The caller's text style replaces the field's text size; without a colour of its own the text
// keeps the field's colour.
QString fieldEditorRules(const QString& type, const TextStyle* style)
{
    if (!style)
        return QStringLiteral("%1 { background: transparent; border: none; font-size: %2; color: %3; }")
            .arg(type, pt(controlTextSizes().fieldText), opaque(palette().textHigh));
    // The colour is appended as one more declaration, so a non-empty style text has to end with a
    // semicolon.
    QString text = style->toStyleSheet();
    if (!style->color.isValid())
        text += QStringLiteral(" color: %1;").arg(opaque(palette().textHigh));
    // Both arguments go into a single arg call, which fills the markers in one pass: a percent
    // sign inside the style's text is not taken for a marker.
    return QStringLiteral("%1 { background: transparent; border: none; %2 }").arg(type, text);
}

} // namespace

const ControlTextSizes& controlTextSizes()
{
    static const ControlTextSizes sizes;
    return sizes;
}

namespace {

const char* const kWaitingSheet = "tallyraWaitingStyleSheet";

// Tests that the property exists, not that it holds text: an empty sheet can wait too. Setting the
// property to an invalid QVariant removes it and ends the waiting.
bool hasWaitingSheet(const QObject* object) { return object->property(kWaitingSheet).isValid(); }

// Hands waiting sheets out at the first polish: a widget's parent is polished before the widget, so
// a sheet given then costs no polish of its own.
class WaitingSheetFilter : public QObject {
public:
    static WaitingSheetFilter& instance()
    {
        // Made at first use and never deleted, so the filter outlives the widgets it is installed
        // on.
        static auto* filter = new WaitingSheetFilter;
        return *filter;
    }

    static void applyWaiting(QWidget* widget)
    {
        const QVariant sheet = widget->property(kWaitingSheet);
        if (!sheet.isValid())
            return;
        // The waiting state ends before the sheet is set, so events sent by setStyleSheet no
        // longer find a sheet to hand out.
        widget->setProperty(kWaitingSheet, QVariant());
        widget->removeEventFilter(&instance());
        // A sheet set directly after this one was given wins.
        if (widget->styleSheet().isEmpty())
            widget->setStyleSheet(sheet.toString());
    }

    void watch(QWidget* widget)
    {
        // The widget is watched as well as its parent: it needs the filter for ParentChange, and
        // its own Polish is the fallback when the parent's filter is already gone or there was no
        // parent to watch.
        widget->installEventFilter(this);
        watchParentOf(widget);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            // Both places that install the filter take a QWidget, so the cast holds.
            auto* widget = static_cast<QWidget*>(watched);
            // The children come first because the filter leaves this widget in either branch
            // below.
            for (QObject* child : widget->children())
                if (child->isWidgetType() && hasWaitingSheet(child))
                    applyWaiting(static_cast<QWidget*>(child));
            if (hasWaitingSheet(widget))
                applyWaiting(widget);
            else
                widget->removeEventFilter(this);
        } else if (event->type() == QEvent::ParentChange && hasWaitingSheet(watched)) {
            // The filter stays on the former parent until that one is polished; the loop above
            // looks at current children only, so a widget that has moved away is not touched
            // there.
            auto* widget = static_cast<QWidget*>(watched);
            // Placed under a polished parent: in its place, and not polished itself yet.
            if (widget->parentWidget() && widget->parentWidget()->testAttribute(Qt::WA_WState_Polished))
                applyWaiting(widget);
            else
                watchParentOf(widget);
        }
        // A filter sees the event before the widget does. False lets it go on, so the widget is
        // still polished, now with its sheet in place.
        return false;
    }

private:
    void watchParentOf(QWidget* widget)
    {
        // A widget without a parent is left to its own Polish or a later ParentChange. Several
        // waiting children may share a parent: installing the same filter again doesn't add it
        // twice, so one removal is enough.
        QWidget* parent = widget->parentWidget();
        if (parent && !parent->testAttribute(Qt::WA_WState_Polished))
            parent->installEventFilter(this);
    }
};

} // namespace

void setOwnStyleSheet(QWidget* widget, const QString& sheet)
{
    // Read before the property is written, because it later decides whether the filter must be
    // installed. A first call on an unpolished widget parks the sheet and starts watching; a
    // second call with another sheet only replaces the parked text.
    const bool waiting = hasWaitingSheet(widget);
    // The sheet in force again: setting it would restyle the widget and all inside it for nothing.
    if (!waiting && !sheet.isEmpty() && widget->styleSheet() == sheet)
        return;
    if (waiting && !widget->testAttribute(Qt::WA_WState_Polished) && widget->styleSheet().isEmpty()
        && widget->property(kWaitingSheet).toString() == sheet)
        return;
    // A widget that already has a sheet set directly must take the new one directly too:
    // applyWaiting drops a waiting sheet when it finds another in force, so parking it would lose
    // the newer sheet.
    const QWidget* parent = widget->parentWidget();
    // Polished, made inside a polished parent, or with a sheet set directly: at once.
    if (widget->testAttribute(Qt::WA_WState_Polished) || (parent && parent->testAttribute(Qt::WA_WState_Polished))
        || !widget->styleSheet().isEmpty()) {
        if (waiting) {
            // The older waiting sheet has to go first. If the new sheet is empty, the next polish
            // would otherwise find no sheet in force and put the old one back.
            widget->setProperty(kWaitingSheet, QVariant());
            widget->removeEventFilter(&WaitingSheetFilter::instance());
        }
        widget->setStyleSheet(sheet);
        return;
    }
    widget->setProperty(kWaitingSheet, sheet);
    if (!waiting)
        WaitingSheetFilter::instance().watch(widget);
}

QString ownStyleSheet(const QWidget* widget)
{
    // A sheet set directly is always newer than a waiting one.
    if (!widget->styleSheet().isEmpty())
        return widget->styleSheet();
    // Without a waiting sheet the property is invalid and this gives an empty string.
    return widget->property(kWaitingSheet).toString();
}

namespace ControlStyles {

void label(QLabel* label, ControlText role, std::optional<QColor> color, bool keepOpacity)
{
    // The role errorMessage with colour 0xFFD5110F gives "color: #d5110f; font-size: 16pt;
    // font-weight: 600;". Without a colour, or with weight 0, that declaration is left out and the
    // surrounding style decides.
    const TextRule rule = ruleOf(role);
    QStringList parts;
    if (color)
        parts << QStringLiteral("color: %1;").arg(keepOpacity ? withAlpha(*color) : opaque(*color));
    parts << QStringLiteral("font-size: %1;").arg(pt(rule.size));
    if (rule.weight)
        parts << QStringLiteral("font-weight: %1;").arg(rule.weight);
    setOwnStyleSheet(label, parts.join(QLatin1Char(' ')));
}

void textStyle(QLabel* label, const TextStyle& style) { setOwnStyleSheet(label, style.toStyleSheet()); }

void textColor(QWidget* widget, const QColor& color, bool opaqueColor)
{
    // There is no selector, so Qt applies the colour to the widgets inside this one as well.
    setOwnStyleSheet(widget, QStringLiteral("color: %1;").arg(opaqueColor ? opaque(color) : withAlpha(color)));
}

void textStyle(QWidget* widget, const TextStyle& style) { setOwnStyleSheet(widget, style.toStyleSheet()); }

void bareTextView(QWidget* view, const TextStyle& style)
{
    // The resets come after the style's text, so they win if the style names the same properties.
    setOwnStyleSheet(view,
                     style.toStyleSheet() + QStringLiteral(" background: transparent; border: none; padding: 0px;"));
}

void symbolButton(QToolButton* button, const QColor& color, bool compact)
{
    // At rest the border is transparent but as wide as the focus ring, so the glyph doesn't shift
    // when focus arrives.
    setOwnStyleSheet(button,
                     QStringLiteral("QToolButton { color: %1; background: transparent; border: 2px solid transparent;"
                                    " border-radius: 6px; padding: %2px; }"
                                    "QToolButton:focus { border: 2px solid %3; }")
                         .arg(withAlpha(color))
                         .arg(compact ? 0 : 4)
                         .arg(opaque(palette().focusedBorder())));
}

void tooltipPopup(QWidget* popup)
{
    const ColorTheme& c = palette();
    // Set directly, without waiting for a polish. The rules match by object name, so the popup
    // must be called globalTooltip.
    popup->setStyleSheet(QStringLiteral("#globalTooltip { background: %1; border-radius: 4px; }"
                                        " #globalTooltip QLabel { color: %2; background: transparent; }")
                             .arg(opaque(c.ink), opaque(c.white)));
}

void glyphButton(QToolButton* button, const QColor& color)
{
    setOwnStyleSheet(button,
                     QStringLiteral("QToolButton { color: %1; border: none; font-size: %2; }")
                         .arg(opaque(color), pt(controlTextSizes().glyphButton)));
}

void fieldGlyphButton(QToolButton* button)
{
    const ColorTheme& c = palette();
    setOwnStyleSheet(button,
                     QStringLiteral("QToolButton { border: none; font-size: %1; color: %2; padding: 0; }"
                                    "QToolButton:focus { border: 2px solid %3; border-radius: 6px; }"
                                    "QToolButton:disabled { color: %4; }")
                         .arg(pt(controlTextSizes().glyphButton), opaque(c.textMedium), opaque(c.focusedBorder()),
                              opaque(c.textDisabled)));
}

void bareToolButton(QToolButton* button)
{
    setOwnStyleSheet(button, QStringLiteral("QToolButton { padding: 0; margin: 0; border: none; }"));
}

void dialogCloseButton(QToolButton* button, const QColor& color)
{
    // A radius of 16px makes a full circle of a button 32px square. The fill keeps its alpha,
    // since softShade without it would be solid black.
    setOwnStyleSheet(button,
                     QStringLiteral("QToolButton { background: %1; border: none; border-radius: 16px;"
                                    " padding: 0; color: %2; font-size: %3; }")
                         .arg(withAlpha(softShade()), withAlpha(color), pt(controlTextSizes().body)));
}

void searchClearButton(QToolButton* button)
{
    const ColorTheme& c = palette();
    setOwnStyleSheet(button,
                     QStringLiteral("QToolButton { color: %1; border: 2px solid transparent; border-radius: 6px; }"
                                    "QToolButton:focus { border: 2px solid %2; }")
                         .arg(opaque(c.textDisabled), opaque(c.focusedBorder())));
}

void iconGlyphFont(QWidget* widget)
{
    QFont f = widget->font();
    // A pixel size replaces the point size in a copy of the widget's font, so family and weight
    // stay. A font-size from a style sheet that matches the widget wins over this.
    f.setPixelSize(controlTextSizes().iconGlyphPixels);
    widget->setFont(f);
}

namespace {

// The foreground laid over the background at the given opacity, as one colour.
QColor buttonOverlay(const QColor& background, const QColor& foreground, double opacity)
{
    // Ordinary source-over blending. Black over opaque white at 0.08: a = 0.08, under = 0.92,
    // alpha = 1, so each channel is 0.92, about 235 of 255. Over a transparent background under is
    // 0 and the result is the foreground's own colour with alpha 0.08, because mix divides by
    // alpha.
    const double a = opacity * foreground.alphaF();
    const double under = background.alphaF() * (1 - a);
    const double alpha = a + under;
    // Both colours are fully transparent; returning here avoids a division by zero in mix.
    if (alpha <= 0)
        return Qt::transparent;
    auto mix = [&](double f, double b) { return (f * a + b * under) / alpha; };
    return QColor::fromRgbF(float(mix(foreground.redF(), background.redF())),
                            float(mix(foreground.greenF(), background.greenF())),
                            float(mix(foreground.blueF(), background.blueF())), float(alpha));
}

} // namespace

void button(QPushButton* button, const ButtonColors& colors, int padding, bool leftAligned)
{
    // The order of the rules matters, as the later of two equally specific ones wins: pressed
    // follows hover because a pressed button is usually hovered too, and disabled comes last. The
    // arg calls fill the lowest markers left, so the first takes %1 to %7, the padding %8 and the
    // last %9 and %10; a new marker means renumbering to match.
    const ColorTheme& c = palette();
    // Hovered: the foreground at 8 % over the background; pressed: at 24 %. A disabled button has neither.
    setOwnStyleSheet(button,
                     QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 6px;"
                                    " padding: 0 %8px; font-weight: 600; outline: none; %7 }"
                                    "QPushButton:focus { border: 2px solid %4; }"
                                    "QPushButton:hover { background: %9; }"
                                    "QPushButton:pressed { background: %10; }"
                                    "QPushButton:disabled { color: %5; background: %6; }")
                         .arg(withAlpha(colors.foreground), withAlpha(colors.background), withAlpha(colors.border),
                              opaque(c.focusedBorder()), withAlpha(c.textDisabled), withAlpha(softShade()),
                              leftAligned ? QStringLiteral("text-align: left;") : QString())
                         .arg(padding)
                         .arg(withAlpha(buttonOverlay(colors.background, colors.foreground, 0.08)),
                              withAlpha(buttonOverlay(colors.background, colors.foreground, 0.24))));
}

void buttonContent(QLabel* label, const QColor& color)
{
    // The font of the button's own text, not the widgets' text font a label takes.
    const TextStyle text = ThemeManager::instance().theme().textTheme.labelLarge.withColor(QColor());
    // The style's text follows the given colour and would override it with one of its own, which
    // is why its colour was cleared above. The weight stands last to win over the style's.
    setOwnStyleSheet(label,
                     QStringLiteral("color: %1; background: transparent; %2 font-weight: 600;")
                         .arg(withAlpha(color), text.toStyleSheet()));
}

void buttonShortcutHint(QLabel* hint, const QColor& color)
{
    setOwnStyleSheet(hint,
                     QStringLiteral("color: %1; background: transparent; border: 1px solid %1;"
                                    " border-radius: 4px; padding: 1px 4px; font-size: %2;")
                         .arg(withAlpha(color), pt(controlTextSizes().small)));
}

void buttonMenu(QWidget* menu, const QColor& color)
{
    setOwnStyleSheet(menu,
                     QStringLiteral("QToolButton { color: %1; background: %2; border: none;"
                                    " border-radius: 16px; padding: 0; font-size: %3px; }")
                         .arg(withAlpha(color), withAlpha(ColorUtils::withEmphasis(Qt::black, Emphasis::focus)))
                         .arg(controlTextSizes().iconGlyphPixels));
}

void shortcutKey(QLabel* key, const QColor& color, const QColor& box)
{
    setOwnStyleSheet(key,
                     QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 0 2px; font-size: %3;")
                         .arg(withAlpha(color), withAlpha(box), pt(controlTextSizes().hint)));
}

void workingMessage(QLabel* message)
{
    // In the label's own sheet: a font set on the label gives way to the app sheet's.
    const TextStyle style = ThemeManager::instance().theme().textTheme.titleLarge.withColor(QColor());
    // The style's text is joined on outside arg, so percent signs in it can't be mistaken for
    // markers.
    setOwnStyleSheet(message,
                     style.toStyleSheet()
                         + QStringLiteral(" color: %1; background: transparent;").arg(opaque(palette().textHint)));
}

void fieldBox(QWidget* box, const std::optional<QColor>& fill, bool error, bool restingBorderHidden)
{
    const ColorTheme& c = palette();
    // An error outranks a hidden resting border, so a field in error shows its outline even when
    // unfocused. The hidden border is transparent, not absent, and needs withAlpha below to stay
    // invisible.
    const QColor border = error ? c.error : restingBorderHidden ? QColor(Qt::transparent) : c.outlineLight;
    // The box must be named tallyraFieldBox, and its dynamic property "focused" picks the second
    // rule. Qt doesn't re-evaluate such a selector by itself when the property changes; the box
    // has to be polished again.
    setOwnStyleSheet(
        box,
        QStringLiteral("#tallyraFieldBox { background: %1; border: 1px solid %2; border-radius: 10px; }"
                       "#tallyraFieldBox[focused=\"true\"] { border: 2px solid %3; }")
            .arg(withAlpha(fill ? *fill : c.surface), withAlpha(border), withAlpha(error ? c.error : c.primary)));
}

void bareFieldBox(QWidget* box)
{
    setOwnStyleSheet(box, QStringLiteral("#tallyraFieldBox { background: transparent; border: none; }"));
}

void fieldEditor(QLineEdit* editor, bool collapsed, const TextStyle* style)
{
    QString rules = fieldEditorRules(QStringLiteral("QLineEdit"), style);
    if (collapsed) {
        // Finds its place by the exact text "border: none;" written in fieldEditorRules. If that
        // wording changes there, the replacement does nothing and the padding stays.
        rules.replace(QStringLiteral("border: none;"), QStringLiteral("border: none; padding: 0;"));
        // Kept on the editor itself, not in the sheet, so a later call with collapsed false
        // doesn't bring earlier margins back.
        editor->setTextMargins(0, 0, 0, 0);
    }
    setOwnStyleSheet(editor, rules);
}

void fieldEditor(QPlainTextEdit* editor, const TextStyle* style)
{
    setOwnStyleSheet(editor, fieldEditorRules(QStringLiteral("QPlainTextEdit"), style));
}

void searchBox(QWidget* box)
{
    const ColorTheme& c = palette();
    setOwnStyleSheet(box,
                     QStringLiteral("#tallyraSearchBox { background: %1; border: 1px solid %2; border-radius: 10px; }")
                         .arg(opaque(c.surface), opaque(c.outlineLight)));
}

void searchBoxSquare(QWidget* box)
{
    // The outline is fixed black in every theme; only the fill follows the palette. As in
    // searchBox, the rule needs the object name tallyraSearchBox.
    setOwnStyleSheet(
        box,
        QStringLiteral("#tallyraSearchBox { background: %1; border: 1px solid #000000; border-radius: 0px; }")
            .arg(opaque(palette().surface)));
}

void searchEditor(QLineEdit* editor, bool dense)
{
    // Goes in at both %3 markers, as top and bottom padding: a field that isn't dense gets 21px
    // 20px 21px 0.
    const int vpad = dense ? 0 : 21;
    setOwnStyleSheet(editor,
                     QStringLiteral("QLineEdit { background: transparent; border: none; color: %1;"
                                    " font-size: %2; padding: %3px 20px %3px 0; }")
                         .arg(opaque(palette().textHigh), pt(controlTextSizes().searchText))
                         .arg(vpad));
}

void menuSearchField(QLineEdit* field)
{
    setOwnStyleSheet(field,
                     QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0 16px;"
                                    " font-size: 12px; color: %1; border-top-left-radius: 4px;"
                                    " border-top-right-radius: 4px; }")
                         .arg(opaque(palette().textHigh)));
}

void dialogFooter(QFrame* footer)
{
    setOwnStyleSheet(
        footer,
        QStringLiteral("#globalDialogFooter { border-top: 1px solid %1; }").arg(opaque(dialogHeaderBackground())));
}

void takeSurroundingStyle(QWidget* popover, QWidget* context)
{
    // The window's own sheet reaches the popover anyway.
    QStringList sheets;
    // Starts at the context's parent, so the control's own sheet is not copied, and ownStyleSheet
    // also finds sheets still waiting. Prepending puts the outermost sheet first: for a control in
    // B inside A the result is A's sheet, then B's, so the nearer one wins between equally
    // specific rules.
    for (QWidget* w = context->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (const QString own = ownStyleSheet(w); !own.isEmpty())
            sheets.prepend(own);
    // Replaces whatever sheet the popover had, with a copy made now: later changes around the
    // control don't reach it until this is called again.
    popover->setStyleSheet(sheets.join(QLatin1Char('\n')));
}

} // namespace ControlStyles

} // namespace tallyra
