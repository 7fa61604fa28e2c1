/*
 * Draws the badge icon and the column titles of the order lines' tables, and puts together the
 * history cell that opens a line's receivements. A title is measured before it is drawn: painting
 * asks for a scale, the scale search tries the title at falling sizes, and the lines come from the
 * same measuring, so font and line breaks agree. The title room functions use the same font helper
 * to turn a text into a column width. They have no widget to ask, so they measure with the theme's
 * header style.
 */
#include "backoffice/purchase_orders/open/items/purchase_order_item_cells.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_history_dialog.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_text_sizes.h"
#include "core/ui/accessible.h"
#include "data/models/purchasing/purchase_order_item.h"
#include "widgets/styled_text.h"
#include "widgets/table/table_cells.h"
#include "widgets/text_lines.h"

namespace tallyra {

namespace {

constexpr char32_t kPoHistoryGlyph = 0xE889; // history

} // namespace

PurchaseOrderIconBadgeView::PurchaseOrderIconBadgeView(char32_t glyph, QString badge, bool active, bool boldBadge,
                                                       QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_badge(std::move(badge)), m_active(active), m_boldBadge(boldBadge)
{
    setObjectName(QStringLiteral("purchaseOrderIconBadge"));
    // Presses go through to the cell around the icon, which holds the tap.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

void PurchaseOrderIconBadgeView::paintEvent(QPaintEvent*)
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Without the symbol font the icon is left out, but the badge is still drawn.
    if (const std::optional<QFont> font = symbolIconFont(22)) {
        p.setFont(*font);
        p.setPen(m_active ? palette.primary : palette.textDisabled);
        p.drawText(QRect(2, 6, 22, 22), Qt::AlignCenter, QString::fromUcs4(&m_glyph, 1));
    }
    if (m_badge.isEmpty())
        return;
    // At the fixed width of 34 the badge starts at x 18 and the icon's box ends at 24, so they
    // overlap at the icon's top right. The badge is drawn second to lie on top.
    const QRect badge(width() - 16, 0, 16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(m_active ? palette.primary : palette.textMedium);
    p.drawEllipse(badge);
    QFont f = font();
    f.setPixelSize(viewTextSizes().tableTinyPixels);
    f.setBold(m_boldBadge);
    p.setFont(f);
    p.setPen(palette.white);
    p.drawText(badge, Qt::AlignCenter, m_badge);
}

QWidget* purchaseOrderHistoryCell(QWidget* context, const PurchaseOrderItem& line, bool enabled)
{
    const int received = int(line.receivedReceivementUids().size());
    // No receivements gives an empty text and so no badge. A cell that is not enabled still shows
    // its count, only muted.
    auto* icon = new PurchaseOrderIconBadgeView(kPoHistoryGlyph, received > 0 ? QString::number(received) : QString(),
                                                received > 0 && enabled, false);
    // This cell has no tap. Both kinds carry the same object name, so a lookup by name finds the
    // cell either way.
    if (received == 0 || !enabled) {
        auto* cell = new GlobalTableCellWidget({.alignment = Qt::AlignCenter}, icon);
        cell->setObjectName(QStringLiteral("purchaseOrderItemHistory"));
        return cell;
    }
    // The tap may come after the context widget is gone, so it is held by a guarded pointer and
    // checked first. The line is captured by value and needs no such check.
    QPointer<QWidget> where(context);
    auto* cell = new GlobalFocusableTableCellWidget(
        {.alignment = Qt::AlignCenter,
         .onTap =
             [where, line] {
                 PurchaseOrderDialog* dialog = where ? PurchaseOrderDialog::of(where) : nullptr;
                 // The order is dereferenced below, so a tap does nothing while the dialog's state
                 // holds none.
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

namespace {

// Null stands for measuring without a title widget and gives the theme's header style. A widget
// gets the style in force where it stands.
TextStyle poTitleStyle(const QWidget* widget)
{
    if (widget)
        return DefaultTextStyleScope::of(widget);
    const ThemeManager& theme = ThemeManager::instance();
    return theme.theme().textTheme.tableHeader(theme.palette());
}

QFont poTitleFont(TextStyle style, double scale)
{
    // The style came by value, so scaling changes only this copy.
    style.fontSize *= scale;
    return style.toFont();
}

} // namespace

PurchaseOrderColumnTitle::PurchaseOrderColumnTitle(QString text, QWidget* parent)
    : QWidget(parent), m_text(std::move(text))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // It paints its title: a reader reads the whole title, the name of its column.
    setAccessibleAs(this, {.role = QAccessible::StaticText, .name = [this] { return m_text; }, .leaf = true});
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Measures at full size even if the title ends up drawn smaller, so the height asked for does not
// depend on the shrinking. The spare pixel is the same as in wholeLines: a title 80 wide in a
// width of 80 counts as two lines.
int PurchaseOrderColumnTitle::heightForWidth(int width) const
{
    const QFontMetricsF fm(fontAt(1));
    const int lines = fm.horizontalAdvance(m_text) + 1 <= width ? 1 : 2;
    return int(std::ceil(fm.lineSpacing())) * lines;
}

QFont PurchaseOrderColumnTitle::fontAt(double scale) const { return poTitleFont(poTitleStyle(this), scale); }

QStringList PurchaseOrderColumnTitle::wholeLines(const QFont& font) const
{
    const QFontMetricsF fm(font);
    const QStringList lines = fm.horizontalAdvance(m_text) + 1 <= width()
        ? QStringList{m_text}
        : wrappedTextLines(m_text, font, width(), 2, false);
    // Two lines of spacing 16 need 32, so a height of 30 turns this font down.
    if (lines.size() * std::ceil(fm.lineSpacing()) > height() + 0.5)
        return {};
    // A word wider than the column can't be helped by breaking between words; only a smaller font
    // can.
    for (const QString& line : lines)
        if (fm.horizontalAdvance(line) > width())
            return {};
    // Joining with spaces shows up both text left over after the second line and a word broken
    // inside: "Recei" and "ved" join to "Recei ved", which is not the title.
    return lines.join(u' ').simplified() == m_text.simplified() ? lines : QStringList{};
}

// Tries 1, 0.95 and so on down to 0.75 and returns the first scale at which the title is whole.
// The small margin keeps rounding in the repeated subtraction from adding a try at 0.7. kMinScale
// is returned untested, so the title may still not fit there.
double PurchaseOrderColumnTitle::shownScale() const
{
    for (double scale = 1; scale > kMinScale + 1e-6; scale -= 0.05)
        if (!wholeLines(fontAt(scale)).isEmpty())
            return scale;
    return kMinScale;
}

QStringList PurchaseOrderColumnTitle::shownLines() const
{
    const QFont font = fontAt(shownScale());
    QStringList lines = wholeLines(font);
    if (!lines.isEmpty())
        return lines;
    // Cut as little as may be: two lines, the last with an ellipsis.
    const QFontMetrics fm(font);
    // As many lines as the height holds, but at least one: height 30 with spacing 12 gives 2,
    // height 10 gives 1. The inner max keeps the division from a zero spacing.
    lines = wrappedTextLines(m_text, font, width(), std::max(1, height() / std::max(1, fm.lineSpacing())), false);
    for (QString& line : lines)
        line = fm.elidedText(line, Qt::ElideRight, width());
    return lines;
}

// Both sides are simplified, so a line break or a double space in the title does not count as a
// cut.
bool PurchaseOrderColumnTitle::isCut() const { return shownLines().join(u' ').simplified() != m_text.simplified(); }

QSize PurchaseOrderColumnTitle::sizeHint() const
{
    // The two extra pixels cover the spare one that the single line test asks for, so at this
    // width the title stays on one line.
    const QFontMetricsF fm(fontAt(1));
    return {int(std::ceil(fm.horizontalAdvance(m_text))) + 2, int(std::ceil(fm.height()))};
}

// Only an ellipsis at the smallest scale, so a layout may make the column far narrower than its
// title.
QSize PurchaseOrderColumnTitle::minimumSizeHint() const
{
    const QFontMetricsF fm(fontAt(kMinScale));
    return {int(std::ceil(fm.horizontalAdvance(QStringLiteral("…")))) + 1, int(std::ceil(fm.height()))};
}

void PurchaseOrderColumnTitle::paintEvent(QPaintEvent*)
{
    const TextStyle style = poTitleStyle(this);
    const QFont font = fontAt(shownScale());
    const QFontMetrics fm(font);
    QPainter p(this);
    p.setFont(font);
    p.setPen(style.color.isValid() ? style.color : palette().color(QPalette::WindowText));
    const QStringList lines = shownLines();
    // Centres the block of lines: height 40 with two lines of 12 starts at 8. Lines taller than
    // the widget start at 0, so the first keeps its top.
    int y = std::max(0, (height() - int(lines.size()) * fm.lineSpacing()) / 2);
    for (const QString& line : lines) {
        p.drawText(QRect(0, y, width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
}

namespace {

// Tries every break into two lines, takes the wider half of each and keeps the smallest. Words of
// 30, 50 and 40 with spaces of 5 take 130 on one line, 95 broken after the first and 85 after the
// second; 85 gives 102 when centred, else 94.
int poTitleRoomAt(const QString& title, bool centred, double scale)
{
    const QFontMetricsF metrics(poTitleFont(poTitleStyle(nullptr), scale));
    const QStringList words = title.simplified().split(u' ', Qt::SkipEmptyParts);
    // A blank title needs no room, not even the inset.
    if (words.isEmpty())
        return 0;
    double narrowest = metrics.horizontalAdvance(words.join(u' '));
    for (int split = 1; split < words.size(); ++split)
        narrowest = std::min(narrowest,
                             std::max(metrics.horizontalAdvance(words.mid(0, split).join(u' ')),
                                      metrics.horizontalAdvance(words.mid(split).join(u' '))));
    // The inset, and a pixel for rounding.
    return int(std::ceil(narrowest)) + (centred ? 16 : 8) + 1;
}

} // namespace

int purchaseOrderTitleRoom(const QString& title, bool centred)
{
    // The font is scaled, not the finished width, so the insets count in full.
    return poTitleRoomAt(title, centred, PurchaseOrderColumnTitle::kMinScale);
}

int purchaseOrderTitleRoomAtFullSize(const QString& title, bool centred) { return poTitleRoomAt(title, centred, 1); }

} // namespace tallyra
