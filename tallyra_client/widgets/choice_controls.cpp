#include "widgets/choice_controls.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/focus_moves.h"
#include "core/layout/single_child.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_text_sizes.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_feedback.h"
#include "core/ui/focus_node.h"
#include "core/ui/input_decoration_border.h"
#include "core/ui/keyboard_traversal.h"
#include "widgets/list_tiles.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

const ColorTheme& choicePalette() { return ThemeManager::instance().palette(); }
const AppTheme& choiceTheme() { return ThemeManager::instance().theme(); }

// How far a segment's focus ring reaches beyond it.
constexpr int kSegmentRingReach = 4;

// Lays the focus ring of the group's focused segment over the segments; takes no taps.
class SegmentFocusRing : public QWidget {
public:
    explicit SegmentFocusRing(GlobalSegmentedRadioButtonsBase* group) : QWidget(group), m_group(group)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        for (GlobalRadioButtonWidget* segment : m_group->segments()) {
            if (!segment->hasPrimaryFocus())
                continue;
            const QRect ring = segment->focusRingGeometry().translated(segment->mapTo(m_group, QPoint(0, 0)));
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(choicePalette().focusedBorder(), 2));
            p.setBrush(Qt::NoBrush);
            const double radius = GlobalRadioButtonWidget::buttonRadius(this);
            p.drawRoundedRect(QRectF(ring).adjusted(1, 1, -1, -1), radius, radius);
        }
    }

private:
    GlobalSegmentedRadioButtonsBase* m_group;
};

// A label that wraps at word boundaries and ends its last allowed line with an ellipsis.
class ChoiceLinesLabel : public QLabel {
public:
    ChoiceLinesLabel(QString text, int maxLines) : m_full(std::move(text)), m_maxLines(std::max(1, maxLines))
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(maxLines > 1);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setText(m_full);
    }
    QSize minimumSizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 1, fontMetrics().height()};
    }
    QSize sizeHint() const override
    {
        const QSize s = QLabel::sizeHint();
        return {s.width(), std::min(s.height(), m_maxLines * fontMetrics().lineSpacing())};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        const QString shown = cut(width());
        if (shown != text())
            setText(shown);
    }

private:
    QString cut(int width) const
    {
        const QFontMetrics fm(font());
        if (m_maxLines == 1)
            return fm.elidedText(m_full, Qt::ElideRight, width);
        QStringList lines;
        QString rest = m_full;
        while (!rest.isEmpty() && int(lines.size()) < m_maxLines - 1) {
            int take = int(rest.size());
            while (take > 0 && fm.horizontalAdvance(rest.left(take)) > width) {
                const int space = int(rest.left(take).lastIndexOf(u' '));
                take = space > 0 ? space : take - 1;
            }
            if (take <= 0)
                break;
            lines.append(rest.left(take).trimmed());
            rest = rest.mid(take).trimmed();
        }
        if (!rest.isEmpty())
            lines.append(fm.elidedText(rest, Qt::ElideRight, width));
        return lines.join(u'\n');
    }
    QString m_full;
    int m_maxLines;
};

void paintRadioMark(QPainter& p, const QPointF& centre, bool selected, const QColor& selectedColor,
                    const QColor& outline)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(selected ? selectedColor : outline, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 9, 9);
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(selectedColor);
        p.drawEllipse(centre, 4.5, 4.5);
    }
}

// The outline of a framed row: the focused input border while focused, else the resting one.
QColor rowOutlineFor(const QWidget* row, bool focused)
{
    return focused ? choiceTheme().input.focusedBorder.color : DisableInputDecorationBorder::restingBorderColor(row);
}

double rowOutlineWidth(bool focused)
{
    return focused ? choiceTheme().input.focusedBorder.width : choiceTheme().input.enabledBorder.width;
}

} // namespace

