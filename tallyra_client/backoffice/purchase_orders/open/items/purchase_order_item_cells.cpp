#include "backoffice/purchase_orders/open/items/purchase_order_item_cells.h"

#include <QPainter>
#include <QPointer>

#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_history_dialog.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "data/models/purchasing/purchase_order_item.h"
#include "widgets/table/table_cells.h"

namespace tallyra {

namespace {

constexpr char32_t kPoHistoryGlyph = 0xE889; // history

} // namespace

PurchaseOrderIconBadgeView::PurchaseOrderIconBadgeView(char32_t glyph, QString badge, bool active, bool boldBadge,
                                                       QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_badge(std::move(badge)), m_active(active), m_boldBadge(boldBadge)
{
    setObjectName(QStringLiteral("purchaseOrderIconBadge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

void PurchaseOrderIconBadgeView::paintEvent(QPaintEvent*)
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (const std::optional<QFont> font = symbolIconFont(22)) {
        p.setFont(*font);
        p.setPen(m_active ? palette.primary : palette.textDisabled);
        p.drawText(QRect(2, 6, 22, 22), Qt::AlignCenter, QString::fromUcs4(&m_glyph, 1));
    }
    if (m_badge.isEmpty())
        return;
    const QRect badge(width() - 16, 0, 16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(m_active ? palette.primary : palette.textMedium);
    p.drawEllipse(badge);
    QFont f = font();
    f.setPixelSize(10);
    f.setBold(m_boldBadge);
    p.setFont(f);
    p.setPen(palette.white);
    p.drawText(badge, Qt::AlignCenter, m_badge);
}

QWidget* purchaseOrderHistoryCell(QWidget* context, const PurchaseOrderItem& line, bool enabled)
{
    const int received = int(line.receivedReceivementUids().size());
    auto* icon = new PurchaseOrderIconBadgeView(kPoHistoryGlyph, received > 0 ? QString::number(received) : QString(),
                                                received > 0 && enabled, false);
    if (received == 0 || !enabled) {
        auto* cell = new GlobalTableCellWidget({.alignment = Qt::AlignCenter}, icon);
        cell->setObjectName(QStringLiteral("purchaseOrderItemHistory"));
        return cell;
    }
    QPointer<QWidget> where(context);
    auto* cell = new GlobalFocusableTableCellWidget(
        {.alignment = Qt::AlignCenter,
         .onTap =
             [where, line] {
                 PurchaseOrderDialog* dialog = where ? PurchaseOrderDialog::of(where) : nullptr;
                 if (!dialog || !dialog->cubit()->state().purchaseOrder.data)
                     return;
                 const PurchaseOrderDialogRepositories& r = dialog->repositories();
                 spawn(PurchaseOrderReceivementHistoryDialog::open(where, *dialog->cubit()->state().purchaseOrder.data,
                                                                   line,
                                                                   {r.receiving.receivements, r.receiving.warehouses}),
                       QStringLiteral("purchase order line history"));
             }},
        icon);
    cell->setObjectName(QStringLiteral("purchaseOrderItemHistory"));
    return cell;
}

} // namespace tallyra
