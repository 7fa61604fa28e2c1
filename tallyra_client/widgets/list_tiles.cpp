#include "widgets/list_tiles.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/layout/single_child.h"
#include "core/theme/app_theme.h"
#include "core/theme/painted_box.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/application_focus.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "widgets/buttons.h"
#include "widgets/flow_layout.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/tween.h"

namespace tallyra {

namespace {

constexpr int kTileAnimationMs = 200;

const ColorTheme& tilePalette() { return ThemeManager::instance().palette(); }

// A wrapped label that asks for the width of its text on one line, where QLabel would ask for a
// fraction of 80 characters: between stretches it wraps only when the row is narrower than the text.
class OneLineWrappedLabel final : public QLabel {
public:
    explicit OneLineWrappedLabel(const QString& text)
    {
        setTextFormat(Qt::PlainText);
        setText(text);
        setWordWrap(true);
    }

    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        const int extra = m.left() + m.right() + 2 * margin() + qMax(indent(), 0);
        const int width = qMin(fontMetrics().size(0, text()).width() + extra, maximumWidth());
        return {width, heightForWidth(width)};
    }
};

bool isEnterKey(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void strokeRounded(QPainter& p, const QRectF& outer, qreal radius, qreal width, const QColor& color)
{
    if (width <= 0 || color.alpha() == 0)
        return;
    QPen pen(color, width);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal half = width / 2;
    p.drawRoundedRect(outer.adjusted(half, half, -half, -half), radius - half, radius - half);
}

} // namespace

// ---- List tile ----

GlobalListTileWidget::GlobalListTileWidget(GlobalListTileOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)),
      m_touch(m_options.touchMode.value_or(DeviceManager::instance().isTouchMode())), m_hasFocus(m_options.autofocus),
      m_background(new ColorTransition(kTileAnimationMs, QColor(), this)),
      m_outline(new ColorTransition(kTileAnimationMs, QColor(), this))
{
    FocusNodeX::markAsListRow(this);
    setObjectName(QStringLiteral("globalListTile"));
    // Read by the texts it shows; a reader's press taps it.
    setAccessibleAs(this, {.role = QAccessible::ListItem, .press = [this] { activate(); }});
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    if (m_options.focusNode)
        m_options.focusNode->attach(this);
    m_background->jumpTo(targetBackground());
    m_outline->jumpTo(targetOutline());
    connect(m_background, &ColorTransition::changed, this, qOverload<>(&QWidget::update));
    connect(m_outline, &ColorTransition::changed, this, qOverload<>(&QWidget::update));

    const QColor fg = foregroundColor();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(contentPadding());
    row->setSpacing(0);
    if (m_options.leading) {
        row->addWidget(m_options.leading, 0, Qt::AlignVCenter);
        row->addSpacing(12);
    }
    if (m_options.icon && !m_options.iconAtEnd) {
        m_startIcon = new SymbolIconView(m_options.icon, 24, fg);
        row->addWidget(m_startIcon, 0, Qt::AlignVCenter);
        row->addSpacing(16);
    }

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    // Title and subtitle together, centred in the tile's height.
    texts->addStretch(1);
    if (m_options.titleView) {
        texts->addWidget(m_options.titleView);
    } else {
        RichTextBuilder builder;
        builder.parts = {SimpleRichTextX::normal(m_options.title.value_or(QString()))};
        builder.maxLines = 2;
        builder.textCutOff = TextCutOff::ellipsis;
        RichTextView* title = builder.build();
        title->setObjectName(QStringLiteral("tileTitle"));
        const bool disabled = m_options.disabled;
        const std::optional<QColor> color = m_options.color;
        title->setDefaultStyle([disabled, color](const TextTheme& t, const ColorTheme& c) {
            if (disabled)
                return t.titleMedium.withColor(c.textHint);
            return color ? t.titleMedium.withColor(*color) : t.titleMedium;
        });
        texts->addWidget(title);
    }
    if (m_options.subtitle)
        texts->addWidget(m_options.subtitle);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    row->addSpacing(12);

    if (m_options.iconAtEnd && m_options.icon) {
        m_endIcon = new SymbolIconView(m_options.icon, 24, fg);
        m_endView = m_endIcon;
    } else if (m_options.trailing) {
        m_endView = m_options.trailing;
    }
    if (m_options.trailing && m_options.trailing != m_endView) {
        // An icon at the end takes the place of the trailing view.
        m_options.trailing->setParent(this);
        m_options.trailing->hide();
    }
    if (m_endView)
        row->addWidget(m_endView, 0, Qt::AlignVCenter);

    setMinimumHeight(minimumHeightFor(m_options.dense, m_touch, m_options.subtitle != nullptr));

    if (m_options.disabled && m_options.disabledReason) {
        m_badge = new GlobalChipWidget(
            {.backgroundColor = noticeInfoBackground(), .textColor = noticeInfoText()},
            styledLabel(*m_options.disabledReason,
                        [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withColor(noticeInfoText()); }),
            this);
        m_badge->setObjectName(QStringLiteral("disabledReason"));
        m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_badge->raise();
    }
}

