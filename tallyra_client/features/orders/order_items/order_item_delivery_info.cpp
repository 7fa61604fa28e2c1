/*
 * Builds the sentence on how an order line leaves or enters the store and shows it in a rich text
 * view. textOf chooses between a fixed service order text, a delivery sentence with status, date,
 * method and sources, and a transaction label followed by the sources; its spacing flag says
 * whether the view still has to put spaces between the parts. Both ways of making the widget pass
 * that result to the private constructor, which for a cell can keep a second order of the parts
 * and an unlimited copy to measure. resizeEvent picks the order by width.
 */
#include "features/orders/order_items/order_item_delivery_info.h"

#include <algorithm>

#include <QHelpEvent>
#include <QResizeEvent>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/theme/app_theme.h"
#include "features/orders/utils/order_item_reservation_display_utils.h"
#include "features/orders/widgets/order_widgets.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// Stands for the source inside a translated sentence.
const QChar kDeliveryInfoMark(0xE000);

bool deliveryInfoIsLineBreak(const SimpleTextSpanItem& part) { return part.text == QLatin1String("\n"); }

// A space after every part but the last and those ending a line.
QList<SimpleTextSpanItem> deliveryInfoWithSpaces(const QList<SimpleTextSpanItem>& parts)
{
    QList<SimpleTextSpanItem> out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        out.append(parts[i]);
        // The rule looks at the part itself and not at the next one: "A", "\n", "B" reads "A \nB",
        // with a space before the break and none after.
        if (i + 1 < parts.size() && !parts[i].text.endsWith(QLatin1Char('\n')))
            out.append(SimpleRichTextX::normal(QStringLiteral(" ")));
    }
    return out;
}

QList<SimpleTextSpanItem> deliveryInfoEmphasized(const QString& text, const QStringList& words)
{
    return SimpleRichTextX::emphasizing(text, words, [](const QString& w) { return SimpleRichTextX::semiBold(w); });
}

QList<SimpleTextSpanItem> deliveryInfoFirstLine(const QString& dateText, const std::optional<QString>& method,
                                                const QString& status, const QList<SimpleTextSpanItem>& sources)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QList<SimpleTextSpanItem> emphasizedStatus = deliveryInfoEmphasized(status, {dateText});
    if (!sources.isEmpty()) {
        // The mark goes into the translation in place of the source, so the translation decides
        // where the source stands; sourceSentenceParts then swaps the mark for the styled parts,
        // which a plain string could not carry.
        const QString mark(kDeliveryInfoMark);
        const QString sentence = method ? l.orderItemDeliveryFromSourceWithMethod(status, mark, *method)
                                        : l.orderItemDeliveryFromSource(status, mark);
        return GlobalOrderItemDeliveryInfoWidget::sourceSentenceParts(sentence, dateText, method, status, sources);
    }
    if (!method)
        return emphasizedStatus;
    return deliveryInfoEmphasized(l.orderItemDeliveryWithMethod(status, *method), {dateText, *method});
}

bool deliveryInfoFullyDelivered(const OrderItem& item)
{
    // Either count will do: with 300 ordered and 100 credited, both 200 and 300 delivered are
    // full. A line credited in full with nothing delivered also counts, since 0 equals 300 - 300.
    return item.quantityDelivered == item.quantityOrdered - item.quantityCredited
        || item.quantityDelivered == item.quantityOrdered;
}

} // namespace

QList<SimpleTextSpanItem>
GlobalOrderItemDeliveryInfoWidget::sourceSentenceParts(const QString& sentence, const QString& dateText,
                                                       const std::optional<QString>& method, const QString& status,
                                                       const QList<SimpleTextSpanItem>& sources)
{
    const QStringList pieces = sentence.split(kDeliveryInfoMark);
    // One mark gives two pieces, none gives one and two give three. In the fallback the method is
    // left out.
    if (pieces.size() != 2)
        return deliveryInfoEmphasized(status, {dateText}) + deliveryInfoWithSpaces(sources);
    QList<SimpleTextSpanItem> out = deliveryInfoEmphasized(pieces[0], {dateText});
    out += deliveryInfoWithSpaces(sources);
    // The method is emphasised only behind the source and the date only before it, as pieces[0] is
    // searched for the date alone.
    if (!pieces[1].isEmpty())
        out += method ? deliveryInfoEmphasized(pieces[1], {*method})
                      : QList<SimpleTextSpanItem>{SimpleRichTextX::normal(pieces[1])};
    return out;
}

QString OrderItemDeliveryInfoText::plainText() const
{
    QString out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        out += parts[i].text;
        // The same rule as in deliveryInfoWithSpaces. The delivery form of textOf already holds
        // its spaces as parts and clears spacing, so they are not added twice.
        if (spacing && i + 1 < parts.size() && !parts[i].text.endsWith(QLatin1Char('\n')))
            out += QLatin1Char(' ');
    }
    return out;
}

