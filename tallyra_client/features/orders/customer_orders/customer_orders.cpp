#include "features/orders/customer_orders/customer_orders.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "app/device/device_manager.h"
#include "core/extensions/date_time_extensions.h"
#include "core/extensions/string_extensions.h"
#include "core/lists/list_column_config.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_from_string.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/repository/notification_repository.h"
#include "data/repository/repository_holder.h"
#include "features/infinite_pagination_search/models/infinite_pagination_list_data.h"
#include "features/notifications/sms/create_sms_notification_dialog.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_list/list_item_body_order.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/orders/search/order_search_view.h"
#include "features/orders/sections/order_deviations_section.h"
#include "features/orders/utils/order_item_reservation_display_utils.h"
#include "l10n/app_localizations.h"
#include "widgets/copy_views.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/popover.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/table/table.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {

const QString kCustomerOrdersLogName = QStringLiteral("CustomerOrders");
constexpr int kPulseHalfMs = 750;
constexpr int kPulseFrameMs = 33;
constexpr char32_t kCustomerOrdersCheckGlyph = 0xE5CA;
constexpr char32_t kCustomerOrdersDeviationGlyph = 0xF083;

const ListColumnConfig kCreatedByColumn = CustomerOrdersTableColumnConfig::orderNumber;

QColor customerOrdersGreen() { return orderPositiveText(); }
QColor customerOrdersGreenFill()
{
    return ThemeManager::instance().palette().isChain() ? orderPaidGreen() : orderPositiveFill();
}
QColor customerOrdersRed() { return QColor::fromRgba(0xFFD5110F); }

TextStyle customerOrdersBody() { return ThemeManager::instance().theme().textTheme.bodyMedium; }

QLabel* customerOrdersLabel(const QString& text, const TextStyle& style, const char* name)
{
    QLabel* label = styledLabel(text, [style](const TextTheme&, const ColorTheme&) { return style; });
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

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
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QColor m_border;
    QColor m_fill;
};

QWidget* customerOrdersLegend(const QString& text, QColor border, QColor fill, QColor textColor, const char* name)
{
    auto* w = new QWidget;
    w->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new CustomerOrdersLegendDot(border, fill));
    row->addWidget(customerOrdersLabel(text, customerOrdersBody().withSize(12).withColor(textColor), "legendText"));
    return w;
}

GlobalListItemBodyColumnWidget* customerOrdersHeaderCell(ListColumnConfig column, QWidget* child, const char* name)
{
    child->setObjectName(QLatin1String(name));
    return new GlobalListItemBodyColumnWidget(column, child);
}

QWidget* customerOrdersCustomer(const Order& order)
{
    if (order.customerUid.isEmpty()) {
        const QColor muted = ColorUtils::withEmphasis(ThemeManager::instance().palette().textHigh, Emphasis::low);
        return customerOrdersLabel(AppLocalizations::current().noCustomer(), customerOrdersBody().withColor(muted),
                                   "customerOrdersNoCustomer");
    }
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("customerOrdersCustomer"));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new GlobalListItemBodyCustomerTypeIcon(
        order.customerAddress.companyName.isEmpty() ? CustomerTypeENUM::person : CustomerTypeENUM::company));
    if (order.interStorePurchaseOrder)
        row->addWidget(new GlobalInterStoreIconWidget);
    RichTextBuilder name;
    name.maxLines = 2;
    name.textCutOff = TextCutOff::ellipsis;
    name.spacing = true;
    name.parts = {SimpleRichTextX::normal(order.customerAddress.displayName)};
    if (order.hasCustomerContact())
        name.parts << SimpleRichTextX::slim(QStringLiteral("-"))
                   << SimpleRichTextX::normal(order.customerContact.displayName);
    RichTextView* text = name.build();
    text->setObjectName(QStringLiteral("customerOrdersCustomerName"));
    row->addWidget(text, 1);
    return w;
}

// The seller's chip in the colour of the initials, the date below.
QList<ListCellLine> customerOrdersSeller(const Order& order)
{
    ListCellPart chip = ListCellPart::chipPart(
        QStringLiteral("customerOrdersSellerChip"), order.tenantUserDisplayName, customerOrdersBody().withWeight(400),
        calculateColorFromString(StringX::getInitials(order.tenantUserDisplayName)), QColor(), true);
    chip.maxLines = 2;
    const QDateTime at = order.createdAt().toQDateTime().toLocalTime();
    return {{{std::move(chip)}},
            {{ListCellPart::textPart(QStringLiteral("customerOrdersCreatedAt"),
                                     at.toString(QStringLiteral("dd.MM.yyyy HH:mm")), customerOrdersBody())},
             0,
             4}};
}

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

