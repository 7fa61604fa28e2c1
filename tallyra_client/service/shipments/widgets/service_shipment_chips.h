#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "core/enums/service_enums.h"
#include "service/widgets/service_shipment_status_chips.h"

class QLabel;

namespace tallyra {

class GlobalButton;
class GlobalChipWidget;
class ServiceShipmentsOptionsCubit;

// A red caution line with the problem and "Try again", which reads the options again.
class ServiceShipmentReadProblemWidget : public QWidget {
    Q_OBJECT
public:
    ServiceShipmentReadProblemWidget(std::optional<QString> problem,
                                     std::shared_ptr<ServiceShipmentsOptionsCubit> options, QWidget* parent = nullptr);
    GlobalButton* retryButton() const { return m_retry; }

private:
    void render();

    std::shared_ptr<ServiceShipmentsOptionsCubit> m_options;
    GlobalButton* m_retry;
};

// Under the page's toolbar: the first failed read of the options with "Try again"; nothing when
// every read went well.
class ServiceShipmentsOptionsFailureWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceShipmentsOptionsFailureWidget(std::shared_ptr<ServiceShipmentsOptionsCubit> options,
                                                  QWidget* parent = nullptr);
    QLabel* messageLabel() const { return m_message; }
    GlobalButton* retryButton() const { return m_retry; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    std::shared_ptr<ServiceShipmentsOptionsCubit> m_options;
    QLabel* m_message;
    GlobalButton* m_retry;
};

} // namespace tallyra
