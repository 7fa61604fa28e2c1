#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "service/shipments/rules/service_shipment_scan_feedback.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalTextFieldWidget;

struct ServiceShipmentScanBarOptions {
    QString submitLabel;
    char32_t submitIcon = 0;
    std::function<void(const QString&)> onSubmitted;
    std::function<void(int turn)> onRefusalDismissed;
    // Shows the find button.
    std::function<void()> onFind;
};

// The scan field with its submit and find buttons and an info text, the latest answer that is no
// refusal, and the open refusals, newest first, each with a close button.
class ServiceShipmentScanBarWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceShipmentScanBarWidget(ServiceShipmentScanBarOptions options, QWidget* parent = nullptr);

    void setState(const std::optional<ServiceShipmentScanFeedback>& feedback,
                  const QList<ServiceShipmentScanFeedback>& refusals, bool busy, const QString& info);

    GlobalTextFieldWidget* field() const { return m_field; }
    GlobalButton* submitButton() const { return m_submit; }
    GlobalButton* findButton() const { return m_find; }
    QLabel* infoLabel() const { return m_info; }
    QLabel* feedbackLabel() const { return m_feedbackText; }
    QWidget* feedbackLine() const { return m_feedback; }
    QWidget* refusalList() const { return m_refusals; }

private:
    ServiceShipmentScanBarOptions m_options;
    GlobalTextFieldWidget* m_field = nullptr;
    GlobalButton* m_submit = nullptr;
    GlobalButton* m_find = nullptr;
    QLabel* m_info = nullptr;
    QWidget* m_feedback = nullptr;
    QLabel* m_feedbackText = nullptr;
    // What the feedback line was built for: its kind and the working mark; empty when none.
    QString m_feedbackLook;
    QWidget* m_feedbackWorking = nullptr;
    QWidget* m_refusals = nullptr;
    QVBoxLayout* m_refusalColumn = nullptr;
    QString m_shownRefusals;
};

} // namespace tallyra
