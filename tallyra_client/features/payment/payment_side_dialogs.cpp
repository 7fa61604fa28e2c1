/*
 * Builds the dialogs that accompany a payment and waits for them to close: a warning, a choice
 * among pre-payments and a list of lines without a serial number. Each open() puts its widgets
 * into a GlobalDialog, shows it with openLayer() and stays suspended until the layer ends. Buttons
 * and rows end it through dialog->pop(), which in the choice also carries the row's index. The
 * serial number list has a second way out: it follows the sale's state and pops its dialog itself.
 */
#include "features/payment/payment_side_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

#include "core/extensions/date_time_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/payment/payment_data.h"
#include "features/sale/lines/list_item_body_order_item.h"
#include "features/sale/sale_cubit/order_line.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

// The order of the checks is the priority: with both flags set the answer is paymentRunning. The
// last value is a fallback, returned without looking at what is paid, so ask only when closing is
// known to be blocked.
PaymentCloseBlock paymentCloseBlockOf(const PaymentData& data)
{
    if (data.isSettlementInProgress)
        return PaymentCloseBlock::paymentRunning;
    if (data.hasCaptureInDoubt)
        return PaymentCloseBlock::captureInDoubt;
    return PaymentCloseBlock::partiallySettled;
}

// Returns the dialog unopened; open() makes the layer from it. A reason other than the first two
// gets the partly paid wording in both title and text.
GlobalDialog* PaymentCloseWarningDialog::build(PaymentCloseBlock reason)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString title = reason == PaymentCloseBlock::paymentRunning ? l.paymentDialogCloseWarningRunningTitle()
        : reason == PaymentCloseBlock::captureInDoubt                 ? l.paymentDialogCloseWarningCaptureTitle()
                                                                      : l.paymentDialogCloseWarningDialogTitle();
    const QString said = reason == PaymentCloseBlock::paymentRunning ? l.paymentDialogCloseWarningRunningText()
        : reason == PaymentCloseBlock::captureInDoubt                ? l.paymentDialogCloseWarningCaptureText()
                                                                     : l.paymentDialogCloseWarningDialogText();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("paymentCloseWarningBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto* text = styledLabel(
        said, [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge; }, true);
    text->setObjectName(QStringLiteral("paymentCloseWarningText"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);

    GlobalDialogOptions frame;
    frame.dialogTitle = title;
    // Created before the button because the callbacks capture this pointer. The button still lands
    // inside the dialog, as it joins the column of the body already handed over.
    auto* dialog = new GlobalDialog(frame, body);
    dialog->setObjectName(QStringLiteral("paymentCloseWarningDialog"));
    ButtonOptions options;
    options.preferredWidth = 280;
    options.autofocus = true;
    options.shortcut = ShortcutsHelper::defined().submit;
    auto* close = new GlobalButton(
        GlobalButtonKind::primary, l.close(), [dialog] { dialog->pop(); }, options);
    close->setObjectName(QStringLiteral("paymentCloseWarningClose"));
    column->addWidget(close, 0, Qt::AlignHCenter);
    const auto pop = [dialog] { dialog->pop(); };
    // The button's own shortcut covers submit alone; the binding on the body adds the numpad key.
    GlobalCallbackShortcuts::attach(
        body, {ShortcutsHelper::defined().submit.bind(pop), ShortcutsHelper::defined().submitNumpad.bind(pop)});
    return dialog;
}

QCoro::Task<void> PaymentCloseWarningDialog::open(const QWidget* context, PaymentCloseBlock reason)
{
    // The result is dropped: closing carries no choice, and the caller just resumes when the
    // dialog is gone.
    auto step1 = openLayer(context, build(reason)->makeLayer());
    [[maybe_unused]] const auto step1Result = co_await std::move(step1);
}

namespace {

// Returns a widget without a parent; the list item it is put into has to take it over.
QWidget* prePaymentSettlementRow(const Settlement& s)
{
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name =
        styledLabel(s.methodName(), [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge.withWeight(500); });
    // Method and issuer names are data. QLabel's default format would render text that looks like
    // markup as rich text.
    name->setTextFormat(Qt::PlainText);
    texts->addWidget(name);
    QStringList details;
    // Without an issuer the list holds the date alone, so join() adds no separator.
    if (const std::optional<QString> issuer = s.shownIssuerName())
        details << *issuer;
    UserFacedTimeOptions when;
    when.includeDate = true;
    details << DateTimeX::toUserFacedTime(s.createdAt.toQDateTime(), when);
    auto* sub = styledLabel(details.join(QStringLiteral(" · ")), [](const TextTheme& t, const ColorTheme& c) {
        TextStyle style = t.bodyMedium;
        style.color = c.textMedium;
        return style;
    });
    sub->setTextFormat(Qt::PlainText);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    auto* amount = styledLabel(Price::fromInt(s.amount).displayable(),
                               [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge.withWeight(600); });
    amount->setObjectName(QStringLiteral("prePaymentSettlementAmount"));
    row->addWidget(amount);
    row->addWidget(new SymbolIconView(ViewGlyph::chevronRight, 24));
    return body;
}

} // namespace

