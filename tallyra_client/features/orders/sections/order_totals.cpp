#include "features/orders/sections/order_totals.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/keyboard/shortcuts.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "data/models/order/order.h"
#include "data/models/receipt/receipt_response.h"
#include "features/orders/utils/order_reasons.h"
#include "features/orders/widgets/gross_profit_widget.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/copy_views.h"
#include "widgets/dialog_host.h"
#include "widgets/flow_layout.h"
#include "widgets/key_values.h"
#include "widgets/rich_text.h"
#include "widgets/shortcut_hint.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

// Reports a change of the hold on the next turn of the event loop, and only while the layer the
// button was on (its dialog, else its window) lives: the owner may rebuild the row, or close, on
// the report, which must not happen inside the button's own event.
void postHoldReport(const QPointer<QWidget>& anchor, const std::function<void(bool)>& report, bool held)
{
    if (!report)
        return;
    QMetaObject::invokeMethod(
        qApp,
        [anchor, report, held] {
            if (anchor)
                report(held);
        },
        Qt::QueuedConnection);
}

QPointer<QWidget> holdAnchorOf(QWidget* button)
{
    for (QWidget* w = button; w; w = w->parentWidget())
        if (qobject_cast<DialogLayer*>(w))
            return w;
    return button->window();
}

// Ends a hold: the next release of the left button anywhere, or the application losing the
// pointer, reports false once.
class TotalsHoldReleaseWatch : public QObject {
public:
    TotalsHoldReleaseWatch(QPointer<QWidget> anchor, std::function<void(bool)> report)
        : QObject(qApp), m_anchor(std::move(anchor)), m_report(std::move(report))
    {
        qApp->installEventFilter(this);
    }
    // Qt drops a filter that is destroyed, also while the application itself goes.

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                finish();
            break;
        case QEvent::TouchCancel:
        case QEvent::ApplicationDeactivate:
            finish();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        postHoldReport(m_anchor, m_report, false);
        deleteLater();
    }
    QPointer<QWidget> m_anchor;
    std::function<void(bool)> m_report;
    bool m_done = false;
};

} // namespace

std::optional<QString> GlobalOrderTotalsValues::orderDiscountReasonLine(const Order& order)
{
    for (const OrderDiscount& d : order.discounts) {
        if (d.scope != DiscountScopeENUM::wholeOrder || d.isCampaign())
            continue;
        if (d.discountReasonCode.isEmpty() && d.discountReference.isEmpty())
            continue;
        QStringList parts;
        if (const std::optional<QString> reason = discountReasonText(d.discountReasonCode);
            reason && !reason->isEmpty())
            parts.append(*reason);
        if (!d.discountReference.isEmpty())
            parts.append(d.discountReference);
        return parts.join(QStringLiteral(" | "));
    }
    return std::nullopt;
}

GlobalOrderTotalsValues GlobalOrderTotalsValues::fromOrder(const Order& order)
{
    GlobalOrderTotalsValues v;
    v.total = order.orderType == OrderTypeENUM::payment ? order.settlementTotals.totals : order.orderTotals.grandTotal;
    v.totalDiscount = order.orderTotals.totalDiscount;
    v.prePaid = order.totalPrePaidAmount();
    v.grossProfitAmount = order.orderTotals.grossProfitAmount;
    v.grossProfitPercentage = order.orderTotals.grossProfitPercentage;
    v.costTotal = order.orderTotals.costTotal;
    v.vatFree = order.vatFree;
    v.discountReasonLine = orderDiscountReasonLine(order);
    return v;
}

GlobalOrderTotalsValues GlobalOrderTotalsValues::fromReceipt(const ReceiptResponse& receipt,
                                                             std::optional<bool> vatFree)
{
    GlobalOrderTotalsValues v;
    v.total = receipt.grandTotal;
    v.totalDiscount = receipt.totals.totalDiscount;
    v.grossProfitAmount = receipt.totals.grossProfitAmount;
    v.grossProfitPercentage = receipt.totals.grossProfitPercentage;
    v.costTotal = receipt.totals.costTotal;
    v.vatFree = vatFree;
    return v;
}

