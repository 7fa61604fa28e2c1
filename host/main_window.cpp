#include "host/main_window.h"

#include <QCloseEvent>
#include <QIcon>

#include "host/host_names.h"
#include "host/window_placement.h"

namespace tallyra::host {

namespace {

// The window's state as the show command of a Windows placement.
int placementOf(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return static_cast<int>(ShowCommand::minimised);
    if (states & Qt::WindowMaximized)
        return static_cast<int>(ShowCommand::maximised);
    return static_cast<int>(ShowCommand::normal);
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    setWindowIcon(QIcon(QStringLiteral(":/host/tallyra_beta.png")));
    move(10, 10);
    resize(1280, 720);
}

void MainWindow::bringForward()
{
    switch (showCommandToBringForward(placementOf(windowState()))) {
    case ShowCommand::restore:
        // Back to what it was before it was minimised, maximised or not.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        break;
    case ShowCommand::maximised:
        showMaximized();
        break;
    default:
        showNormal();
        break;
    }
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closed();
}

} // namespace tallyra::host
