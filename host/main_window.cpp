#include "host/main_window.h"

#include <QLabel>

namespace tallyra::host {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Tallyra"));
    setMinimumSize(1280, 720);
    resize(1280, 960);
    auto* label = new QLabel(QStringLiteral("Tallyra"), this);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    setCentralWidget(label);
}

} // namespace tallyra::host
