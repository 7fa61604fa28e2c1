#include "features/orders/sections/order_settlements_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "core/enums/payment_enums_x.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/date_utils.h"
#include "core/ui/accessible.h"
#include "data/device/device_manager.h"
#include "features/orders/widgets/seller_name_widget.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/wire/date_time.h"
#include "widgets/buttons.h"
#include "widgets/calendar.h"
#include "widgets/copy_views.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/rich_text.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kSettlementRemoveGlyph = 0xE5CD;
const QLatin1String kSettlementDueDateKey("DUE_DATE");
const QLatin1String kSettlementGiftcardBalanceKey("TALLYRAGIFTCARD_BALANCE");

// Paid in another currency than the store's: the backend also names the store's own currency,
// without an amount, on a settlement in local money.
bool settlementInForeignCurrency(const SettlementCurrency& currency)
{
    if (currency.code.isEmpty() || currency.amount == 0)
        return false;
    const DeviceManager& device = DeviceManager::instance();
    const QString local = device.hasDeviceInfo() ? device.deviceInfo().currencyCode() : QString();
    return local.isEmpty() || currency.code.compare(local, Qt::CaseInsensitive) != 0;
}

// A one-line text of the row's style; cut with an ellipsis when asked, struck through when failed.
class SettlementRowLabel : public QLabel {
public:
    SettlementRowLabel(QString text, const TextStyle& style, bool struck, bool elide)
        : m_full(std::move(text)), m_struck(struck), m_elide(elide)
    {
        setTextFormat(Qt::PlainText);
        setText(m_full);
        followTextStyle(this, [style](const TextTheme&, const ColorTheme&) { return style; });
        m_color = style.color;
        if (m_elide)
            setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    QString fullText() const { return m_full; }
    QSize minimumSizeHint() const override
    {
        return m_elide ? QSize(0, QLabel::minimumSizeHint().height()) : QLabel::minimumSizeHint();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        if (!m_elide)
            return;
        const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, width());
        if (shown != text())
            setText(shown);
    }
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (!m_struck)
            return;
        QPainter p(this);
        p.setPen(QPen(m_color, 1));
        const int textWidth = std::min(width(), fontMetrics().horizontalAdvance(text()));
        const int x = (alignment() & Qt::AlignRight) ? width() - textWidth : 0;
        const int y = height() / 2 + 1;
        p.drawLine(x, y, x + textWidth, y);
    }

private:
    QString m_full;
    bool m_struck;
    bool m_elide;
    QColor m_color;
};

// The amounts take their share of the row, never less than their longest words: the method name
// is cut instead.
class SettlementAmounts : public QWidget {
public:
    QSize sizeHint() const override { return QSize(minimumSizeHint().width(), QWidget::sizeHint().height()); }
};

// "Label: amount": the label in the medium-emphasis colour, the amount in weight 600 and the colour.
RichTextView* settlementInvoiceAmount(const QString& label, qint64 amount, const QColor& color, const TextStyle& style)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    RichTextBuilder b;
    b.style = style;
    b.spacing = true;
    b.widthBasis = TextWidthBasis::longestLine;
    PartStyle labelStyle = PartStyle::weight(400);
    labelStyle.color = ColorUtils::withEmphasis(c.textHigh, Emphasis::medium);
    PartStyle amountStyle = PartStyle::weight(600);
    amountStyle.color = color;
    b.parts = {SimpleRichTextX::normalWithStyle(label + QLatin1Char(':'), labelStyle),
               SimpleRichTextX::normalWithStyle(Price::fromInt(amount).displayable(), amountStyle)};
    RichTextView* view = b.build();
    view->setObjectName(QStringLiteral("settlementInvoiceAmount"));
    return view;
}

QString settlementDateText(const QString& value)
{
    const std::optional<QDate> date = OrderSettlementRowWidget::dateOf(value);
    return date ? date->toString(QStringLiteral("dd.MM.yyyy")) : value;
}

} // namespace

bool OrderSettlementRowWidget::isFailedLook(const Settlement& s)
{
    return !s.isAuthorizedReservation()
        && !(s.state == SettlementStateENUM::complete && !isAnyCancelledStatus(s.status));
}

