#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

class QLabel;

namespace tallyra {

struct DeviceInfo;

// The small box at the bottom of the start-up and sign-in screens: the app version and the line
// "store, till number, device name" (the text "unknown" without device information), in the colour.
class AppInformationAndOnboardingWidget : public QWidget {
    Q_OBJECT
public:
    AppInformationAndOnboardingWidget(const DeviceInfo* deviceInfo, QColor textColor, QWidget* parent = nullptr);

    QString deviceLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_line = nullptr;
};

// The bar at the bottom of the start-up and sign-in screens: this box on the left and, on the
// right, the switch to another registration or a reset of the device.
QWidget* appInformationBottomBar(QWidget* parent);

} // namespace tallyra
