/*
 * Supplies the customer orders search with its table header, its row widget and its row menu, and
 * opens the shared order search dialog with them. A row is painted rather than built of child
 * widgets: the order becomes five blocks of text, glyph and chip parts, and layout rooms give each
 * block the rectangle used for painting, for finding a part by name and for the pulse of the
 * chips. Header and rows use the same column configurations in the same order, which keeps them
 * aligned. The menu actions and dialogs run as spawned coroutines that hold the list's widget
 * through a QPointer, because it can be destroyed while a dialog is open.
 */
#include "features/orders/customer_orders/customer_orders.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/extensions/string_extensions.h"
#include "core/lists/list_column_config.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_from_string.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_text_sizes.h"
#include "core/time/date_utils.h"
#include "core/ui/accessible.h"
#include "data/device/device_manager.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/repository/notification_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/infinite_pagination_search/models/infinite_pagination_list_data.h"
#include "features/notifications/sms/create_sms_notification_dialog.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/customer_orders/order_purchase_order_selection_dialog.h"
#include "features/orders/order_list/list_item_body_order.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/orders/search/order_search_view.h"
#include "features/orders/sections/order_deviations_section.h"
#include "features/orders/utils/order_item_reservation_display_utils.h"
#include "features/purchase_orders/purchase_order_create_openers.h"
#include "l10n/app_localizations.h"
#include "widgets/copy_views.h"
#include "widgets/elided_label.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/popover.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/table/table.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {

const QString kCustomerOrdersLogName = QStringLiteral("CustomerOrders");
constexpr char32_t kCustomerOrdersCheckGlyph = 0xE5CA;
constexpr char32_t kCustomerOrdersDeviationGlyph = 0xF083;

// Created by takes the configuration of the order number column, so a change to that one resizes
// both. The header and the rows both go through this alias.
const ListColumnConfig kCreatedByColumn = CustomerOrdersTableColumnConfig::orderNumber;

QColor customerOrdersGreen() { return orderPositiveText(); }
// The fill behind the green text. The chain palette uses the paid green here, the others the
// ordinary positive fill.
QColor customerOrdersGreenFill()
{
    return ThemeManager::instance().palette().isChain() ? orderPaidGreen() : orderPositiveFill();
}
QColor customerOrdersRed() { return warningRed(); }

// Read from the current theme at each call rather than kept, so text built after a theme change
// follows it.
TextStyle customerOrdersBody() { return ThemeManager::instance().theme().textTheme.bodyMedium; }

// A 12 by 12 circle with a 1 px border.
class CustomerOrdersLegendDot : public QWidget {
public:
    CustomerOrdersLegendDot(QColor border, QColor fill) : m_border(border), m_fill(fill) { setFixedSize(12, 12); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_border, 1));
        p.setBrush(m_fill);
        // Moved in by half the pen's width, since the pen is centred on the outline: the ellipse
        // spans 0.5 to 11.5 and its 1 px border covers 0 to 12, so nothing is clipped.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QColor m_border;
    QColor m_fill;
};

// One dot with its explanation, for the products header. The widget has no parent yet; the layout
// the caller adds it to adopts it.
QWidget* customerOrdersLegend(const QString& text, QColor border, QColor fill, QColor textColor, const char* name)
{
    auto* w = new QWidget;
    w->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new CustomerOrdersLegendDot(border, fill));
    // Cut with an ellipsis when the products column is narrow.
    auto* label = new GlobalElidedLabel(text, customerOrdersBody().withSize(viewTextSizes().chip).withColor(textColor));
    label->setObjectName(QStringLiteral("legendText"));
    // The stretch gives the label the width left beside the dot, so the text is what shrinks while
    // the dot stays 12 wide.
    row->addWidget(label, 1);
    return w;
}

GlobalListItemBodyColumnWidget* customerOrdersHeaderCell(ListColumnConfig column, QWidget* child, const char* name)
{
    // The name goes on the title inside the column, not on the column widget around it.
    child->setObjectName(QLatin1String(name));
    return new GlobalListItemBodyColumnWidget(column, child);
}

