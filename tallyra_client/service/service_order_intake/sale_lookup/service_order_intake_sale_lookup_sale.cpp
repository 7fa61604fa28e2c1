/*
 * Builds the view of one purchase in the constructor: it derives the title, subtitle and day
 * texts, decides whether the purchase is shown in tick mode, then lays out a header and one row
 * per line. What a row does on activation follows from that decision and from the registered
 * lines: nothing, toggling a tick or picking the line. Rows and their tickable flags share the
 * index of the sale's lines, which later calls rely on. After construction setLiveTicks changes
 * the selection in place; the other inputs are read while building.
 */
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_sale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/state_colors.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_ticks.h"
#include "service/service_order_intake/rules/sale_lookup/service_order_intake_sale_lookup_labels.h"
#include "service/service_order_intake/rules/service_intake_units.h"
#include "widgets/buttons.h"
#include "widgets/flow_layout.h"
#include "widgets/info_views.h"
#include "widgets/list/list_item.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

// The border takes the fill's colour, so that the chip shows no separate outline.
GlobalChipWidget* saleLookupChip(const QColor& fill, const QColor& ink, const QString& text)
{
    GlobalChipOptions options;
    options.dense = true;
    options.backgroundColor = fill;
    options.borderColor = fill;
    options.textColor = ink;
    return new GlobalChipWidget(options, text);
}

} // namespace