void paintCheckboxMark(QPainter& p, const QRectF& box, std::optional<bool> value, const QColor& fill,
                       const QColor& outline, const QColor& emptyFill)
{
    p.setRenderHint(QPainter::Antialiasing);
    if (value == false) {
        p.setPen(QPen(outline, 2));
        p.setBrush(emptyFill);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, 2, 2);
    QPen mark(choicePalette().white, 2);
    mark.setCapStyle(Qt::RoundCap);
    mark.setJoinStyle(Qt::RoundJoin);
    p.setPen(mark);
    const double w = box.width();
    if (!value) {
        p.drawLine(QPointF(box.left() + w * 0.25, box.center().y()), QPointF(box.right() - w * 0.25, box.center().y()));
        return;
    }
    QPainterPath tick;
    tick.moveTo(box.left() + w * 0.22, box.top() + w * 0.52);
    tick.lineTo(box.left() + w * 0.42, box.top() + w * 0.72);
    tick.lineTo(box.left() + w * 0.80, box.top() + w * 0.30);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void paintCheckboxMarkIn(QPainter& p, const QRectF& area, std::optional<bool> value)
{
    const AppTheme& t = choiceTheme();
    const QRectF box(QPointF(0, 0), QSizeF(18, 18));
    paintCheckboxMark(p, box.translated(area.center() - box.center()), value, t.checkbox.selectedFill,
                      t.checkbox.border, t.checkbox.unselectedFill);
}

// ---- segments ----------------------------------------------------------------------

GlobalRadioButtonWidget::GlobalRadioButtonWidget(GlobalRadioButtonOptions options, QWidget* parent)
    : QAbstractButton(parent), m_options(std::move(options)), m_focusNode(m_options.focusNode)
{
    setObjectName(QStringLiteral("globalRadioButton"));
    setText(m_options.label);
    setCursor(Qt::PointingHandCursor);
    setEnabled(!m_options.disabled);
    setFocusPolicy(m_options.disabled ? Qt::NoFocus : Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A radio button to a reader, by its label (its glyph says nothing) with its state.
    setAccessibleAs(this,
                    {.role = QAccessible::RadioButton,
                     .name = [this] { return accessibleName().isEmpty() ? text() : accessibleName(); },
                     .press = [this] { click(); },
                     .checked = [this] { return std::optional<bool>(m_options.selected); },
                     .leaf = true});
    if (m_focusNode)
        m_focusNode->attach(this);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_options.disabled)
            return;
        FocusNodeX::requestFocus(this);
        if (m_options.onPressed) {
            auto pressed = m_options.onPressed;
            pressed();
        }
    });
}

GlobalRadioButtonWidget::~GlobalRadioButtonWidget()
{
    // The option's handle is its owner's: only let go of this segment.
    if (m_focusNode && m_focusNode->widget() == this)
        m_focusNode->attach(nullptr);
}

double GlobalRadioButtonWidget::buttonRadius(const QWidget*) { return choiceTheme().raisedButton.radius; }

void GlobalRadioButtonWidget::setSelected(bool selected)
{
    if (m_options.selected == selected)
        return;
    m_options.selected = selected;
    QAccessible::State checked;
    checked.checked = true;
    QAccessibleStateChangeEvent changed(this, checked);
    QAccessible::updateAccessibility(&changed);
    updateGeometry();
    update();
}

QRect GlobalRadioButtonWidget::focusRingGeometry() const
{
    return rect().adjusted(m_options.isFirst ? -kSegmentRingReach : 0, -kSegmentRingReach,
                           m_options.isLast ? kSegmentRingReach : 0, kSegmentRingReach);
}

QColor GlobalRadioButtonWidget::foregroundColor() const
{
    const ColorTheme& c = choicePalette();
    if (m_options.disabled)
        return ColorUtils::withEmphasis(c.textMedium, Emphasis::low);
    return m_options.selected ? c.primary : c.textMedium;
}

QColor GlobalRadioButtonWidget::backgroundColor() const
{
    return m_options.selected ? choicePalette().surface : QColor(Qt::transparent);
}

QFont GlobalRadioButtonWidget::labelFont() const
{
    return choiceTheme().textTheme.bodyMedium.withWeight(m_options.selected ? 500 : 400).toFont();
}

QSize GlobalRadioButtonWidget::sizeHint() const
{
    const QMargins pad = m_options.padding.value_or(QMargins(0, 18, 0, 18));
    const QFontMetrics fm(labelFont());
    int width = fm.horizontalAdvance(m_options.label) + 16;
    if (!m_options.icon.isEmpty())
        width += 16 + 4;
    return {width + pad.left() + pad.right(), fm.height() + pad.top() + pad.bottom()};
}

QSize GlobalRadioButtonWidget::minimumSizeHint() const
{
    const QMargins pad = m_options.padding.value_or(QMargins(0, 18, 0, 18));
    return {24, QFontMetrics(labelFont()).height() + pad.top() + pad.bottom()};
}

void GlobalRadioButtonWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = buttonRadius(this);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
    if (m_options.selected) {
        // Elevation 1: a soft shade just under the face.
        p.setPen(Qt::NoPen);
        p.setBrush(ColorUtils::withEmphasis(cardShade(255), Emphasis::focus));
        p.drawRoundedRect(face.translated(0, 1), radius, radius);
        p.setBrush(backgroundColor());
        p.setPen(QPen(choicePalette().outlineDisabled, 1));
        p.drawRoundedRect(face, radius, radius);
    }
    const QMargins pad = m_options.padding.value_or(QMargins(0, 18, 0, 18));
    const QRect content = rect().marginsRemoved(pad);
    const QFont font = labelFont();
    const QFontMetrics fm(font);
    const int iconWidth = m_options.icon.isEmpty() ? 0 : 16 + 4;
    const QString label = fm.elidedText(m_options.label, Qt::ElideRight, std::max(0, content.width() - iconWidth - 8));
    const int total = iconWidth + fm.horizontalAdvance(label);
    int x = content.left() + std::max(0, (content.width() - total) / 2);
    p.setPen(foregroundColor());
    if (!m_options.icon.isEmpty()) {
        QFont iconFont = font;
        iconFont.setPixelSize(viewTextSizes().choiceGlyphPixels);
        // A code point of the private use area is a glyph of the symbols font.
        if (m_options.icon.size() == 1 && m_options.icon.at(0).unicode() >= 0xE000
            && m_options.icon.at(0).unicode() < 0xF900)
            if (const std::optional<QFont> symbols = symbolIconFont(16))
                iconFont = *symbols;
        p.setFont(iconFont);
        p.drawText(QRect(x, content.top(), 16, content.height()), Qt::AlignCenter, m_options.icon);
        x += iconWidth;
    }
    p.setFont(font);
    p.drawText(QRect(x, content.top(), content.right() - x + 1, content.height()), Qt::AlignLeft | Qt::AlignVCenter,
               label);
}

void GlobalRadioButtonWidget::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    Q_EMIT primaryFocusChanged(true);
}

void GlobalRadioButtonWidget::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    Q_EMIT primaryFocusChanged(false);
}

void GlobalRadioButtonWidget::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    if (m_options.autofocus && !m_autofocusDone && !m_options.disabled) {
        m_autofocusDone = true;
        FocusNodeX::requestFocus(this);
    }
}

GlobalSegmentedRadioButtonsBase::GlobalSegmentedRadioButtonsBase(QList<Segment> segments, std::optional<int> selected,
                                                                 std::function<void(int)> onPressed,
                                                                 GlobalSegmentedRadioButtonsSettings settings,
                                                                 QWidget* parent)
    : QWidget(parent), m_selected(selected), m_settings(settings)
{
    setObjectName(QStringLiteral("globalSegmentedRadioButtons"));
    const int s = spacing();
    // Room for the rings that reach beyond the box when the spacing is smaller than their reach.
    const int room = kSegmentRingReach - s;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(room + s, room + s, room + s, room + s);
    row->setSpacing(s);
    const int last = int(segments.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const Segment& seg = segments.at(i);
        const bool isSelected = selected == i;
        auto* segment = new GlobalRadioButtonWidget(
            {.label = seg.label,
             .icon = seg.icon,
             .focusNode = seg.focusNode,
             .disabled = seg.disabled,
             .autofocus = settings.autofocus && isSelected,
             .selected = isSelected,
             .isFirst = i == 0,
             .isLast = i == last,
             .padding = settings.height ? std::optional<QMargins>(QMargins()) : std::nullopt,
             .onPressed = [onPressed, i] {
                 if (onPressed)
                     onPressed(i);
             }});
        segment->setObjectName(QStringLiteral("globalRadioButton%1").arg(i));
        if (settings.height)
            segment->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        m_segments.append(segment);
        KeyboardHandlerOptions keys;
        keys.onArrowLeft = [segment] {
            moveFocusInOrder(segment, false);
            return KeyResult::handled;
        };
        keys.onArrowRight = [segment] {
            moveFocusInOrder(segment, true);
            return KeyResult::handled;
        };
        keys.onTab = [this, i] {
            onTab(i);
            return KeyResult::handled;
        };
        // The release of Arrow Up goes to no key handler around the group.
        keys.onArrowUpReleased = [] { return KeyResult::handled; };
        auto* handler = new GlobalKeyboardHandlerWidget(std::move(keys), segment);
        handler->setSizePolicy(QSizePolicy::Ignored, settings.height ? QSizePolicy::Expanding : QSizePolicy::Preferred);
        row->addWidget(handler, 1, settings.height ? Qt::Alignment() : Qt::AlignVCenter);
        connect(segment, &GlobalRadioButtonWidget::primaryFocusChanged, this, [this] { m_ring->update(); });
    }
    if (settings.height)
        setFixedHeight(*settings.height + 2 * room);
    m_ring = new SegmentFocusRing(this);
    m_ring->raise();
}

