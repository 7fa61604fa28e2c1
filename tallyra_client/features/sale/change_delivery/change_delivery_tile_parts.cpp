/*
 * Provides the parts that delivery tiles are put together from: rounded boxes, a tappable box, a
 * labelled row, a radio mark, an info line, a coloured chip and an expandable summary of a tile's
 * lines. The plain and the tappable box share one paint routine and one padded layout, so they
 * look alike. Most parts are fixed once constructed; the summary instead follows its tile's cubit.
 * A change there, or a press on its toggle, leads to render(), which works out the lines and their
 * marks, compares them with what is shown and rebuilds its children only on a difference.
 */
#include "features/sale/change_delivery/change_delivery_tile_parts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "features/sale/lines/list_item_body_order_item.h"
#include "features/sale/order_delivery/order_delivery_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kTilePartsChevronRight = 0xE5CC;
constexpr char32_t kTilePartsExpandMore = 0xE5CF;
constexpr int kTilePartsRadius = 6;

// The default argument is evaluated at each call, so a box painted after a palette change picks up
// the new colour.
void paintChangeDeliveryBox(QWidget* widget, const QColor& color = changeDeliveryBoxColor())
{
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(widget->rect()), kTilePartsRadius, kTilePartsRadius);
    p.fillPath(path, color);
}

// A null child is allowed and leaves an empty layout that still takes up the padding.
QVBoxLayout* paddedColumn(QWidget* owner, QWidget* child, int padding)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(0);
    if (child)
        column->addWidget(child);
    return column;
}

} // namespace

QColor changeDeliveryBoxColor() { return ThemeManager::instance().palette().tileBackground; }

ChangeDeliveryLabeledRowWidget::ChangeDeliveryLabeledRowWidget(const QString& label, QWidget* child, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_label = styledLabel(
        label, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(500); }, true);
    // A fixed label width makes the children of rows placed under each other start at the same x.
    m_label->setFixedWidth(112);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    if (child)
        row->addWidget(child, 1);
}

ChangeDeliveryTileBoxWidget::ChangeDeliveryTileBoxWidget(QWidget* child, int padding, QWidget* parent) : QWidget(parent)
{
    paddedColumn(this, child, padding);
}

void ChangeDeliveryTileBoxWidget::paintEvent(QPaintEvent*) { paintChangeDeliveryBox(this); }

ChangeDeliveryTileButtonWidget::ChangeDeliveryTileButtonWidget(QWidget* child, std::function<void()> onTap, int padding,
                                                               QWidget* parent)
    : QAbstractButton(parent), m_onTap(std::move(onTap))
{
    paddedColumn(this, child, padding);
    // A button to a reader, named by the texts it shows.
    AccessibleAs as{.role = QAccessible::Button, .leaf = true};
    // A reader's press goes through click() and so takes the same path as a mouse press. Without a
    // tap handler there is no press action, no focus and no hand cursor, and the box only displays
    // its child.
    if (m_onTap)
        as.press = [this] { click(); };
    setAccessibleAs(this, std::move(as));
    setFocusPolicy(m_onTap ? Qt::StrongFocus : Qt::NoFocus);
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
    // Mouse, Space and click() arrive here. Enter does not: keyPressEvent() calls the handler
    // itself, so a listener on the clicked signal does not hear it.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap)
            m_onTap();
    });
}

// The size comes from the child plus the padding, since the button draws no text or icon of its
// own that could give one.
QSize ChangeDeliveryTileButtonWidget::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

QSize ChangeDeliveryTileButtonWidget::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QAbstractButton::minimumSizeHint();
}

void ChangeDeliveryTileButtonWidget::setBoxColor(const QColor& color)
{
    m_color = color;
    update();
}

void ChangeDeliveryTileButtonWidget::paintEvent(QPaintEvent*)
{
    // Without an own colour the theme's box colour is looked up at each paint rather than stored.
    paintChangeDeliveryBox(this, m_color.value_or(changeDeliveryBoxColor()));
    if (hasFocus()) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ThemeManager::instance().palette().focusedBorder(), 2));
        // A pen 2 wide is centred on its path, so insetting the rectangle by 1 on each side keeps
        // the whole stroke inside the widget; otherwise its outer half would be clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kTilePartsRadius, kTilePartsRadius);
    }
}

