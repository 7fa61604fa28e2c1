#include "pages/sale/touch/order_lines.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/keyboard/focus_moves.h"
#include "core/lists/sort_order_calculator.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "features/sale/lines/list_item_body_order_item.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/sale_cubit/sale_state.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/list/list_item.h"
#include "widgets/popover.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kLineDragGlyph = 0xE945;
constexpr char32_t kLineLinkGlyph = 0xE157;
constexpr char32_t kLineDeleteGlyph = 0xE872;
const QString kTouchLinesLogName = QStringLiteral("SaleOrderLine");

bool attachedLine(const OrderLine& l)
{
    return l.type == OrderLineType::insurance || l.type == OrderLineType::service
        || l.type == OrderLineType::freightService || l.isPackageComponent();
}

// The link mark of an insurance line, turned a quarter.
class InsuranceLinkMark : public QWidget {
public:
    InsuranceLinkMark(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("insuranceLinkMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(90);
        p.translate(-width() / 2.0, -height() / 2.0);
        if (const std::optional<QFont> f = symbolIconFont(20))
            p.setFont(*f);
        p.setPen(ThemeManager::instance().palette().textMedium);
        p.drawText(rect(), Qt::AlignCenter, QString::fromUcs4(&kLineLinkGlyph, 1));
    }
};

void runLineAction(const KeyboardSaleActions::ItemAction& action, QWidget* context, const OrderItem& item,
                   const char* name)
{
    if (action)
        spawn(action(context, item), kTouchLinesLogName + u'.' + QLatin1String(name));
}

} // namespace

bool canDropOrderLineAt(const QList<OrderLine>& lines, int index)
{
    if (index < 0)
        return false;
    if (index >= lines.size())
        return true;
    const OrderLine& target = lines.at(index);
    if (target.linkedOrder)
        return false;
    if (target.isReordable())
        return true;
    // An attached line: its owner above must not come from a linked order.
    for (int i = index - 1; i >= 0; --i) {
        const OrderLine& above = lines.at(i);
        if (above.linkedOrder)
            return false;
        if (!attachedLine(above))
            return true;
    }
    return true;
}

// ---- Line dialog ----

QList<SaleOrderLineDialogEntry> SaleOrderLineDialog::entriesFor(const SaleState& state, const OrderLine& line,
                                                                const TouchOrderLineContext& context)
{
    const AppLocalizations& l = AppLocalizations::current();
    const OrderItem& item = line.orderItem;
    const KeyboardSaleActions& a = context.actions;
    QList<SaleOrderLineDialogEntry> out;
    out.append({SaleOrderLineDialogButtonENUM::showProduct, l.showProduct(), bool(a.productInfo)});
    out.append({SaleOrderLineDialogButtonENUM::quantity, l.quantity(),
                bool(context.changeQuantity) && state.orderLineCanEditQuantity(line)});
    out.append(
        {SaleOrderLineDialogButtonENUM::price, l.price(), bool(a.changePrice) && state.orderLineCanEditPrice(line)});
    out.append({SaleOrderLineDialogButtonENUM::discount, l.discount(),
                bool(a.discount) && state.orderLineCanEditDiscount(line)});
    out.append({SaleOrderLineDialogButtonENUM::itemFlow, l.itemFlow(),
                bool(a.openChangeDeliveryDialog) && state.orderItemCanHaveItemFlow(item)});
    if (item.hasDigitalActivationCode())
        out.append({SaleOrderLineDialogButtonENUM::activationCode, l.activationCode(), bool(a.activationCode)});
    out.append({SaleOrderLineDialogButtonENUM::addons, l.addons(),
                bool(a.addAddons) && item.allowedActions.contains(AllowedActionENUM::addon)});
    out.append({SaleOrderLineDialogButtonENUM::note, l.note(), bool(a.openOrderItemNoteDialog)});
    out.append({SaleOrderLineDialogButtonENUM::remove, l.remove(), state.orderItemCanDelete(item), true});
    return out;
}