int GlobalSegmentedRadioButtonsBase::spacing() const { return m_settings.height ? 2 : 4; }

void GlobalSegmentedRadioButtonsBase::setSelectedIndex(std::optional<int> index)
{
    m_selected = index;
    for (int i = 0; i < int(m_segments.size()); ++i)
        m_segments.at(i)->setSelected(index == i);
}

void GlobalSegmentedRadioButtonsBase::onTab(int index)
{
    for (int i = index + 1; i < int(m_segments.size()); ++i)
        if (canTakeKeyboardFocus(m_segments.at(i))) {
            FocusNodeX::requestFocus(m_segments.at(i), Qt::TabFocusReason);
            return;
        }
    GlobalRadioButtonWidget* from = m_segments.at(index);
    if (m_settings.nextFocusNode)
        m_settings.nextFocusNode->requestFocus(Qt::TabFocusReason);
    else if (m_settings.tabFocusesNext)
        moveFocusInOrder(from, true);
    else
        moveFocusInDirection(from, FocusDirection::down);
}

void GlobalSegmentedRadioButtonsBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_ring->setGeometry(rect());
}

void GlobalSegmentedRadioButtonsBase::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int room = kSegmentRingReach - spacing();
    const QRectF box = QRectF(rect()).adjusted(room, room, -room, -room);
    QColor fill = choicePalette().outlineLight;
    fill.setAlphaF(0.8 * fill.alphaF());
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const double radius = GlobalRadioButtonWidget::buttonRadius(this) + spacing();
    p.drawRoundedRect(box, radius, radius);
}

// ---- framed rows -------------------------------------------------------------------

FramedRowOutline::FramedRowOutline(QWidget* row) : QObject(row), m_row(row), m_animation(new QVariantAnimation(this))
{
    m_current = m_target = rowOutlineFor(row, false);
    m_animation->setDuration(200);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_current = v.value<QColor>();
        m_row->update();
    });
}

void FramedRowOutline::moveTo(const QColor& target, bool animate)
{
    if (target == m_target && (animate || m_current == target))
        return;
    m_target = target;
    m_animation->stop();
    if (!animate || !m_row->isVisible()) {
        m_current = target;
        m_row->update();
        return;
    }
    m_animation->setStartValue(m_current);
    m_animation->setEndValue(target);
    m_animation->start();
}

QLabel* choiceTitleLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("choiceTitle"));
    label->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(label, choiceTheme().textTheme.bodyMedium);
    return label;
}

GlobalRadioListTileBase::GlobalRadioListTileBase(QWidget* title, bool selected, bool autofocus, bool dense,
                                                 std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent), m_title(title), m_selected(selected), m_autofocus(autofocus), m_dense(dense),
      m_outline(new FramedRowOutline(this))
{
    setObjectName(QStringLiteral("globalRadioListTile"));
    // A radio button to a reader, named by its title (or a name of its own), pressed as a tap.
    setAccessibleAs(this,
                    {.role = QAccessible::RadioButton,
                     .press = [this] { click(); },
                     .checked = [this] { return std::optional<bool>(m_selected); },
                     .leaf = true});
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(dense ? 42 : 48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8 + 20 + 8, 0, 8, 0);
    row->setSpacing(0);
    if (m_title) {
        m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(m_title, 1);
    }
    connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed) {
            auto pressed = onPressed;
            pressed();
        }
    });
}

void GlobalRadioListTileBase::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QColor GlobalRadioListTileBase::outlineColor() const { return m_outline->current(); }
QColor GlobalRadioListTileBase::targetOutlineColor() const { return rowOutlineFor(this, hasFocus()); }