ServiceOrderIntakeSaleLookupSaleWidget::ServiceOrderIntakeSaleLookupSaleWidget(
    ServiceOrderIntakeSaleLookupSaleInputs inputs, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs))
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceIntakeSaleLookupSale& sale = m_inputs.sale;
    // The shown lines may be just a part of the purchase. Judging ticks on the whole sale lets
    // units outside this part count too, while texts and rows below still come from `sale`. These
    // references point into m_inputs because the constructor's parameter has already been moved
    // from.
    const ServiceIntakeSaleLookupSale& judged = m_inputs.wholeSale ? *m_inputs.wholeSale : sale;
    const QSet<QString>& registered = m_inputs.registeredLineUids;

    // Empty numbers add no part, so the separator appears only between two present numbers. With
    // neither number the title is empty, yet its label is still added, unlike the subtitle's.
    QStringList title;
    if (!sale.orderNumber().isEmpty())
        title << (sale.isExternal() ? l.serviceSaleLookupExternalOrderNumber(sale.orderNumber())
                                    : l.serviceSaleLookupOrderNumber(sale.orderNumber()));
    if (!sale.voucherNumber().isEmpty())
        title << l.serviceSaleLookupVoucherNumber(sale.voucherNumber());
    m_title = title.join(QStringLiteral(" · "));
    QStringList subtitle;
    if (!sale.customerName().isEmpty())
        subtitle << sale.customerName();
    if (!sale.storeName().isEmpty())
        subtitle << formatStoreName(sale.storeName());
    m_subtitle = subtitle.join(QStringLiteral(" · "));
    // The zone decides the day: a purchase at 23:30 UTC on 4 May shows as 5 May in a zone two
    // hours ahead. Converting to an invalid zone would give an invalid date, so without a valid
    // one the moment is formatted as it comes. A sale without a moment leaves m_day empty and gets
    // no day label.
    if (const auto at = sale.purchasedAt()) {
        const QDateTime moment =
            m_inputs.zone.isValid() ? at->toQDateTime().toTimeZone(m_inputs.zone) : at->toQDateTime();
        m_day = formatDate(moment);
    }

    // One line that ticks is enough to put the whole purchase in tick mode. Without a toggle
    // callback it stays off, and every unregistered row picks its line directly.
    bool tickMode = false;
    if (m_inputs.onTickToggled)
        for (const auto& line : sale.lines)
            tickMode = tickMode || serviceIntakeSaleLineTicks(line, judged, m_inputs.maxUnits, registered);
    m_tickMode = tickMode;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(8, 4, 8, 4);
    headerRow->setSpacing(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel =
        styledLabel(m_title, [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge.withWeight(600); });
    titleLabel->setObjectName(QStringLiteral("ServiceSaleLookupSaleTitle"));
    texts->addWidget(titleLabel);
    if (!m_subtitle.isEmpty()) {
        auto* sub = styledLabel(
            m_subtitle, [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textMedium); });
        sub->setObjectName(QStringLiteral("ServiceSaleLookupSaleSubtitle"));
        texts->addWidget(sub);
    }
    headerRow->addLayout(texts, 1);
    if (tickMode && m_inputs.onTickAll) {
        // Judged on the whole sale, so the list can hold lines that have no row here. It is worked
        // out once and captured by value, independent of the ticks set at the time; an empty list
        // gives no button.
        const QList<ServiceIntakeSaleLine> all = serviceIntakeSaleTickAllLines(judged, m_inputs.maxUnits, registered);
        if (!all.isEmpty()) {
            auto onTickAll = m_inputs.onTickAll;
            m_tickAll = new GlobalButton(
                GlobalButtonKind::text, l.serviceSaleLookupTickAll(), [onTickAll, all] { onTickAll(all); },
                ButtonOptions{.compact = true}, header);
            m_tickAll->setObjectName(QStringLiteral("ServiceSaleLookupTickAll"));
            // The sale it ticks: the header's texts.
            nameRowButton(m_tickAll, &AppLocalizations::serviceSaleLookupTickAll,
                          [texts = QPointer<QWidget>(header)] { return texts ? accessibleTextsIn(texts) : QString(); });
            headerRow->addWidget(m_tickAll, 0, Qt::AlignVCenter);
        }
    }
    if (!m_day.isEmpty()) {
        auto* day = styledLabel(
            m_day, [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textMedium); });
        day->setObjectName(QStringLiteral("ServiceSaleLookupSaleDay"));
        headerRow->addWidget(day, 0, Qt::AlignVCenter);
    }
    column->addWidget(header);

    for (const ServiceIntakeSaleLine& line : sale.lines) {
        const bool isRegistered = registered.contains(line.orderItemUid);
        // tickMode speaks for the purchase, this flag for the single row: in tick mode some rows
        // may still not be tickable.
        const bool tickable = m_inputs.onTickToggled && !isRegistered
            && serviceIntakeSaleLineTicks(line, judged, m_inputs.maxUnits, registered);
        GlobalListItemOptions o;
        o.outlined = true;
        // `line` is captured as a copy, so the body does not depend on the loop's reference when
        // it is made.
        o.makeBody = [this, line, isRegistered](QWidget* row) { return lineBody(line, isRegistered, row); };
        // A row takes one focus node. When the same line is both the first row and the first new
        // row, the first row's node wins and the other is not attached here.
        if (line.orderItemUid == m_inputs.firstRowUid && m_inputs.firstRowFocus)
            o.focusNode = m_inputs.firstRowFocus;
        else if (line.orderItemUid == m_inputs.firstNewRowUid && m_inputs.firstNewRowFocus)
            o.focusNode = m_inputs.firstNewRowFocus;
        // In tick mode rows that do not tick get the selection too, but disabled. Their uid is
        // ignored even if it is among the live ticks.
        if (tickMode) {
            o.selectable = true;
            o.selectionDisabled = !tickable;
            o.selected = tickable && m_inputs.liveTicks.contains(line.orderItemUid);
        }
        if (isRegistered) {
            // Shown, never taken: without an action the row is not activated.
        } else if (tickable) {
            // Tapping the row and toggling its selection report the same line. The callback needs
            // no check for being empty, since a row is tickable only when it is set.
            auto toggle = m_inputs.onTickToggled;
            o.onTap = [toggle, line] { toggle(line); };
            o.onSelectionToggled = [toggle, line] { toggle(line); };
        } else {
            // Reached outside tick mode, and in tick mode by an unregistered line that does not
            // tick, which is then picked at once. The check matters because calling an empty
            // std::function throws.
            auto pick = m_inputs.onPicked;
            o.onTap = [pick, line] {
                if (pick)
                    pick(line);
            };
            o.actions = QList<GlobalListItemAction>{GlobalListItemAction::select([pick, line] {
                if (pick)
                    pick(line);
            })};
        }
        auto* row = new GlobalListItem(std::move(o), this);
        row->setObjectName(QStringLiteral("ServiceSaleLookupLine-") + line.orderItemUid);
        // Both lists grow once per line, without skipping any, so that index i means the same line
        // in m_rows, m_tickable and sale.lines.
        m_rows.append(row);
        m_tickable.append(tickable);
        column->addWidget(row);
    }
}