bool GlobalOrderItemDeliveryInfoWidget::_hasSource(const OrderItem& item)
{
    // A product kept in stock has a source whatever its reservation; one without stock has it only
    // when a purchase order, confirmed or requested, stands behind the line.
    if (item.productType != ProductTypeENUM::noStock)
        return true;
    return item.reservationType == SalesReservationTypeENUM::purchaseorder
        || item.reservationType == SalesReservationTypeENUM::purchaseOrderConfirmed
        || item.reservationType == SalesReservationTypeENUM::requestPurchaseorder;
}

QString GlobalOrderItemDeliveryInfoWidget::transactionLabel(const OrderItem& item)
{
    const AppLocalizations& l = AppLocalizations::current();
    const bool source = _hasSource(item);
    switch (item.warehouseTransaction()) {
    case OrderItemWarehouseTransaction::delivered:
        return source ? l.orderItemDeliveryWarehousePrefixLabelDelivered() : l.deliveredOut();
    case OrderItemWarehouseTransaction::deliverNow:
        return source ? l.orderItemDeliveryWarehousePrefixLabelNow() : l.orderItemDeliveryOptionAtPayment();
    case OrderItemWarehouseTransaction::deliverLater:
        return source ? l.orderItemDeliveryWarehousePrefixLabelLater() : l.deliveryOptionDeliverLater();
    case OrderItemWarehouseTransaction::deliverPartial:
        return source ? l.orderItemDeliveryWarehousePrefixLabelPartial() : l.deliveryOptionDeliverPartial();
    case OrderItemWarehouseTransaction::deliverNone:
        return source ? l.orderItemDeliveryWarehousePrefixLabelNone() : l.deliveryOptionDeliverNone();
    case OrderItemWarehouseTransaction::received:
        return source ? l.orderItemReceiveWarehousePrefixLabelReceived() : l.received();
    case OrderItemWarehouseTransaction::receiveNow:
        return source ? l.orderItemReceiveWarehousePrefixLabelNow() : l.orderItemDeliveryOptionAtRefund();
    case OrderItemWarehouseTransaction::receiveLater:
        return source ? l.orderItemReceiveWarehousePrefixLabelLater() : l.deliveryOptionReceiveLater();
    case OrderItemWarehouseTransaction::receivePartial:
        return source ? l.orderItemReceiveWarehousePrefixLabelPartial() : l.deliveryOptionReceivePartial();
    case OrderItemWarehouseTransaction::receiveNone:
        return source ? l.orderItemReceiveWarehousePrefixLabelNone() : l.deliveryOptionReceiveNone();
    }
    return QString();
}

OrderItemDeliveryInfoText
GlobalOrderItemDeliveryInfoWidget::textOf(const std::optional<OrderDeliveryWithDetails>& delivery,
                                          const OrderItem& item, bool sourcesOnLines)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Tested before anything else: for such a line the delivery, the transaction and the sources
    // are not looked at.
    if (item.reservationType == SalesReservationTypeENUM::paymentOnly)
        return {{SimpleRichTextX::normal(l.orderItemSourceServiceOrder())}, true};

    const OrderItemWarehouseTransaction transaction = item.warehouseTransaction();
    QList<SimpleTextSpanItem> sources;
    // With nothing to deliver or receive, sources stays empty and the label stands alone.
    if (_hasSource(item) && transaction != OrderItemWarehouseTransaction::deliverNone
        && transaction != OrderItemWarehouseTransaction::receiveNone)
        sources = reservationInfoSpans(item, {.allowMultipleLines = sourcesOnLines, .inSentence = true});

    const bool fullyDelivered = deliveryInfoFullyDelivered(item);
    std::optional<api::DateTime> pickupDate;
    if (delivery && delivery->delivery.storePickup)
        pickupDate = delivery->delivery.storePickup->agreedPickupDate;
    // A line delivered in full no longer waits for its pickup: it takes the shipping sentence if
    // there is shipping, else it falls through to the transaction label.
    const bool pendingPickup = pickupDate.has_value() && !fullyDelivered;

    if (delivery && (delivery->delivery.shipping.hasValue() || pendingPickup)) {
        QString status = fullyDelivered ? l.delivered() : l.isDelivered();
        const QString dateText = pendingPickup
            ? DateTimeX::toUserFacedTime(pickupDate->toQDateTime(), {.excludeTime = true, .includeDate = true})
            : delivery->delivery.dateText().value_or(QString());
        // The pickup sentence already contains the date; otherwise the date follows the status
        // after a space, and an empty date adds nothing.
        if (pendingPickup)
            status = l.pickUpOnDate(dateText);
        else if (!dateText.isEmpty())
            status = status + QLatin1Char(' ') + dateText;
        std::optional<QString> method;
        if (!pendingPickup && delivery->deliveryProviderWithMethod)
            method = delivery->deliveryProviderWithMethod->label();

        // Only the sources before the first line break go into the sentence. From A, break, B the
        // sentence gets A, and rest starts with the break itself, so B opens the next line.
        // Without a break rest is empty.
        const auto lineBreak = std::find_if(sources.cbegin(), sources.cend(), deliveryInfoIsLineBreak);
        const QList<SimpleTextSpanItem> firstLine(sources.cbegin(), lineBreak);
        const QList<SimpleTextSpanItem> rest(lineBreak, sources.cend());
        return {deliveryInfoFirstLine(dateText, method, status, firstLine) + deliveryInfoWithSpaces(rest), false};
    }

    QList<SimpleTextSpanItem> parts{SimpleRichTextX::normal(transactionLabel(item))};
    parts += sources;
    return {parts, true};
}