void ChangeDeliveryTileButtonWidget::keyPressEvent(QKeyEvent* event)
{
    // QAbstractButton does not treat Enter as a press by itself, so it is handled here. With a
    // modifier held, or with no handler, the key goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier
        && m_onTap) {
        m_onTap();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The mark only displays the choice. Both it and this wrapper let mouse events through and refuse
// focus, so a press on the circle reaches the tile beneath and the tile stays a single tab stop.
ChangeDeliveryTileRadioWidget::ChangeDeliveryTileRadioWidget(bool selected, QWidget* parent)
    : QWidget(parent), m_selected(selected)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* mark = new ChoiceMarkWidget(ChoiceMarkWidget::Kind::radio);
    mark->setMark(selected);
    mark->setFocusPolicy(Qt::NoFocus);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(mark);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

ChangeDeliveryInfoLineWidget::ChangeDeliveryInfoLineWidget(const QString& text, QWidget* parent) : QWidget(parent)
{
    const QColor info = ThemeManager::instance().palette().info;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new SymbolIconView(ViewGlyph::info, 20, info), 0, Qt::AlignTop);
    m_text = styledLabel(
        text, [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.info); }, true);
    row->addWidget(m_text, 1);
}

QString ChangeDeliveryInfoLineWidget::text() const { return m_text->text(); }

ChangeDeliveryItemMarkChipWidget::ChangeDeliveryItemMarkChipWidget(const QString& text, ChangeDeliveryItemMarkType type,
                                                                   QWidget* parent)
    : QWidget(parent), m_type(type), m_text(text)
{
    GlobalChipOptions o;
    o.dense = true;
    switch (type) {
    case ChangeDeliveryItemMarkType::joins:
        o.backgroundColor = orderPositiveFill();
        o.textColor = orderPositiveText();
        break;
    case ChangeDeliveryItemMarkType::leaves:
        o.backgroundColor = orderNegativeFill();
        o.textColor = orderNegativeText();
        break;
    case ChangeDeliveryItemMarkType::changes:
        o.backgroundColor = orderAmberFill();
        o.textColor = orderAmberText();
        break;
    }
    // The border takes the fill's colour, so the chip shows no separate outline.
    o.borderColor = o.backgroundColor;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new GlobalChipWidget(o, text));
}

// A snapshot of what was last drawn: line uid and mark in display order, the count and the open
// state. render() compares snapshots to decide whether to rebuild. A mark is the enum's int value,
// or -1 for a line without one.
struct ChangeDeliveryItemsCaretWidget::Shown {
    QList<std::pair<QString, int>> lines;
    int count = 0;
    bool expanded = false;
    bool operator==(const Shown&) const = default;
};

