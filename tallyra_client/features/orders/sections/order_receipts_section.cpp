#include "features/orders/sections/order_receipts_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/keyboard/focus_moves.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "features/orders/sections/order_info_section.h"
#include "features/orders/sections/order_section_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/copy_views.h"
#include "widgets/list/list_item.h"
#include "widgets/list_tiles.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kReceiptLongGlyph = 0xEF6E;

QString receiptDateText(const api::DateTime& t)
{
    return DateTimeX::toUserFacedTime(t.toQDateTime(), {.includeDate = true});
}

OrderSectionChipTone receiptDeliveryTone(OrderDeliveryStateENUM state)
{
    if (state == OrderDeliveryStateENUM::complete)
        return OrderSectionChipTone::green;
    if (state == OrderDeliveryStateENUM::inProgress)
        return OrderSectionChipTone::amber;
    return OrderSectionChipTone::neutral;
}

} // namespace

QList<SimpleTextSpanItem> OrderReceiptRowWidget::paymentLine(const ReceiptResponse& receipt, const QColor& issuerColor)
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<SimpleTextSpanItem> parts;
    int index = 0;
    for (const Settlement& s : receipt.settlements) {
        if (s.state != SettlementStateENUM::complete || isAnyCancelledStatus(s.status))
            continue;
        if (index++ > 0)
            parts.append(SimpleRichTextX::normal(QStringLiteral(" · ")));
        parts.append(SimpleRichTextX::normal(s.methodName()));
        if (const std::optional<QString> issuer = s.shownIssuerName())
            parts.append(SimpleRichTextX::normal(QLatin1Char(' ') + *issuer).color(issuerColor));
        const qint64 amount =
            s.isAuthorizedReservation() ? s.capturedAmountOnReceipt(receipt.orderReceiptUid) : s.amount;
        parts.append(SimpleRichTextX::normal(QLatin1Char(' ') + Price::fromInt(amount).displayable()));
        if (s.settlementCode == SettlementCodeENUM::invoice && s.balanceAmount() > 0) {
            PartStyle owed = PartStyle::weight(600);
            owed.color = destructiveRed();
            parts.append(SimpleRichTextX::normalWithStyle(
                QStringLiteral(" (") + Price::fromInt(s.balanceAmount()).displayable() + QLatin1Char(' ')
                    + phraseInText(l.outstanding()) + QLatin1Char(')'),
                owed));
        }
    }
    return parts;
}

OrderReceiptRowWidget::OrderReceiptRowWidget(const ReceiptResponse& receipt,
                                             std::function<void(const ReceiptResponse&)> onOpen, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderReceiptRow"));
    markFocusRecord(this, receipt.orderReceiptUid);
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& c = ThemeManager::instance().palette();

    // The row is light in every theme: its texts are drawn in the dark ink.
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new SymbolIconView(kReceiptLongGlyph, 24, c.isChain() ? c.ink : c.primary), 0, Qt::AlignVCenter);
    row->addSpacing(16);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_title = l.receipt() + QLatin1Char(' ') + receipt.voucherNumber;
    QLabel* title = styledLabel(
        m_title, [](const TextTheme& t, const ColorTheme& c) { return t.bodyLarge.withWeight(700).withColor(c.ink); },
        true);
    title->setObjectName(QStringLiteral("orderReceiptTitle"));
    column->addWidget(title);
    if (receipt.settleState == ReceiptStateENUM::complete) {
        m_state = receiptDateText(receipt.settledAt);
        if (!receipt.sellerDisplayName.isEmpty())
            m_state += QStringLiteral(" · ") + receipt.sellerDisplayName;
        QLabel* state = styledLabel(
            m_state,
            [](const TextTheme& t, const ColorTheme& c) {
                return t.bodyMedium.withColor(ColorUtils::withEmphasis(c.ink, Emphasis::medium));
            },
            true);
        state->setObjectName(QStringLiteral("orderReceiptState"));
        column->addWidget(state);
    } else {
        m_state = label(receipt.settleState);
        auto* chip = orderSectionChip(OrderSectionChipTone::neutral, m_state);
        chip->setObjectName(QStringLiteral("orderReceiptStateChip"));
        column->addWidget(chip, 0, Qt::AlignLeft);
    }
    const QList<SimpleTextSpanItem> payment = paymentLine(receipt, ColorUtils::withEmphasis(c.ink, Emphasis::medium));
    if (!payment.isEmpty()) {
        RichTextBuilder b;
        b.style = ThemeManager::instance().theme().textTheme.bodyMedium.withColor(c.ink);
        b.parts = payment;
        m_payment = b.build();
        m_payment->setObjectName(QStringLiteral("orderReceiptPayment"));
        column->addWidget(m_payment);
    }
    row->addLayout(column, 1);
    if (receipt.orderReceiptState == OrderReceiptStateENUM::failed) {
        m_failed = orderSectionChip(OrderSectionChipTone::red, l.receiptFailedTask());
        m_failed->setObjectName(QStringLiteral("orderReceiptFailedTask"));
        row->addWidget(m_failed, 0, Qt::AlignVCenter);
        row->addSpacing(16);
    }
    m_amount = Price::fromInt(receipt.grandTotal).displayable();
    const bool negative = receipt.grandTotal < 0;
    QLabel* amount = styledLabel(m_amount, [negative](const TextTheme& t, const ColorTheme&) {
        const TextStyle s = t.bodyLarge.withWeight(700);
        return s.withColor(negative ? destructiveRed() : ThemeManager::instance().palette().ink);
    });
    amount->setObjectName(QStringLiteral("orderReceiptAmount"));
    row->addWidget(amount, 0, Qt::AlignVCenter);

    GlobalListItemOptions options;
    options.body = body;
    options.showArrow = true;
    options.onTap = [receipt, onOpen = std::move(onOpen)] {
        if (onOpen)
            onOpen(receipt);
    };
    m_item = new GlobalListItem(options);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_item);
}