QWidget* SaleOrderLineDialog::buildContent(QWidget* context, const TouchOrderLineContext& lineContext,
                                           const OrderLine& line, std::function<void()> close)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("saleOrderLineDialog"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    QPointer<QWidget> at(context);
    const TouchOrderLineContext c = lineContext;
    const OrderItem item = line.orderItem;
    for (const SaleOrderLineDialogEntry& e : entriesFor(lineContext.sale->state(), line, lineContext)) {
        std::function<void()> act;
        switch (e.button) {
        case SaleOrderLineDialogButtonENUM::showProduct:
            act = [c, at, item] { runLineAction(c.actions.productInfo, at, item, "info"); };
            break;
        case SaleOrderLineDialogButtonENUM::quantity:
            act = [c, at, line] {
                if (c.changeQuantity)
                    spawn(c.changeQuantity(at, line), kTouchLinesLogName + QStringLiteral(".quantity"));
            };
            break;
        case SaleOrderLineDialogButtonENUM::price:
            act = [c, at, item] { runLineAction(c.actions.changePrice, at, item, "price"); };
            break;
        case SaleOrderLineDialogButtonENUM::discount:
            act = [c, at, item] { runLineAction(c.actions.discount, at, item, "discount"); };
            break;
        case SaleOrderLineDialogButtonENUM::itemFlow:
            act = [c, at, item] { runLineAction(c.actions.openChangeDeliveryDialog, at, item, "itemFlow"); };
            break;
        case SaleOrderLineDialogButtonENUM::activationCode:
            act = [c, at, item] { runLineAction(c.actions.activationCode, at, item, "activationCode"); };
            break;
        case SaleOrderLineDialogButtonENUM::addons:
            act = [c, at, item] { runLineAction(c.actions.addAddons, at, item, "addons"); };
            break;
        case SaleOrderLineDialogButtonENUM::note:
            act = [c, at, item] { runLineAction(c.actions.openOrderItemNoteDialog, at, item, "note"); };
            break;
        case SaleOrderLineDialogButtonENUM::remove:
            act = [c, item] {
                spawn(c.sale->onOrderItemDeleted(item), kTouchLinesLogName + QStringLiteral(".remove"));
            };
            break;
        }
        ButtonOptions o;
        o.disabled = !e.enabled;
        o.destructive = e.destructive;
        o.leftAligned = true;
        o.expandWidth = true;
        if (e.button == SaleOrderLineDialogButtonENUM::remove)
            o.symbol = kLineDeleteGlyph;
        auto* button = new GlobalButton(
            GlobalButtonKind::secondary, e.label,
            [close, act] {
                // The pop-up goes first; the action runs in the row's context.
                if (close)
                    close();
                act();
            },
            o);
        button->setObjectName(QStringLiteral("lineDialog:%1").arg(int(e.button)));
        column->addWidget(button);
    }
    return box;
}

void SaleOrderLineDialog::open(QWidget* context, const TouchOrderLineContext& lineContext, OrderLine line)
{
    QPointer<QWidget> at(context);
    spawn(
        [](QPointer<QWidget> at, TouchOrderLineContext c, OrderLine l) -> QCoro::Task<void> {
            if (!at)
                co_return;
            auto showing = GlobalPopover::show(
                at,
                [at, c, l](GlobalPopover* popover) {
                    QPointer<GlobalPopover> held(popover);
                    return buildContent(at, c, l, [held] {
                        if (held)
                            held->close();
                    });
                },
                Qt::LeftEdge);
            co_await std::move(showing);
        }(at, lineContext, std::move(line)),
        kTouchLinesLogName + QStringLiteral(".dialog"));
}

// ---- Line row ----

SaleOrderLineWidget::SaleOrderLineWidget(TouchOrderLineContext context, OrderLine line, bool reorderable, int index,
                                         QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_line(std::move(line)), m_index(index)
{
    setObjectName(QStringLiteral("saleOrderLine:") + m_line.uniqueId());
    const SaleState& state = m_context.sale->state();
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* body = new QWidget;
    auto* bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(8);
    if (reorderable && !m_line.linkedOrder) {
        auto* handle = new SymbolIconView(kLineDragGlyph, 24, palette.textMedium);
        handle->setObjectName(QStringLiteral("lineDragHandle"));
        handle->setCursor(Qt::OpenHandCursor);
        handle->installEventFilter(this);
        m_handle = handle;
        bodyRow->addWidget(handle);
    }
    bodyRow->addWidget(
        new GlobalListItemBodyOrderItem(m_context.sale, m_line, state.getNewestOrderLineReceiptSettlement(m_line)), 1);

    GlobalListItemOptions o;
    o.body = body;
    const bool own = !m_line.linkedOrder;
    o.selectable = own;
    o.selected = state.isOrderLineSelected(m_line);
    std::weak_ptr<SaleCubit> weak = m_context.sale;
    const OrderLine shown = m_line;
    if (own) {
        o.onSelectionToggled = [weak, shown] {
            if (auto s = weak.lock())
                s->onOrderItemSelected(shown);
        };
        QPointer<SaleOrderLineWidget> self(this);
        o.onTap = [self] {
            if (self)
                SaleOrderLineDialog::open(self, self->m_context, self->m_line);
        };
    }
    if (m_line.orderItem.quantityOrdered < 0)
        o.backgroundColor = stateChipColors(StateTone::red).fill;
    m_row = new GlobalListItem(std::move(o));
    m_row->setObjectName(QStringLiteral("saleOrderLineRow"));
    markFocusRecord(m_row, m_line.uniqueId());
    column->addWidget(m_row);

    for (const OrderLine& component : m_line.components) {
        auto* indent = new QWidget;
        auto* indentRow = new QHBoxLayout(indent);
        indentRow->setContentsMargins(16, 0, 0, 0);
        GlobalListItemOptions c;
        c.body = new GlobalListItemBodyOrderItem(m_context.sale, component,
                                                 state.getNewestOrderLineReceiptSettlement(component));
        c.greyBackground = true;
        // The dialog of the component, anchored at the component's own row.
        auto anchor = std::make_shared<QPointer<GlobalListItem>>();
        if (own) {
            QPointer<SaleOrderLineWidget> self(this);
            c.onTap = [self, anchor, component] {
                if (self && *anchor)
                    SaleOrderLineDialog::open(*anchor, self->m_context, component);
            };
        }
        auto* componentRow = new GlobalListItem(std::move(c));
        *anchor = componentRow;
        componentRow->setObjectName(QStringLiteral("saleOrderLineComponent:") + component.uniqueId());
        markFocusRecord(componentRow, component.uniqueId());
        indentRow->addWidget(componentRow);
        column->addWidget(indent);
        m_components.append(componentRow);
    }

    if (m_line.type == OrderLineType::insurance && state.getInsuredOrderItem(m_line.orderItem)) {
        m_mark = new InsuranceLinkMark(this);
        m_mark->raise();
    }
}

SaleOrderLineWidget::~SaleOrderLineWidget()
{
    if (m_mark && m_mark->parent() != this)
        delete m_mark.data();
}

void SaleOrderLineWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeMark();
}

void SaleOrderLineWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placeMark();
}

// 8 from the right edge, 12 above the row: over the gap to the insured line.
void SaleOrderLineWidget::placeMark()
{
    if (!m_mark)
        return;
    const QPoint corner(width() - 8 - m_mark->width(), -12);
    if (m_mark->parentWidget() == this)
        m_mark->move(corner.x(), 0);
    else
        m_mark->move(geometry().topLeft() + corner);
    m_mark->raise();
}

bool SaleOrderLineWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_handle) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_dragging = true;
            m_handle->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && m_dragging) {
            m_dragging = false;
            m_handle->setCursor(Qt::OpenHandCursor);
            const auto* mouse = static_cast<QMouseEvent*>(event);
            Q_EMIT dragReleased(m_index, mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Lines list ----

SaleOrderLinesWidget::SaleOrderLinesWidget(TouchOrderLineContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("saleOrderLines"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(14, 2, 14, 2);
    m_layout->setSpacing(2);
    connect(m_context.sale.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

void SaleOrderLinesWidget::render()
{
    const SaleState& state = m_context.sale->state();
    QList<OrderLine> lines;
    for (const OrderLine& l : state.getOrderLines(true))
        if (l.type != OrderLineType::note)
            lines.append(l);
    QString key = QString::number(state.displayGrossProfit) + u'|' + state.selectedOrderItemUids.join(u',');
    if (lines == m_lines && m_shownKey == key)
        return;
    m_lines = lines;
    m_shownKey = key;
    for (SaleOrderLineWidget* row : std::as_const(m_rows)) {
        if (row->m_mark && row->m_mark->parent() != row) {
            row->m_mark->hide();
            row->m_mark->deleteLater();
        }
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    }
    m_rows.clear();
    while (QLayoutItem* item = m_layout->takeAt(0))
        delete item;
    for (int i = 0; i < m_lines.size(); ++i) {
        const OrderLine& line = m_lines.at(i);
        auto* row = new SaleOrderLineWidget(m_context, line, line.isReordable(), i);
        connect(row, &SaleOrderLineWidget::dragReleased, this,
                [this](int from, QPoint at) { drop(from, dropIndexAt(at)); });
        m_layout->addWidget(row);
        if (row->m_mark) {
            row->m_mark->setParent(this);
            row->m_mark->show();
            row->placeMark();
        }
        m_rows.append(row);
    }
    m_layout->addStretch(1);
}

int SaleOrderLinesWidget::dropIndexAt(QPoint globalPos) const
{
    const int y = mapFromGlobal(globalPos).y();
    int index = 0;
    for (SaleOrderLineWidget* row : m_rows)
        if (row->geometry().center().y() < y)
            ++index;
    return index;
}

bool SaleOrderLinesWidget::drop(int oldIndex, int newIndex)
{
    if (oldIndex < 0 || oldIndex >= m_lines.size() || newIndex == oldIndex || newIndex == oldIndex + 1)
        return false;
    if (!canDropOrderLineAt(m_lines, newIndex))
        return false;
    const qint64 sortOrder = SortOrderCalculator::calculateIgnoring(
        newIndex, m_lines, [](const OrderLine& l) { return l.linkedOrder.has_value(); },
        [](const OrderLine& l) { return std::int64_t(l.orderItem.sortOrder); });
    spawn(m_context.sale->onOrderItemSortOrderChanged(m_lines.at(oldIndex).orderItem, sortOrder),
          kTouchLinesLogName + QStringLiteral(".move"));
    return true;
}

} // namespace tallyra
