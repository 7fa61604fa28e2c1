#include "pages/sale/touch/order_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/enums/customer_enums.h"
#include "core/enums/payment_enums_x.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/painted_box.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_text_sizes.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "features/orders/sections/order_section_parts.h"
#include "features/orders/widgets/gross_profit_widget.h"
#include "features/orders/widgets/order_widgets.h"
#include "features/sale/order_handling_tiles/order_handling_tiles_cubit.h"
#include "features/sale/order_handling_tiles/order_handling_tiles_view.h"
#include "features/sale/order_handling_tiles/order_handling_tiles_widget.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/sale_cubit/sale_state.h"
#include "features/sale/sale_cubit_listener/sale_cubit_listener.h"
#include "features/sale/widgets/sale_start_failure_view.h"
#include "features/sale/widgets/selected_order_items_actions.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/copy_views.h"
#include "widgets/notes.h"
#include "widgets/scrolling.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/touch/touch_controls.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kOrderPanelLogName = QStringLiteral("TouchOrderPanel");

namespace PanelGlyph {
constexpr char32_t add = 0xE145;
constexpr char32_t personAdd = 0xE7FE;
constexpr char32_t person = 0xE7FD;
constexpr char32_t company = 0xE0AF;
constexpr char32_t calendar = 0xE935;
constexpr char32_t history = 0xE889;
constexpr char32_t refresh = 0xE5D5;
constexpr char32_t payment = 0xE8A1;
} // namespace PanelGlyph

void runPanel(const TouchOrderPanelContext::ContextAction& action, QWidget* context, const char* name)
{
    if (action && context)
        spawn(action(context), kOrderPanelLogName + u'.' + QLatin1String(name));
}

QLabel* panelLabel(const QString& text, int weight = 400, std::optional<QColor> color = std::nullopt,
                   double scale = 1.0)
{
    // The body text of the theme at the weight and scale; the colour is the palette's.
    QLabel* label = styledLabel(text, [weight, scale](const TextTheme& t, const ColorTheme&) {
        return t.bodyMedium.withSize(t.bodyMedium.fontSize * scale).withWeight(weight).withColor(QColor());
    });
    if (color) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, *color);
        label->setPalette(p);
    }
    return label;
}

QWidget* panelDivider()
{
    auto* line = new PaintedBox([](const ColorTheme& c) { return BoxLook{.fill = c.divider, .radius = 0}; });
    line->setFixedHeight(1);
    return line;
}

QString amountText(qint64 minor) { return Price::fromInt(minor).displayable(); }

// A rebuilt part may hold the button whose press rebuilds it: it goes once the press is over.
void retire(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

bool orderHasLines(const SaleState& state) { return state.order.data && !state.order.data->items.isEmpty(); }

} // namespace

QList<QList<OrderPaymentMethod>> featuredPaymentMethodRows(QList<OrderPaymentMethod> methods)
{
    if (methods.size() >= 3 && methods.size() % 2 == 1)
        methods.swapItemsAt(0, methods.size() - 1);
    QList<QList<OrderPaymentMethod>> rows;
    for (qsizetype i = 0; i < methods.size(); i += 2)
        rows.append(methods.mid(i, 2));
    return rows;
}

QList<TouchOrderMoreEntry> touchOrderMoreEntries(const SaleState& state, const TouchOrderPanelContext& context,
                                                 QWidget* view)
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<TouchOrderMoreEntry> entries;
    if (!state.order.data)
        return entries;
    const Order& order = *state.order.data;
    QPointer<QWidget> guard(view);
    std::shared_ptr<SaleCubit> sale = context.lines.sale;
    auto run = [guard](TouchOrderPanelContext::ContextAction action, const char* name) {
        return [guard, action = std::move(action), name] { runPanel(action, guard, name); };
    };
    const KeyboardSaleActions& a = context.lines.actions;
    TouchOrderPanelContext::ContextAction note;
    if (a.openOrderNoteDialog)
        note = [open = a.openOrderNoteDialog](QWidget* c) { return open(c, 0); };
    entries.append({l.note(), true, run(note, "note")});
    if (order.orderType == OrderTypeENUM::order) {
        if (order.orderState != OrderOrderStateENUM::confirmed)
            entries.append({l.confirmOrder(), true, run(context.confirmOrder, "confirm")});
        entries.append({l.changeToOffer(), order.isOfferAllowed(), run(context.changeToOffer, "offer")});
        entries.append({l.sendToEmail(), true, run(context.sendToEmail, "email")});
    } else {
        entries.append({l.offerSendToEmailLabel(), true, run(context.sendToEmail, "email")});
        entries.append({l.orderOfferChangeExpirationDateLabel(), true, run(context.changeExpirationDate, "expiry")});
        entries.append({l.changeToOrder(), true, [sale] {
                            if (sale)
                                spawn(sale->onChangeTypeToOrder(), kOrderPanelLogName + QStringLiteral(".toOrder"));
                        }});
    }
    entries.append({l.orderHandling(), true, run(context.orderHandling, "handling")});
    entries.append({l.history(), true, run(context.history, "history")});
    entries.append({l.printPdf(), true, [sale] {
                        if (sale)
                            spawn(sale->onPrintOrderAsPdf(), kOrderPanelLogName + QStringLiteral(".pdf"));
                    }});
    const qsizetype receipts = order.uniqueReceiptUids().size();
    if (receipts > 0)
        entries.append({l.receipt() + QStringLiteral(" (") + QString::number(receipts) + u')', true,
                        run(context.receipts, "receipts")});
    return entries;
}