QColor OrderSettlementRowWidget::colorOf(const GroupedOrderSettlement& group)
{
    if (isFailedLook(group.settlement))
        return destructiveRed();
    if (!group.prePayment && !group.settlement.isAuthorizedReservation())
        return orderPositiveText();
    return orderPrePaidColor();
}

std::optional<QDate> OrderSettlementRowWidget::dateOf(const QString& value)
{
    const std::optional<api::DateTime> parsed = api::DateTime::parse(value.trimmed().toStdString());
    if (!parsed)
        return std::nullopt;
    // A date without a zone is a calendar day as written.
    if (parsed->isLocal())
        return QDate(parsed->year(), parsed->month(), parsed->day());
    return parsed->toQDateTime().toTimeZone(localTimeZone()).date();
}

std::pair<QDate, QDate> OrderSettlementRowWidget::dueDateRange(const QDate& current, const QDate& today)
{
    QDate first(today.year() - 1, 1, 1);
    QDate last(today.year() + 2, 1, 1);
    if (current < first)
        first = current;
    if (current > last)
        last = current;
    return {first, last};
}

OrderSettlementRowWidget::OrderSettlementRowWidget(Args args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("orderSettlementRow"));
    const AppLocalizations& l = AppLocalizations::current();
    const Settlement& s = m_args.group.settlement;
    const bool prePaymentUse = m_args.group.prePayment.has_value();
    const bool reservation = s.isAuthorizedReservation();
    const bool failed = isFailedLook(s);
    const QColor color = colorOf(m_args.group);
    const TextStyle style = ThemeManager::instance().theme().textTheme.titleMedium.withColor(color);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* main = new QHBoxLayout;
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    const EnumIcon icon = tallyra::icon(s.settlementCode, color, prePaymentUse);
    auto* iconView = new SymbolIconView(icon.symbol.codePoint, int(icon.size.value_or(16)), color);
    iconView->setRounded(icon.rounded);
    iconView->setObjectName(QStringLiteral("settlementIcon"));
    main->addWidget(iconView);
    main->addSpacing(16);
    if (prePaymentUse || reservation) {
        auto* prefix = new SettlementRowLabel((prePaymentUse ? l.prePayment() : l.reserved()) + QLatin1Char(':'), style,
                                              false, false);
        prefix->setObjectName(QStringLiteral("settlementPrefix"));
        main->addWidget(prefix);
        main->addSpacing(4);
    }
    m_method = new SettlementRowLabel(s.methodName(), style, failed, true);
    m_method->setObjectName(QStringLiteral("settlementMethod"));
    main->addWidget(m_method, 1);
    main->addSpacing(16);

    auto* amounts = new SettlementAmounts;
    auto* amountRow = new QHBoxLayout(amounts);
    amountRow->setContentsMargins(0, 0, 0, 0);
    amountRow->setSpacing(16);
    amountRow->addStretch(1);
    auto addAmount = [&](QWidget* w) {
        m_amounts.append(w);
        amountRow->addWidget(w, 0, Qt::AlignVCenter);
    };
    auto plainAmount = [&](const QString& text, const TextStyle& st) {
        auto* label = new SettlementRowLabel(text, st, failed, false);
        label->setObjectName(QStringLiteral("settlementAmount"));
        return label;
    };
    if (settlementInForeignCurrency(s.currency))
        addAmount(plainAmount(QStringLiteral("(") + Price::fromInt(s.currency.amount).displayableRaw()
                                  + QLatin1Char(' ') + s.currency.code + QLatin1Char(')'),
                              style));
    if (m_args.showBalance)
        addAmount(plainAmount(Price::fromInt(s.balanceAmount()).displayable(), style.withColor(destructiveRed())));
    if (!reservation || s.capturedAmount < 1) {
        addAmount(plainAmount(Price::fromInt(reservation ? s.reservationLeft() : s.amount).displayable(), style));
    } else {
        if (s.reservationLeft() > 0)
            addAmount(settlementInvoiceAmount(l.authorizedPaymentNotDrawn(), s.reservationLeft(), orderPrePaidColor(),
                                              style));
        addAmount(settlementInvoiceAmount(l.authorizedPaymentDrawn(), s.capturedAmount, orderPaidGreen(), style));
    }
    if (m_args.showInvoicePayments && s.settlementCode == SettlementCodeENUM::invoice) {
        addAmount(settlementInvoiceAmount(l.paidIn(), s.paymentAmount, orderPaidGreen(), style));
        addAmount(settlementInvoiceAmount(l.credited(), s.creditAmount, destructiveRed(), style));
        if (s.balanceAmount() > 0)
            addAmount(settlementInvoiceAmount(l.outstanding(), s.balanceAmount(), destructiveRed(), style));
    }
    main->addWidget(amounts, 2);
    if (m_args.onRemove) {
        main->addSpacing(8);
        ButtonOptions options;
        options.destructive = true;
        options.symbol = kSettlementRemoveGlyph;
        m_remove = new GlobalButton(GlobalButtonKind::text, l.remove(), m_args.onRemove, options);
        m_remove->setObjectName(QStringLiteral("settlementRemove"));
        nameRowButton(m_remove, &AppLocalizations::remove, [method = s.methodName()] { return method; });
        main->addWidget(m_remove);
    }
    column->addLayout(main);

    auto addDetail = [&](QWidget* w) {
        m_details.append(w);
        auto* inset = new QHBoxLayout;
        inset->setContentsMargins(32, 0, 0, 0);
        inset->addWidget(w, 1);
        column->addLayout(inset);
    };
    if (const std::optional<QString> issuer = s.shownIssuerName()) {
        QLabel* issuerLabel = styledLabel(
            *issuer,
            [](const TextTheme& t, const ColorTheme& c) {
                return t.bodySmall.withColor(ColorUtils::withEmphasis(c.textHigh, Emphasis::medium));
            },
            true);
        issuerLabel->setObjectName(QStringLiteral("settlementIssuer"));
        addDetail(issuerLabel);
    }
    for (const SettlementParameterResponse& p : s.parameters) {
        RichTextBuilder b;
        b.widthBasis = TextWidthBasis::parent;
        b.parts.append(SimpleRichTextX::normal(p.name + QStringLiteral(": ")));
        const bool isDate = p.type == TenantPaymentMethodParameterTypeENUM::date;
        RichTextView** keep = nullptr;
        if (isDate && p.key == kSettlementDueDateKey && m_args.onChangeDueDate) {
            PartStyle link = PartStyle::weight(600);
            link.color = ThemeManager::instance().palette().primary;
            SimpleTextSpanItem due = SimpleRichTextX::normalWithStyle(settlementDateText(p.value), link);
            const QString value = p.value;
            due.tapHandler = [this, value] { onTapDueDate(value); };
            b.parts.append(due);
            keep = &m_dueDate;
        } else if (!isDate && p.key == kSettlementGiftcardBalanceKey) {
            bool ok = false;
            const qint64 balance = p.value.trimmed().toLongLong(&ok);
            b.parts.append(
                SimpleRichTextX::semiBold(ok ? Price::fromInt(balance).displayableRawEmptyIfZero() : QString()));
        } else if (!isDate) {
            const QString value = p.value.trimmed();
            SimpleTextSpanItem bold = SimpleRichTextX::bold(value);
            bold.tapHandler = [value] {
                GlobalClipboardCopyWithFeedbackWidget::copyWithFeedback(
                    value, AppLocalizations::current().copied() + QStringLiteral(": ") + value);
            };
            b.parts.append(bold);
        } else {
            b.parts.append(SimpleRichTextX::semiBold(settlementDateText(p.value)));
        }
        RichTextView* view = b.build();
        view->setObjectName(QStringLiteral("settlementParameter"));
        if (keep)
            *keep = view;
        addDetail(view);
    }
    if (m_args.showSellerName) {
        auto* seller = new SellerNameWidget(s.tenantUserDisplayName, true);
        addDetail(seller);
    }
}