// Runs through the row's makeBody and, besides building the widgets, records the row's chip texts
// in m_chips. The order in which bodies are made is therefore the order chipTexts counts in.
QWidget* ServiceOrderIntakeSaleLookupSaleWidget::lineBody(const ServiceIntakeSaleLine& line, bool registered,
                                                          QWidget* parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* body = new QWidget(parent);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new GlobalImageWidget(line.imageUrl, 40, body), 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* name = plainLabel(line.productName, true, body);
    name->setObjectName(QStringLiteral("ServiceSaleLookupLineName"));
    names->addWidget(name);
    if (line.isPaymentOnly)
        names->addWidget(styledLabel(l.orderItemSourceServiceOrder(), [](const TextTheme& t, const ColorTheme& c) {
            return t.bodySmall.withColor(c.textMedium);
        }));
    // Name, serial and chips keep their columns whether or not the row has an action, so that the
    // serial numbers of a purchase line up.
    auto* namesBox = new QWidget(body);
    namesBox->setFixedWidth(220);
    namesBox->setLayout(names);
    names->setContentsMargins(0, 0, 0, 0);
    row->addWidget(namesBox, 0, Qt::AlignVCenter);
    auto* serial = plainLabel(line.serialnumber, false, body);
    serial->setObjectName(QStringLiteral("ServiceSaleLookupLineSerial"));
    serial->setFixedWidth(200);
    row->addWidget(serial, 0, Qt::AlignVCenter);

    QStringList chipTexts;
    QList<GlobalChipWidget*> chips;
    const QColor warnFill = stateChipColors(StateTone::amber).fill;
    const QColor warnInk = stateChipColors(StateTone::amber).text;
    // Chips come in a fixed order: the line's marks, then the open case, then registered. The
    // first two are amber, the last green.
    for (ServiceIntakeSaleLineMarkENUM mark : line.marks) {
        chipTexts << label(mark, l);
        chips << saleLookupChip(warnFill, warnInk, chipTexts.last());
    }
    // The map is keyed by folded serials, so the line's serial must be folded the same way before
    // the lookup. An unknown serial yields an empty number and no chip.
    const QString openNumber = m_inputs.openSerialNumbers.value(serviceIntakeFoldSerial(line.serialnumber));
    // A blank serial identifies no unit, so it never gets this chip, whatever the map holds for
    // it.
    if (!line.serialnumber.trimmed().isEmpty() && !openNumber.isEmpty()) {
        chipTexts << l.serviceSaleLookupAlreadyIn(openNumber);
        chips << saleLookupChip(warnFill, warnInk, chipTexts.last());
    }
    if (registered) {
        chipTexts << l.serviceSaleLookupRegistered();
        chips << saleLookupChip(doneFill(), doneGreen(), chipTexts.last());
    }
    // Appended even when empty, so that a row without chips still takes its place and later rows
    // keep their index.
    m_chips.append(chipTexts);
    // The chips' column keeps its width on every row, so that the serial numbers line up.
    auto* wrap = new QWidget(body);
    wrap->setFixedWidth(260);
    auto* wrapRow = new QHBoxLayout(wrap);
    wrapRow->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the chips to the right edge of their column.
    wrapRow->addStretch(1);
    if (!chips.isEmpty()) {
        auto* flowBox = new QWidget(wrap);
        auto* flow = new FlowLayout(flowBox, 8, 8);
        for (auto* chip : chips)
            flow->addWidget(chip);
        wrapRow->addWidget(flowBox);
    }
    row->addWidget(wrap, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return body;
}

void ServiceOrderIntakeSaleLookupSaleWidget::setLiveTicks(const QList<QString>& liveTicks)
{
    // Stored in either mode, but outside tick mode the rows have no selection to update.
    m_inputs.liveTicks = liveTicks;
    if (!m_tickMode)
        return;
    // A live tick shows only on a tickable row: with lines A, B and C, of which B is not tickable,
    // the ticks B and C select just C.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setSelected(m_tickable.at(i) && liveTicks.contains(m_inputs.sale.lines.at(i).orderItemUid));
}

QString ServiceOrderIntakeSaleLookupSaleWidget::titleText() const { return m_title; }
QString ServiceOrderIntakeSaleLookupSaleWidget::subtitleText() const { return m_subtitle; }
QString ServiceOrderIntakeSaleLookupSaleWidget::dayText() const { return m_day; }

// A row outside the recorded range gives an empty list instead of failing.
QStringList ServiceOrderIntakeSaleLookupSaleWidget::chipTexts(int row) const
{
    return row >= 0 && row < m_chips.size() ? m_chips.at(row) : QStringList();
}

} // namespace tallyra