// --- Dashboard ---

OrderDashboardWidget::OrderDashboardWidget(const TouchOrderPanelContext& context,
                                           std::shared_ptr<OrderHandlingTilesCubit> tiles, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderDashboard"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    if (tiles) {
        OrderHandlingTilesOptions options;
        options.horizontal = false;
        column->addWidget(makeOrderHandlingTilesView(tiles, std::move(options), this));
    }
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setObjectName(QStringLiteral("dashboardScroll"));
    auto* centre = new QWidget;
    centre->setObjectName(QStringLiteral("dashboardCentre"));
    auto* middle = new QVBoxLayout(centre);
    middle->setSpacing(16);
    middle->addStretch(1);
    QPointer<OrderDashboardWidget> self(this);
    auto createOrder = context.createOrder;
    ButtonOptions saleOptions;
    saleOptions.large = true;
    saleOptions.symbol = PanelGlyph::add;
    saleOptions.fixedWidth = 240;
    MoreOptions menu;
    menu.direction = Qt::TopEdge;
    menu.entries.append({l.vatFreeSale(), [self, createOrder] {
                             if (self && createOrder)
                                 spawn(createOrder(self, true), kOrderPanelLogName + QStringLiteral(".vatFree"));
                         }});
    saleOptions.menu = menu;
    m_sale = new GlobalButton(
        GlobalButtonKind::primary, l.sale(),
        [self, createOrder] {
            if (self && createOrder)
                spawn(createOrder(self, false), kOrderPanelLogName + QStringLiteral(".create"));
        },
        saleOptions, centre);
    m_sale->setObjectName(QStringLiteral("dashboardSale"));
    m_sale->setFixedSize(240, 100);
    ButtonOptions returnOptions;
    returnOptions.large = true;
    returnOptions.symbol = ViewGlyph::undo;
    returnOptions.fixedWidth = 240;
    auto openReturn = context.openReturnOrExchange;
    m_return = new GlobalButton(
        GlobalButtonKind::secondary, l.returnOrExchange(), [self, openReturn] { runPanel(openReturn, self, "return"); },
        returnOptions, centre);
    m_return->setObjectName(QStringLiteral("dashboardReturn"));
    m_return->setFixedSize(240, 100);
    middle->addWidget(m_sale, 0, Qt::AlignHCenter);
    middle->addWidget(m_return, 0, Qt::AlignHCenter);
    middle->addStretch(1);
    scroll->setWidget(centre);
    // The buttons stand on the panel's own colour: neither the list nor its content fills.
    scroll->viewport()->setAutoFillBackground(false);
    centre->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
}

// --- Header ---