QString OrderSettlementRowWidget::methodText() const { return static_cast<SettlementRowLabel*>(m_method)->fullText(); }

QStringList OrderSettlementRowWidget::amountTexts() const
{
    QStringList out;
    for (QWidget* w : m_amounts) {
        if (auto* label = dynamic_cast<SettlementRowLabel*>(w))
            out.append(label->fullText());
        else if (auto* rich = qobject_cast<RichTextView*>(w))
            out.append(rich->text());
    }
    return out;
}

QStringList OrderSettlementRowWidget::detailTexts() const
{
    QStringList out;
    for (QWidget* w : m_details) {
        if (auto* label = qobject_cast<QLabel*>(w))
            out.append(label->text());
        else if (auto* rich = qobject_cast<RichTextView*>(w))
            out.append(rich->text());
        else if (auto* seller = qobject_cast<SellerNameWidget*>(w))
            out.append(seller->text());
    }
    return out;
}

void OrderSettlementRowWidget::onTapDueDate(const QString& value)
{
    const std::optional<QDate> current = dateOf(value);
    if (!current || !m_args.onChangeDueDate)
        return;
    const auto [first, last] = dueDateRange(*current, localNow().date());
    auto* calendar = new GlobalCalendarWidget(
        {.initialDate = *current, .mode = CalendarMode::select, .firstDate = first, .lastDate = last});
    calendar->setObjectName(QStringLiteral("settlementDueDateCalendar"));
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().selectDate();
    frame.type = GlobalDialogType::regular;
    frame.contentPadding = QMargins(20, 20, 20, 20);
    auto* dialog = new GlobalDialog(frame, calendar);
    DialogLayer* layer = dialog->makeLayer();
    auto run = [](QPointer<OrderSettlementRowWidget> self, DialogLayer* layer) -> QCoro::Task<void> {
        auto opened = openLayer(self, layer);
        const std::optional<QVariant> result = co_await std::move(opened);
        if (!self || !result || !result->toDate().isValid())
            co_return;
        self->m_args.onChangeDueDate(self->m_args.group.settlement, result->toDate());
    };
    auto task = run(QPointer<OrderSettlementRowWidget>(this), layer);
    spawn(std::move(task), QStringLiteral("OrderSettlementRowWidget"));
}