OrderHoldToShowButton::OrderHoldToShowButton(const QString& label, std::function<void(bool)> onHeldChanged,
                                             QWidget* parent)
    : GlobalButton(GlobalButtonKind::text, label, {}, ButtonOptions{}, parent),
      m_onHeldChanged(std::move(onHeldChanged))
{}

void OrderHoldToShowButton::mousePressEvent(QMouseEvent* event)
{
    GlobalButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || m_watch)
        return;
    const QPointer<QWidget> anchor = holdAnchorOf(this);
    m_watch = new TotalsHoldReleaseWatch(anchor, m_onHeldChanged);
    postHoldReport(anchor, m_onHeldChanged, true);
}

GlobalOrderTotalsRowWidget::GlobalOrderTotalsRowWidget(GlobalOrderTotalsRowArgs args, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("orderTotalsRow"));
    const AppLocalizations& l = AppLocalizations::current();
    const GlobalOrderTotalsValues& v = args.values;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* buttons = new QWidget;
    auto* wrap = new FlowLayout(buttons, 12, 8);
    auto* cmBox = new QWidget;
    auto* cmRow = new QHBoxLayout(cmBox);
    cmRow->setContentsMargins(0, 0, 0, 0);
    cmRow->setSpacing(4);
    m_cm = new OrderHoldToShowButton(l.contributionMarginAbbr().toUpper(), args.onShowGrossProfitChanged);
    m_cm->setObjectName(QStringLiteral("orderTotalsCm"));
    cmRow->addWidget(m_cm);
    cmRow->addWidget(new GlobalShortcutHintTextWidget(ShortcutConfig(Qt::Key_M, true, true).label()), 0,
                     Qt::AlignVCenter);
    wrap->addWidget(cmBox);
    m_seller = new OrderHoldToShowButton(l.seller(), args.onShowSellerNameChanged);
    m_seller->setObjectName(QStringLiteral("orderTotalsSeller"));
    wrap->addWidget(m_seller);
    row->addWidget(buttons, 0, Qt::AlignTop);
    row->addSpacing(12);

    auto* end = new QHBoxLayout;
    end->setContentsMargins(0, 0, 0, 0);
    end->setSpacing(0);
    end->addStretch(1);
    if (v.vatFree.value_or(false)) {
        auto* chip = new GlobalVatFreeChipWidget();
        m_vatFree = chip;
        end->addWidget(chip, 0, Qt::AlignTop);
        end->addSpacing(16);
    }
    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    lines->setAlignment(Qt::AlignRight | Qt::AlignTop);

    const TextTheme& t = ThemeManager::instance().theme().textTheme;
    const ColorTheme& c = ThemeManager::instance().palette();
    TextStyle base = t.titleLarge;
    if (v.total < 0)
        base = base.withColor(destructiveRed());
    else if (!base.color.isValid())
        base = base.withColor(c.textHigh);
    const TextStyle emphasis = t.titleMedium.withWeight(600);
    const QColor medium = c.textMedium;

    auto addLine = [&](const QString& name, const QString& label, qint64 amount, const TextStyle& style,
                       int amountWeight = 700) {
        RichTextBuilder b;
        b.style = style;
        b.spacing = true;
        b.widthBasis = TextWidthBasis::longestLine;
        b.parts = {
            SimpleRichTextX::normalWithStyle(label, PartStyle::weight(400)),
            SimpleRichTextX::normalWithStyle(Price::fromInt(amount).displayable(), PartStyle::weight(amountWeight))};
        RichTextView* view = b.build();
        view->setAlignment(Qt::AlignRight);
        // Never wrapped: on two lines the amount went below its label and out of sight. The
        // buttons beside the lines wrap instead.
        view->setMinimumWidth(view->sizeHint().width());
        view->setObjectName(QStringLiteral("orderTotalsLine_") + name);
        view->setProperty("tallyraLineColor", style.color);
        lines->addWidget(view, 0, Qt::AlignRight);
    };

    addLine(QStringLiteral("total"), l.total(), v.total, base);
    if (v.totalDiscount > 0)
        addLine(QStringLiteral("discount"), l.totalDiscount(), v.totalDiscount, emphasis.withColor(orderPaidGreen()));
    if (v.discountReasonLine) {
        auto* reason = new QWidget;
        reason->setObjectName(QStringLiteral("orderTotalsLine_discountReason"));
        auto* reasonRow = new QHBoxLayout(reason);
        reasonRow->setContentsMargins(0, 0, 0, 0);
        reasonRow->setSpacing(4);
        reasonRow->addWidget(new GlobalTextIconWidget(nounInText(l.discount()), 16), 0, Qt::AlignVCenter);
        RichTextBuilder b;
        b.style = emphasis.withColor(medium);
        b.maxLines = 2;
        b.textCutOff = TextCutOff::ellipsis;
        b.widthBasis = TextWidthBasis::longestLine;
        b.parts = {SimpleRichTextX::normal(*v.discountReasonLine)};
        RichTextView* text = b.build();
        text->setAlignment(Qt::AlignRight);
        text->setObjectName(QStringLiteral("orderTotalsDiscountReasonText"));
        reasonRow->addWidget(text);
        reason->setProperty("tallyraLineColor", medium);
        lines->addWidget(reason, 0, Qt::AlignRight);
    }
    if (args.paidAmount && *args.paidAmount != 0)
        addLine(QStringLiteral("paid"), *args.paidAmount < 0 ? l.refunded() : l.paid(), *args.paidAmount,
                base.withColor(orderPositiveText()));
    if (args.outstandingAmount && *args.outstandingAmount > 0)
        addLine(QStringLiteral("outstanding"), l.outstanding(), *args.outstandingAmount,
                base.withColor(destructiveRed()));
    if (v.prePaid > 0) {
        addLine(QStringLiteral("prePaid"), l.prePaid(), v.prePaid, base.withColor(orderPrePaidColor()));
        if (args.prePaidRemaining)
            addLine(QStringLiteral("prePaidRemaining"), l.prePaidRemaining(), *args.prePaidRemaining,
                    t.titleSmall.withColor(medium), 600);
    }
    if (args.remainingAmount)
        addLine(QStringLiteral("remaining"), l.remainingAmountLabel(), *args.remainingAmount, base);
    if (args.changeAmount)
        addLine(QStringLiteral("change"), l.changeGiven(), *args.changeAmount, emphasis.withColor(medium));
    if (args.showGrossProfit) {
        lines->addSpacing(8);
        m_grossProfit = new GrossProfitWidget({.amount = v.grossProfitAmount,
                                               .percentage = v.grossProfitPercentage,
                                               .costPrice = v.costTotal,
                                               .largeStyle = true});
        lines->addWidget(m_grossProfit, 0, Qt::AlignRight);
    }
    end->addLayout(lines);
    row->addLayout(end, 1);
}

QWidget* GlobalOrderTotalsRowWidget::line(const QString& name) const
{
    return findChild<QWidget*>(QStringLiteral("orderTotalsLine_") + name);
}

QString GlobalOrderTotalsRowWidget::lineText(const QString& name) const
{
    QWidget* w = line(name);
    if (!w)
        return {};
    if (auto* rich = qobject_cast<RichTextView*>(w))
        return rich->text();
    if (auto* text = w->findChild<RichTextView*>())
        return text->text();
    return {};
}

QColor GlobalOrderTotalsRowWidget::lineColor(const QString& name) const
{
    QWidget* w = line(name);
    return w ? w->property("tallyraLineColor").value<QColor>() : QColor();
}

} // namespace tallyra
