/*
 * Shows the warnings and errors that an order's status holds for the payment at hand, and lets the
 * user leave or go on. The state narrows the session's statuses to those that concern the paid
 * lines, the cubit republishes the session's payment data, and the view redraws on each change.
 * Rows and footer are each compared with what was last drawn and rebuilt when that differs, so an
 * unrelated change leaves the focus alone. An error stops the payment both at the button and in
 * submit(), since the keyboard reaches submit() directly.
 */
#include "features/payment/order_statuses_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_panel_footer_focus.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/fitted_text_label.h"
#include "widgets/global_dialog.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_lines.h"

namespace tallyra {

namespace {

// The statuses of the order's `list` that a payment of chosen lines touches (all of them for a
// payment of the whole order): those `touched` by one of the chosen lines.
template <class Status, class Touched>
QList<Status> paymentTouchedStatuses(const PaymentData& payment, QList<Status> OrderStatus::*list, Touched touched)
{
    // Without a loaded status there is nothing to show and nothing that blocks the payment.
    if (!payment.orderStatus)
        return {};
    if (!payment.isOrderItemsPayment())
        return (*payment.orderStatus).*list;
    QList<Status> out;
    // Held in one local, so that begin() and end() below belong to the same list.
    const QList<OrderItem> chosen = payment.options.chosenItems();
    // The result follows the order of the status list, not of the choice, and a status appears
    // once however many lines touch it: two chosen lines of the same delivery give that delivery's
    // status one time.
    for (const Status& s : (*payment.orderStatus).*list)
        if (std::any_of(chosen.begin(), chosen.end(), [&](const OrderItem& line) { return touched(line, s); }))
            out.append(s);
    return out;
}

} // namespace

QList<OrderItemStatus> OrderStatusesState::relevantOrderItemStatuses() const
{
    return paymentTouchedStatuses(
        paymentData, &OrderStatus::orderItems,
        [](const OrderItem& line, const OrderItemStatus& s) { return line.orderItemUid == s.orderItemUid; });
}

// A line counts through the delivery it belongs to, so paying a single line brings in the status
// of its whole delivery.
QList<OrderDeliveryStatus> OrderStatusesState::relevantDeliveryStatuses() const
{
    return paymentTouchedStatuses(
        paymentData, &OrderStatus::deliveries,
        [](const OrderItem& line, const OrderDeliveryStatus& s) { return line.deliveryUid == s.orderDeliveryUid; });
}

namespace {

QStringList statusMessagesOf(const OrderStatusesState& state, SeverityENUM severity)
{
    QStringList out;
    for (const OrderItemStatus& s : state.relevantOrderItemStatuses())
        if (s.severity == severity)
            out << s.message;
    QStringList deliveries;
    // Repeats are looked for among the delivery messages alone. Items saying "Sold out" twice and
    // deliveries saying "Late" twice give "Sold out", "Sold out", "Late"; a delivery message equal
    // to an item message would be kept.
    for (const OrderDeliveryStatus& s : state.relevantDeliveryStatuses())
        if (s.severity == severity && !deliveries.contains(s.message))
            deliveries << s.message;
    return out + deliveries;
}

// A backend's status message in at most five lines of the free width, cut with an ellipsis after
// the fifth.
class OrderStatusMessageLabel final : public FittedTextLabel {
public:
    explicit OrderStatusMessageLabel(const QString& message)
    {
        // Plain text shows characters that look like markup as they are.
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // With an ignored width the layout disregards the text's natural width, so a long message
        // takes the free space of the row instead of widening it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        followTextStyle(this, [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge; });
        setFullText(message);
    }

protected:
    QString fitted(const QString& full, int width) const override
    {
        // The line breaks are worked out for the given width with the label's current font and
        // then put into the text itself.
        return wrappedTextLines(full, font(), width, 5).join(u'\n');
    }
};

// An arrow, the message (at most five lines) and the severity's chip.
QWidget* orderStatusRow(const QString& message, SeverityENUM severity)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    // Made without a parent; the layout that render() adds the row to gives it one.
    auto* row = new QWidget;
    row->setObjectName(severity == SeverityENUM::error ? QStringLiteral("orderStatusError")
                                                       : QStringLiteral("orderStatusWarning"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(new SymbolIconView(ViewGlyph::arrowForward, 20), 0, Qt::AlignTop);
    auto* text = new OrderStatusMessageLabel(message);
    text->setObjectName(QStringLiteral("orderStatusMessage"));
    // The stretch gives the message the width that the arrow and the chip leave over.
    line->addWidget(text, 1);
    GlobalChipOptions chip;
    if (severity == SeverityENUM::error) {
        chip.backgroundColor = c.errorBackground;
        chip.textColor = c.error;
    } else if (severity == SeverityENUM::warning) {
        chip.backgroundColor = c.warningBackground;
        chip.textColor = c.warning;
    } else {
        // render() builds rows for errors and warnings; this branch covers the other severities.
        chip.backgroundColor = c.infoBackground;
        chip.textColor = c.info;
    }
    // The same colour as the background, so the chip shows no outline.
    chip.borderColor = chip.backgroundColor;
    auto* badge = new GlobalChipWidget(chip, label(severity));
    badge->setObjectName(QStringLiteral("orderStatusChip"));
    line->addWidget(badge, 0, Qt::AlignTop);
    return row;
}

} // namespace

QStringList OrderStatusesState::relevantErrorStatuses() const { return statusMessagesOf(*this, SeverityENUM::error); }
QStringList OrderStatusesState::relevantWarningStatuses() const
{
    return statusMessagesOf(*this, SeverityENUM::warning);
}

// Goes by the same narrowed lists as the messages: with chosen lines, an error on an item or
// delivery that none of them touches does not block the payment.
bool OrderStatusesState::hasStatusesWithSeverityError() const
{
    for (const OrderItemStatus& s : relevantOrderItemStatuses())
        if (s.severity == SeverityENUM::error)
            return true;
    for (const OrderDeliveryStatus& s : relevantDeliveryStatuses())
        if (s.severity == SeverityENUM::error)
            return true;
    return false;
}

// The session is copied and not moved into the base, because the state argument reads from it in
// the same call and the order in which arguments are evaluated is not fixed.
OrderStatusesCubit::OrderStatusesCubit(std::shared_ptr<PaymentSessionRepository> session)
    : PaymentSessionCubit(session, OrderStatusesState{session->paymentData()})
{}

std::shared_ptr<OrderStatusesCubit> OrderStatusesCubit::create(std::shared_ptr<PaymentSessionRepository> session)
{
    std::shared_ptr<OrderStatusesCubit> cubit(new OrderStatusesCubit(std::move(session)));
    // Taken once a shared_ptr owns the cubit, and captured weakly so that the subscription does
    // not keep the cubit alive. The first state needs no callback, as the constructor has already
    // filled it.
    std::weak_ptr<OrderStatusesCubit> weak = cubit;
    cubit->subscribeToPaymentSession([weak](const PaymentData& d) {
        if (auto c = weak.lock())
            c->emit(OrderStatusesState{d});
    });
    return cubit;
}

OrderStatusesView::OrderStatusesView(std::shared_ptr<PaymentSessionRepository> session,
                                     std::shared_ptr<PaymentFlowCubit> flow, PaymentPanelFooterFocus* footerFocus,
                                     QWidget* parent)
    : QWidget(parent), m_cubit(OrderStatusesCubit::create(std::move(session))), m_flow(flow), m_footerFocus(footerFocus)
{
    setObjectName(QStringLiteral("orderStatusesView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("orderStatusesScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the width of the scroll area, and with no horizontal bar a long message has
    // to wrap.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget;
    auto* rows = new QVBoxLayout(m_list);
    rows->setContentsMargins(20, 20, 20, 20);
    rows->setSpacing(16);
    scroll->setWidget(m_list);
    column->addWidget(scroll, 1);
    // The footer lies outside the scroll area, so its buttons stay in view however long the list
    // grows. render() fills this slot.
    m_footerSlot = new QVBoxLayout;
    m_footerSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_footerSlot);

    // Neither the shortcuts nor the view keep the flow alive; a key pressed after its end does
    // nothing.
    std::weak_ptr<PaymentFlowCubit> weakFlow = flow;
    FormShortcutCallbacks keys;
    keys.onSubmit = [this] { submit(); };
    keys.onCancel = [weakFlow] {
        if (auto f = weakFlow.lock())
            spawn(f->onExitPaymentFlow(), QStringLiteral("OrderStatusesExit"));
    };
    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor(keys));
    connect(m_cubit.get(), &CubitBase::changed, this, &OrderStatusesView::render);
    // Draws the state the cubit was created with, as the signal reports later changes. The list
    // and the footer slot have to exist by now.
    render();
}

// The view made the cubit and closes it here, even if someone still holds the pointer from
// cubit().
OrderStatusesView::~OrderStatusesView() { m_cubit->close(); }

void OrderStatusesView::submit()
{
    // Tested here as well as on the button, because the submit shortcut calls this method directly
    // and a disabled button would not stop it.
    if (m_cubit->state().hasStatusesWithSeverityError())
        return;
    if (auto f = m_flow.lock())
        f->onIgnoreOrderStatusesAndContinue();
}

void OrderStatusesView::render()
{
    const OrderStatusesState& s = m_cubit->state();
    const QStringList errors = s.relevantErrorStatuses();
    const QStringList warnings = s.relevantWarningStatuses();
    // The extra entry keeps the two groups apart in the comparison. An error "A" gives "A",
    // separator and a warning "A" gives separator, "A"; without the entry both lists would be
    // equal, and a changed severity would leave the old row standing.
    const QStringList shown = errors + QStringList{QStringLiteral("\x1f")} + warnings;
    if (m_shownMessages != shown) {
        m_shownMessages = shown;
        auto* rows = static_cast<QVBoxLayout*>(m_list->layout());
        // takeAt() hands over just the layout item, so the widget is deleted separately, and
        // later, once control is back in the event loop. The closing stretch has no widget and
        // goes with its item.
        while (QLayoutItem* item = rows->takeAt(0)) {
            if (QWidget* w = item->widget())
                w->deleteLater();
            delete item;
        }
        for (const QString& m : errors)
            rows->addWidget(orderStatusRow(m, SeverityENUM::error));
        for (const QString& m : warnings)
            rows->addWidget(orderStatusRow(m, SeverityENUM::warning));
        // Takes up the spare height, so that a few rows stay at the top.
        rows->addStretch(1);
    }
    const bool hasError = s.hasStatusesWithSeverityError();
    // The footer depends on the error flag alone, so new messages with the same flag keep the
    // buttons and their focus. On the first call the stored flag is empty and differs from both
    // values.
    if (m_footerHasError == hasError)
        return;
    m_footerHasError = hasError;
    if (m_footer) {
        // Hidden at once, because deleteLater() leaves the old footer alive for a while and it
        // would show beside the new one.
        m_footer->hide();
        m_footer->deleteLater();
    }
    const AppLocalizations& l = AppLocalizations::current();
    std::weak_ptr<PaymentFlowCubit> weakFlow = m_flow;
    GlobalDialogFooterButtonArgs cancel;
    cancel.label = l.cancel();
    // Exactly one button asks for the focus: leaving when there is an error, going on when there
    // is none.
    cancel.autofocus = hasError;
    cancel.focusNode = m_footerFocus ? m_footerFocus->secondaryBtnFocusNode : nullptr;
    cancel.onPressed = [weakFlow] {
        if (auto f = weakFlow.lock())
            spawn(f->onExitPaymentFlow(), QStringLiteral("OrderStatusesCancel"));
    };
    GlobalDialogFooterButtonArgs ignore;
    ignore.label = l.ignoreAndContinue();
    // This button takes the footer's primary place, as the first argument below, but with the
    // primary flag off.
    ignore.primary = false;
    ignore.disabled = hasError;
    ignore.autofocus = !hasError;
    ignore.focusNode = m_footerFocus ? m_footerFocus->primaryBtnFocusNode : nullptr;
    ignore.onPressed = [this] { submit(); };
    m_footer = new GlobalDialogFooterWidget(ignore, cancel);
    m_footer->setObjectName(QStringLiteral("orderStatusesFooter"));
    m_footerSlot->addWidget(m_footer);
    QWidget* focus = hasError ? static_cast<QWidget*>(m_footer->secondaryButton())
                              : static_cast<QWidget*>(m_footer->primaryButton());
    // Queued, so the request runs after the current call has ended and the new footer has been
    // added. The button is also the context object: if it is deleted first, Qt drops the call and
    // the captured pointer is not used.
    QMetaObject::invokeMethod(
        focus,
        [focus] {
            if (focus->isVisible())
                FocusNodeX::requestFocus(focus);
        },
        Qt::QueuedConnection);
}

} // namespace tallyra
