/*
 * Opens a choice of sortings from a table header and passes the pick to the order's cubit. The
 * button and the popover's content share that cubit and do not talk to each other. A pick goes
 * from a tile to the cubit, and the cubit's change signal brings the new state back to mark the
 * tiles, so a sorting changed elsewhere shows here too.
 */
#include "backoffice/purchase_orders/open/items/purchase_order_item_sort_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/choice_controls.h"
#include "widgets/popover.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/table/table.h"

namespace tallyra {

namespace {

constexpr char32_t kPoSortGlyph = 0xE164; // sort
using PoSortingTile = GlobalRadioListTileWidget<PurchaseOrderItemSortingSetting>;

} // namespace

PurchaseOrderItemSortButtonWidget::PurchaseOrderItemSortButtonWidget(std::shared_ptr<PurchaseOrderOpenCubit> cubit,
                                                                     QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("purchaseOrderItemSortButton"));
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* icon = new SymbolIconView(kPoSortGlyph, 22);
    column->addWidget(new GlobalTableHeaderCellWidget(Qt::AlignCenter, true, icon));
}

void PurchaseOrderItemSortButtonWidget::mousePressEvent(QMouseEvent* event)
{
    // A press only arms the button; the release opens the choice. A press of another button
    // disarms it, so left down, right down, left up opens nothing.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void PurchaseOrderItemSortButtonWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that took the press, even when the pointer has left it,
    // so the position is checked: dragging off the button calls the tap off.
    const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tapped)
        openSorting();
}

void PurchaseOrderItemSortButtonWidget::openSorting()
{
    // The lambda holds the cubit itself and does not reach it through the button.
    std::shared_ptr<PurchaseOrderOpenCubit> cubit = m_cubit;
    spawn(GlobalPopover::show(
              this, [cubit](GlobalPopover*) { return new PurchaseOrderSortingSettingPopoverWidget(cubit); },
              Qt::BottomEdge),
          QStringLiteral("purchase order sorting"));
}

PurchaseOrderSortingSettingPopoverWidget::PurchaseOrderSortingSettingPopoverWidget(
    std::shared_ptr<PurchaseOrderOpenCubit> cubit, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("purchaseOrderSortingPopover"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new QLabel(AppLocalizations::current().sorting());
    // A label otherwise guesses whether its text is rich text; the translated title is shown as it
    // stands.
    title->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(title, ThemeManager::instance().theme().textTheme.bodyMedium);
    column->addWidget(title);
    column->addSpacing(8);
    // Read once for the first marks and the focus; later changes come through render.
    const PurchaseOrderItemSortingSetting current = m_cubit->state().itemSortingSetting;
    QList<QWidget*> tiles;
    for (PurchaseOrderItemSortingSetting setting : purchaseOrderItemSortingSettings()) {
        // The tile's handler does not keep the cubit alive. When it is gone, or the tile reports
        // no value, the pick is dropped.
        std::weak_ptr<PurchaseOrderOpenCubit> weak = m_cubit;
        auto* tile = new PoSortingTile({.value = setting,
                                        .groupValue = current,
                                        .onChanged =
                                            [weak](const std::optional<PurchaseOrderItemSortingSetting>& v) {
                                                if (auto c = weak.lock(); c && v)
                                                    c->onItemSortingSettingChanged(*v);
                                            },
                                        .titleText = label(setting),
                                        .autofocus = setting == current});
        tile->setObjectName(QStringLiteral("purchaseOrderSorting-%1").arg(int(setting)));
        // render tells the tiles apart by this property, so its name and its int form must stay
        // the same in both places.
        tile->setProperty("sortingSetting", int(setting));
        tile->setMinimumWidth(220);
        tiles << tile;
    }
    column->addWidget(new GlobalKeyboardTraversalListWidget(tiles));
    // With this widget as the context, the connection ends when the popover's content is
    // destroyed, though the cubit may live on.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
}

// Marks the tiles in place and makes none anew, so the focus stays where it is. The search goes
// through all descendants, as the tiles sit inside the traversal list. It asks for the tiles' base
// class, since a class template can't be a Q_OBJECT type of its own.
void PurchaseOrderSortingSettingPopoverWidget::render()
{
    const PurchaseOrderItemSortingSetting current = m_cubit->state().itemSortingSetting;
    for (auto* tile : findChildren<GlobalRadioListTileBase*>())
        tile->setSelected(tile->property("sortingSetting").toInt() == int(current));
}

} // namespace tallyra
