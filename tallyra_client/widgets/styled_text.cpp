#include "widgets/styled_text.h"

#include <QEvent>
#include <QLabel>
#include <QMovie>
#include <QPixmap>

#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/own_style_sheet.h"

namespace tallyra {

namespace {
const char* kDefaultStyleMark = "tallyraDefaultTextStyle";

// A label of plain text that answers the height for a width again from its last answers while
// what the text is laid out from is unchanged: nested row layouts ask a wrapped label the same few
// widths dozens of times, and each answer lays the whole text out.
class PlainTextLabel final : public QLabel {
public:
    explicit PlainTextLabel(QWidget* parent) : QLabel(parent) {}

    int heightForWidth(int width) const override
    {
        // Selectable text is laid out by a text document: left to QLabel.
        if (!wordWrap() || textFormat() != Qt::PlainText || !pixmap().isNull() || movie()
            || (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)))
            return QLabel::heightForWidth(width);
        const Layout now = currentLayout();
        if (!(now == m_layout)) {
            m_layout = now;
            forget();
        }
        for (int i = 0; i < m_count; ++i)
            if (m_answers[i].width == width)
                return m_answers[i].height;
        const int height = QLabel::heightForWidth(width);
        m_answers[m_next] = {width, height};
        m_next = (m_next + 1) % kAnswers;
        m_count = qMin(m_count + 1, kAnswers);
        return height;
    }

protected:
    void changeEvent(QEvent* event) override
    {
        // Font, style sheet (margins), screen or direction: laid out anew.
        forget();
        QLabel::changeEvent(event);
    }

private:
    // What QLabel lays a plain text out from, besides the font and the screen (change events).
    struct Layout {
        QString text;
        QFont font;
        QMargins contents;
        QSize minimum;
        QSize maximum;
        int margin = 0;
        int indent = 0;
        int frame = 0;
        int alignment = 0;
        bool rightToLeft = false;
        bool buddy = false;

        bool operator==(const Layout& o) const
        {
            return margin == o.margin && indent == o.indent && frame == o.frame && alignment == o.alignment
                && rightToLeft == o.rightToLeft && buddy == o.buddy && contents == o.contents && minimum == o.minimum
                && maximum == o.maximum && text == o.text && font == o.font;
        }
    };
    struct Answer {
        int width;
        int height;
    };
    static constexpr int kAnswers = 4;

    void forget() const
    {
        m_count = 0;
        m_next = 0;
    }

    Layout currentLayout() const
    {
        return {text(),
                font(),
                contentsMargins(),
                minimumSize(),
                maximumSize(),
                margin(),
                indent(),
                frameWidth(),
                int(alignment()),
                layoutDirection() == Qt::RightToLeft,
                buddy() != nullptr};
    }

    mutable Layout m_layout;
    mutable Answer m_answers[kAnswers] = {};
    mutable int m_count = 0;
    mutable int m_next = 0;
};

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
    auto* label = new PlainTextLabel(parent);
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