QSize GlobalRadioListTileBase::sizeHint() const
{
    const int titleWidth = m_title ? m_title->sizeHint().width() : 0;
    return {8 + 20 + 8 + titleWidth + 8, m_dense ? 42 : 48};
}

void GlobalRadioListTileBase::followFocus(bool animate) { m_outline->moveTo(targetOutlineColor(), animate); }

void GlobalRadioListTileBase::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ColorTheme& c = choicePalette();
    p.fillRect(rect(), c.surface);
    const double w = rowOutlineWidth(hasFocus());
    p.setPen(QPen(m_outline->current(), w));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2));
    paintRadioMark(p, QPointF(8 + 10, height() / 2.0), m_selected, c.primary, c.textMedium);
}

void GlobalRadioListTileBase::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    followFocus();
}

void GlobalRadioListTileBase::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    followFocus();
}

void GlobalRadioListTileBase::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    // A scope around the row may hide the resting outline; it is known once the row is placed.
    followFocus(false);
    if (m_autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        FocusNodeX::requestFocus(this);
    }
}

// ---- check boxes -------------------------------------------------------------------

namespace {
// Whether box holds nothing a reader is told of but w: every other widget in it shows no text.
bool holdsOnly(const QWidget* box, const QWidget* w)
{
    const QList<QWidget*> inside = box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::all_of(inside.begin(), inside.end(), [w](const QWidget* child) {
        return child == w || child->isAncestorOf(w) || accessibleTextOf(child).isEmpty();
    });
}
} // namespace

ChoiceMarkWidget::ChoiceMarkWidget(Kind kind, QWidget* parent) : QAbstractButton(parent), m_kind(kind)
{
    setObjectName(kind == Kind::checkbox ? QStringLiteral("checkboxMark") : QStringLiteral("radioMark"));
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    const AppTheme& t = choiceTheme();
    m_fill = t.checkbox.selectedFill;
    m_outline = t.checkbox.border;
    m_emptyFill = t.checkbox.unselectedFill;
    // A mark paints no text: a reader reads it by its own name, else by the texts of its row.
    setAccessibleAs(this,
                    {.role = kind == Kind::checkbox ? QAccessible::CheckBox : QAccessible::RadioButton,
                     .name =
                         [this] {
                             if (!accessibleName().isEmpty())
                                 return accessibleName();
                             const QWidget* around = parentWidget();
                             QString row = around ? accessibleTextsIn(around) : QString();
                             if (!row.isEmpty())
                                 return row;
                             QString label = formRowLabelOf(this);
                             if (label.isEmpty())
                                 label = tableColumnNameOf(this);
                             // Else the row around it: past the boxes that hold nothing else to read.
                             while (label.isEmpty() && around && around->parentWidget() && holdsOnly(around, this)) {
                                 around = around->parentWidget();
                                 label = accessibleTextsIn(around);
                             }
                             return label;
                         },
                     .checked = [this] { return m_value; },
                     .leaf = true});
}

void ChoiceMarkWidget::setMark(std::optional<bool> value)
{
    if (m_value == value)
        return;
    m_value = value;
    update();
}

void ChoiceMarkWidget::setColors(QColor fill, QColor outline)
{
    m_fill = std::move(fill);
    m_outline = std::move(outline);
    update();
}

void ChoiceMarkWidget::setEmptyFill(QColor fill)
{
    m_emptyFill = std::move(fill);
    update();
}

void ChoiceMarkWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_kind == Kind::radio) {
        paintRadioMark(p, QRectF(rect()).center(), m_value == true, m_fill, m_outline);
        return;
    }
    const QRectF box(QPointF(0, 0), QSizeF(18, 18));
    paintCheckboxMark(p, box.translated(QRectF(rect()).center() - box.center()), m_value, m_fill, m_outline,
                      m_emptyFill);
}

// ---- Trailing radio tile ----

namespace {
// The rounded symbols' radio marks.
constexpr char32_t kTrailingRadioChecked = 0xE837;
constexpr char32_t kTrailingRadioUnchecked = 0xE836;
} // namespace

