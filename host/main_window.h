#pragma once

#include <QMainWindow>
#include <QString>

namespace tallyra::host {

// The program's one top-level window, titled, with the program's icon. The first time it opens
// centred on its screen at the start-up size (1280 x 960), never larger than the screen's room;
// later it opens where it was closed, when the screen is the same one at the same scale.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Kept in the user's configuration folder.
    explicit MainWindow(QWidget* parent = nullptr);
    // Kept in the given file; an empty name keeps nothing.
    explicit MainWindow(const QString& placementFile, QWidget* parent = nullptr);

    // Where the window's size and place are kept between runs.
    static QString defaultPlacementFile();

    // Another start asked for this window: a minimised one is restored, a maximised one stays
    // maximised, and it comes to the top and takes the focus.
    void bringForward();

Q_SIGNALS:
    // The window was closed; the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool restorePlacement();
    void savePlacement() const;

    QString m_placementFile;
};

} // namespace tallyra::host
