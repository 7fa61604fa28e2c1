#include "features/orders/widgets/order_widgets.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/enums/order_enums.h"
#include "core/theme/app_theme.h"
#include "core/time/date_utils.h"
#include "core/ui/accessible.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/payment/settlement.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/copy_views.h"
#include "widgets/flow_layout.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/touch/touch_controls.h"
#include "widgets/tween.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kOrderCheckGlyph = 0xE5CA;
constexpr char32_t kOrderRefreshGlyph = 0xE5D5;

QString orderWidgetLocal(const api::DateTime& t, const char* pattern)
{
    return t.toQDateTime().toTimeZone(localTimeZone()).toString(QString::fromLatin1(pattern));
}

} // namespace

OrderDialogHeaderWidget::OrderDialogHeaderWidget(const Order& order, QWidget* serviceCases, QWidget* parent)
    : QWidget(parent), m_serviceCases(serviceCases)
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("orderDialogHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* type =
        styledLabel(label(order.orderType), [](const TextTheme& t, const ColorTheme&) { return t.titleLarge; });
    type->setObjectName(QStringLiteral("orderDialogHeaderType"));
    row->addWidget(type);
    row->addSpacing(4);
    RichTextBuilder number;
    number.style = ThemeManager::instance().theme().textTheme.titleLarge;
    number.parts = {SimpleRichTextX::semiBoldCopyable(order.orderNumber, l.copiedFeedbackText(l.orderNumber()))};
    number.widthBasis = TextWidthBasis::longestLine;
    auto* numberView = number.build();
    numberView->setObjectName(QStringLiteral("orderDialogHeaderNumber"));
    row->addWidget(GlobalTooltip::pressToCopy(numberView));
    row->addSpacing(8);
    row->addWidget(
        new GlobalTouchOrderStateChipWidget(order.orderState, order.orderNumber, order.isSoldNotDelivered()));
    if (order.storeUid != DeviceManager::instance().deviceInfo().storeInfo.storeUid) {
        row->addSpacing(8);
        GlobalChipOptions chip;
        chip.backgroundColor = orderOtherStoreChipFill();
        chip.textColor = orderOtherStoreChipText();
        auto* store = new GlobalChipWidget(chip, order.storeName);
        store->setObjectName(QStringLiteral("orderDialogHeaderStore"));
        m_storeChip = store;
        row->addWidget(store);
    }
    if (serviceCases) {
        row->addSpacing(16);
        row->addWidget(serviceCases, 1);
        return;
    }
    row->addStretch(1);
}

QWidget* orderGuestCustomerChip(bool dense)
{
    GlobalChipOptions chip;
    chip.dense = dense;
    chip.backgroundColor = orderGuestChipFill();
    chip.textColor = orderGuestChipText();
    auto* w = new GlobalChipWidget(chip, AppLocalizations::current().guestCustomer());
    w->setObjectName(QStringLiteral("orderGuestCustomerChip"));
    return w;
}