GlobalTrailingRadioListTileWidget::GlobalTrailingRadioListTileWidget(GlobalTrailingRadioListTileOptions options,
                                                                     QWidget* parent)
    : QWidget(parent), m_selected(options.selected), m_disabled(options.disabled)
{
    m_radio = new SymbolIconView(kTrailingRadioUnchecked);
    m_radio->setRounded(true);
    m_radio->setObjectName(QStringLiteral("trailingRadio"));
    restyleRadio();
    const std::function<void()> tap = options.onTap;
    m_tile = new GlobalListTileWidget({.selected = options.selected,
                                       .autofocus = options.autofocus,
                                       .disabled = options.disabled,
                                       .dense = false,
                                       .focusNode = options.focusNode,
                                       .icon = options.icon,
                                       .trailing = m_radio,
                                       .onTap = std::move(options.onTap),
                                       .title = std::move(options.title),
                                       .titleView = options.titleView,
                                       .subtitle = options.subtitle});
    // The mark is a glyph: to a reader the tile is a radio button of what it shows, with its state.
    setAccessibleAs(m_tile,
                    {.role = QAccessible::RadioButton,
                     .press =
                         [this, tap] {
                             if (!m_disabled && tap)
                                 tap();
                         },
                     .checked = [this] { return std::optional<bool>(m_selected); }});
    setSingleChild(
        this,
        new GlobalKeyboardTraversalWidget(
            {.mode = KeyboardTraversalModeENUM::direction, .handleArrowDown = true, .handleArrowUp = true}, m_tile));
}

void GlobalTrailingRadioListTileWidget::setSelected(bool selected)
{
    const bool changed = m_selected != selected;
    m_selected = selected;
    m_tile->setSelected(selected);
    restyleRadio();
    if (changed) {
        QAccessible::State checked;
        checked.checked = true;
        QAccessibleStateChangeEvent told(m_tile, checked);
        QAccessible::updateAccessibility(&told);
    }
}

void GlobalTrailingRadioListTileWidget::restyleRadio()
{
    const ColorTheme& c = choicePalette();
    m_radio->setCodePoint(m_selected ? kTrailingRadioChecked : kTrailingRadioUnchecked);
    m_radio->setColor(m_disabled ? c.textHint : (m_selected ? c.primary : c.textMedium));
}

GlobalCheckboxWidget::GlobalCheckboxWidget(GlobalCheckboxOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_focusNode(m_options.focusNode)
{
    setObjectName(QStringLiteral("globalCheckbox"));
    m_box = new ChoiceMarkWidget(ChoiceMarkWidget::Kind::checkbox);
    m_box->setFocusPolicy(Qt::StrongFocus);
    m_box->setCursor(Qt::PointingHandCursor);
    if (m_focusNode)
        m_focusNode->attach(m_box);
    connect(m_box, &QAbstractButton::clicked, this, [this] { toggle(); });
    // The box is a check box: Space ticks it as Enter does.
    GlobalCallbackShortcuts::attach(m_box, {ShortcutConfig(Qt::Key_Space, false).bind([this] { toggle(); })});
    if (m_options.labelMaxLines)
        m_label = new ChoiceLinesLabel(m_options.label, *m_options.labelMaxLines);
    else {
        m_label = new QLabel(m_options.label);
        m_label->setTextFormat(Qt::PlainText);
    }
    m_label->setObjectName(QStringLiteral("checkboxLabel"));

    m_row = new QWidget;
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 8 - 4, 0, 8 - 4);
    row->setSpacing(0);
    if (m_options.checkboxFirst) {
        row->addWidget(m_box);
        row->addWidget(m_label, 1);
        row->addSpacing(8);
    } else {
        row->addSpacing(8);
        row->addWidget(m_label, 1);
        row->addWidget(m_box);
    }
    auto* border = new GlobalBorderWhenFocusedWidget(m_box, choicePalette().focusedBorder(), m_row);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(border, 0, m_options.checkboxFirst ? Qt::AlignLeft : Qt::AlignRight);
    restyle();
}

GlobalCheckboxWidget::~GlobalCheckboxWidget()
{
    if (m_focusNode && m_focusNode->widget() == m_box)
        m_focusNode->attach(nullptr);
}

void GlobalCheckboxWidget::setValue(bool value)
{
    m_options.value = value;
    m_box->setMark(value);
}

void GlobalCheckboxWidget::restyle()
{
    const ColorTheme& c = choicePalette();
    const AppTheme& t = choiceTheme();
    m_box->setMark(m_options.value);
    m_box->setEnabled(!m_options.disabled);
    if (m_options.disabled)
        m_box->setColors(c.textMedium, ColorUtils::withEmphasis(c.textMedium, Emphasis::low));
    else
        m_box->setColors(t.checkbox.selectedFill, t.checkbox.border);
    ControlStyles::textStyle(m_label,
                             t.textTheme.bodyMedium.withColor(m_options.disabled ? c.textDisabled : c.textHigh));
}