GlobalOrderItemDeliveryInfoWidget::GlobalOrderItemDeliveryInfoWidget(std::optional<OrderDeliveryWithDetails> delivery,
                                                                     OrderItem orderItem,
                                                                     std::optional<TextStyle> textStyle,
                                                                     QWidget* parent)
    : GlobalOrderItemDeliveryInfoWidget(textOf(delivery, orderItem), std::move(textStyle), std::nullopt, parent)
{}

GlobalOrderItemDeliveryInfoWidget*
GlobalOrderItemDeliveryInfoWidget::inCell(std::optional<OrderDeliveryWithDetails> delivery, OrderItem orderItem,
                                          int maxLines, QWidget* parent)
{
    // A limit of zero or less becomes one line. The tooltip flag is set here alone, so the widget
    // of the public constructor never shows the text as a tip.
    auto* widget = new GlobalOrderItemDeliveryInfoWidget(textOf(delivery, orderItem, false), std::nullopt,
                                                         std::max(1, maxLines), parent);
    widget->m_tipWhenCut = true;
    return widget;
}

GlobalOrderItemDeliveryInfoWidget::GlobalOrderItemDeliveryInfoWidget(const OrderItemDeliveryInfoText& info,
                                                                     std::optional<TextStyle> textStyle,
                                                                     std::optional<int> maxLines, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderItemDeliveryInfo"));
    TextStyle style;
    if (textStyle) {
        style = *textStyle;
    } else {
        const ColorTheme& c = ThemeManager::instance().palette();
        style = ThemeManager::instance().theme().textTheme.bodyMedium.withColor(
            ColorUtils::withEmphasis(c.textHigh, Emphasis::medium));
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QWidget* view = orderItemReservationInfo(info.parts, style, info.spacing);
    // The cast is not checked at run time: orderItemReservationInfo has to return a RichTextView
    // here.
    m_view = static_cast<RichTextView*>(view);
    if (maxLines) {
        RichTextBuilder builder = m_view->builder();
        builder.maxLines = maxLines;
        builder.textCutOff = TextCutOff::ellipsis;
        // The copies are taken from builder before it is moved into the view below.
        m_inOrder = builder;
        // The status after the first "|" put in front, for a width where the text is cut: the
        // status then reads whole and the place it comes from takes the ellipsis.
        const auto separator = std::find_if(builder.parts.cbegin(), builder.parts.cend(),
                                            [](const SimpleTextSpanItem& part) { return part.text == u"|"; });
        // Needs a part behind the separator. "Store", "|", "Later" becomes "Later", "|", "Store";
        // a text without a separator keeps its order and gets no measuring view.
        if (separator != builder.parts.cend() && separator + 1 != builder.parts.cend()) {
            RichTextBuilder statusFirst = builder;
            statusFirst.parts.clear();
            // An empty part (no date) would leave a double space before the separator.
            for (auto part = separator + 1; part != builder.parts.cend(); ++part)
                if (!part->text.isEmpty())
                    statusFirst.parts.append(*part);
            statusFirst.parts.append(*separator);
            statusFirst.parts += QList<SimpleTextSpanItem>(builder.parts.cbegin(), separator);
            m_statusFirst = std::move(statusFirst);
            RichTextBuilder whole = builder;
            // Without its limit this view tells the height of the whole text. It has no parent and
            // is not put into a layout, so the unique_ptr is its only owner.
            whole.maxLines.reset();
            whole.textCutOff.reset();
            m_whole = std::make_unique<RichTextView>(std::move(whole));
        }
        m_view->setBuilder(std::move(builder));
    }
    column->addWidget(view);
}

GlobalOrderItemDeliveryInfoWidget::~GlobalOrderItemDeliveryInfoWidget() = default;

void GlobalOrderItemDeliveryInfoWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Set only for a cell whose text has a separator; elsewhere there is no other order to show.
    if (!m_whole || !m_inOrder || !m_statusFirst)
        return;
    // Cut in its own order when the whole text needs more lines than the limit gives.
    const int width = std::max(1, m_view->width());
    // Both heights are for the same width: 3 lines whole against a limit of 2 is a cut. The
    // builder is set only when the answer changes, so a resize that keeps it leaves the text
    // alone.
    const bool cut = m_whole->heightForWidth(width) > m_view->heightForWidth(width);
    if (cut == m_statusShownFirst)
        return;
    m_statusShownFirst = cut;
    m_view->setBuilder(cut ? *m_statusFirst : *m_inOrder);
}

QString GlobalOrderItemDeliveryInfoWidget::text() const { return m_view->text(); }

bool GlobalOrderItemDeliveryInfoWidget::event(QEvent* event)
{
    // An uncut text leaves the event to the base class.
    if (event->type() == QEvent::ToolTip && m_tipWhenCut && m_view->isCutOff()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), m_view->text(), this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace tallyra