EhfInvoiceSection::EhfInvoiceSection(EhfInvoiceSectionArgs args, QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("ehfInvoiceSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(styledLabel(l.ehfInvoice(),
                                  [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(700); }));
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("ehfInvoiceContent"));
    column->addWidget(m_content);
    column->addStretch(1);
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    if (args.status.isInProgress() || args.status.isIdle()) {
        m_kind = 0;
        content->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignLeft);
        return;
    }
    if (args.status.isError()) {
        m_kind = 1;
        auto* error = styledLabel(
            args.status.error.value_or(QString()), [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; },
            true);
        error->setObjectName(QStringLiteral("ehfInvoiceError"));
        content->addWidget(error);
        return;
    }
    m_kind = 2;
    const EhfInvoiceResponse& status = *args.status.data;
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    GlobalChipOptions chip;
    chip.dense = true;
    if (status.statusOk) {
        chip.backgroundColor = orderPositiveText();
        chip.textColor = ThemeManager::instance().palette().isChain() ? orderPaidGreen() : orderPositiveFill();
    } else {
        chip.backgroundColor = orderNegativeText();
        chip.textColor = orderNegativeFill();
    }
    auto* statusChip = new GlobalChipWidget(chip, status.statusOk ? l.sent() : l.severityEnumLabelError());
    statusChip->setObjectName(QStringLiteral("ehfInvoiceStatusChip"));
    row->addWidget(statusChip, 0, Qt::AlignTop);
    auto* details = new QVBoxLayout;
    details->setSpacing(2);
    RichTextBuilder when;
    when.parts = {SimpleRichTextX::semiBold(orderWidgetLocal(status.statusAt, "dd.MM.yyyy")),
                  SimpleRichTextX::normal(orderWidgetLocal(status.statusAt, "HH:mm"))};
    when.spacing = true;
    when.widthBasis = TextWidthBasis::longestLine;
    auto* whenView = when.build();
    whenView->setObjectName(QStringLiteral("ehfInvoiceStatusAt"));
    details->addWidget(whenView);
    if (!status.statusOk) {
        RichTextBuilder message;
        message.parts = {SimpleRichTextX::normal(status.statusMessage).color(orderNegativeText())};
        message.selectable = true;
        message.maxLines = 3;
        message.textCutOff = TextCutOff::ellipsis;
        auto* messageView = message.build();
        messageView->setObjectName(QStringLiteral("ehfInvoiceStatusMessage"));
        details->addWidget(messageView);
    }
    row->addLayout(details, 1);
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("ehfInvoiceRefresh"));
    nameByCatalogue(m_refresh, &AppLocalizations::update);
    m_refresh->setAutoRaise(true);
    m_refresh->setFocusPolicy(Qt::StrongFocus);
    auto* icon = new SymbolIconView(kOrderRefreshGlyph, 18);
    auto* iconRow = new QHBoxLayout(m_refresh);
    iconRow->setContentsMargins(3, 3, 3, 3);
    iconRow->addWidget(icon);
    m_refresh->setFixedSize(26, 26);
    m_refresh->setVisible(!args.sending);
    QObject::connect(m_refresh, &QToolButton::clicked, this, [onRefresh = args.onRefresh] {
        if (onRefresh)
            onRefresh();
    });
    row->addWidget(m_refresh, 0, Qt::AlignTop);
    if (args.onResend) {
        row->addSpacing(0);
        m_resend = new GlobalButton(GlobalButtonKind::secondary, l.ehfInvoiceResendButtonLabel(), args.onResend,
                                    {.working = args.sending});
        m_resend->setObjectName(QStringLiteral("ehfInvoiceResend"));
        row->addWidget(m_resend, 0, Qt::AlignTop);
    }
    content->addLayout(row);
}

void EhfInvoiceSection::crossFadeFrom(const QPixmap& previous)
{
    if (previous.isNull())
        return;
    m_fadingOut = new QLabel(this);
    m_fadingOut->setObjectName(QStringLiteral("ehfInvoiceFadingOut"));
    m_fadingOut->setPixmap(previous);
    m_fadingOut->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fadingOut->setFixedSize(previous.deviceIndependentSize().toSize());
    auto* outEffect = new QGraphicsOpacityEffect(m_fadingOut);
    m_fadingOut->setGraphicsEffect(outEffect);
    auto* inEffect = new QGraphicsOpacityEffect(m_content);
    inEffect->setOpacity(0);
    m_content->setGraphicsEffect(inEffect);
    // The picture lies where the content starts, above it.
    const auto place = [this] {
        if (m_fadingOut)
            m_fadingOut->move(m_content->pos());
    };
    place();
    m_fadingOut->raise();
    m_fadingOut->show();
    m_fade = new ClockTween(kCrossFadeMs, QEasingCurve::InOutQuad, 0, this);
    connect(m_fade, &ClockTween::valueChanged, this, [this, place, inEffect, outEffect](double v) {
        place();
        inEffect->setOpacity(v);
        outEffect->setOpacity(1 - v);
    });
    connect(m_fade, &ClockTween::finished, this, [this] {
        m_content->setGraphicsEffect(nullptr);
        delete m_fadingOut;
        m_fadingOut = nullptr;
    });
    m_fade->animateTo(1);
}

