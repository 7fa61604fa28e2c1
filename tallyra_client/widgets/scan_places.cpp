/*
 * Adding a scan place installs the front gate, puts a watcher on the area and registers the place
 * with the scan detector. The watcher then tells the detector whenever the top layer of the area's
 * dialog host changes.
 */
#include "widgets/scan_places.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "widgets/dialog_host.h"

namespace tallyra {

namespace {

// Joins the area's dialog host once the area is shown in its window, so that the detector hears
// when the layer over it closes.
class ScanPlaceWatch final : public QObject {
public:
    explicit ScanPlaceWatch(QWidget* area) : QObject(area), m_area(area) { area->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_area && event->type() == QEvent::Show)
            join();
        return false;
    }

private:
    // An area that is itself a window is skipped. Shown again under the same host it adds no
    // second connection; under another host the old connection is dropped first.
    void join()
    {
        if (!m_area || m_area->isWindow())
            return;
        DialogHost* host = DialogHost::of(m_area);
        if (!host || host == m_host)
            return;
        if (m_host)
            disconnect(m_host, nullptr, this, nullptr);
        m_host = host;
        connect(host, &DialogHost::topLayerChanged, this, [] { ScanDetector::instance().frontChanged(); });
    }

    QPointer<QWidget> m_area;
    QPointer<DialogHost> m_host;
};

} // namespace

void useDialogHostsForScans()
{
    // The initialiser of the static runs once, so later calls leave the gate as it is.
    static const bool set = [] {
        ScanDetector::setFrontGate([](const QWidget* widget) { return DialogHost::isInFront(widget); });
        return true;
    }();
    Q_UNUSED(set);
}

void addScanPlace(QWidget* area, ScanPlace place)
{
    if (!area)
        return;
    useDialogHostsForScans();
    // The area owns the watch as its QObject child.
    new ScanPlaceWatch(area);
    ScanDetector::instance().addScanPlace(area, std::move(place));
}

} // namespace tallyra
