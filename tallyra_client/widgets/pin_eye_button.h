#pragma once

#include <QString>
#include <QToolButton>

namespace tallyra {

// The eye at the end of a PIN field: open while the PIN is hidden, crossed out (checked) while it
// shows. Never takes the focus.
class PinEyeButton final : public QToolButton {
public:
    explicit PinEyeButton(const QString& objectName, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tallyra