GlobalListTileWidget::~GlobalListTileWidget() = default;

QMargins GlobalListTileWidget::contentPaddingFor(bool dense, bool touch, bool hasSubtitle)
{
    if (dense)
        return {16, 0, 16, 0};
    const int top = touch ? 8 : 0;
    const int bottom = hasSubtitle ? (touch ? 12 : 4) : (touch ? 8 : 0);
    return {16, top, 16, bottom};
}

int GlobalListTileWidget::minimumHeightFor(bool dense, bool touch, bool hasSubtitle)
{
    if (dense)
        return touch ? 40 : 24;
    // The toolkit's one- and two-line heights at the theme's compact density.
    return hasSubtitle ? 64 : 48;
}

QMargins GlobalListTileWidget::contentPadding() const
{
    QMargins m = contentPaddingFor(m_options.dense, m_touch, m_options.subtitle != nullptr);
    if (m_options.dense) {
        // A dense tile keeps at least 2 above and below.
        m.setTop(std::max(m.top(), 2));
        m.setBottom(std::max(m.bottom(), 2));
    }
    return m;
}

QColor GlobalListTileWidget::foregroundColor() const
{
    const ColorTheme& c = tilePalette();
    if (m_options.disabled)
        return c.textHint;
    return m_options.color.value_or(ThemeManager::instance().theme().listTile.iconColor.isValid()
                                        ? ThemeManager::instance().theme().listTile.iconColor
                                        : c.textHigh);
}

QColor GlobalListTileWidget::targetBackground() const
{
    const ColorTheme& c = tilePalette();
    if (m_options.selected)
        return c.successBackground();
    if (m_hasFocus)
        return c.surface;
    return c.tileBackground;
}

QColor GlobalListTileWidget::targetOutline() const
{
    const ColorTheme& c = tilePalette();
    return m_hasFocus ? c.focusedBorder() : c.textHint;
}

void GlobalListTileWidget::setSelected(bool selected)
{
    if (selected == m_options.selected)
        return;
    m_options.selected = selected;
    m_background->setTarget(targetBackground());
    update();
}

QColor GlobalListTileWidget::backgroundColor() const { return m_background->target(); }

QColor GlobalListTileWidget::outlineColor() const { return m_outline->target(); }

QSize GlobalListTileWidget::minimumSizeHint() const
{
    QSize size = QWidget::minimumSizeHint();
    return size.expandedTo(QSize(0, minimumHeight()));
}

void GlobalListTileWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath path;
    path.addRoundedRect(r, 6, 6);
    p.fillPath(path, m_background->current());
    strokeRounded(p, r, 6, outlineWidth(), m_outline->current());
}

void GlobalListTileWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void GlobalListTileWidget::placeBadge()
{
    if (!m_badge)
        return;
    const QSize size = m_badge->sizeHint();
    m_badge->setGeometry(width() - 54 - size.width(), (height() - size.height()) / 2, size.width(), size.height());
}

void GlobalListTileWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeBadge();
    if (m_options.autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        FocusNodeX::takeRowFirstFocus(this, this);
    }
}

void GlobalListTileWidget::setTileFocus(bool focus)
{
    if (focus == m_hasFocus)
        return;
    m_hasFocus = focus;
    m_background->setTarget(targetBackground());
    m_outline->setTarget(targetOutline());
    update();
    if (m_options.onFocusChange)
        m_options.onFocusChange(focus);
}

void GlobalListTileWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    setTileFocus(true);
}

void GlobalListTileWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    setTileFocus(false);
}

void GlobalListTileWidget::activate()
{
    if (m_options.disabled || !m_options.onTap)
        return;
    const auto tap = m_options.onTap;
    tap();
}

void GlobalListTileWidget::keyPressEvent(QKeyEvent* event)
{
    if (isEnterKey(event)) {
        activate();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GlobalListTileWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void GlobalListTileWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint()))
            activate();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// ---- Form list tile ----