// The pieces of a composed text as the runs of a painted part; empty parts are left out.
QList<ListCellRun> customerOrdersRuns(RichTextBuilder text, const TextStyle& base)
{
    // The builder was taken by value, so dropping parts here leaves the caller's text as it was.
    // It has to happen before buildSpan, which makes the pieces from the parts that remain.
    text.parts.removeIf([](const SimpleTextSpanItem& part) { return part.text.isEmpty(); });
    QList<ListCellRun> runs;
    for (const RichTextPiece& piece : text.buildSpan(base))
        runs.append({piece.text, piece.style});
    return runs;
}

// The customer type and inter-store icons and the customer's name, or "No customer".
ListCellBlock customerOrdersCustomer(const Order& order)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    const QColor muted = ColorUtils::withEmphasis(c.textHigh, Emphasis::low);
    QList<ListCellLine> lines;
    // The uid decides, not the name: an order that carries an address but no customer uid is still
    // shown as having no customer.
    if (order.customerUid.isEmpty()) {
        lines = {{{ListCellPart::textPart(QStringLiteral("customerOrdersNoCustomer"),
                                          AppLocalizations::current().noCustomer(),
                                          customerOrdersBody().withColor(muted))}}};
    } else {
        ListCellLine line;
        line.spacing = 8;
        // The type is derived from the address: a filled company name makes the customer a
        // company, an empty one a person.
        const CustomerTypeENUM type =
            order.customerAddress.companyName.isEmpty() ? CustomerTypeENUM::person : CustomerTypeENUM::company;
        line.parts << ListCellPart::glyphPart(QStringLiteral("customerTypeIcon"),
                                              GlobalListItemBodyCustomerTypeIcon::glyphOf(type), 28, muted);
        if (order.interStorePurchaseOrder)
            line.parts << ListCellPart::glyphPart(QStringLiteral("customerOrdersInterStoreIcon"),
                                                  ViewGlyph::swapHorizontal, 24, c.infoForeground);
        RichTextBuilder name;
        name.spacing = true;
        // The customer's name, and with a contact also a dash and the contact's name, are one text
        // part, so they wrap and are cut together rather than as three separate parts.
        name.parts = {SimpleRichTextX::normal(order.customerAddress.displayName)};
        if (order.hasCustomerContact())
            name.parts << SimpleRichTextX::slim(QStringLiteral("-"))
                       << SimpleRichTextX::normal(order.customerContact.displayName);
        ListCellPart text =
            ListCellPart::runsPart(QStringLiteral("customerOrdersCustomerName"),
                                   customerOrdersRuns(name, customerOrdersBody()), customerOrdersBody(), 2);
        text.fill = true;
        line.parts << std::move(text);
        lines = {std::move(line)};
    }
    return {CustomerOrdersTableColumnConfig::customer, std::move(lines), true};
}

// The seller's chip, white on the colour of the initials, the date below.
QList<ListCellLine> customerOrdersSeller(const Order& order)
{
    // The chip's colour is computed from the initials alone, so a seller has the same colour in
    // each row, and two sellers with the same initials share one.
    ListCellPart chip = ListCellPart::chipPart(
        QStringLiteral("customerOrdersSellerChip"), order.tenantUserDisplayName,
        customerOrdersBody().withWeight(400).withColor(textOnStrongFill()),
        calculateColorFromString(StringX::getInitials(order.tenantUserDisplayName)), QColor(), true);
    chip.maxLines = 2;
    // Converted before formatting because the zone can change the date as well as the hour: 22:30
    // UTC in a zone two hours ahead is shown as 00:30 on the next day.
    const QDateTime at = order.createdAt().toQDateTime().toTimeZone(localTimeZone());
    return {{{std::move(chip)}},
            {{ListCellPart::textPart(QStringLiteral("customerOrdersCreatedAt"),
                                     at.toString(QStringLiteral("dd.MM.yyyy HH:mm")), customerOrdersBody())},
             0,
             4}};
}

// Tells the seller, in a popover on the anchor, why no message can be written. It is spawned, so
// the caller does not wait for it to close.
void showSmsNotActivated(QWidget* anchor)
{
    spawn(GlobalPopover::show(
              anchor,
              [](GlobalPopover*) {
                  auto* text = new QLabel(AppLocalizations::current().smsExtensionNotConfigured());
                  text->setObjectName(QStringLiteral("customerOrdersSmsNotConfigured"));
                  text->setAlignment(Qt::AlignCenter);
                  return text;
              },
              Qt::TopEdge),
          kCustomerOrdersLogName);
}

