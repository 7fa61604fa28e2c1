/*
 * Builds the views that tell where a case's unit is and how it travelled. The stores view turns
 * the case into icon, caption and value rows, using a namer made from the store list and the trips
 * derived from the shipments, and adds a button for the trips when there are some. The trip view
 * describes one of those trips with the same namer. Both fill their rows in the constructor and
 * record the shown texts in m_lines as they go, so changed data needs a new widget. Long names and
 * routes go through a label that cuts itself to two lines when it is resized.
 */
#include "service/service_order_case/stores/service_order_case_stores_widget.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextLayout>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "core/ui/accessible.h"
#include "data/device/device_context_helpers.h"
#include "features/orders/sections/order_section_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"
#include "service/service_order_case/terms/service_order_terms_signing_dialog.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_shipment_status_chips.h"
#include "widgets/buttons.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

namespace StoresGlyph {
constexpr char32_t storefront = 0xEA12;
constexpr char32_t workshop = 0xE869;
constexpr char32_t locationPin = 0xE0C8;
constexpr char32_t lorry = 0xE558;
constexpr char32_t building = 0xE7EE;
} // namespace StoresGlyph

// The accent blue of a unit on its way.
QColor storesAccentBlue() { return stateChipColors(StateTone::blue).text; }

QLabel* storesText(const QString& text, int weight, const QColor& color, bool wraps = true)
{
    auto* label = new QLabel(text);
    // Names come from data, so they are shown literally; with automatic detection a name holding
    // tags would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    ControlStyles::textStyle(label,
                             ThemeManager::instance().theme().textTheme.bodyMedium.withWeight(weight).withColor(color));
    return label;
}

QHBoxLayout* storesRow(QWidget* owner)
{
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    return row;
}

QString storesNamed(const ServiceOrderCaseServiceStoreNamer& namer, const QString& uid)
{
    // The namer answers an unknown store with an empty text, which would leave a blank in the row
    // or route, so the localized word for unknown takes its place.
    const QString name = namer(uid);
    return name.isEmpty() ? AppLocalizations::current().unknown() : name;
}

QWidget* storesCaution(const std::optional<QString>& error)
{
    const QString text = failureText(error);
    return new ServiceOrderIntakeCautionLineWidget(text, destructiveRed(), ViewGlyph::warning);
}

// Plain text over at most two lines, the second ending with an ellipsis when the text needs more;
// with tipWhenCut the whole text is then its tooltip.
class StoresTwoLineLabel : public QLabel {
public:
    StoresTwoLineLabel(QString text, bool tipWhenCut) : m_full(std::move(text)), m_tipWhenCut(tipWhenCut)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setText(m_full);
    }
    QString fullText() const { return m_full; }
    bool isCut() const { return m_cut; }
    // Lays the text out at the width and tells whether it needs a third line.
    bool needsMoreThanTwoLines(int width) const
    {
        // Measures with the label's font at the time of the call. The text style is set after
        // construction, so the result counts from the first resize on, not in the constructor.
        QTextLayout layout(m_full, font());
        layout.beginLayout();
        int lines = 0;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // A width of 0 or less, as before the first layout, is measured as 1.
            line.setLineWidth(std::max(width, 1));
            ++lines;
        }
        layout.endLayout();
        return lines > 2;
    }
    // A minimum width of 0 lets a row squeeze the label below its longest word instead of forcing
    // the whole view wider.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        refit();
    }

private:
    // Starts from m_full at each resize and not from the text shown, so words cut at a narrow
    // width come back when the label grows.
    void refit()
    {
        const int width = contentsRect().width();
        m_cut = needsMoreThanTwoLines(width);
        QString shown = m_full;
        if (m_cut) {
            QTextLayout layout(m_full, font());
            layout.beginLayout();
            QTextLine first = layout.createLine();
            // The line has no length until its width is set, so this must come before textLength()
            // is read.
            first.setLineWidth(width);
            layout.endLayout();
            // If the first line holds 20 characters, the rest begins at index 20 and is elided to
            // a single line of the same width. Trimming drops the blank at the break, so it takes
            // no room on the second line.
            const QString rest = m_full.mid(first.textLength());
            shown = m_full.left(first.textLength())
                + QFontMetrics(font()).elidedText(rest.trimmed(), Qt::ElideRight, width);
        }
        // A resize that leaves the text as it was asks for no new layout.
        if (text() != shown)
            setText(shown);
        // The tooltip is emptied again once the text fits, so it does not linger after the label
        // has grown.
        if (m_tipWhenCut)
            setToolTip(m_cut ? m_full : QString());
    }
    QString m_full;
    bool m_tipWhenCut = false;
    bool m_cut = false;
};