ChangeDeliveryItemsCaretWidget::ChangeDeliveryItemsCaretWidget(std::shared_ptr<OrderDeliveryCubit> tile,
                                                               QWidget* parent)
    : QWidget(parent), m_tile(std::move(tile))
{
    setObjectName(QStringLiteral("changeDeliveryItemsCaret"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    // The shared pointer keeps the cubit alive as long as this widget, and passing this as context
    // ends the connection when the widget is destroyed.
    if (m_tile)
        connect(m_tile.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

ChangeDeliveryItemsCaretWidget::~ChangeDeliveryItemsCaretWidget() = default;

QList<std::pair<QString, QString>> ChangeDeliveryItemsCaretWidget::listedLines() const { return m_listed; }

// Works in three stages: collect lines and marks, stop if the snapshot is unchanged, then replace
// the children. With no tile the collected list stays empty and the widget hides.
void ChangeDeliveryItemsCaretWidget::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<OrderItem> lines;
    QList<int> marks;
    int count = 0;
    if (m_tile) {
        const OrderDeliveryState& s = m_tile->state();
        const QList<OrderItem> after = s.itemsAfterChange();
        const QList<OrderItem> changed = s.itemsWithChangedWarehouse();
        // Lines are matched by uid because the lists hold separate OrderItem values.
        const auto has = [](const QList<OrderItem>& in, const OrderItem& line) {
            for (const OrderItem& i : in)
                if (i.orderItemUid == line.orderItemUid)
                    return true;
            return false;
        };
        // The count covers only the lines on the delivery after the change, while the list also
        // shows those leaving. With three lines staying and one taken off, the toggle says 3 and
        // the open list has four rows.
        count = int(after.size());
        // The first match wins, so a line that joins and also changes warehouse is marked as
        // joining.
        for (const OrderItem& line : after) {
            lines << line;
            if (has(s.move.itemsToTakeOff, line))
                marks << int(ChangeDeliveryItemMarkType::leaves);
            else if (has(s.move.itemsToPutOn, line))
                marks << int(ChangeDeliveryItemMarkType::joins);
            else if (has(changed, line))
                marks << int(ChangeDeliveryItemMarkType::changes);
            else
                marks << -1;
        }
        for (const OrderItem& line : s.move.itemsToTakeOff) {
            lines << line;
            marks << int(ChangeDeliveryItemMarkType::leaves);
        }
    }
    Shown shown;
    shown.count = count;
    shown.expanded = m_expanded;
    for (int i = 0; i < lines.size(); ++i)
        shown.lines.append({lines[i].orderItemUid, marks[i]});
    // There is no snapshot before the first render, so that one always builds. Later cubit changes
    // that leave the snapshot equal keep the children, and with them the toggle's focus.
    if (m_shown && *m_shown == shown)
        return;
    m_shown = std::make_unique<Shown>(shown);

    // takeAt() hands over the layout item, which is deleted here, but its widget is not. The
    // widget is hidden at once and deleted later, because this may run inside the click handler of
    // the very toggle being removed.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Cleared before the early returns below, so that the pointers never refer to children
    // awaiting deletion.
    m_toggle = nullptr;
    m_list = nullptr;
    m_listed.clear();
    // Tests the lines, not the count: a delivery that loses its only line has count 0 but stays
    // visible with that line marked as leaving.
    if (lines.isEmpty()) {
        hide();
        return;
    }
    // Undoes an earlier hide() once there are lines again. The parent check matters because
    // showing a widget without a parent would open it as a window of its own.
    if (parentWidget() && isHidden())
        show();
    auto* face = new QWidget;
    auto* faceRow = new QHBoxLayout(face);
    faceRow->setContentsMargins(0, 2, 0, 2);
    faceRow->setSpacing(4);
    QLabel* countLabel = styledLabel(l.changeDeliveryItemCount(count), [](const TextTheme& t, const ColorTheme& c) {
        return t.bodyMedium.withWeight(600).withColor(c.primary);
    });
    faceRow->addWidget(countLabel);
    faceRow->addWidget(new SymbolIconView(m_expanded ? kTilePartsExpandMore : kTilePartsChevronRight, 20,
                                          ThemeManager::instance().palette().primary));
    auto* toggle = new ChangeDeliveryTileButtonWidget(
        face,
        [this] {
            m_expanded = !m_expanded;
            // Read before render(), which replaces the toggle. Afterwards m_toggle is the new
            // button, or null if no lines are left, and keyboard focus is passed on to it.
            const bool hadFocus = m_toggle && m_toggle->hasFocus();
            render();
            if (hadFocus && m_toggle)
                FocusNodeX::requestFocus(m_toggle);
        },
        2);
    toggle->setBoxColor(Qt::transparent);
    // The button's paintEvent() does not draw this text; the visible count is the label inside the
    // face.
    toggle->setText(l.changeDeliveryItemCount(count));
    toggle->setObjectName(QStringLiteral("changeDeliveryItemsToggle"));
    m_toggle = toggle;
    m_column->addWidget(toggle, 0, Qt::AlignLeft);

    const auto markText = [&l](int mark) -> QString {
        switch (mark) {
        case int(ChangeDeliveryItemMarkType::leaves):
            return l.changeDeliveryItemLeaves();
        case int(ChangeDeliveryItemMarkType::joins):
            return l.changeDeliveryItemJoins();
        case int(ChangeDeliveryItemMarkType::changes):
            return l.changeDeliveryItemWarehouseChanges();
        default:
            return {};
        }
    };
    // Filled before the collapsed case returns, so listedLines() gives the names and marks whether
    // or not the list is open.
    for (int i = 0; i < lines.size(); ++i)
        m_listed.append({lines[i].name, markText(marks[i])});
    if (!m_expanded)
        return;
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("changeDeliveryItemsList"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    for (int i = 0; i < lines.size(); ++i) {
        auto* rowWidget = new QWidget;
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new GlobalListItemBodyOrderItemBasic(lines[i], 40), 1);
        // Unmarked lines carry -1 and get no chip; the other values convert straight back to the
        // enum.
        if (marks[i] >= 0)
            row->addWidget(
                new ChangeDeliveryItemMarkChipWidget(markText(marks[i]), ChangeDeliveryItemMarkType(marks[i])), 0,
                Qt::AlignVCenter);
        rows->addWidget(rowWidget);
    }
    m_list = list;
    m_column->addWidget(list);
}

} // namespace tallyra
