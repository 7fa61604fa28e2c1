#include "widgets/key_values.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/keyboard/shortcuts.h"
#include "core/layout/single_child.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/content_box.h"
#include "widgets/copy_views.h"
#include "widgets/list_tiles.h"
#include "widgets/rich_text.h"
#include "widgets/shortcut_hint.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/tween.h"

namespace tallyra {

namespace {

// A label that only widens its column: no height, its child clipped and left out of the
// accessibility tree.
class WidthOnlyLabel : public QWidget {
public:
    explicit WidthOnlyLabel(QWidget* child) : m_child(child)
    {
        child->setParent(this);
        child->setAccessibleName(QString());
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setFixedHeight(0);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {m_child->sizeHint().width(), 0}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override { m_child->setGeometry(QRect(QPoint(0, 0), m_child->sizeHint())); }

private:
    QWidget* m_child;
};

TextStyleOf fixedOr(const std::optional<TextStyle>& style, TextStyleOf fallback)
{
    if (style)
        return [s = *style](const TextTheme&, const ColorTheme&) { return s; };
    return fallback;
}

} // namespace

// ---- Intrinsic key values ----

KeyValueEntry KeyValueEntry::text(const QString& label, const std::optional<QString>& value)
{
    return {plainLabel(label), value ? plainLabel(*value, true) : nullptr};
}

GlobalIntrinsicKeyValuesWidget::GlobalIntrinsicKeyValuesWidget(GlobalIntrinsicKeyValuesOptions options,
                                                               QList<KeyValueEntry> entries, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setVerticalSpacing(0);
    m_grid->setHorizontalSpacing(m_options.columnGap);
    m_grid->setColumnStretch(1, 1);
    m_entries = std::move(entries);
    rebuild();
}

void GlobalIntrinsicKeyValuesWidget::setEntries(QList<KeyValueEntry> entries)
{
    for (const KeyValueEntry& e : std::as_const(m_entries)) {
        delete e.label;
        delete e.value;
    }
    for (QWidget* d : std::as_const(m_dividers))
        delete d;
    m_dividers.clear();
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setRowMinimumHeight(r, 0);
    m_entries = std::move(entries);
    rebuild();
}

void GlobalIntrinsicKeyValuesWidget::rebuild()
{
    const TextStyleOf labelStyle = fixedOr(m_options.labelStyle, [](const TextTheme& t, const ColorTheme& c) {
        return t.bodyMedium.withColor(c.textMedium);
    });
    const TextStyleOf valueStyle = fixedOr(
        m_options.valueStyle, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(500); });
    m_visible.clear();
    QList<QWidget*> hidden;
    for (const KeyValueEntry& e : std::as_const(m_entries)) {
        if (e.value)
            m_visible.append(e);
        else if (e.label)
            hidden.append(e.label);
    }
    // Shown row i sits in grid row 2i; the odd rows are the spaces between them.
    int row = 0;
    for (qsizetype i = 0; i < m_visible.size(); ++i) {
        const KeyValueEntry& e = m_visible.at(i);
        if (e.label) {
            applyDefaultTextStyle(e.label, labelStyle);
            m_grid->addWidget(e.label, row, 0, Qt::AlignVCenter);
        }
        applyDefaultTextStyle(e.value, valueStyle);
        // The value column takes what is left; a wrapping value keeps its height for the width.
        QSizePolicy valuePolicy = e.value->sizePolicy();
        valuePolicy.setHorizontalPolicy(QSizePolicy::Ignored);
        e.value->setSizePolicy(valuePolicy);
        m_grid->addWidget(e.value, row, 1, Qt::AlignVCenter);
        if (auto* value = qobject_cast<QLabel*>(e.value); value && e.label)
            setAccessibleValueOf(value, e.label);
        ++row;
        if (i < m_visible.size() - 1) {
            m_grid->setRowMinimumHeight(row, m_options.rowSpacing);
            if (m_options.dividers && m_visible.size() >= 2) {
                auto* divider = new GlobalHDividerWidget;
                divider->setObjectName(QStringLiteral("keyValueDivider"));
                m_dividers.append(divider);
                m_grid->addWidget(divider, row, 0, 1, 2, Qt::AlignVCenter);
            }
            ++row;
        }
    }
    for (QWidget* label : hidden) {
        applyDefaultTextStyle(label, labelStyle);
        m_grid->addWidget(new WidthOnlyLabel(label), row++, 0);
    }
    // A value that wraps gets at least its widest word, which does not wrap: a long label leaves
    // the values no less than that.
    int widestWord = 0;
    for (const KeyValueEntry& e : std::as_const(m_visible)) {
        const auto* value = qobject_cast<const QLabel*>(e.value);
        if (!value || !value->wordWrap() || Qt::mightBeRichText(value->text()))
            continue;
        for (const QString& word : value->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            widestWord = std::max(widestWord, value->fontMetrics().horizontalAdvance(word));
    }
    m_grid->setColumnMinimumWidth(1, widestWord);
}

bool GlobalIntrinsicKeyValuesWidget::event(QEvent* event)
{
    const bool done = QWidget::event(event);
    // A value that needs more (or fewer) lines changes the height this view needs: the views
    // around it are told, so the row grows instead of keeping its first height.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return done;
}

int GlobalIntrinsicKeyValuesWidget::labelColumnWidth() const { return m_grid->cellRect(0, 0).width(); }

// ---- Key value ----

GlobalKeyValueWidget::GlobalKeyValueWidget(const QString& label, const QString& value, std::optional<TextStyle> style,
                                           QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const std::optional<TextStyle> given = style;
    auto base = [given](const TextTheme& t, const ColorTheme& c) {
        return given.value_or(t.bodyMedium).withColor(c.textMedium);
    };
    m_label = styledLabel(label, base);
    m_label->setObjectName(QStringLiteral("keyValueLabel"));
    m_value = styledLabel(
        value, [base](const TextTheme& t, const ColorTheme& c) { return base(t, c).withWeight(700); }, true);
    m_value->setObjectName(QStringLiteral("keyValueValue"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_label, 0);
    row->addWidget(m_value, 1);
    setAccessibleValueOf(m_value, m_label);
}

// ---- Flex key value ----

GlobalFlexKeyValueWidget::GlobalFlexKeyValueWidget(GlobalFlexKeyValueOptions options, QWidget* parent) : QWidget(parent)
{
    const ThemeManager& theme = ThemeManager::instance();
    const TextTheme& t = theme.theme().textTheme;
    const TextStyle base = options.style ? *options.style : options.large ? t.bodyLarge : t.bodyMedium;
    m_labelStyle = options.boldLabel ? base.withWeight(700) : base;
    const bool empty = !options.value || options.value->isEmpty();
    m_valueStyle = base.withWeight(options.boldLabel ? 400 : 700);
    if (empty)
        m_valueStyle.color = theme.theme().hintColor;
    m_valueText = empty ? AppLocalizations::current().notSpecified() : *options.value;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_label = plainLabel(options.label, true);
    m_label->setObjectName(QStringLiteral("flexKeyValueLabel"));
    ControlStyles::textStyle(m_label, m_labelStyle);

    RichTextBuilder builder;
    builder.style = m_valueStyle;
    if (options.copyable && !empty) {
        m_copyable = true;
        builder.parts = {SimpleRichTextX::normalCopyable(
            m_valueText, AppLocalizations::current().copiedFeedbackText(options.label))};
        builder.spacing = true;
        RichTextView* text = builder.build();
        text->setObjectName(QStringLiteral("flexKeyValueValue"));
        m_value = GlobalTooltip::pressToCopy(text);
    } else {
        builder.parts = {SimpleRichTextX::normal(m_valueText)};
        builder.selectable = true;
        m_value = builder.build();
        m_value->setObjectName(QStringLiteral("flexKeyValueValue"));
    }
    for (QWidget* w : {static_cast<QWidget*>(m_label), m_value}) {
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHeightForWidth(w->sizePolicy().hasHeightForWidth() || w == m_label);
        w->setSizePolicy(policy);
    }
    const Qt::Alignment vertical = options.verticalAlignment & Qt::AlignVertical_Mask;
    row->addWidget(m_label, std::max(1, options.labelFlex), vertical);
    row->addWidget(m_value, std::max(1, options.valueFlex), vertical);
    // The text itself, also inside the copy tooltip, reads with the label.
    auto* valueText = qobject_cast<RichTextView*>(m_value);
    if (!valueText)
        valueText = m_value->findChild<RichTextView*>();
    if (valueText)
        setAccessibleValueOf(valueText, m_label);
}

// ---- Info box ----

namespace {

// The painted box of an info box: the surface, a 2 px border, padding 8.
class InfoBoxFrame : public QWidget {
public:
    explicit InfoBoxFrame(ColorTransition* border) : m_border(border) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), ThemeManager::instance().palette().surface);
        QPen pen(m_border->current(), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    ColorTransition* m_border;
};

} // namespace

GlobalInfoBoxWidget::GlobalInfoBoxWidget(GlobalInfoBoxOptions options, QList<QWidget*> children, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)),
      m_border(new ColorTransition(200, ThemeManager::instance().palette().outlineLight, this))
{
    auto* frame = new InfoBoxFrame(m_border);
    frame->setObjectName(QStringLiteral("infoBox"));
    auto* lines = new QVBoxLayout(frame);
    lines->setContentsMargins(8, 8, 8, 8);
    lines->setSpacing(8);
    for (QWidget* child : children)
        lines->addWidget(child);
    connect(m_border, &ColorTransition::changed, frame, qOverload<>(&QWidget::update));

    KeyboardHandlerOptions keys;
    keys.focusable = m_options.focusable;
    const std::function<void()> onPressed = m_options.onPressed;
    keys.onEnter = [onPressed] {
        if (!onPressed)
            return KeyResult::ignored;
        onPressed();
        return KeyResult::handled;
    };
    keys.onFocusChange = [this](bool focused) { setFocused(focused); };
    auto* handler = new GlobalKeyboardHandlerWidget(keys, frame);
    m_box = handler;
    if (m_options.focusNode)
        m_options.focusNode->attach(handler);
    if (onPressed) {
        handler->setCursor(Qt::PointingHandCursor);
        class BoxClicks : public QObject {
        public:
            BoxClicks(QWidget* host, std::function<void()> tap) : QObject(host), m_tap(std::move(tap))
            {
                host->installEventFilter(this);
            }
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::MouseButtonPress) {
                    // Taken here, so the release comes back to this box.
                    event->accept();
                    return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
                }
                if (event->type() != QEvent::MouseButtonRelease)
                    return false;
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() != Qt::LeftButton
                    || !static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint()))
                    return false;
                m_tap();
                return true;
            }

        private:
            std::function<void()> m_tap;
        };
        // Clicks anywhere in the box reach it; the click itself moves no focus.
        new BoxClicks(handler, onPressed);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(handler);
    if (m_options.hintDescription) {
        auto* hintBox = new QWidget;
        auto* hintRow = new QHBoxLayout(hintBox);
        hintRow->setContentsMargins(10, 12, 0, 0);
        hintRow->addWidget(
            GlobalShortcutHintTextWidget::custom(ShortcutConfig(Qt::Key_Return, false), *m_options.hintDescription));
        hintRow->addStretch(1);
        m_hint = new GlobalVisibilityWidget(false, hintBox);
        column->addWidget(m_hint);
    }
}

