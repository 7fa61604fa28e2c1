#pragma once

#include <QAbstractButton>
#include <functional>

namespace tallyra {

// The knob of the touch mode switch: drawn on, or off; never takes the focus (the menu row has it).
class TouchModeSwitchKnob : public QAbstractButton {
    Q_OBJECT
public:
    explicit TouchModeSwitchKnob(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {40, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The end of the sale row: the word for touch mode and a switch showing the registration's touch
// mode. A change runs onChanged; the action flips the stored mode itself.
class TouchModeSwitchWidget : public QWidget {
    Q_OBJECT
public:
    explicit TouchModeSwitchWidget(std::function<void(bool)> onChanged, QWidget* parent = nullptr);
    TouchModeSwitchKnob* knob() const { return m_knob; }

private:
    TouchModeSwitchKnob* m_knob;
};

} // namespace tallyra