// The settlements are taken by value and so live in the coroutine frame: the index that comes back
// still fits the list the rows were made from. An empty list opens a dialog without rows.
QCoro::Task<std::optional<Settlement>> SelectPrePaymentSettlementDialog::open(const QWidget* context,
                                                                              QList<Settlement> settlements)
{
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("selectPrePaymentSettlementList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().refundPrePayment();
    auto* dialog = new GlobalDialog(frame, list);
    dialog->setObjectName(QStringLiteral("selectPrePaymentSettlementDialog"));
    for (int i = 0; i < settlements.size(); ++i) {
        GlobalListItemOptions row;
        row.body = prePaymentSettlementRow(settlements.at(i));
        row.autofocus = i == 0;
        row.onTap = [dialog, i] { dialog->pop(QVariant(i)); };
        auto* item = new GlobalListItem(row);
        item->setObjectName(QStringLiteral("prePaymentSettlementRow%1").arg(i));
        column->addWidget(item);
    }
    auto step2 = openLayer(context, dialog->makeLayer());
    const std::optional<QVariant> chosen = co_await std::move(step2);
    // This check must come before toInt(): an invalid QVariant converts to 0, which would pick the
    // first pre-payment although the dialog was closed without a choice.
    if (!chosen || !chosen->isValid())
        co_return std::nullopt;
    const int index = chosen->toInt();
    // Guards at(), which requires a valid index: with three rows 0 to 2 pass.
    if (index < 0 || index >= settlements.size())
        co_return std::nullopt;
    co_return settlements.at(index);
}

namespace {

// Keeps the uids instead of the items, because the items are read again from the sale at each
// change and copies would go stale.
QList<QString> missingSerialUids(const QList<OrderItem>& items)
{
    QList<QString> uids;
    for (const OrderItem& item : items)
        uids << item.orderItemUid;
    return uids;
}

// The rows of the lines that still miss a serial number, drawn again with every sale state.
class MissingSerialNumberList : public QWidget {
public:
    // Reads and draws once before connecting, so follow() has a list to compare with. A list that
    // starts empty does not close the dialog, as follow() acts on the change from some to none.
    MissingSerialNumberList(std::shared_ptr<SaleCubit> sale, QList<QString> uids, GlobalDialog* dialog)
        : m_sale(std::move(sale)), m_uids(std::move(uids)), m_dialog(dialog)
    {
        setObjectName(QStringLiteral("missingSerialNumberList"));
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(8);
        m_missing = m_sale->state().orderItemsMissingSerialnumber(m_uids);
        render();
        // With this as context the connection ends together with the list, so the lambda cannot
        // run on a deleted one.
        connect(m_sale.get(), &CubitBase::changed, this, [this] { follow(); });
    }

private:
    void follow()
    {
        // While the sale reads its order again there is no order to judge by.
        const SaleState& state = m_sale->state();
        if (!state.order.data || state.order.isInProgress())
            return;
        const QList<OrderItem> now = state.orderItemsMissingSerialnumber(m_uids);
        const bool wasMissing = !m_missing.isEmpty();
        // An unchanged list is not redrawn, which keeps the rows and their focus while other parts
        // of the sale change.
        if (now == m_missing)
            return;
        m_missing = now;
        // Going from two missing lines to one redraws; going from one to none closes.
        if (wasMissing && now.isEmpty()) {
            m_dialog->pop();
            return;
        }
        render();
    }
    void render()
    {
        // takeAt() gives up the layout item without deleting it or its widget, so both are
        // disposed of here. The stretch at the end is an item without a widget.
        while (QLayoutItem* item = m_column->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                // Gone from sight now; deleted once the event loop is back.
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        for (int i = 0; i < m_missing.size(); ++i) {
            const OrderItem item = m_missing.at(i);
            GlobalListItemOptions row;
            row.body = new GlobalListItemBodyOrderItemBasic(item, 64);
            row.autofocus = i == 0;
            // The handler may outlive the list, hence the QPointer. The item is captured by value,
            // so a tap does not depend on m_missing staying as it was.
            QPointer<QWidget> self(this);
            row.onTap = [self, item] {
                if (!self)
                    return;
                // The tap does not wait for the editor; the rows change when the sale emits its
                // next state.
                spawn(openerSet<FeatureDialogOpeners>().onOpenOrderItemEditSerialNumberDialog(self, item),
                      QStringLiteral("missing serial number"));
            };
            auto* listItem = new GlobalListItem(row, this);
            listItem->setObjectName(QStringLiteral("missingSerialNumberRow%1").arg(i));
            m_column->addWidget(listItem);
        }
        m_column->addStretch(1);
    }

    std::shared_ptr<SaleCubit> m_sale;
    QList<QString> m_uids;
    GlobalDialog* m_dialog;
    QVBoxLayout* m_column = nullptr;
    // What the rows show now.
    QList<OrderItem> m_missing;
};

} // namespace

// Without a sale there is nothing to follow, and no dialog opens.
QCoro::Task<void> OrderItemsMissingSerialNumberDialog::open(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                                            QList<OrderItem> orderItems)
{
    if (!sale)
        co_return;
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("missingSerialNumberScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(500);
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().orderItemsMissingSerialnumberDialogText();
    frame.width = 600;
    auto* dialog = new GlobalDialog(frame, scroll);
    dialog->setObjectName(QStringLiteral("orderItemsMissingSerialNumberDialog"));
    // The list needs the dialog to pop it, so the dialog is made around the still empty scroll
    // area and the list goes in last.
    scroll->setWidget(new MissingSerialNumberList(std::move(sale), missingSerialUids(orderItems), dialog));
    auto layer = openLayer(context, dialog->makeLayer());
    [[maybe_unused]] const auto closed = co_await std::move(layer);
}

} // namespace tallyra