namespace {

// The frame of a form tile: the fill and a border drawn inside its edge.
class FormTileFrame : public QWidget {
public:
    FormTileFrame(GlobalFormListTileWidget* owner, ColorTransition* fill) : m_owner(owner), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double radius = ThemeManager::instance().theme().input.radius;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), radius, radius);
        p.fillPath(path, m_fill->current());
        strokeRounded(p, rect(), radius, m_owner->borderWidth(), m_owner->borderColor());
    }

private:
    GlobalFormListTileWidget* m_owner;
    ColorTransition* m_fill;
};

// The caption strip above a form tile: light outline fill, bordered at the top and sides.
class FormTileCaption : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const InputDecorationTheme& in = ThemeManager::instance().theme().input;
        p.fillRect(rect(), tilePalette().outlineLight);
        const double w = in.enabledBorder.width;
        if (w <= 0)
            return;
        p.setPen(QPen(in.enabledBorder.color, w));
        const QRectF r = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, 0);
        p.drawLine(r.bottomLeft(), r.topLeft());
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
};

} // namespace

GlobalFormListTileWidget::GlobalFormListTileWidget(std::optional<QString> label, QWidget* content, QWidget* parent)
    : QWidget(parent),
      m_fill(new ColorTransition(kTileAnimationMs, ThemeManager::instance().theme().input.fillColor, this))
{
    const InputDecorationTheme& in = ThemeManager::instance().theme().input;
    const int h = (in.contentPadding.left() + in.contentPadding.right()) / 2;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (label) {
        auto* caption = new FormTileCaption;
        caption->setObjectName(QStringLiteral("formTileCaption"));
        const int w = int(in.enabledBorder.width);
        auto* captionRow = new QVBoxLayout(caption);
        captionRow->setContentsMargins(h, w + 2, h, 2);
        captionRow->addWidget(styledLabel(*label, [](const TextTheme& t, const ColorTheme&) { return t.bodySmall; }));
        m_caption = caption;
        column->addWidget(caption);
    }
    m_frame = new FormTileFrame(this, m_fill);
    m_frame->setObjectName(QStringLiteral("formTileFrame"));
    auto* inner = new QVBoxLayout(m_frame);
    inner->setContentsMargins(h, h, h, h);
    if (content)
        inner->addWidget(content);
    column->addWidget(m_frame);
    connect(m_fill, &ColorTransition::changed, m_frame, qOverload<>(&QWidget::update));
    onApplicationFocusChange(this, [this] { onFocusChanged(); });
}

QColor GlobalFormListTileWidget::borderColor() const
{
    const InputDecorationTheme& in = ThemeManager::instance().theme().input;
    return m_focused ? in.focusedBorder.color : in.enabledBorder.color;
}

double GlobalFormListTileWidget::borderWidth() const
{
    const InputDecorationTheme& in = ThemeManager::instance().theme().input;
    return m_focused ? in.focusedBorder.width : in.enabledBorder.width;
}

void GlobalFormListTileWidget::onFocusChanged()
{
    QWidget* focus = QApplication::focusWidget();
    const bool inside = focus && m_frame->isAncestorOf(focus);
    if (inside == m_focused)
        return;
    m_focused = inside;
    m_frame->update();
}

// ---- Custom list tile ----

GlobalCustomListTileWidget::GlobalCustomListTileWidget(std::function<void()> onTap, QColor backgroundColor,
                                                       QWidget* child, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_backgroundColor(std::move(backgroundColor)),
      m_outline(new ColorTransition(kTileAnimationMs, Qt::transparent, this))
{
    setObjectName(QStringLiteral("globalCustomListTile"));
    setAccessibleAs(this, {.role = QAccessible::ListItem, .press = [this] {
                               if (m_onTap)
                                   m_onTap();
                           }});
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    if (child)
        layout->addWidget(child);
    connect(m_outline, &ColorTransition::changed, this, qOverload<>(&QWidget::update));
}

QColor GlobalCustomListTileWidget::outlineColor() const { return m_outline->target(); }

void GlobalCustomListTileWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(path, m_backgroundColor);
    strokeRounded(p, rect(), 6, m_hasFocus ? 2 : 1, m_outline->current());
}

void GlobalCustomListTileWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_hasFocus = true;
    m_outline->setTarget(tilePalette().primary);
}

void GlobalCustomListTileWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_hasFocus = false;
    m_outline->setTarget(Qt::transparent);
}