// Opens the message dialog with the arrival text filled in. The parameters are taken by value
// because the coroutine outlives the menu click that starts it, and references to the click's
// captures could dangle once it suspends.
QCoro::Task<void> sendArrivalSms(QPointer<QWidget> at, Order order, QString mobile)
{
    RepositoryHolder* held = rootRepositories();
    // Without a widget to open over, or without repositories to send through, it ends quietly and
    // no dialog is shown.
    if (!at || !held)
        co_return;
    const NotificationRepository& notifications = held->notificationRepository();
    // The repository is captured by reference and the function is handed to the dialog, so the
    // repository must live for as long as the dialog may send.
    SendNotificationFn send = [&notifications](NotificationCreateRequest r, QString store, QString tenant) {
        return notifications.sendNotification(std::move(r), std::move(store), std::move(tenant));
    };
    CreateSmsNotificationDialog::Args args;
    args.recipientMobileNumber = mobile;
    args.recipientName = order.customerAddress.displayName;
    args.orderUid = order.orderUid;
    args.customerUid = order.customerUid;
    args.initialMessage = customerOrdersArrivalMessage(order, mobile);
    auto opening = CreateSmsNotificationDialog::open(at.data(), std::move(send), std::move(args));
    co_await std::move(opening);
}

} // namespace

// ---- Header

QWidget* CustomerOrdersTableColumnsWidget::buildColumns()
{
    const AppLocalizations& l = AppLocalizations::current();
    // The products title shares its cell with two legends for the chip colours below it. They
    // reuse the fills that fillOf gives to inStock and notInStock, so a colour changed there must
    // be changed here too. The deliveredOut and unknown states have no legend.
    auto* products = new QWidget;
    auto* productsRow = new QHBoxLayout(products);
    productsRow->setContentsMargins(0, 0, 0, 0);
    productsRow->setSpacing(0);
    productsRow->addWidget(infinitePaginationHeaderTitle(l.products()));
    productsRow->addSpacing(16);
    productsRow->addWidget(customerOrdersLegend(l.purchaseOrderReservationSetAsReadyToBeDeliveredOutActionLabel(),
                                                customerOrdersGreen(), customerOrdersGreenFill(), orderPaidGreen(),
                                                "customerOrdersLegendReady"));
    productsRow->addSpacing(8);
    productsRow->addWidget(customerOrdersLegend(l.notEnoughInStock(), customerOrdersRed(), orderNegativeFill(),
                                                customerOrdersRed(), "customerOrdersLegendMissing"));
    // Takes up the spare width, so the title and the legends stay together at the left.
    productsRow->addStretch(1);
    namespace C = CustomerOrdersTableColumnConfig;
    // The order of these cells must be the order in which the row's constructor adds its blocks:
    // number, created by, customer, payment, products. Otherwise titles stand over the wrong
    // cells.
    auto* columns = new GlobalTouchListItemBodyColumnsWidget({
        customerOrdersHeaderCell(C::orderNumber, infinitePaginationHeaderTitle(l.orderNumber()),
                                 "customerOrdersHeaderNumber"),
        customerOrdersHeaderCell(kCreatedByColumn, infinitePaginationHeaderTitle(l.createdBy()),
                                 "customerOrdersHeaderCreatedBy"),
        customerOrdersHeaderCell(C::customer, infinitePaginationHeaderTitle(l.customer()),
                                 "customerOrdersHeaderCustomer"),
        customerOrdersHeaderCell(C::orderPaymentStatus, infinitePaginationHeaderTitle(l.paymentStatus()),
                                 "customerOrdersHeaderPayment"),
        customerOrdersHeaderCell(C::products, products, "customerOrdersHeaderProducts"),
    });
    columns->setObjectName(QStringLiteral("customerOrdersHeader"));
    return columns;
}

// ---- Availability chip