void GlobalCheckboxWidget::toggle()
{
    if (m_options.disabled || !m_options.onChanged)
        return;
    auto changed = m_options.onChanged;
    changed(!m_options.value);
}

void GlobalCheckboxWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The label and the gaps beside the box belong to the row; the box takes its own taps.
    QWidget* border = m_row->parentWidget();
    if (event->button() == Qt::LeftButton && border->geometry().contains(event->position().toPoint()))
        toggle();
    event->accept();
}

void GlobalCheckboxWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_options.autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        FocusNodeX::requestFocus(m_box);
    }
}

class GlobalCheckboxListTileWidget::Row : public QAbstractButton {
public:
    Row(GlobalCheckboxListTileWidget* tile, int height) : m_tile(tile), m_outline(new FramedRowOutline(this))
    {
        setObjectName(QStringLiteral("checkboxListTileRow"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    FramedRowOutline* outline() const { return m_outline; }
    void followFocus(bool animate = true) { m_outline->moveTo(rowOutlineFor(this, hasFocus()), animate); }
    std::function<void(bool)> onFocus;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = rowOutlineWidth(hasFocus());
        p.setPen(QPen(m_outline->current(), w));
        p.setBrush(m_tile->m_options.backgroundColor.value_or(choicePalette().white));
        p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), 10, 10);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QAbstractButton::focusInEvent(event);
        followFocus();
        if (onFocus)
            onFocus(true);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QAbstractButton::focusOutEvent(event);
        followFocus();
        if (onFocus)
            onFocus(false);
    }
    void showEvent(QShowEvent* event) override
    {
        QAbstractButton::showEvent(event);
        followFocus(false);
    }

private:
    GlobalCheckboxListTileWidget* m_tile;
    FramedRowOutline* m_outline;
};

GlobalCheckboxListTileWidget::GlobalCheckboxListTileWidget(GlobalCheckboxListTileOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_focusNode(m_options.focusNode)
{
    setObjectName(QStringLiteral("globalCheckboxListTile"));
    const int height = m_options.height.value_or(m_options.dense ? 42 : 48);
    m_row = new Row(this, height);
    if (m_focusNode)
        m_focusNode->attach(m_row);
    m_row->onFocus = [this](bool focused) {
        if (m_options.onFocusChange) {
            auto told = m_options.onFocusChange;
            told(focused);
        }
    };
    connect(m_row, &QAbstractButton::clicked, this, [this] { activate(); });

    m_mark = new ChoiceMarkWidget(ChoiceMarkWidget::Kind::checkbox, m_row);
    m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title = m_options.title ? m_options.title : choiceTitleLabel(m_options.titleText);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* content = new QHBoxLayout(m_row);
    content->setContentsMargins(8 - 4, 0, 8, 0);
    content->setSpacing(0);
    content->addWidget(m_mark);
    content->addSpacing(8 - 4);
    content->addWidget(new GlobalMaybeExpandedWidget(m_options.expandTitle, m_title), 0, Qt::AlignVCenter);
    content->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Named by its title: the row and its mark read as the title's check box.
    const auto* titleLabel = qobject_cast<const QLabel*>(m_title);
    const QString name = !m_options.titleText.isEmpty() ? m_options.titleText
        : titleLabel                                    ? titleLabel->text()
                                                        : accessibleTextsIn(m_title);
    m_row->setAccessibleName(name);
    m_mark->setAccessibleName(name);
    // A check box to a reader, ticked, empty or mixed; a title that paints its text or comes later,
    // or none: read when asked, else by the form row's label.
    setAccessibleAs(m_row,
                    {.role = QAccessible::CheckBox,
                     .name =
                         [this] {
                             if (!m_row->accessibleName().trimmed().isEmpty())
                                 return m_row->accessibleName();
                             const QString shown = accessibleTextOf(m_title);
                             return shown.isEmpty() ? formRowLabelOf(this) : shown;
                         },
                     .press = [this] { m_row->click(); },
                     .checked = [this] { return m_options.value; },
                     .leaf = true});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_row);
    if (!m_options.children.isEmpty()) {
        m_childColumn = new QWidget;
        m_childColumn->setObjectName(QStringLiteral("checkboxListTileChildren"));
        m_childColumn->setAutoFillBackground(true);
        QPalette cp = m_childColumn->palette();
        cp.setColor(QPalette::Window, m_options.backgroundColor.value_or(choicePalette().white));
        m_childColumn->setPalette(cp);
        auto* children = new QVBoxLayout(m_childColumn);
        children->setContentsMargins(16, 0, 0, 0);
        children->setSpacing(0);
        for (GlobalCheckboxListTileWidget* child : std::as_const(m_options.children))
            children->addWidget(child);
        column->addWidget(m_childColumn);
    }
    restyle();
    if (m_options.autofocus)
        QMetaObject::invokeMethod(
            m_row,
            [row = QPointer<QAbstractButton>(m_row)] {
                if (row)
                    FocusNodeX::requestFocus(row);
            },
            Qt::QueuedConnection);
}