QLabel* storesTwoLines(const QString& text, int weight, const QColor& color, bool tipWhenCut = false)
{
    auto* label = new StoresTwoLineLabel(text, tipWhenCut);
    ControlStyles::textStyle(label,
                             ThemeManager::instance().theme().textTheme.bodyMedium.withWeight(weight).withColor(color));
    return label;
}

} // namespace

ServiceOrderCaseServiceStoreNamer serviceOrderCaseServiceStoreNamer(const QList<ServiceStore>& stores)
{
    // The list is captured by value, so the namer stays usable after the caller's list is gone,
    // but it does not see stores loaded later. An empty uid is answered before the search, and the
    // first store with a matching uid wins.
    return [stores](const QString& uid) -> QString {
        if (uid.isEmpty())
            return QString();
        for (const ServiceStore& store : stores)
            if (store.storeUid == uid)
                return formatStoreName(store.name.trimmed()).trimmed();
        return QString();
    };
}

ServiceOrderCaseStoresWidget::ServiceOrderCaseStoresWidget(ServiceOrder serviceOrder,
                                                           AsyncData<QList<ServiceStore>> stores,
                                                           AsyncData<QList<ServiceOrderShipment>> shipments,
                                                           std::function<void()> onOpenTrips, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderCaseStores"));
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Data not yet there counts as an empty list: the namer then knows no store, and without
    // shipments there are no trips and no button.
    const ServiceOrderCaseServiceStoreNamer namer =
        serviceOrderCaseServiceStoreNamer(stores.data.value_or(QList<ServiceStore>{}));
    const QList<ServiceOrderCaseTrip> trips =
        serviceOrderCaseTrips(shipments.data.value_or(QList<ServiceOrderShipment>{}));
    const std::optional<ServiceOrderCaseTrip> inTransit = serviceOrderCaseInTransitTrip(trips);

    // The presence of data decides, not the loading state, so store lines already loaded stay
    // visible during a reload or after a failed one. Without data, the failure or a working
    // indicator stands in their place.
    if (!stores.data) {
        if (stores.isError()) {
            column->addWidget(storesCaution(stores.error));
        } else {
            auto* working = new GlobalWorkingIndicatorWidget(16);
            column->addWidget(working, 0, Qt::AlignLeft);
        }
    } else {
        for (const ServiceOrderCaseStoreLine& line : serviceOrderCaseStoreLines(serviceOrder)) {
            auto* row = new QWidget;
            auto* layout = storesRow(row);
            // An external workshop is known by its name and not by a store uid, so this row
            // bypasses the namer, the captions and the switch below.
            if (line.isAtExternalWorkshop()) {
                auto* icon = new SymbolIconView(StoresGlyph::building, 18, palette.textMedium);
                nameByCatalogue(icon, &AppLocalizations::serviceShipmentsReceiverKindExternalWorkshop);
                layout->addWidget(icon, 0, Qt::AlignTop);
                // The whole name as a tooltip once it needs a third line at the width it is given.
                QLabel* name = storesTwoLines(line.externalWorkshopName, 500, palette.onSurface, true);
                name->setObjectName(QStringLiteral("ServiceOrderCaseStoresExternalWorkshop"));
                layout->addWidget(name, 1);
                auto* pin = new SymbolIconView(StoresGlyph::locationPin, 18, palette.primary);
                pin->setObjectName(QStringLiteral("ServiceOrderCaseStoresExternalPin"));
                pin->setToolTip(l.serviceOrdersStoresCaseIsAt(line.externalWorkshopName));
                layout->addWidget(pin, 0, Qt::AlignTop);
                // The whole name is recorded, even where the label shows it cut.
                m_lines.append(line.externalWorkshopName);
                column->addWidget(row);
                continue;
            }
            // These starting values are also the result for a place that is store and workshop at
            // once: the storefront icon and no caption.
            char32_t glyph = StoresGlyph::storefront;
            QString caption;
            switch (line.role) {
            case ServiceOrderCaseStoreRoleENUM::store:
                caption = l.store();
                break;
            case ServiceOrderCaseStoreRoleENUM::workshop:
                glyph = StoresGlyph::workshop;
                caption = l.serviceOrderCaseStoresWorkshop();
                break;
            case ServiceOrderCaseStoreRoleENUM::storeAndWorkshop:
                break;
            case ServiceOrderCaseStoreRoleENUM::location:
                glyph = line.isInTransit() ? StoresGlyph::lorry : StoresGlyph::locationPin;
                caption = l.serviceOrderCaseStoresLocation();
                break;
            }
            QString value;
            // That the unit is on its way comes from the case's line, while the shipment number
            // comes from the shipments. While these are still loading or have failed, no trip is
            // found and the general in-transit label is shown without a number.
            if (line.isInTransit())
                value = inTransit ? l.serviceOrderCaseTripsInTransitOn(inTransit->shipment.shipmentNumber)
                                  : l.serviceShipmentStatusInTransitLabel();
            else
                value = storesNamed(namer, line.storeUid);
            const QColor valueColor = line.isInTransit() ? storesAccentBlue() : palette.onSurface;
            layout->addWidget(
                new SymbolIconView(glyph, 18, line.isInTransit() ? storesAccentBlue() : palette.textMedium), 0,
                Qt::AlignTop);
            // The caption does not wrap and gets no stretch, so the value takes the remaining
            // width and is the part that is cut.
            if (!caption.isEmpty())
                layout->addWidget(storesText(caption, 400, palette.textMedium, false), 0, Qt::AlignTop);
            QLabel* valueLabel = storesTwoLines(value, 500, valueColor);
            layout->addWidget(valueLabel, 1);
            m_lines.append(caption.isEmpty() ? value : caption + QLatin1Char(' ') + value);
            column->addWidget(row);
        }
    }
    // Depends on the trips alone, so the button appears even while the stores are loading or have
    // failed.
    if (!trips.isEmpty()) {
        ButtonOptions options;
        options.symbol = StoresGlyph::lorry;
        m_trips = new GlobalButton(GlobalButtonKind::text, serviceOrderCaseTripsLabel(int(trips.size())),
                                   std::move(onOpenTrips), options);
        m_trips->setObjectName(QStringLiteral("ServiceOrderCaseTrips"));
        m_trips->setFocusPolicy(Qt::NoFocus);
        column->addWidget(m_trips, 0, Qt::AlignLeft);
    }
    // A shipments failure is reported below the lines, apart from a stores failure, so both can
    // show at once. If earlier shipments are still held, the button above stays as well.
    if (shipments.isError()) {
        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setObjectName(QStringLiteral("ServiceOrderCaseStoresDivider"));
        column->addWidget(divider);
        column->addWidget(storesText(l.serviceOrderCaseTripsTitle(), 600, palette.onSurface));
        column->addWidget(storesCaution(shipments.error));
    }
}

