#pragma once

// The chips of a box's status, which the shipments and a case's stores show.

#include <QWidget>
#include <optional>

#include "core/enums/service_enums.h"

namespace tallyra {

class GlobalChipWidget;

// The status of a box as a dense chip in the status's colours.
class ServiceShipmentStatusChipWidget : public QWidget {
    Q_OBJECT
public:
    ServiceShipmentStatusChipWidget(ServiceShipmentStatusENUM status, bool toExternalWorkshop,
                                    QWidget* parent = nullptr);
    GlobalChipWidget* chip() const { return m_chip; }

private:
    GlobalChipWidget* m_chip;
};

// Amber: cases waiting for a sale, with their count when given.
class ServiceShipmentWaitingChipWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceShipmentWaitingChipWidget(std::optional<qint64> count = std::nullopt, QWidget* parent = nullptr);
    GlobalChipWidget* chip() const { return m_chip; }

private:
    GlobalChipWidget* m_chip;
};

} // namespace tallyra