ProductAvailabilityChip::State ProductAvailabilityChip::stateOf(const OrderItem& item)
{
    // Tested before the stock: a line with nothing reserved any more counts as delivered whatever
    // its stock status says. A payment-only line with zero reserved is excepted and goes on to the
    // stock checks.
    if (item.quantityReserved == 0 && !item.isPaymentOnly())
        return State::deliveredOut;
    // A missing status and an explicit unknown are treated alike. The test for a missing one has
    // to come first, since the next check reads the value.
    if (!item.stockStatus || *item.stockStatus == OrderStockStatusENUM::unknown)
        return State::unknown;
    if (*item.stockStatus == OrderStockStatusENUM::inStock)
        return State::inStock;
    // Whatever status is left counts as not in stock, so a value added to the enum lands here
    // unless it gets a check of its own.
    return State::notInStock;
}

// The quantity comes in hundredths, 150 being one and a half. Every comma in the formatted text
// becomes a point, not just the first.
QString ProductAvailabilityChip::quantityText(qint64 hundredths)
{
    // Grouped as amounts are, the decimals after a point.
    return displayableQuantity(hundredths).replace(u',', u'.');
}

// Uses the ordered quantity, not the reserved one, so the label stays the same while parts of the
// line are delivered. An item named Chain reads as its quantity followed by "x Chain".
QString ProductAvailabilityChip::labelOf(const OrderItem& item)
{
    return quantityText(item.quantityOrdered) + QStringLiteral("x ") + item.name;
}

QColor ProductAvailabilityChip::fillOf(State state)
{
    // Has no default case, so the compiler can warn when a new state is not handled. The unknown
    // state leaves the switch and gets the neutral tile colour.
    switch (state) {
    case State::deliveredOut:
        return customerOrdersGreen();
    case State::notInStock:
        return orderNegativeFill();
    case State::inStock:
        return customerOrdersGreenFill();
    case State::unknown:
        break;
    }
    return ThemeManager::instance().palette().tileBackground;
}

// Has to be read together with fillOf: deliveredOut has the strong green as its fill and therefore
// the text colour for strong fills, while inStock puts that same green as text on the lighter
// fill.
QColor ProductAvailabilityChip::textColorOf(State state)
{
    switch (state) {
    case State::deliveredOut:
        return textOnStrongFill();
    case State::notInStock:
        return orderNegativeText();
    case State::inStock:
        return customerOrdersGreen();
    case State::unknown:
        break;
    }
    return ThemeManager::instance().palette().onSurface;
}

// Builds the line for one product: the chip, then either the delivered mark or the reservation
// text. The suffix is appended to each part's name, so that part() can tell the products of a row
// apart; the second product's chip is productAvailabilityChip1.
ListCellLine ProductAvailabilityChip::lineOf(const OrderItem& item, const QString& suffix)
{
    const State state = stateOf(item);
    const QColor fill = fillOf(state);
    ListCellPart chip = ListCellPart::chipPart(
        QStringLiteral("productAvailabilityChip") + suffix, labelOf(item),
        customerOrdersBody().withSize(viewTextSizes().chip).withWeight(500).withColor(textColorOf(state)), fill, fill,
        false);
    // A long name is cut in the chip before the texts after it.
    chip.yields = true;
    // Only a line that is in stock and still to be delivered pulses, which draws the eye to what
    // can be handed out.
    if (state == State::inStock)
        chip.pulseMs = kPulseHalfMs;
    // The chip is moved into the line here, so its fields have to be set above; setting them
    // afterwards would not reach the line.
    ListCellLine line{{std::move(chip)}};
    // A delivered line ends here with its check mark and text; what was reserved for it is no
    // longer shown.
    if (state == State::deliveredOut) {
        ListCellPart icon = ListCellPart::glyphPart(QStringLiteral("productAvailabilityDeliveredIcon") + suffix,
                                                    kCustomerOrdersCheckGlyph, 16, customerOrdersGreen(), false);
        icon.gapBefore = 8;
        line.parts << std::move(icon)
                   << ListCellPart::textPart(QStringLiteral("productAvailabilityDelivered") + suffix,
                                             AppLocalizations::current().deliveredOut(),
                                             customerOrdersBody().withColor(customerOrdersGreen()));
        return line;
    }
    const QList<SimpleTextSpanItem> parts = reservationInfoSpans(
        item,
        {.allowMultipleLines = false, .showColorsForPurchaseOrderStatus = true, .stockQuantity = item.quantityStock});
    // A first part without text counts as no information. The line then holds the chip alone,
    // without an empty part and its gap behind it.
    if (!parts.isEmpty() && !parts.first().text.isEmpty()) {
        RichTextBuilder info;
        info.parts = parts;
        info.spacing = true;
        const TextStyle style = customerOrdersBody().withSize(viewTextSizes().chip);
        ListCellPart text = ListCellPart::runsPart(QStringLiteral("productAvailabilityReservation") + suffix,
                                                   customerOrdersRuns(info, style), style);
        // Marked to fill, while the chip yields: the reservation text takes the room that the line
        // has left.
        text.fill = true;
        text.gapBefore = 4;
        line.parts << std::move(text);
    }
    return line;
}

