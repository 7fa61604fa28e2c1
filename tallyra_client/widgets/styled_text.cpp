#include "widgets/styled_text.h"

#include <QLabel>

#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/own_style_sheet.h"

namespace tallyra {

namespace {
const char* kDefaultStyleMark = "tallyraDefaultTextStyle";
} // namespace

void followTextStyle(QWidget* widget, TextStyleOf style)
{
    auto apply = [widget, style] {
        const ThemeManager& t = ThemeManager::instance();
        ControlStyles::textStyle(widget, style(t.theme().textTheme, t.palette()));
    };
    apply();
    QObject::connect(&ThemeManager::instance(), &ThemeManager::themeChanged, widget, apply);
}

QLabel* plainLabel(const QString& text, bool wordWrap, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(wordWrap);
    return label;
}

QLabel* styledLabel(const QString& text, TextStyleOf style, bool wordWrap, QWidget* parent)
{
    QLabel* label = plainLabel(text, wordWrap, parent);
    followTextStyle(label, std::move(style));
    return label;
}

void applyDefaultTextStyle(QWidget* view, TextStyleOf style)
{
    if (!view)
        return;
    QList<QLabel*> labels = view->findChildren<QLabel*>();
    if (auto* self = qobject_cast<QLabel*>(view))
        labels.prepend(self);
    for (QLabel* label : labels) {
        // A label styled by its maker keeps its style; one styled here before takes the new one.
        if (!ownStyleSheet(label).isEmpty() && !label->property(kDefaultStyleMark).toBool())
            continue;
        label->setProperty(kDefaultStyleMark, true);
        followTextStyle(label, style);
    }
}

TextStyle DefaultTextStyleScope::of(const QWidget* widget)
{
    for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* scope = dynamic_cast<const DefaultTextStyleScope*>(w))
            return scope->defaultTextStyle();
        if (w->isWindow())
            break;
    }
    const ThemeManager& t = ThemeManager::instance();
    return t.theme().textTheme.bodyMedium.withColor(t.palette().textHigh);
}

} // namespace tallyra