OrderOpenHeaderWidget::OrderOpenHeaderWidget(const SaleState& state, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("orderHeader"));
    const AppLocalizations& l = AppLocalizations::current();
    const Order& order = *state.order.data;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* rowBox = new QWidget(this);
    rowBox->setFixedHeight(32);
    auto* row = new QHBoxLayout(rowBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (order.orderType == OrderTypeENUM::offer) {
        GlobalChipOptions chip;
        chip.backgroundColor = orderPositiveFill();
        chip.textColor = orderPositiveText();
        auto* offer = new GlobalChipWidget(chip, l.offer());
        offer->setObjectName(QStringLiteral("orderOfferChip"));
        row->addWidget(offer, 0, Qt::AlignVCenter);
    } else {
        auto* word = panelLabel(l.order(), 500, std::nullopt, 1.15);
        word->setObjectName(QStringLiteral("orderWord"));
        row->addWidget(word, 0, Qt::AlignVCenter);
        if (!order.orderNumber.isEmpty()) {
            auto* number =
                new OrderCopyableText(order.orderNumber, std::nullopt, l.copiedFeedbackText(l.orderNumber()));
            number->setObjectName(QStringLiteral("orderNumber"));
            // The text view draws in its own style, not in the font of the widget around it.
            number->textView()->setDefaultStyle(
                [](const TextTheme& t, const ColorTheme&) { return ViewTextSteps::largerBody(t).withWeight(700); });
            row->addWidget(number, 0, Qt::AlignVCenter);
        }
    }
    if (order.orderNumber.isEmpty()) {
        auto* chip = new GlobalTouchOrderStateChipWidget(order.orderState, order.orderNumber, false, true);
        chip->setObjectName(QStringLiteral("orderStateChip"));
        row->addWidget(chip, 0, Qt::AlignVCenter);
    }
    if (order.vatFree) {
        auto* vat = new GlobalVatFreeChipWidget;
        vat->setObjectName(QStringLiteral("orderVatFreeChip"));
        row->addWidget(vat, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    if (state.returnMode) {
        const ColorTheme& palette = ThemeManager::instance().palette();
        GlobalChipOptions chip;
        chip.backgroundColor = palette.orangeBackground;
        chip.textColor = palette.orangeForeground;
        auto* back = new GlobalChipWidget(chip, l.returnn());
        back->setObjectName(QStringLiteral("orderReturnChip"));
        row->addWidget(back, 0, Qt::AlignVCenter);
    }
    column->addWidget(rowBox);
    auto* created = new QHBoxLayout;
    created->setSpacing(4);
    const QColor secondary = ThemeManager::instance().palette().textMedium;
    created->addWidget(panelLabel(l.createdBy(), 400, secondary));
    auto* seller = panelLabel(order.tenantUserDisplayName, 700, secondary);
    seller->setObjectName(QStringLiteral("orderSeller"));
    created->addWidget(seller);
    const QDateTime at = order.createdAt().toQDateTime();
    if (at.isValid()) {
        auto* when = panelLabel(formatDateTime(this, at.toTimeZone(localTimeZone())), 400, secondary);
        when->setObjectName(QStringLiteral("orderCreatedAt"));
        created->addWidget(when);
    }
    created->addStretch(1);
    column->addLayout(created);
    column->addWidget(panelDivider());
}

// --- Customer ---

OrderOpenCustomerWidget::OrderOpenCustomerWidget(const SaleState& state, const TouchOrderPanelContext& context,
                                                 QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderCustomer"));
    const AppLocalizations& l = AppLocalizations::current();
    const KeyboardSaleActions& a = context.lines.actions;
    QPointer<OrderOpenCustomerWidget> self(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const bool hasCustomer = state.selectedCustomer.has_value();
    const bool guest = state.hasGuestCustomer();
    if (!hasCustomer && !guest) {
        auto addGuest = a.addGuestCustomer;
        // A link over the button, at its text's height: the lines keep room for two rows in a short window.
        ButtonOptions link;
        link.compact = true;
        auto* guestButton = new GlobalButton(
            GlobalButtonKind::text, l.orderAddGuestCustomerButtonLabel(),
            [self, addGuest] { runPanel(addGuest, self, "guest"); }, link);
        guestButton->setObjectName(QStringLiteral("addGuestCustomer"));
        column->addWidget(guestButton, 0, Qt::AlignHCenter);
        ButtonOptions add;
        add.expandWidth = true;
        add.symbol = PanelGlyph::personAdd;
        auto addCustomer = a.addCustomer;
        auto* addButton = new GlobalButton(
            GlobalButtonKind::primary, l.addCustomer(), [self, addCustomer] { runPanel(addCustomer, self, "add"); },
            add);
        addButton->setObjectName(QStringLiteral("addCustomer"));
        column->addWidget(addButton);
        return;
    }
    // The chosen customer (or the guest): a tap opens the order's customer, Remove takes it off.
    setFixedHeight(52);
    const Order& order = *state.order.data;
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    const bool person = state.customerType() == CustomerTypeENUM::person;
    row->addWidget(new SymbolIconView(person ? PanelGlyph::person : PanelGlyph::company, 32));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    QString name = order.customerAddress.displayName;
    if (state.selectedCustomerContact)
        name += QStringLiteral(" - ") + state.selectedCustomerContact->displayName;
    auto* first = panelLabel(name, 600);
    first->setObjectName(QStringLiteral("customerName"));
    first->setMinimumWidth(40);
    first->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lines->addWidget(first);
    const QString address =
        formatAddress(order.customerAddress.address, order.customerAddress.city, order.customerAddress.postalCode);
    if (!address.trimmed().isEmpty()) {
        auto* second = panelLabel(address, 400, ThemeManager::instance().palette().textMedium);
        second->setObjectName(QStringLiteral("customerAddress"));
        second->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lines->addWidget(second);
    }
    row->addLayout(lines, 1);
    if (guest)
        row->addWidget(orderGuestCustomerChip(true), 0, Qt::AlignVCenter);
    ButtonOptions remove;
    remove.symbol = ViewGlyph::close;
    auto removeCustomer = a.removeCustomer;
    auto* removeButton = new GlobalButton(
        GlobalButtonKind::text, l.remove(), [self, removeCustomer] { runPanel(removeCustomer, self, "remove"); },
        remove);
    removeButton->setObjectName(QStringLiteral("removeCustomer"));
    row->addWidget(removeButton);
    column->addLayout(row);
    auto open = a.openOrderCustomerDialog;
    m_onTap = [self, open] { runPanel(open, self, "customer"); };
}

void OrderOpenCustomerWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_onTap();
    QWidget::mouseReleaseEvent(event);
}

// --- Footer ---

OrderOpenFooterWidget::OrderOpenFooterWidget(const SaleState& state, const TouchOrderPanelContext& context,
                                             bool compact, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderFooter"));
    const AppLocalizations& l = AppLocalizations::current();
    const Order& order = *state.order.data;
    const KeyboardSaleActions& a = context.lines.actions;
    std::shared_ptr<SaleCubit> sale = context.lines.sale;
    const bool hasLines = orderHasLines(state);
    const bool selected = state.isAnyOrderItemSelected();
    const bool negative = order.orderTotals.grandTotal < 0;
    const bool featured = state.showFeaturedPaymentMethods();
    QPointer<OrderOpenFooterWidget> self(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);

    // Totals: CM at the left, the amounts at the right.
    auto* totals = new QHBoxLayout;
    totals->setSpacing(8);
    if (hasLines) {
        auto* cm = new GlobalButton(GlobalButtonKind::text, l.contributionMarginAbbr().toUpper(), [] {});
        cm->setObjectName(QStringLiteral("showOrderMargin"));
        std::weak_ptr<SaleCubit> weak = sale;
        connect(cm, &QPushButton::pressed, cm, [weak] {
            if (auto s = weak.lock())
                s->onSetDisplayGrossProfit(true);
        });
        connect(cm, &QPushButton::released, cm, [weak] {
            if (auto s = weak.lock())
                s->onSetDisplayGrossProfit(false);
        });
        totals->addWidget(cm, 0, Qt::AlignTop);
        auto* margin = new QWidget;
        m_marginRow = margin;
        auto* marginLayout = new QHBoxLayout(margin);
        marginLayout->setContentsMargins(0, 0, 0, 0);
        totals->addWidget(margin, 0, Qt::AlignTop);
    }
    totals->addStretch(1);
    auto* amounts = new QGridLayout;
    amounts->setHorizontalSpacing(12);
    amounts->setVerticalSpacing(2);
    int r = 0;
    auto addAmount = [&](const QString& label, qint64 value, int weight, std::optional<QColor> color,
                         const char* name) {
        auto* text = panelLabel(label, 400, color, 1.1);
        auto* amount = panelLabel(amountText(value), weight, color, 1.1);
        amount->setObjectName(QLatin1String(name));
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amounts->addWidget(text, r, 0);
        amounts->addWidget(amount, r, 1);
        ++r;
    };
    addAmount(l.total(), order.orderTotals.grandTotal, 700,
              negative ? std::optional<QColor>(destructiveRed()) : std::nullopt, "orderTotal");
    if (order.settlementTotals.totals > 0)
        addAmount(l.paid(), order.settlementTotals.totals, 700, orderPositiveText(), "orderPaid");
    if (order.totalPrePaidAmount() > 0) {
        addAmount(l.prePaid(), order.totalPrePaidAmount(), 700, orderPrePaidColor(), "orderPrePaid");
        addAmount(l.prePaidRemaining(), order.settlementTotals.remaining - order.unusedPrePaymentAmount(), 600,
                  ThemeManager::instance().palette().textMedium, "orderPrePaidRemaining");
    }
    totals->addLayout(amounts);
    column->addLayout(totals);
    column->addSpacing(8);

    // The order's buttons in two columns, 12 : 21.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    ButtonOptions del;
    del.destructive = true;
    del.expandWidth = true;
    del.symbol = ViewGlyph::deleteOutline;
    del.disabled = !order.isDeleteAllowed() || selected;
    auto deleteOrder = a.deleteOrderDialog;
    auto* deleteButton = new GlobalButton(
        GlobalButtonKind::secondary, l.delete_(), [self, deleteOrder] { runPanel(deleteOrder, self, "delete"); }, del);
    deleteButton->setObjectName(QStringLiteral("orderDelete"));
    left->addWidget(deleteButton);
    ButtonOptions leave;
    leave.expandWidth = true;
    leave.large = !featured && !compact;
    leave.disabled = selected;
    if (!state.orderShouldBeConfirmedNotParked()) {
        if (order.orderCanBeParkedWithValidUntilDate(DeviceManager::instance().deviceInfo()) && !selected) {
            MoreOptions menu;
            menu.direction = Qt::TopEdge;
            GlobalButtonOptionsItem setDate;
            setDate.label = l.setDate();
            auto withDate = context.parkWithDate;
            setDate.onPressed = [self, withDate] { runPanel(withDate, self, "parkDate"); };
            menu.entries.append(setDate);
            leave.menu = menu;
        }
        auto park = a.parkOrConfirmOrder;
        auto* parkButton = new GlobalButton(
            GlobalButtonKind::secondary, l.park(), [self, park] { runPanel(park, self, "park"); }, leave);
        parkButton->setObjectName(QStringLiteral("orderPark"));
        left->addWidget(parkButton);
    } else {
        auto close = context.saveAndClose;
        auto* closeButton = new GlobalButton(
            GlobalButtonKind::secondary, l.saveAndClose(), [self, close] { runPanel(close, self, "saveAndClose"); },
            leave);
        closeButton->setObjectName(QStringLiteral("orderSaveAndClose"));
        left->addWidget(closeButton);
    }
    auto* firstRight = new QHBoxLayout;
    firstRight->setSpacing(12);
    ButtonOptions discount;
    discount.expandWidth = true;
    discount.disabled = !hasLines || selected;
    auto openDiscount = context.discount;
    auto* discountButton = new GlobalButton(
        GlobalButtonKind::secondary, l.discount(), [self, openDiscount] { runPanel(openDiscount, self, "discount"); },
        discount);
    discountButton->setObjectName(QStringLiteral("orderDiscount"));
    firstRight->addWidget(discountButton, 3);
    ButtonOptions more;
    more.expandWidth = true;
    more.disabled = selected;
    const TouchOrderPanelContext panel = context;
    auto* moreButton = new GlobalButton(
        GlobalButtonKind::secondary, l.more(),
        [self, panel] {
            if (!self || !panel.lines.sale)
                return;
            QList<GlobalButtonOptionsItem> items;
            for (TouchOrderMoreEntry& e : touchOrderMoreEntries(panel.lines.sale->state(), panel, self)) {
                GlobalButtonOptionsItem item;
                item.label = e.label;
                item.disabled = !e.enabled;
                item.onPressed = std::move(e.run);
                items.append(item);
            }
            spawn(GlobalButtonOptions::showOptions(self->findChild<QWidget*>(QStringLiteral("orderMore")), Qt::TopEdge,
                                                   items),
                  kOrderPanelLogName + QStringLiteral(".more"));
        },
        more);
    moreButton->setObjectName(QStringLiteral("orderMore"));
    firstRight->addWidget(moreButton, 2);
    right->addLayout(firstRight);
    auto pay = a.openPaymentDialog;
    if (featured) {
        ButtonOptions other;
        other.expandWidth = true;
        other.symbol = PanelGlyph::payment;
        other.disabled = !hasLines || selected;
        auto* otherButton = new GlobalButton(
            GlobalButtonKind::secondary, l.orderSelectOtherPaymentMethodButtonLabel(),
            [self, pay] { runPanel(pay, self, "otherPayment"); }, other);
        otherButton->setObjectName(QStringLiteral("orderOtherPayment"));
        right->addWidget(otherButton);
    } else {
        ButtonOptions payOptions;
        payOptions.expandWidth = true;
        payOptions.large = !compact;
        payOptions.destructive = negative;
        payOptions.disabled = !hasLines || selected;
        auto* payButton = new GlobalButton(
            GlobalButtonKind::primary, negative ? l.refundAction() : l.payment(),
            [self, pay] { runPanel(pay, self, "payment"); }, payOptions);
        payButton->setObjectName(QStringLiteral("orderPayment"));
        right->addWidget(payButton);
    }
    buttons->addLayout(left, 12);
    buttons->addLayout(right, 21);
    column->addLayout(buttons);

    // Pre-payments.
    if (state.hasPrePaymentPaymentMethod() || order.totalPrePaidAmount() > 0) {
        column->addSpacing(12);
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto prePay = context.prePayment;
        ButtonOptions addOptions;
        addOptions.large = !compact;
        addOptions.expandWidth = true;
        addOptions.disabled = !state.isAddPrePaymentEnabled() || selected;
        if (order.totalPrePaidAmount() <= 0) {
            addOptions.symbol = PanelGlyph::history;
            auto* b = new GlobalButton(
                GlobalButtonKind::secondary, l.prePayment(), [self, prePay] { runPanel(prePay, self, "prePayment"); },
                addOptions);
            b->setObjectName(QStringLiteral("orderPrePayment"));
            row->addWidget(b);
        } else {
            addOptions.symbol = PanelGlyph::add;
            auto* b = new GlobalButton(
                GlobalButtonKind::secondary, l.addPrePayment(),
                [self, prePay] { runPanel(prePay, self, "addPrePayment"); }, addOptions);
            b->setObjectName(QStringLiteral("orderAddPrePayment"));
            row->addWidget(b);
            ButtonOptions refundOptions;
            refundOptions.large = !compact;
            refundOptions.expandWidth = true;
            refundOptions.symbol = PanelGlyph::refresh;
            refundOptions.disabled = !state.isRefundPrePaymentEnabled() || selected;
            auto refund = context.refundPrePayment;
            auto* rb = new GlobalButton(
                GlobalButtonKind::secondary, l.refundPrePayment(),
                [self, refund] { runPanel(refund, self, "refundPrePayment"); }, refundOptions);
            rb->setObjectName(QStringLiteral("orderRefundPrePayment"));
            row->addWidget(rb);
        }
        column->addLayout(row);
    }

    // The featured payment methods.
    if (featured) {
        auto payWith = context.featuredPayment;
        for (const QList<OrderPaymentMethod>& methods : featuredPaymentMethodRows(state.featuredPaymentMethods())) {
            column->addSpacing(12);
            auto* row = new QHBoxLayout;
            row->setSpacing(12);
            for (const OrderPaymentMethod& method : methods) {
                ButtonOptions o;
                o.large = !compact;
                o.expandWidth = true;
                o.destructive = negative;
                o.symbol = icon(method.paymentMethodCode).symbol.codePoint;
                o.disabled = !state.isFeaturedPaymentMethodButtonEnabled(method) || selected;
                const QString label =
                    negative ? l.refundWithPaymentMethod(method.name) : l.payWithPaymentMethod(method.name);
                auto* b = new GlobalButton(
                    GlobalButtonKind::primary, label,
                    [self, payWith, method] {
                        if (self && payWith)
                            spawn(payWith(self, method), kOrderPanelLogName + QStringLiteral(".featured"));
                    },
                    o);
                b->setObjectName(QStringLiteral("featuredPayment:") + method.storePaymentMethodUid);
                row->addWidget(b, 1);
            }
            column->addLayout(row);
        }
    }
    showGrossProfit(state);
}

void OrderOpenFooterWidget::showGrossProfit(const SaleState& state)
{
    if (!m_marginRow)
        return;
    delete m_grossProfit;
    m_grossProfit = nullptr;
    if (!state.displayGrossProfit || !state.order.data)
        return;
    GrossProfitWidget::Args args;
    args.amount = state.order.data->orderTotals.grossProfitAmount;
    args.percentage = state.order.data->orderTotals.grossProfitPercentage;
    m_grossProfit = new GrossProfitWidget(args, m_marginRow);
    m_grossProfit->setObjectName(QStringLiteral("orderGrossProfit"));
    m_marginRow->layout()->setContentsMargins(8, 0, 0, 0);
    m_marginRow->layout()->addWidget(m_grossProfit);
    m_grossProfit->show();
}

// --- Open order ---

OrderOpenWidget::OrderOpenWidget(TouchOrderPanelContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("orderOpen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(8);
    m_top = new QVBoxLayout;
    m_top->setSpacing(8);
    column->addLayout(m_top);
    // Between the header and the customer area: the service cases the order bills.
    m_billedSlot = new QWidget(this);
    m_billedSlot->setObjectName(QStringLiteral("orderBilledCasesSlot"));
    (new QVBoxLayout(m_billedSlot))->setContentsMargins(0, 0, 0, 0);
    m_billedSlot->hide();
    m_top->addWidget(m_billedSlot);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("orderLinesScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lines = new SaleOrderLinesWidget(m_context.lines);
    m_scroll->setWidget(m_lines);
    column->addWidget(new GlobalScrollShadowWidget(m_scroll), 1);
    m_bottom = new QVBoxLayout;
    m_bottom->setSpacing(0);
    column->addLayout(m_bottom);
    if (m_context.lines.sale) {
        connect(m_context.lines.sale.get(), &CubitBase::changed, this,
                [this] { render(m_context.lines.sale->state()); });
        render(m_context.lines.sale->state());
    }
}

OrderOpenWidget::~OrderOpenWidget()
{
    if (m_billedHolder)
        m_billedHolder->close();
}

void OrderOpenWidget::render(const SaleState& state)
{
    if (!state.order.data)
        return;
    const SaleState* was = m_shown.get();
    const bool orderChanged = !was || was->order.data != state.order.data;
    const bool selectionChanged = !was || was->isAnyOrderItemSelected() != state.isAnyOrderItemSelected();
    if (orderChanged || was->returnMode != state.returnMode) {
        retire(m_header);
        m_header = new OrderOpenHeaderWidget(state);
        m_top->insertWidget(0, m_header);
    }
    if (orderChanged && m_context.billedCases) {
        // One strip per order: another order gets a fresh holder, one billing nothing none.
        const Order& order = *state.order.data;
        std::optional<QString> uid;
        if (DeviceManager::instance().deviceInfo().tenantHasServiceExtension() && order.billsServiceOrderItems())
            uid = order.orderUid;
        if (uid != m_billedUid) {
            m_billedUid = uid;
            if (m_billedHolder)
                m_billedHolder->close();
            m_billedHolder.reset();
            retire(m_billedStrip);
            m_billedSlot->setVisible(uid.has_value());
            if (uid) {
                m_billedHolder = m_context.billedCases.makeHolder(*uid);
                if (m_billedHolder) {
                    m_billedStrip = m_context.billedCases.makeList(m_billedHolder, Qt::Horizontal, nullptr);
                    m_billedStrip->setObjectName(QStringLiteral("orderBilledCases"));
                    m_billedSlot->layout()->addWidget(m_billedStrip);
                }
            }
        }
    }
    if (orderChanged || selectionChanged || was->selectedCustomer != state.selectedCustomer
        || was->selectedCustomerContact != state.selectedCustomerContact
        || was->additionalNotes != state.additionalNotes) {
        retire(m_customerArea);
        const AppLocalizations& l = AppLocalizations::current();
        auto* area = new QWidget;
        auto* column = new QVBoxLayout(area);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        if (state.isAnyOrderItemSelected()) {
            SelectedOrderItemsActionsOptions options;
            options.whiteBackground = true;
            options.showCheckbox = true;
            options.stacked = true;
            m_selected = new SelectedOrderItemsActions(m_context.lines.sale, options, area);
            column->addWidget(m_selected);
        } else {
            m_selected = nullptr;
            const Order& order = *state.order.data;
            column->addWidget(new OrderOpenCustomerWidget(state, m_context, area));
            auto note = [&](const QString& text, bool internal, std::optional<QString> title, int tab) {
                GlobalEditableNoteOptions o;
                o.note = text;
                o.internal = internal;
                o.title = std::move(title);
                if (tab >= 0 && m_context.lines.actions.openOrderNoteDialog) {
                    QPointer<OrderOpenWidget> self(this);
                    auto open = m_context.lines.actions.openOrderNoteDialog;
                    o.onEdit = [self, open, tab] {
                        if (self)
                            spawn(open(self, tab), kOrderPanelLogName + QStringLiteral(".note"));
                    };
                }
                column->addWidget(new GlobalEditableNoteWidget(o, area));
            };
            if (state.selectedCustomer && !state.selectedCustomer->internalNote.isEmpty())
                note(state.selectedCustomer->internalNote, true, l.customerNote(), -1);
            if (state.additionalNotes.data)
                for (const OrderAdditionalNote& extra : *state.additionalNotes.data)
                    note(extra.note, false, std::nullopt, -1);
            if (!order.note.isEmpty())
                note(order.note, false, l.visible(), 0);
            if (!order.internalNote.isEmpty())
                note(order.internalNote, true, l.internalNeuter(), 1);
            if (order.interStorePurchaseOrder)
                column->addWidget(new GlobalInterStoreConnectionInfoWidget(
                    GlobalInterStoreConnectionInfoShownOnENUM::purchaseOrder,
                    order.interStorePurchaseOrder->purchaseNumber, order.interStorePurchaseOrder->storeName, area));
        }
        m_customerArea = area;
        m_top->addWidget(area);
    }
    const bool footerChanged = orderChanged || selectionChanged || was->paymentMethods != state.paymentMethods
        || was->returnMode != state.returnMode;
    if (footerChanged) {
        buildFooter(state);
    } else if (m_footer && was->displayGrossProfit != state.displayGrossProfit) {
        m_footer->showGrossProfit(state);
    }
    m_shown = std::make_unique<SaleState>(state);
}

void OrderOpenWidget::buildFooter(const SaleState& state)
{
    retire(m_footer);
    m_footer = new OrderOpenFooterWidget(state, m_context, m_compactFooter);
    m_bottom->addWidget(m_footer);
}

void OrderOpenWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool compact = height() < kCompactFooterBelow;
    if (compact == m_compactFooter)
        return;
    m_compactFooter = compact;
    if (m_footer && m_context.lines.sale && m_context.lines.sale->state().order.data)
        buildFooter(m_context.lines.sale->state());
}

// --- Panel ---

OrderWidget::OrderWidget(TouchOrderPanelContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("touchOrderPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* host = this;
    if (m_context.withSaleListener && m_context.lines.sale) {
        SaleCubitListenerOptions options;
        QPointer<OrderWidget> self(this);
        auto hook = m_context.addCustomerHook;
        options.onAddCustomer = [self, hook]() -> QCoro::Task<void> {
            if (!self || !hook)
                co_return;
            auto adding = hook(self);
            co_await std::move(adding);
        };
        options.onOrderClosed = m_context.onOrderClosed;
        options.onOrderLoaded = m_context.onOrderLoaded;
        m_listener = new SaleCubitListener(m_context.lines.sale, std::move(options), this);
        outer->addWidget(m_listener);
        host = new QWidget(m_listener);
        m_listener->setChild(host);
    }
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (host == this)
        outer->addLayout(m_layout);
    else
        host->setLayout(m_layout);
    if (m_context.lines.sale)
        connect(m_context.lines.sale.get(), &CubitBase::changed, this, &OrderWidget::render);
    render();
}

OrderWidget::~OrderWidget()
{
    if (m_tiles)
        m_tiles->close();
}

void OrderWidget::render()
{
    const SaleState& state = m_context.lines.sale->state();
    Body kind = Body::working;
    if (state.startFailed) {
        kind = Body::startFailed;
    } else if (state.initState.isComplete()) {
        if (state.order.isIdle())
            kind = Body::dashboard;
        else if (state.order.isComplete() && state.order.data)
            kind = Body::open;
    }
    if (m_bodyKind == kind)
        return;
    m_bodyKind = kind;
    retire(m_body);
    QWidget* parent = m_layout->parentWidget();
    switch (kind) {
    case Body::working: {
        auto* box = new QWidget(parent);
        auto* centre = new QVBoxLayout(box);
        centre->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
        m_body = box;
        break;
    }
    case Body::dashboard:
        if (!m_tiles && m_context.makeHandlingTiles)
            m_tiles = m_context.makeHandlingTiles();
        m_body = new OrderDashboardWidget(m_context, m_tiles, parent);
        break;
    case Body::startFailed: {
        // The till's open order could not be read: said, with a way to try again.
        std::weak_ptr<SaleCubit> weak = m_context.lines.sale;
        m_body = new SaleStartFailureView(
            m_context.lines.sale,
            [weak] {
                if (auto sale = weak.lock())
                    spawn(sale->onInit(), QStringLiteral("TouchSale.startAgain"));
            },
            parent);
        break;
    }
    case Body::open: {
        auto* open = new OrderOpenWidget(m_context, parent);
        if (m_listener)
            m_listener->setScrollArea(open->linesScrollArea());
        m_body = open;
        break;
    }
    }
    m_layout->addWidget(m_body);
}

} // namespace tallyra