QString OrderReceiptRowWidget::titleText() const { return m_title; }
QString OrderReceiptRowWidget::paymentText() const { return m_payment ? m_payment->text() : QString(); }
QString OrderReceiptRowWidget::amountText() const { return m_amount; }

GlobalOrderReceiptsSectionWidget::GlobalOrderReceiptsSectionWidget(
    AsyncData<QList<ReceiptResponse>> receipts, std::function<void(const ReceiptResponse&)> onOpenReceipt,
    QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderReceiptsSection"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* content = nullptr;
    if (receipts.isInProgress()) {
        m_title = l.receipts();
        content = orderSectionWorking();
    } else if (receipts.isError()) {
        m_title = l.receipts();
        content = orderSectionError(receipts.error);
    } else if (receipts.isComplete() && receipts.data && !receipts.data->isEmpty()) {
        m_title = l.receipts() + QStringLiteral(" (") + QString::number(receipts.data->size()) + QLatin1Char(')');
        content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        for (const ReceiptResponse& receipt : *receipts.data) {
            auto* row = new OrderReceiptRowWidget(receipt, onOpenReceipt);
            m_rows.append(row);
            column->addWidget(row);
        }
    }
    if (!content) {
        setVisible(false);
        return;
    }
    m_empty = false;
    outer->addWidget(new GlobalSectionWidget(m_title, content));
}

GlobalReceiptInfoSectionWidget::GlobalReceiptInfoSectionWidget(const ReceiptResponse& receipt, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("receiptInfoSection"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto add = [column](const QString& name, QWidget* row) {
        row->setObjectName(QStringLiteral("receiptInfoRow_") + name);
        column->addWidget(row);
    };
    RichTextBuilder number;
    number.widthBasis = TextWidthBasis::longestLine;
    number.parts = {SimpleRichTextX::boldCopyable(receipt.orderNumber)};
    add(QStringLiteral("order"), new OrderSectionRow(l.order(), GlobalTooltip::pressToCopy(number.build())));
    if (!receipt.storeName.isEmpty())
        add(QStringLiteral("store"), new OrderSectionRow(l.store(), orderSectionValueText(receipt.storeName)));
    const bool settled = receipt.settleState == ReceiptStateENUM::complete;
    add(QStringLiteral("settlement"),
        new OrderSectionRow(l.settlement(),
                            orderSectionChip(settled ? OrderSectionChipTone::green : OrderSectionChipTone::neutral,
                                             label(receipt.settleState))));
    add(QStringLiteral("delivery"),
        new OrderSectionRow(
            l.delivery(), orderSectionChip(receiptDeliveryTone(receipt.deliveryState), label(receipt.deliveryState))));
    add(QStringLiteral("total"),
        new OrderSectionRow(
            l.total(),
            orderSectionValueText(Price::fromInt(receipt.grandTotal).displayable(),
                                  receipt.grandTotal < 0 ? std::optional(destructiveRed()) : std::nullopt)));
    if (settled) {
        add(QStringLiteral("seller"),
            new OrderSectionRow(l.seller(), orderSectionValueText(receipt.sellerDisplayName)));
        add(QStringLiteral("settled"),
            new OrderSectionRow(l.settledAt(), orderSectionValueText(receiptDateText(receipt.settledAt))));
    }
    int index = 0;
    for (const OrderExternalId& id : receipt.externalIds) {
        if (id.value.isEmpty())
            continue;
        add(QStringLiteral("externalId") + QString::number(index++),
            new OrderSectionRow(id.displayLabel(), new GlobalExternalIdValueWidget(id)));
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new GlobalSectionWidget(l.receiptInfo(), content));
}

QWidget* GlobalReceiptInfoSectionWidget::row(const QString& name) const
{
    return findChild<QWidget*>(QStringLiteral("receiptInfoRow_") + name);
}

} // namespace tallyra