QCoro::Task<void> sendArrivalSms(QPointer<QWidget> at, Order order, QString mobile)
{
    const auto& env = OrderSearchEnvironment::instance();
    RepositoryHolder* held = env.repositories ? env.repositories() : nullptr;
    if (!at || !held)
        co_return;
    const NotificationRepository& notifications = held->notificationRepository();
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

// The painted chip: fill, 1 px border in the fill, the label elided to one line.
class ProductAvailabilityChipFace : public QWidget {
public:
    explicit ProductAvailabilityChipFace(ProductAvailabilityChip* chip) : m_chip(chip)
    {
        setObjectName(QStringLiteral("productAvailabilityChipFace"));
        const TextStyle style = customerOrdersBody().withSize(12).withWeight(500);
        setFont(style.toFont());
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setMinimumWidth(40);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(m_chip->text()) + 16, fm.height() + 8};
    }
    QSize minimumSizeHint() const override { return {40, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor fill = m_chip->currentFill();
        p.setPen(QPen(fill, 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setPen(m_chip->textColor());
        const QRect inner = rect().adjusted(8, 0, -8, 0);
        p.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(m_chip->text(), Qt::ElideRight, inner.width()));
    }

private:
    ProductAvailabilityChip* m_chip;
};

// ---- Header

QWidget* CustomerOrdersTableColumnsWidget::buildColumns()
{
    const AppLocalizations& l = AppLocalizations::current();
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
    productsRow->addStretch(1);
    namespace C = CustomerOrdersTableColumnConfig;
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
    if (item.quantityReserved == 0 && !item.isPaymentOnly())
        return State::deliveredOut;
    if (!item.stockStatus || *item.stockStatus == OrderStockStatusENUM::unknown)
        return State::unknown;
    if (*item.stockStatus == OrderStockStatusENUM::inStock)
        return State::inStock;
    return State::notInStock;
}

QString ProductAvailabilityChip::quantityText(qint64 hundredths)
{
    if (hundredths % 100 == 0)
        return QString::number(hundredths / 100);
    QString text = QString::number(hundredths / 100.0, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString ProductAvailabilityChip::labelOf(const OrderItem& item)
{
    return quantityText(item.quantityOrdered) + QStringLiteral("x ") + item.name;
}

double ProductAvailabilityChip::pulseOpacityAt(qint64 ms)
{
    const qint64 t = ((ms % (2 * kPulseHalfMs)) + 2 * kPulseHalfMs) % (2 * kPulseHalfMs);
    const double progress = t < kPulseHalfMs ? double(t) / kPulseHalfMs : double(2 * kPulseHalfMs - t) / kPulseHalfMs;
    return 1.0 - 0.5 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(progress);
}

ProductAvailabilityChip::ProductAvailabilityChip(const OrderItem& item, QWidget* parent)
    : QWidget(parent), m_state(stateOf(item)), m_text(labelOf(item))
{
    setObjectName(QStringLiteral("productAvailabilityChip"));
    const ColorTheme& c = ThemeManager::instance().palette();
    switch (m_state) {
    case State::deliveredOut:
        m_fill = customerOrdersGreen();
        m_textColor = Qt::white;
        break;
    case State::unknown:
        m_fill = c.tileBackground;
        m_textColor = c.onSurface;
        break;
    case State::notInStock:
        m_fill = orderNegativeFill();
        m_textColor = orderNegativeText();
        break;
    case State::inStock:
        m_fill = customerOrdersGreenFill();
        m_textColor = customerOrdersGreen();
        break;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_face = new ProductAvailabilityChipFace(this);
    row->addWidget(m_face, 0, Qt::AlignVCenter);
    if (m_state == State::deliveredOut) {
        row->addSpacing(8);
        row->addWidget(new SymbolIconView(kCustomerOrdersCheckGlyph, 16, customerOrdersGreen()), 0, Qt::AlignVCenter);
        row->addWidget(customerOrdersLabel(AppLocalizations::current().deliveredOut(),
                                           customerOrdersBody().withColor(customerOrdersGreen()),
                                           "productAvailabilityDelivered"),
                       0, Qt::AlignVCenter);
        row->addStretch(1);
        return;
    }
    const QList<SimpleTextSpanItem> parts = reservationInfoSpans(
        item,
        {.allowMultipleLines = false, .showColorsForPurchaseOrderStatus = true, .stockQuantity = item.quantityStock});
    if (!parts.isEmpty() && !parts.first().text.isEmpty()) {
        RichTextBuilder info;
        info.style = customerOrdersBody().withSize(12);
        info.parts = parts;
        info.maxLines = 1;
        info.spacing = true;
        info.textCutOff = TextCutOff::ellipsis;
        RichTextView* text = info.build();
        text->setObjectName(QStringLiteral("productAvailabilityReservation"));
        row->addSpacing(4);
        row->addWidget(text, 1, Qt::AlignVCenter);
    } else {
        row->addStretch(1);
    }
}

QColor ProductAvailabilityChip::currentFill() const
{
    if (m_state != State::inStock || !m_pulseStart.isValid())
        return m_fill;
    QColor fill = m_fill;
    fill.setAlphaF(m_fill.alphaF() * pulseOpacityAt(m_pulseStart.msecsTo(appClock().now())));
    return fill;
}

void ProductAvailabilityChip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_state != State::inStock || m_pulse.isActive())
        return;
    if (!m_pulseStart.isValid())
        m_pulseStart = appClock().now();
    QPointer<QWidget> face = m_face;
    m_pulse = appClock().periodic(kPulseFrameMs, [face] {
        if (face)
            face->update();
    });
}

void ProductAvailabilityChip::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_pulse.cancel();
}

// ---- Row

ListItemBodyOrderWithProductsWidget::ListItemBodyOrderWithProductsWidget(const Order& order, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("customerOrderRow"));
    namespace C = CustomerOrdersTableColumnConfig;
    // The number, seller and payment cells draw their texts and chips themselves.
    QList<ListCellLine> number{{{ListCellPart::textPart(QStringLiteral("customerOrdersNumber"), order.orderNumber,
                                                        customerOrdersBody().withWeight(400), 2)}}};
    if (order.hasDeviations()) {
        ListCellPart deviation = ListCellPart::chipPart(
            QStringLiteral("customerOrdersDeviation"), AppLocalizations::current().orderDeviationLabel(),
            customerOrdersBody().withColor(orderGuestChipText()), orderGuestChipFill(), orderGuestChipFill(), true);
        deviation.glyph = kCustomerOrdersDeviationGlyph;
        deviation.glyphSize = 16;
        deviation.glyphRounded = true;
        number.append({{std::move(deviation)}, 0, 4});
    }
    const TouchStateChipLook settle =
        GlobalTouchOrderSettleStateChipWidget::lookOf(order.settleState, order.unpaidInvoiceSettlement().has_value());
    auto* products = new QWidget;
    products->setObjectName(QStringLiteral("customerOrdersProducts"));
    auto* productColumn = new QVBoxLayout(products);
    productColumn->setContentsMargins(0, 0, 0, 0);
    productColumn->setSpacing(2);
    for (const OrderItem& item : order.items)
        productColumn->addWidget(new ProductAvailabilityChip(item));
    QWidget* customer = customerOrdersCustomer(order);
    auto* customerCell = new GlobalListItemBodyColumnWidget(C::customer, customer);
    customerCell->layout()->setAlignment(customer, Qt::Alignment());
    auto* productsCell = new GlobalListItemBodyColumnWidget(C::products, products);
    productsCell->layout()->setAlignment(products, Qt::Alignment());
    GlobalTouchListItemBodyColumnsWidget::layOutIn(
        this,
        {
            new ListPaintedCell(C::orderNumber, std::move(number)),
            new ListPaintedCell(kCreatedByColumn, customerOrdersSeller(order)),
            customerCell,
            new ListPaintedCell(C::orderPaymentStatus,
                                {{{ListCellPart::chipPart(QStringLiteral("customerOrdersSettleState"), settle.text,
                                                          customerOrdersBody().withColor(settle.textColor),
                                                          settle.background, settle.background, false)}}}),
            productsCell,
        });
    // Rows of several products grow; the room keeps the chips off the row's edge.
    layout()->setContentsMargins(0, 6, 0, 6);
}

// ---- Actions and the list

QString customerOrdersArrivalMessage(const Order& order, const QString& mobile)
{
    QStringList lines;
    for (const OrderItem& item : order.deliverableOrderItems())
        lines << QStringLiteral("- ") + item.name;
    return AppLocalizations::current().notificationTemplateOrderedProductsArrivedAtStore(
        order.customerAddress.displayName, order.storeName, lines.join(QLatin1Char('\n')), mobile);
}

QList<GlobalListItemAction> customerOrderActions(QWidget* context, const Order& order)
{
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<QWidget> at = context;
    GlobalButtonOptionsItem show{l.showOrderButton(),
                                 [at, order] {
                                     if (at)
                                         spawn(FeatureDialogOpeners::instance().orderDetails(at, order),
                                               kCustomerOrdersLogName);
                                 },
                                 false, false, QStringLiteral("↗")};
    const QString mobile = order.customerAddress.mobile.trimmed();
    GlobalButtonOptionsItem sms{l.sendSms(),
                                [at, order, mobile] {
                                    if (!at)
                                        return;
                                    if (!DeviceManager::instance().deviceInfo().tenantHasSMSExtension()) {
                                        showSmsNotActivated(at);
                                        return;
                                    }
                                    spawn(sendArrivalSms(at, order, mobile), kCustomerOrdersLogName);
                                },
                                false, mobile.isEmpty(), QStringLiteral("✉")};
    auto more = GlobalListItemAction::more({show, sms});
    more.key = QStringLiteral("customerOrdersMore");
    return {more};
}

QCoro::Task<std::optional<Order>> onOpenCustomerOrderSearchDialog(QWidget* context)
{
    OrderSearchDialogOptions o;
    o.withProductStockInfo = true;
    o.listHeaderColumns = [] { return CustomerOrdersTableColumnsWidget::buildColumns(); };
    o.itemBodyBuilder = [](QWidget*, const Order& order) -> QWidget* {
        return new ListItemBodyOrderWithProductsWidget(order);
    };
    auto dialog = openOrderSearchDialog(
        context, AppLocalizations::current().customerOrders(),
        OrderSearchFilter::customerOrders({DeviceManager::instance().deviceInfo().storeUid()}),
        orderSearchFilterDialogOf(), customerOrderActions, QStringLiteral("createdAt"), std::move(o));
    co_return co_await std::move(dialog);
}

} // namespace tallyra