// ---- Row

struct ListItemBodyOrderWithProductsWidget::Cells {
    // The content of the row, one block for each column. Index i here and in rooms is the same
    // column, and the Cell values are used as that index.
    std::vector<ListCellBlock> blocks;
    // Not owned here: the row's layout owns the rooms and deletes them.
    QList<ListCellRoom*> rooms;
};

// Works in two steps that must stay in this order: first all blocks are made, then a room is laid
// out for each. The rooms keep referring to the blocks inside the vector, so adding a block later
// could move them all and leave the rooms dangling.
ListItemBodyOrderWithProductsWidget::ListItemBodyOrderWithProductsWidget(const Order& order, QWidget* parent)
    : QWidget(parent), m_cells(std::make_unique<Cells>())
{
    setObjectName(QStringLiteral("customerOrderRow"));
    namespace C = CustomerOrdersTableColumnConfig;
    QList<ListCellLine> number{{{ListCellPart::textPart(QStringLiteral("customerOrdersNumber"), order.orderNumber,
                                                        customerOrdersBody().withWeight(400), 2)}}};
    // The deviation chip is a second line under the order number, so an order without deviations
    // keeps a single line there.
    if (order.hasDeviations()) {
        ListCellPart deviation = ListCellPart::chipPart(
            QStringLiteral("customerOrdersDeviation"), AppLocalizations::current().orderDeviationLabel(),
            customerOrdersBody().withColor(orderGuestChipText()), orderGuestChipFill(), orderGuestChipFill(), true);
        deviation.glyph = kCustomerOrdersDeviationGlyph;
        deviation.glyphSize = 16;
        deviation.glyphRounded = true;
        number.append({{std::move(deviation)}, 0, 4});
    }
    // The look depends on the settle state and also on whether an invoice settlement is still
    // unpaid, so two orders in the same state can have different chips.
    const TouchStateChipLook settle =
        GlobalTouchOrderSettleStateChipWidget::lookOf(order.settleState, order.unpaidInvoiceSettlement().has_value());
    QList<ListCellLine> productLines;
    // The position in the order serves as the name suffix. It is unique within the row even when
    // the same product is on two lines.
    for (qsizetype i = 0; i < order.items.size(); ++i) {
        productLines << ProductAvailabilityChip::lineOf(order.items.at(i), QString::number(i));
        // The first line gets no gap, the later ones 2 each: three products have gaps of 0, 2 and
        // 2.
        if (i > 0)
            productLines.last().gapAbove = 2;
    }
    std::vector<ListCellBlock>& blocks = m_cells->blocks;
    blocks.reserve(cellCount);
    // The blocks are added in the order of the Cell values, because cell() and cellRect() use
    // those as plain indexes.
    blocks.emplace_back(C::orderNumber, std::move(number));
    blocks.emplace_back(kCreatedByColumn, customerOrdersSeller(order));
    blocks.push_back(customerOrdersCustomer(order));
    blocks.emplace_back(
        C::orderPaymentStatus,
        QList<ListCellLine>{{{ListCellPart::chipPart(QStringLiteral("customerOrdersSettleState"), settle.text,
                                                     customerOrdersBody().withColor(settle.textColor),
                                                     settle.background, settle.background, false)}}});
    blocks.emplace_back(C::products, std::move(productLines), true);
    // The columns as the header lays out its cells: 16 apart, the flexible ones sharing the rest.
    auto* row = new QHBoxLayout(this);
    row->setSpacing(16);
    // Rows of several products grow; the room keeps the chips off the row's edge.
    row->setContentsMargins(0, 6, 0, 6);
    // Iterates by reference on purpose: a room must refer to the block in the vector, not to a
    // copy that ends with the loop step.
    for (const ListCellBlock& block : blocks) {
        auto* room = new ListCellRoom(block);
        row->addItem(room);
        const ListColumnConfig& c = block.column();
        // A column with a set width gets no stretch. The others share the remaining width by their
        // flex, so flex 1 and 3 split it one to three as far as their minimum sizes allow. A
        // column with neither gets 0.
        row->setStretch(row->count() - 1, c.width ? 0 : c.flex.value_or(0));
        m_cells->rooms.append(room);
    }
    // Painted: a reader reads its cells' texts, and the row's buttons name their row by them.
    setAccessiblePaintedTexts(this, [this] {
        QStringList texts;
        for (const ListCellBlock& block : m_cells->blocks)
            texts << block.shownText();
        return texts;
    });
}