GlobalOrderSettlementsSectionWidget::GlobalOrderSettlementsSectionWidget(GlobalOrderSettlementsSectionArgs args,
                                                                         QWidget* parent)
    : QWidget(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("orderSettlementsSection"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (m_args.settlements.isEmpty()) {
        setVisible(false);
        return;
    }
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const GroupedOrderSettlement& group : getGroupedOrderSettlements(m_args.settlements))
        column->addWidget(buildSettlement(group));
    outer->addWidget(new GlobalSectionWidget(AppLocalizations::current().payments(), content));
}

QWidget* GlobalOrderSettlementsSectionWidget::buildSettlement(const GroupedOrderSettlement& group)
{
    const Settlement& s = group.settlement;
    OrderSettlementRowWidget::Args row;
    row.group = group;
    row.showSellerName = m_args.showSellerName;
    row.showInvoicePayments = m_args.showInvoicePayments;
    row.showBalance = m_args.showBalanceInfo ? m_args.showBalanceInfo(s) : false;
    row.onChangeDueDate = m_args.onChangeDueDate;
    if (!group.prePayment && m_args.canRemove && m_args.onRemove && m_args.canRemove(s)) {
        const auto onRemove = m_args.onRemove;
        row.onRemove = [onRemove, s] { onRemove(s); };
    }
    auto* rowView = new OrderSettlementRowWidget(std::move(row));
    m_rows.append(rowView);
    QWidget* extra = m_args.buildExtra ? m_args.buildExtra(s) : nullptr;
    if (!extra)
        return rowView;
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(rowView);
    auto* inset = new QHBoxLayout;
    inset->setContentsMargins(32, 8, 0, 8);
    inset->addWidget(extra, 1);
    column->addLayout(inset);
    return box;
}

} // namespace tallyra
