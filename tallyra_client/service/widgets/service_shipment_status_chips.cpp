/*
 * Builds small chips whose text and colours are settled in the constructor, so another status or
 * count needs a new widget. Each widget picks its colours, makes the chip through denseChip and
 * puts it in a row from chipRow with a stretch behind it, which holds the chip at the leading edge
 * instead of letting it fill the width.
 */
#include "service/widgets/service_shipment_status_chips.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/readable_colors.h"
#include "core/theme/state_colors.h"
#include "features/orders/sections/order_section_parts.h"
#include "l10n/app_localizations.h"
#include "service/shared/service_shipment_status.h"
#include "widgets/small_views.h"

namespace tallyra {

namespace {

// The border takes the fill's colour, so no separate edge shows. The chip has no parent until the
// caller adds it to a layout.
GlobalChipWidget* denseChip(const QColor& fill, const QColor& text, const QString& label)
{
    GlobalChipOptions options;
    options.dense = true;
    options.backgroundColor = fill;
    options.borderColor = fill;
    options.textColor = text;
    return new GlobalChipWidget(options, label);
}

// Installs the layout on the owner, which then owns it; the owner must not have a layout yet.
QHBoxLayout* chipRow(QWidget* owner)
{
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    return row;
}

} // namespace

ServiceShipmentStatusChipWidget::ServiceShipmentStatusChipWidget(ServiceShipmentStatusENUM status,
                                                                 bool toExternalWorkshop, QWidget* parent)
    : QWidget(parent)
{
    const QString text = serviceShipmentStatusLabel(status, toExternalWorkshop);
    // Neutral is the starting point: a status other than inTransit or received keeps these
    // colours.
    QColor fill = orderSectionChipBackground(OrderSectionChipTone::neutral);
    QColor ink = orderSectionChipText(OrderSectionChipTone::neutral);
    if (status == ServiceShipmentStatusENUM::inTransit) {
        fill = stateChipColors(StateTone::blue).fill;
        ink = stateChipColors(StateTone::blue).text;
    } else if (status == ServiceShipmentStatusENUM::received) {
        const TextOnFill done = ReadableColors::done(ThemeManager::instance().palette());
        ink = done.text;
        fill = done.fill;
    }
    m_chip = denseChip(fill, ink, text);
    m_chip->setObjectName(QStringLiteral("ServiceShipmentStatusChip"));
    auto* row = chipRow(this);
    row->addWidget(m_chip);
    row->addStretch();
}

ServiceShipmentWaitingChipWidget::ServiceShipmentWaitingChipWidget(std::optional<qint64> count, QWidget* parent)
    : QWidget(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    // A count of 0 is still a given count and uses the counted text; only an absent one gives the
    // plain text.
    const QString text =
        count ? l.serviceShipmentsWaitingForSaleCount(int(*count)) : l.serviceShipmentsWaitingForSale();
    m_chip = denseChip(stateChipColors(StateTone::amber).fill, stateChipColors(StateTone::amber).text, text);
    m_chip->setObjectName(QStringLiteral("ServiceShipmentWaitingChip"));
    // Lifts any minimum width set on the chip's labels, so that the chip can become narrower than
    // its text where space is short.
    for (auto* label : m_chip->findChildren<QLabel*>())
        label->setMinimumWidth(0);
    auto* row = chipRow(this);
    row->addWidget(m_chip);
    row->addStretch();
}

} // namespace tallyra