// Without the delete, m_cells would be destroyed first, as a member of this class, and the layout
// only later by QWidget's destructor, with its rooms still referring to freed blocks. Defined
// here, where Cells is a complete type, as the unique_ptr needs.
ListItemBodyOrderWithProductsWidget::~ListItemBodyOrderWithProductsWidget()
{
    // The rooms refer to the blocks: the layout goes first.
    delete layout();
}

const ListCellBlock& ListItemBodyOrderWithProductsWidget::cell(Cell cell) const { return m_cells->blocks.at(cell); }

// In the row's own coordinates, and meaningful only once the layout has placed the rooms.
QRect ListItemBodyOrderWithProductsWidget::cellRect(Cell cell) const { return m_cells->rooms.at(cell)->geometry(); }

// Looks through the blocks in column order and gives the first part with that name, or null. The
// pointer leads into the row's blocks, so it must not be kept beyond the life of the row.
const ListCellPart* ListItemBodyOrderWithProductsWidget::part(const QString& name) const
{
    for (const ListCellBlock& block : m_cells->blocks)
        if (const ListCellPart* p = block.part(name))
            return p;
    return nullptr;
}

QRect ListItemBodyOrderWithProductsWidget::partRect(const QString& name) const
{
    for (qsizetype i = 0; i < qsizetype(m_cells->blocks.size()); ++i) {
        const QRect box = m_cells->rooms.at(i)->geometry();
        // The block measures the part from its own corner, given the size of its room, so the
        // result is shifted by the room's position: a part at (0, 20) in a room at (116, 6) is at
        // (116, 26) in the row. An unknown name gives an empty rectangle.
        if (m_cells->blocks.at(i).part(name))
            return m_cells->blocks.at(i).partRect(name, box.size()).translated(box.topLeft());
    }
    return {};
}

void ListItemBodyOrderWithProductsWidget::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // Asked for at each paint, so text without a colour of its own can follow the row's current
    // text colour.
    const QColor rowText = DefaultTextStyleScope::of(this).color;
    for (qsizetype i = 0; i < qsizetype(m_cells->blocks.size()); ++i)
        m_cells->blocks.at(i).paint(p, m_cells->rooms.at(i)->geometry(), event->rect(), rowText);
}

void ListItemBodyOrderWithProductsWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event can come again with no hide in between, for instance when the window system
    // restores the window. The check keeps a second pulse from being started beside the first.
    if (m_pulse.isActive())
        return;
    // The pulse gets pointers into the vector. They stay valid because no block is added or
    // removed after construction.
    QList<ListCellBlock*> blocks;
    for (ListCellBlock& block : m_cells->blocks)
        blocks.append(&block);
    // The rectangles are asked for through a function, not passed as values, so the pulse uses the
    // current places after the row has been resized.
    m_pulse =
        startListCellPulse(this, std::move(blocks), [this](qsizetype i) { return m_cells->rooms.at(i)->geometry(); });
}

void ListItemBodyOrderWithProductsWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden row has nothing to animate; the next showEvent starts the pulse again.
    m_pulse.cancel();
}

// ---- Actions and the list

QString customerOrdersArrivalMessage(const Order& order, const QString& mobile)
{
    // Lists only the lines that can be delivered, not the whole order. Two such items, Chain and
    // Pump, become "- Chain" and "- Pump" on separate lines; with none the list in the text is
    // empty.
    QStringList lines;
    for (const OrderItem& item : order.deliverableOrderItems())
        lines << QStringLiteral("- ") + item.name;
    return AppLocalizations::current().notificationTemplateOrderedProductsArrivedAtStore(
        order.customerAddress.displayName, order.storeName, lines.join(QLatin1Char('\n')), mobile);
}