bool EhfInvoiceSection::isCrossFading() const { return m_fadingOut != nullptr; }

OrderInvoiceActionsWidget::OrderInvoiceActionsWidget(const Settlement& invoice, OrderInvoiceActionsArgs args,
                                                     QWidget* parent)
    : QWidget(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("orderInvoiceActions"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* buttons = new QWidget;
    auto* wrap = new FlowLayout(buttons, 12, 12);
    wrap->setContentsMargins(0, 0, 0, 0);
    const bool nothingLeft = invoice.balanceAmount() <= 0;
    if (args.onPay) {
        m_pay = new GlobalButton(GlobalButtonKind::secondary, l.orderSettledDialogInvoicePayButtonLabel(), args.onPay,
                                 {.disabled = nothingLeft});
        m_pay->setObjectName(QStringLiteral("orderInvoicePay"));
        wrap->addWidget(m_pay);
    }
    if (args.showManualPaymentButton && args.onManualPayment) {
        m_manual = new GlobalButton(GlobalButtonKind::secondary, l.orderSettledDialogManualPaymentButtonLabel(),
                                    args.onManualPayment, {.disabled = nothingLeft});
        m_manual->setObjectName(QStringLiteral("orderInvoiceManualPayment"));
        wrap->addWidget(m_manual);
    }
    if (args.showPaymentsButton) {
        m_payments = new GlobalButton(
            GlobalButtonKind::secondary, l.orderShowPaymentsButtonLabelText(int(invoice.paymentCount)),
            args.onShowPayments ? args.onShowPayments : [] {}, {.disabled = invoice.paymentCount == 0});
        m_payments->setObjectName(QStringLiteral("orderInvoicePayments"));
        wrap->addWidget(m_payments);
    }
    column->addWidget(buttons);
    if (!args.ehf.status.isIdle()) {
        m_ehf = new EhfInvoiceSection(std::move(args.ehf));
        column->addWidget(m_ehf);
    }
    column->addStretch(1);
}

QWidget* orderItemReservationInfo(const QList<SimpleTextSpanItem>& parts, const TextStyle& style, bool spacing)
{
    RichTextBuilder b;
    b.style = style;
    b.parts = parts;
    b.spacing = spacing;
    auto* view = b.build();
    view->setObjectName(QStringLiteral("orderItemReservationInfo"));
    return view;
}

QString orderItemSettlementText(const Settlement& settlement)
{
    const AppLocalizations& l = AppLocalizations::current();
    QString text;
    if (settlement.settlementCode == SettlementCodeENUM::invoice)
        text = l.invoice() + QLatin1Char(' ') + phraseInText(l.created());
    else if (settlement.amount < 0)
        text = l.paymentRefunded();
    else
        text = l.paid();
    if (settlement.settledAt)
        text += QStringLiteral("  ") + orderWidgetLocal(*settlement.settledAt, "dd.MM.yyyy HH:mm");
    return text;
}

QWidget* orderItemSettlementInfo(const Settlement& settlement)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("orderItemSettlementInfo"));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new SymbolIconView(kOrderCheckGlyph, 16, orderPaidGreen()));
    auto* text = styledLabel(orderItemSettlementText(settlement), [](const TextTheme& t, const ColorTheme&) {
        return t.bodyMedium.withColor(orderPaidGreen());
    });
    text->setObjectName(QStringLiteral("orderItemSettlementText"));
    row->addWidget(text);
    row->addStretch(1);
    return w;
}

} // namespace tallyra
