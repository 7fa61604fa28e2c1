#pragma once

#include <QMainWindow>

namespace tallyra::host {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace tallyra::host