QColor GlobalInfoBoxWidget::borderColor() const { return m_border->target(); }

void GlobalInfoBoxWidget::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    const ColorTheme& c = ThemeManager::instance().palette();
    m_border->setTarget(focused ? c.primary : c.outlineLight);
    if (m_hint)
        m_hint->setShown(focused);
}

// ---- Info message ----

QString toString(GlobalInfoWidgetTypeENUM member)
{
    switch (member) {
    case GlobalInfoWidgetTypeENUM::info:
        return QStringLiteral("GlobalInfoWidgetTypeENUM.info");
    case GlobalInfoWidgetTypeENUM::warning:
        return QStringLiteral("GlobalInfoWidgetTypeENUM.warning");
    case GlobalInfoWidgetTypeENUM::error:
        return QStringLiteral("GlobalInfoWidgetTypeENUM.error");
    }
    return {};
}

char32_t GlobalInfoWidget::iconFor(GlobalInfoWidgetTypeENUM type)
{
    switch (type) {
    case GlobalInfoWidgetTypeENUM::info:
        return ViewGlyph::info;
    case GlobalInfoWidgetTypeENUM::warning:
        return ViewGlyph::warning;
    case GlobalInfoWidgetTypeENUM::error:
        return ViewGlyph::error;
    }
    return ViewGlyph::info;
}

