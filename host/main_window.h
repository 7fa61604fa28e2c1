#pragma once

#include <QMainWindow>

namespace tallyra::host {

// The program's one top-level window: titled, with the program's icon, at (10, 10) with
// 1280 x 720 logical pixels. What it shows is the application's.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Another start asked for this window: a minimised one is restored, a maximised one stays
    // maximised, and it comes to the top and takes the focus.
    void bringForward();

Q_SIGNALS:
    // The window was closed; the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace tallyra::host