namespace {

// The purchase order a line waits for, chosen among several, in its dialog.
QCoro::Task<void> showPurchaseOrderOf(QPointer<QWidget> at, Order order)
{
    auto choosing = OrderPurchaseOrderSelectionDialog::open(at, order);
    const std::optional<SalesReservationPurchaseOrder> chosen = co_await std::move(choosing);
    // The widget is checked again although the dialog opened over it, because it may have been
    // destroyed while the seller was choosing. Closing the dialog without a choice also ends here.
    if (!chosen || !at)
        co_return;
    auto opening = onOpenPurchaseOrderEditDialog(at, chosen->purchaseOrderUid, order.storeUid);
    co_await std::move(opening);
}

} // namespace

// The row's menu. Each action keeps its own copy of the order, since the reference passed in need
// not live until the seller clicks, and checks the widget before it starts anything.
QList<GlobalListItemAction> customerOrderActions(QWidget* context, const Order& order)
{
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<QWidget> at = context;
    // The flag before the icon is set when the order has no purchase order to choose from, so the
    // selection dialog is not offered without a choice.
    GlobalButtonOptionsItem purchase{l.showPurchaseOrderButton(),
                                     [at, order] {
                                         if (at)
                                             spawn(showPurchaseOrderOf(at, order), kCustomerOrdersLogName);
                                     },
                                     false, !OrderPurchaseOrderSelectionDialog::hasAvailablePurchaseOrders(order),
                                     SymbolIcon{ViewGlyph::openInNew}};
    GlobalButtonOptionsItem show{l.showOrderButton(),
                                 [at, order] {
                                     if (at)
                                         spawn(
                                             openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(at, order, {}),
                                             kCustomerOrdersLogName);
                                 },
                                 false, false, SymbolIcon{ViewGlyph::openInNew}};
    // Trimmed first, so a number made up of blanks counts as none in the flag of the message
    // action below.
    const QString mobile = order.customerAddress.mobile.trimmed();
    GlobalButtonOptionsItem sms{l.sendSms(),
                                [at, order, mobile] {
                                    if (!at)
                                        return;
                                    // Checked at the click and not when the menu is built: the
                                    // action stays in the menu without the extension, and choosing
                                    // it explains what is missing instead of opening the message
                                    // dialog.
                                    if (!DeviceManager::instance().deviceInfo().tenantHasSMSExtension()) {
                                        showSmsNotActivated(at);
                                        return;
                                    }
                                    spawn(sendArrivalSms(at, order, mobile), kCustomerOrdersLogName);
                                },
                                false, mobile.isEmpty(), SymbolIcon{ViewGlyph::sms}};
    // The three options are folded into a single action, so the row shows one button; their order
    // here is the order passed to the menu.
    auto more = GlobalListItemAction::more({purchase, show, sms});
    more.key = QStringLiteral("customerOrdersMore");
    return {more};
}

QCoro::Task<std::optional<Order>> onOpenCustomerOrderSearchDialog(QWidget* context)
{
    OrderSearchDialogOptions o;
    // The chips need the stock data of each item: a line that arrives without a stock status gets
    // the unknown state and the neutral colour, unless it is already delivered.
    o.withProductStockInfo = true;
    o.listHeaderColumns = [] { return CustomerOrdersTableColumnsWidget::buildColumns(); };
    // Makes a row without a parent; the list that calls the builder has to place it. The order is
    // only read during construction, and the row keeps the finished blocks, not the order.
    o.itemBodyBuilder = [](QWidget*, const Order& order) -> QWidget* {
        return new ListItemBodyOrderWithProductsWidget(order);
    };
    // The search is limited to the store the device is signed in to at this moment, so a dialog
    // that is already open keeps the store it was opened with.
    auto dialog = openOrderSearchDialog(
        context, AppLocalizations::current().customerOrders(),
        OrderSearchFilter::customerOrders({DeviceManager::instance().deviceInfo().storeUid()}),
        orderSearchFilterDialogOf(), customerOrderActions, QStringLiteral("createdAt"), std::move(o));
    co_return co_await std::move(dialog);
}

} // namespace tallyra