GlobalCheckboxListTileWidget::~GlobalCheckboxListTileWidget()
{
    if (m_focusNode && m_focusNode->widget() == m_row)
        m_focusNode->attach(nullptr);
}

QAbstractButton* GlobalCheckboxListTileWidget::row() const { return m_row; }

void GlobalCheckboxListTileWidget::setValue(std::optional<bool> value)
{
    m_options.value = value;
    restyle();
}

void GlobalCheckboxListTileWidget::setActiveFillColor(std::optional<QColor> color)
{
    if (color == m_options.activeFillColor)
        return;
    m_options.activeFillColor = color;
    restyle();
}

QColor GlobalCheckboxListTileWidget::textColor() const
{
    // The muted row text is the row's own text colour at low emphasis: on the white rows the
    // palette's disabled text would vanish in the chain's colours (white on white); in the
    // default colours the two are the same.
    const QColor text = choicePalette().onSurfaceDark();
    return m_options.disabled ? ColorUtils::withEmphasis(text, Emphasis::low) : text;
}

QColor GlobalCheckboxListTileWidget::outlineColor() const { return m_row->outline()->current(); }
QColor GlobalCheckboxListTileWidget::targetOutlineColor() const { return rowOutlineFor(m_row, m_row->hasFocus()); }

void GlobalCheckboxListTileWidget::restyle()
{
    const ColorTheme& c = choicePalette();
    const AppTheme& t = choiceTheme();
    const std::optional<bool> shown =
        m_options.tristate ? m_options.value : std::optional<bool>(m_options.value == true);
    m_mark->setMark(shown);
    m_row->setEnabled(!m_options.disabled);
    if (m_options.disabled) {
        // As the text: a checked mark in the palette's medium text would be white on white in the
        // chain's colours.
        m_mark->setColors(ColorUtils::withEmphasis(c.onSurfaceDark(), Emphasis::medium), textColor());
        m_mark->setEmptyFill(c.white);
    } else {
        m_mark->setColors(m_options.activeFillColor.value_or(t.checkbox.selectedFill), textColor());
        m_mark->setEmptyFill(m_options.activeFillColor.value_or(t.checkbox.unselectedFill));
    }
    if (!m_options.title)
        ControlStyles::textStyle(static_cast<QLabel*>(m_title), t.textTheme.bodyMedium.withColor(textColor()));
    if (m_childColumn)
        m_childColumn->setVisible(m_options.value.has_value());
}

void GlobalCheckboxListTileWidget::activate()
{
    if (m_options.disabled || !m_options.onChanged)
        return;
    auto changed = m_options.onChanged;
    changed(m_options.value == true ? false : true);
}

GlobalFilterCheckboxColumnWidget::GlobalFilterCheckboxColumnWidget(const QString& title, std::optional<int> gap,
                                                                   QList<QWidget*> children, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("globalFilterCheckboxColumn"));
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_title = new QLabel(title);
    m_title->setObjectName(QStringLiteral("filterColumnTitle"));
    m_title->setTextFormat(Qt::PlainText);
    const AppTheme& t = choiceTheme();
    ControlStyles::textStyle(m_title, t.textTheme.titleMedium.withWeight(500).withColor(t.palette.textHigh));
    column->addWidget(m_title);
    if (gap)
        column->addSpacing(*gap);
    for (QWidget* child : children)
        column->addWidget(child);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new DisableInputDecorationBorder(true, inner));
}

} // namespace tallyra