QColor GlobalInfoWidget::colorFor(GlobalInfoWidgetTypeENUM type)
{
    switch (type) {
    case GlobalInfoWidgetTypeENUM::info:
        return statusInfoColor();
    case GlobalInfoWidgetTypeENUM::warning:
        return statusWarningColor();
    case GlobalInfoWidgetTypeENUM::error:
        return statusErrorColor();
    }
    return statusInfoColor();
}

GlobalInfoWidget::GlobalInfoWidget(GlobalInfoWidgetTypeENUM type, const QString& message, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(new SymbolIconView(iconFor(type), 48, colorFor(type)), 0, Qt::AlignHCenter);
    column->addSpacing(20);
    QLabel* text = styledLabel(
        message, [](const TextTheme& t, const ColorTheme&) { return t.titleLarge; }, true);
    text->setObjectName(QStringLiteral("infoMessage"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addStretch(1);
}

// ---- Messages box ----

QString toString(GlobalInfoMessagesBoxTypeENUM member)
{
    return member == GlobalInfoMessagesBoxTypeENUM::info ? QStringLiteral("GlobalInfoMessagesBoxTypeENUM.info")
                                                         : QStringLiteral("GlobalInfoMessagesBoxTypeENUM.error");
}

GlobalInfoMessagesBoxWidget::GlobalInfoMessagesBoxWidget(QStringList messages, GlobalInfoMessagesBoxTypeENUM type,
                                                         QWidget* parent)
    : QWidget(parent)
{
    if (messages.isEmpty()) {
        setFixedSize(0, 0);
        return;
    }
    const bool info = type == GlobalInfoMessagesBoxTypeENUM::info;
    const QColor fill = info ? noticeInfoBackground() : noticeErrorBackground();
    const QColor ink = info ? noticeInfoText() : noticeErrorText();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const QString& message : messages) {
        m_lines.append(QStringLiteral("- ") + message);
        column->addWidget(styledLabel(
            m_lines.last(), [ink](const TextTheme& t, const ColorTheme&) { return t.bodyLarge.withColor(ink); }, true));
    }
    setSingleChild(this, new GlobalContentBoxWidget(content, {.color = fill}));
}

// ---- Text icon ----

GlobalTextIconWidget::GlobalTextIconWidget(QString text, double size, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

namespace {

QFont textIconFont(double size)
{
    TextStyle style = ThemeManager::instance().theme().textTheme.bodyMedium;
    style.fontSize = GlobalTextIconWidget::fontPixelSizeFor(size);
    style.fontWeight = 500;
    style.letterSpacing = 0;
    return style.toFont();
}

} // namespace

QSize GlobalTextIconWidget::sizeOf(const QString& text, double size)
{
    const int textWidth = QFontMetrics(textIconFont(size)).horizontalAdvance(shownTextOf(text));
    return {std::max(int(size), int(std::ceil(textWidth + 2 * paddingFor(size)))), int(size)};
}

QSize GlobalTextIconWidget::sizeHint() const { return sizeOf(m_text, m_size); }

void GlobalTextIconWidget::paintIcon(QPainter& p, const QRect& box, const QString& text, double size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(box), radiusFor(size), radiusFor(size));
    p.fillPath(path, ThemeManager::instance().palette().textHint);
    // No clip: the box is as wide as its text and padding, so the text stays inside it.
    p.setFont(textIconFont(size));
    p.setPen(ThemeManager::instance().palette().white);
    const double padding = paddingFor(size);
    const QRectF inner = QRectF(box).adjusted(padding, 0, -padding, 0);
    p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, shownTextOf(text));
    p.restore();
}

void GlobalTextIconWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintIcon(p, rect(), m_text, m_size);
}

} // namespace tallyra