void GlobalCustomListTileWidget::keyPressEvent(QKeyEvent* event)
{
    if (isEnterKey(event)) {
        if (m_onTap)
            m_onTap();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GlobalCustomListTileWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        if (m_onTap)
            m_onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// ---- Sections ----

GlobalSectionTitleWidget::GlobalSectionTitleWidget(const QString& title, QWidget* trailing, QWidget* parent)
    : QWidget(parent), m_text(title)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 4);
    row->setSpacing(0);
    m_title = styledLabel(title, [](const TextTheme& t, const ColorTheme& c) {
        return t.titleMedium.withWeight(700).withColor(c.textMedium);
    });
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    m_title->setMinimumWidth(1);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_title, 1);
    if (trailing) {
        row->addSpacing(16);
        trailing->setSizePolicy(QSizePolicy::Preferred, trailing->sizePolicy().verticalPolicy());
        row->addWidget(trailing, 0);
    }
}

void GlobalSectionTitleWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // One line, an ellipsis when it does not fit.
    m_title->setText(m_title->fontMetrics().elidedText(m_text, Qt::ElideRight, std::max(0, m_title->width())));
}

GlobalSectionWidget::GlobalSectionWidget(const QString& title, QWidget* child, QWidget* trailing, bool bordered,
                                         QWidget* parent)
    : QWidget(parent), m_bordered(bordered)
{
    setObjectName(QStringLiteral("globalSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(0);
    column->addWidget(new GlobalSectionTitleWidget(title, trailing));
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(4, 0, 4, 4);
    if (child)
        bodyLayout->addWidget(child);
    column->addWidget(body);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, qOverload<>(&QWidget::update));
}

void GlobalSectionWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorTheme& c = tilePalette();
    // A section is as long as its lines: its face is stretched from a small picture of its corners.
    const QColor surface = c.surface;
    paintStretchedBox(p, rect(), 12, QStringLiteral("tallyraSectionFace:%1").arg(surface.rgba()),
                      [&](QPainter& painter, const QRect& box) {
                          painter.setRenderHint(QPainter::Antialiasing);
                          QPainterPath path;
                          path.addRoundedRect(QRectF(box), 10, 10);
                          painter.fillPath(path, surface);
                      });
    if (m_bordered)
        strokeRounded(p, rect(), 10, 1, c.outlineLight);
}

GlobalFormSectionWidget::GlobalFormSectionWidget(const QString& title, QList<QWidget*> headerActions,
                                                 QList<QWidget*> children, bool flush, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    QLabel* titleLabel = styledLabel(
        title, [](const TextTheme& t, const ColorTheme& c) { return t.titleLarge.withColor(c.textMedium); }, true);
    titleLabel->setObjectName(QStringLiteral("formSectionTitle"));
    header->addWidget(titleLabel, 1);
    for (QWidget* action : headerActions)
        header->addWidget(action, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(20);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(flush ? 0 : 16, 0, 0, 0);
    body->setSpacing(0);
    for (QWidget* child : children)
        body->addWidget(child, 0, Qt::AlignLeft);
    column->addLayout(body);
}

// ---- Breadcrumbs ----

GlobalBreadcrumbsWidget::GlobalBreadcrumbsWidget(QList<GlobalBreadcrumbItem> items, QWidget* parent)
    : QWidget(parent), m_items(std::move(items))
{
    auto* flow = new FlowLayout(this);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const bool last = i == m_items.size() - 1;
        QLabel* label = styledLabel(m_items.at(i).label, [last](const TextTheme& t, const ColorTheme& c) {
            return last ? t.tableCell(c).withWeight(500) : t.tableCell(c, c.primary);
        });
        label->setObjectName(last ? QStringLiteral("breadcrumbCurrent") : QStringLiteral("breadcrumb"));
        if (!last) {
            label->setCursor(Qt::PointingHandCursor);
            label->installEventFilter(this);
        }
        m_labels.append(label);
        flow->addWidget(label);
        if (!last) {
            auto* arrowBox = new QWidget;
            auto* arrowRow = new QHBoxLayout(arrowBox);
            arrowRow->setContentsMargins(4, 0, 4, 0);
            arrowRow->addWidget(new SymbolIconView(ViewGlyph::arrowForward, 16, tilePalette().textMedium));
            flow->addWidget(arrowBox);
        }
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int GlobalBreadcrumbsWidget::heightForWidth(int width) const { return layout()->heightForWidth(width); }

bool GlobalBreadcrumbsWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const qsizetype index = m_labels.indexOf(static_cast<QLabel*>(watched));
        if (mouse->button() == Qt::LeftButton && index >= 0 && index < m_items.size() - 1
            && static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint())) {
            if (const auto tap = m_items.at(index).onTap)
                tap();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Empty list ----

GlobalDataEmptyWidget::GlobalDataEmptyWidget(const QString& title, char32_t icon, std::optional<QString> text,
                                             QList<DataEmptyAction> actions, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 36, 0, 36);
    column->setSpacing(0);
    column->addStretch(1);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    titleRow->addStretch(1);
    if (icon)
        titleRow->addWidget(new SymbolIconView(icon, 24, tilePalette().textMedium), 0, Qt::AlignVCenter);
    titleRow->addSpacing(8);
    QLabel* titleLabel = new OneLineWrappedLabel(title);
    followTextStyle(titleLabel,
                    [](const TextTheme& t, const ColorTheme& c) { return t.titleMedium.withColor(c.textMedium); });
    titleLabel->setObjectName(QStringLiteral("dataEmptyTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(titleLabel, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    if (text) {
        column->addSpacing(8);
        QLabel* textLabel = styledLabel(
            *text, [](const TextTheme& t, const ColorTheme& c) { return t.labelMedium.withColor(c.textMedium); }, true);
        textLabel->setObjectName(QStringLiteral("dataEmptyText"));
        textLabel->setAlignment(Qt::AlignCenter);
        column->addWidget(textLabel);
    }
    if (!actions.isEmpty()) {
        column->addSpacing(16);
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const DataEmptyAction& a = actions.at(i);
            ButtonOptions options;
            options.expandWidth = true;
            options.focusNode = a.focusNode;
            options.autofocus = i == 0 && a.autofocus;
            auto* button = new GlobalButton(i == 0 ? GlobalButtonKind::primary : GlobalButtonKind::secondary, a.label,
                                            a.onPressed, options);
            if (i > 0)
                column->addSpacing(8);
            column->addWidget(button);
            m_buttons.append(button);
        }
    }
    column->addStretch(1);
}

// ---- Count bubble ----

GlobalCountBubbleWidget::GlobalCountBubbleWidget(int count, std::optional<QColor> color,
                                                 std::optional<QColor> textColor, QWidget* parent)
    : QWidget(parent), m_count(count), m_color(std::move(color)), m_textColor(std::move(textColor))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] {
        updateGeometry();
        update();
    });
}

