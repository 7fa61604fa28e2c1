/*
 * Builds one delivery tile in a single pass: a button wraps the radio mark, the texts and the
 * chevron, and the notes follow below it. The rows are filled from the delivery passed in, while
 * the line summary gets the tile's controller. Parts that are left out keep their null member.
 */
#include "features/sale/change_delivery/order_delivery_list_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/sale/change_delivery/change_delivery_tile_parts.h"
#include "features/sale/order_delivery/order_delivery_cubit.h"
#include "features/sale/widgets/set_customer_address_dialog.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kListTileChevronRight = 0xE5CC;

} // namespace

OrderDeliveryListTileWidget::OrderDeliveryListTileWidget(OrderDeliveryListTileArgs args, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderDeliveryListTile_") + args.delivery.delivery.deliveryUid);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Tests whether a value is given, not the value itself: false still draws an unselected mark.
    if (args.selected) {
        m_radio = new ChangeDeliveryTileRadioWidget(*args.selected);
        row->addWidget(m_radio, 0, Qt::AlignTop);
    }
    auto* texts = new QWidget;
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(0);
    QLabel* title =
        styledLabel(args.title, [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge.withWeight(700); });
    title->setObjectName(QStringLiteral("orderDeliveryListTileTitle"));
    textColumn->addWidget(title);
    m_body = new OrderDeliveryListTileBodyWidget(args.delivery, false);
    textColumn->addWidget(m_body);
    m_caret = new ChangeDeliveryItemsCaretWidget(args.tile);
    textColumn->addWidget(m_caret);
    row->addWidget(texts, 1);
    // A tile with selected set to false gets no chevron either, as this again asks only for
    // presence.
    if (args.onTap && !args.selected) {
        m_chevron = new SymbolIconView(kListTileChevronRight, 24);
        row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    }

    std::function<void()> tap;
    // The button's action takes no argument, so the closure keeps its own copies of the delivery
    // and the handler. Without a handler tap stays empty and the button reports itself as not
    // tappable.
    if (args.onTap)
        tap = [onTap = args.onTap, delivery = args.delivery] { onTap(delivery); };
    m_button = new ChangeDeliveryTileButtonWidget(content, std::move(tap));
    if (args.backgroundColor)
        m_button->setBoxColor(*args.backgroundColor);
    column->addWidget(m_button);
    // Added beside the button, not inside it, so a click on the notes is no tap on the tile.
    if (args.notes)
        column->addWidget(args.notes);
}

} // namespace tallyra
