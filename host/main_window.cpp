/*
 * Keeps the main window's size and place from one run to the next and brings the window forward on
 * request. The constructor restores a saved place or centres the start-up size; an accepted close
 * saves the place and then emits closed. Both sides use screenKey, so a place is used again only
 * on a screen with the same name, room and scale.
 */
#include "host/main_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWindow>

#include "app/main/startup.h"

#include "host/host_names.h"
#include "host/window_placement.h"

namespace tallyra::host {

namespace {

// The window's state as the show command of a Windows placement.
int placementOf(Qt::WindowStates states)
{
    // Minimised is asked first because a window minimised from maximised carries both flags; it
    // must count as minimised to be restored.
    if (states & Qt::WindowMinimized)
        return static_cast<int>(ShowCommand::minimised);
    if (states & Qt::WindowMaximized)
        return static_cast<int>(ShowCommand::maximised);
    return static_cast<int>(ShowCommand::normal);
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : MainWindow(defaultPlacementFile(), parent) {}

MainWindow::MainWindow(const QString& placementFile, QWidget* parent)
    : QMainWindow(parent), m_placementFile(placementFile)
{
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    setWindowIcon(QIcon(QStringLiteral(":/host/tallyra_beta.png")));
    if (restorePlacement())
        return;
    // The first time: the start-up size where it fits, centred in the screen's room.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, kStartupWindowWidth, kStartupWindowHeight);
    // A room of 1366x728 at 0,0 gives 1280x728, placed at x = (1366 - 1280) / 2 = 43 and y = 0.
    const QSize size = QSize(kStartupWindowWidth, kStartupWindowHeight).boundedTo(area.size());
    resize(size);
    move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

QString MainWindow::defaultPlacementFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // An empty name turns off both restoring and saving.
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("/Tallyra/") + QString::fromUtf8(kInstanceName) + QStringLiteral("-window.conf");
}

namespace {

// What the saved place is valid for: the screen's room and its scale.
QString screenKey(const QScreen* screen)
{
    // For example "HDMI-1 0,0 1920x1040 @1"; a moved taskbar or a new scale changes the key and so
    // drops the saved place.
    const QRect area = screen->availableGeometry();
    return QStringLiteral("%1 %2,%3 %4x%5 @%6")
        .arg(screen->name())
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height())
        .arg(screen->devicePixelRatio());
}

} // namespace

bool MainWindow::restorePlacement()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (m_placementFile.isEmpty() || !screen || !QFileInfo::exists(m_placementFile))
        return false;
    QSettings kept(m_placementFile, QSettings::IniFormat);
    if (kept.value(QStringLiteral("window/screen")).toString() != screenKey(screen))
        return false;
    const QRect area = screen->availableGeometry();
    const QRect saved = kept.value(QStringLiteral("window/geometry")).toRect();
    // A missing or unreadable value gives an invalid rectangle. One that reaches even partly
    // outside the room is refused too, and the constructor centres the window instead.
    if (!saved.isValid() || !area.contains(saved))
        return false;
    // Set before the maximised state, so that this is the place the window returns to when it is
    // no longer maximised.
    setGeometry(saved);
    if (kept.value(QStringLiteral("window/maximised")).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
    return true;
}

void MainWindow::savePlacement() const
{
    const QScreen* screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (m_placementFile.isEmpty() || !screen)
        return;
    QDir().mkpath(QFileInfo(m_placementFile).absolutePath());
    QSettings kept(m_placementFile, QSettings::IniFormat);
    kept.setValue(QStringLiteral("window/screen"), screenKey(screen));
    // The normal place of a maximised window, which it goes back to.
    kept.setValue(QStringLiteral("window/geometry"), normalGeometry());
    kept.setValue(QStringLiteral("window/maximised"), isMaximized());
    kept.sync();
}

void MainWindow::bringForward()
{
    // Uses the same rule as the Windows layer, so the window's Qt state is first turned into a
    // show command.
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
    // The base class settles whether the close is accepted; when it is not, the window stays open,
    // nothing is saved and closed is not emitted.
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Saved before the signal, because the host answers closed by ending the message loop.
    savePlacement();
    Q_EMIT closed();
}

} // namespace tallyra::host