QString GlobalCountBubbleWidget::textFor(int count)
{
    return count < 1000 ? QString::number(count) : QStringLiteral("999+");
}

bool GlobalCountBubbleWidget::isPillFor(int count) { return std::abs(count) > 99; }

QColor GlobalCountBubbleWidget::fillColor() const { return m_color.value_or(tilePalette().primary); }

// The text colour of the filled primary buttons: white on the default primary, and readable on the
// chain's white primary, where the scheme's on-primary white would vanish.
QColor GlobalCountBubbleWidget::textColor() const
{
    return m_textColor.value_or(tilePalette().primaryButtonForeground());
}

QSize GlobalCountBubbleWidget::sizeHint() const
{
    if (!isPill())
        return {20, 20};
    const QFontMetrics metrics(ThemeManager::instance().theme().textTheme.bodyMedium.toFont());
    return {std::max(20, metrics.horizontalAdvance(text()) + 10), 20};
}

void GlobalCountBubbleWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fillColor());
    const QRectF r = rect();
    if (isPill())
        p.drawRoundedRect(r, 10, 10);
    else
        p.drawEllipse(r);
    p.setFont(ThemeManager::instance().theme().textTheme.bodyMedium.toFont());
    p.setPen(textColor());
    p.drawText(r, Qt::AlignCenter, text());
}

// ---- Dividers ----

GlobalDividerWidget::GlobalDividerWidget(std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), m_color(std::move(color))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor GlobalDividerWidget::lineColor() const { return m_color.value_or(tilePalette().outlineLight); }

GlobalHDividerWidget::GlobalHDividerWidget(std::optional<QColor> color, int indent, QWidget* parent)
    : GlobalDividerWidget(std::move(color), parent), m_indent(indent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GlobalHDividerWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(QRect(m_indent, 0, std::max(0, width() - 2 * m_indent), height()), lineColor());
}

GlobalVDividerWidget::GlobalVDividerWidget(std::optional<QColor> color, int height, QWidget* parent)
    : GlobalDividerWidget(std::move(color), parent)
{
    setFixedSize(1, height);
}

void GlobalVDividerWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), lineColor());
}

// ---- Maybe expanded ----

GlobalMaybeExpandedWidget::GlobalMaybeExpandedWidget(bool expanded, QWidget* child, QWidget* parent)
    : QWidget(parent), m_expanded(expanded)
{
    setSingleChild(this, child);
    if (expanded) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        policy.setHorizontalStretch(1);
        policy.setVerticalStretch(1);
        setSizePolicy(policy);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
}

} // namespace tallyra
