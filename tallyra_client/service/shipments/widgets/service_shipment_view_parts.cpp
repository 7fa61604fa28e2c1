/*
 * Supplies the shared pieces of the shipment views: labels, two-line cells, and texts for moments,
 * days and the tenant's name. Labels are built by one function, which takes its default colour
 * from the current theme and shrinks small text through the font scaler. Both time texts go
 * through one time zone, so an event and its day agree on the date.
 */
#include "service/shipments/widgets/service_shipment_view_parts.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/view_styles.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"
#include "service/service_orders/service_built_in_lists.h"

namespace tallyra {

namespace {

// The tenant's zone is asked for only once device info is there; before that serviceCalendarZone()
// gets no zone and decides what to use.
QTimeZone shipmentZone()
{
    const DeviceManager& device = DeviceManager::instance();
    return serviceCalendarZone(device.hasDeviceInfo() ? device.tenantTimeZone() : std::nullopt);
}

} // namespace

// A QFont has its size in points or in pixels, and the unit not in use reads as -1. At a factor of
// 0.86, 10 points become 8.6, while 14 pixels become 12.04 and are rounded to 12. Pixel sizes stop
// at 1, as Qt does not accept zero.
void scaleShipmentFont(QFont& font, double factor)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * factor)));
}

// The label has no parent, so the caller must place it in a layout or delete it.
QLabel* shipmentLabel(const QString& text, int weight, std::optional<QColor> color, bool small)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setWeight(QFont::Weight(weight));
    if (small)
        scaleShipmentFont(font, 0.86);
    label->setFont(font);
    const QColor shown = color.value_or(ThemeManager::instance().palette().textHigh);
    ViewStyles::lineColor(label, ViewStyles::translucent(shown));
    return label;
}

QWidget* shipmentTwoLines(const QString& first, const QString& second, int weight)
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This stretch and the equal one at the end centre the lines vertically, also when there is
    // just one.
    column->addStretch(1);
    QLabel* top = shipmentLabel(first, weight);
    top->setObjectName(QStringLiteral("ServiceShipmentFirstLine"));
    // A narrow column cuts the lines rather than letting them run into the next.
    top->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(top);
    // An empty second text adds no label at all, so it leaves no blank line behind.
    if (!second.isEmpty()) {
        QLabel* below = shipmentLabel(second, 400, ThemeManager::instance().palette().textMedium, true);
        below->setObjectName(QStringLiteral("ServiceShipmentSecondLine"));
        below->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(below);
    }
    column->addStretch(1);
    return holder;
}

QString shipmentEventAt(const api::DateTime& at)
{
    return formatServiceOrderCaseEventAt(at.toQDateTime(), intlLocale(), AppLocalizations::current(), appClock().now(),
                                         shipmentZone());
}

// The moment is moved into the zone before its day is taken: 23:30 UTC on 4 May is 5 May in a zone
// two hours ahead.
QString shipmentDay(const api::DateTime& at) { return formatDate(zonedDay(at.toQDateTime(), shipmentZone())); }

QString shipmentTenantName()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.name : QString();
}

} // namespace tallyra