QStringList ServiceOrderCaseStoresWidget::lineTexts() const { return m_lines; }

ServiceOrderCaseTripWidget::ServiceOrderCaseTripWidget(const ServiceOrderCaseTrip& trip,
                                                       const ServiceOrderCaseServiceStoreNamer& namer,
                                                       bool storesLoading, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderCaseTrip"));
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& palette = ThemeManager::instance().palette();
    const ServiceOrderShipment& s = trip.shipment;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* heading = new QWidget;
    auto* headingRow = storesRow(heading);
    QLabel* number = storesText(l.serviceShipmentsBoxHeading(s.shipmentNumber), 600, palette.onSurface, false);
    headingRow->addWidget(number, 1);
    QWidget* chip = nullptr;
    // Each state has to set a chip, because its label and its place in the heading are used right
    // after the switch. Taken back is a state of the trip without a shipment status chip here, so
    // it gets a neutral one.
    switch (trip.state) {
    case ServiceOrderCaseTripStateENUM::notSent:
        chip = new ServiceShipmentStatusChipWidget(ServiceShipmentStatusENUM::notSent, s.isToExternalWorkshop());
        break;
    case ServiceOrderCaseTripStateENUM::inTransit:
        chip = new ServiceShipmentStatusChipWidget(ServiceShipmentStatusENUM::inTransit, s.isToExternalWorkshop());
        break;
    case ServiceOrderCaseTripStateENUM::received:
        chip = new ServiceShipmentStatusChipWidget(ServiceShipmentStatusENUM::received, s.isToExternalWorkshop());
        break;
    case ServiceOrderCaseTripStateENUM::takenBack:
        chip = orderSectionChip(OrderSectionChipTone::neutral, l.serviceOrderCaseTripsTakenBackState());
        break;
    }
    // The state text is read from the finished chip, so stateText() matches what is on screen.
    // Labels without text are skipped, and with several texts the last one found is kept.
    for (QLabel* label : chip->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            m_state = label->text();
    chip->setObjectName(QStringLiteral("ServiceOrderCaseTripState"));
    headingRow->addWidget(chip, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(heading);
    m_lines.append(number->text());

    QString leg;
    // The external receiver is tested before the leg, so such a shipment gets its own label
    // whatever leg it carries. With neither a known leg nor an external receiver the line is left
    // out.
    if (s.isToExternalWorkshop())
        leg = l.serviceShipmentLegToExternalWorkshopLabel();
    else if (s.leg == ServiceShipmentLegENUM::toWorkshop)
        leg = l.serviceShipmentLegToWorkshopLabel();
    else if (s.leg == ServiceShipmentLegENUM::toStore)
        leg = l.serviceShipmentLegToStoreLabel();
    if (!leg.isEmpty()) {
        column->addWidget(storesText(leg, 400, palette.textMedium));
        m_lines.append(leg);
    }

    // Until the stores are there, the namer would call each of them unknown, so an indicator takes
    // the route's place and no route is recorded in m_lines.
    if (storesLoading) {
        column->addWidget(new GlobalWorkingIndicatorWidget(16), 0, Qt::AlignLeft);
    } else {
        // A name of blanks counts as no name. Otherwise the external workshop's name is shown as
        // stored, while a store goes through the namer.
        const QString receiver = s.isToExternalWorkshop()
            ? (s.receiverExternalWorkshopName.trimmed().isEmpty() ? l.unknown() : s.receiverExternalWorkshopName)
            : storesNamed(namer, s.receiverStoreUid);
        const QString route = l.serviceShipmentsBoxRoute(storesNamed(namer, s.senderStoreUid), receiver);
        column->addWidget(storesTwoLines(route, 400, palette.onSurface));
        m_lines.append(route);
    }

    // The whole line hangs on the sending time: without it, a received or taken back time is not
    // shown either.
    if (s.sentAt) {
        const QTimeZone zone = serviceOrderTermsTenantZone();
        const auto at = [&](const api::DateTime& t) {
            return formatServiceOrderCaseEventAt(t.toQDateTime(), intlLocale(), l, appClock().now(), zone);
        };
        QString dates = l.serviceOrderCaseTripsSent(at(*s.sentAt));
        // The second time must agree with the trip's state. A trip in state takenBack that also
        // carries receivedAt shows when it was sent and taken back, not when it was received.
        if (trip.state == ServiceOrderCaseTripStateENUM::received && s.receivedAt)
            dates += QStringLiteral(" · ") + l.serviceOrderCaseTripsReceived(at(*s.receivedAt));
        else if (trip.state == ServiceOrderCaseTripStateENUM::takenBack && s.takenBackAt)
            dates += QStringLiteral(" · ") + l.serviceOrderCaseTripsTakenBack(at(*s.takenBackAt));
        column->addWidget(storesText(dates, 400, palette.textMedium));
        m_lines.append(dates);
    }
    if (!trip.trackingNumber().isEmpty()) {
        const QString tracking = l.serviceOrderCaseTripsTracking(trip.trackingNumber());
        column->addWidget(storesText(tracking, 400, palette.textMedium, false));
        m_lines.append(tracking);
    }
}

} // namespace tallyra
