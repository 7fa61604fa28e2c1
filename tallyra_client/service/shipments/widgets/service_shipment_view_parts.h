#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "tallyra_api/wire/date_time.h"

class QFont;
class QLabel;
class QWidget;

namespace tallyra {

// The font made `factor` times as large, whether its size is in points or in pixels.
void scaleShipmentFont(QFont& font, double factor);
// A plain-text label at a weight, in a colour (the theme's text colour when none).
QLabel* shipmentLabel(const QString& text, int weight = 400, std::optional<QColor> color = std::nullopt,
                      bool small = false);
// Two lines one below the other: the first at a weight, the second small and muted when not empty.
QWidget* shipmentTwoLines(const QString& first, const QString& second, int weight = 400);
// A moment as the case timeline writes it, in the tenant's time zone.
QString shipmentEventAt(const api::DateTime& at);
// The calendar day of a moment in the tenant's time zone, "dd.MM.yyyy".
QString shipmentDay(const api::DateTime& at);
// The tenant's name, empty before the device is known.
QString shipmentTenantName();

} // namespace tallyra
