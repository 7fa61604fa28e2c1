/*
 * Brings the scans made in a view to its host and returns the focus to the scan field. Scans
 * arriving at the area reach take, which accepts or declines them, while text submitted in the
 * field comes through onScanSubmitted; both end in the host's onScanned. Focus changes in the
 * whole application are watched and reduced to two flags, reported through onFocusFlagsChanged.
 * The area is registered by scanArea and the field by setScanField; until the latter is called,
 * refocusing does nothing.
 */
#include "service/shipments/scan/service_shipment_scan_capture.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/state/completer.h"
#include "widgets/dialog_host.h"
#include "widgets/scan_places.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// A timer of zero length completes the wait, so the caller resumes in a later turn of the event
// loop.
QCoro::Task<void> scanCaptureFrameEnd()
{
    Completer<bool> done;
    QTimer::singleShot(0, QCoreApplication::instance(), [done] { done.complete(true); });
    co_await done;
}

} // namespace

ServiceShipmentScanTakingField::ServiceShipmentScanTakingField(GlobalTextFieldWidget* field,
                                                               std::function<void(const QString&)> onChanged,
                                                               QWidget* parent)
    : QWidget(parent), m_field(field), m_onChanged(std::move(onChanged))
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(field);
    // A scan the view does not take is typed into the note.
    ScanDetector::takeScansIn(field);
}

// The view is the QObject parent and deletes this object with itself. The host is held by
// reference and must outlive it.
ServiceShipmentScanCapture::ServiceShipmentScanCapture(QWidget* view, ServiceShipmentScanHost& host)
    : QObject(view), m_view(view), m_host(host)
{
    connect(qApp, &QApplication::focusChanged, this, [this] { onFocusMoved(); });
}

GlobalTextFieldWidget* ServiceShipmentScanCapture::scanField() const { return m_field; }

ServiceShipmentScanCapture::~ServiceShipmentScanCapture() = default;

QWidget* ServiceShipmentScanCapture::scanArea(QWidget* child)
{
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("ServiceShipmentScanArea"));
    area->setFocusPolicy(Qt::NoFocus);
    auto* box = new QVBoxLayout(area);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(child);
    m_area = area;
    // The registered place may be asked after this object is gone; the guarded pointer then makes
    // it decline the scan.
    QPointer<ServiceShipmentScanCapture> self(this);
    addScanPlace(area, ScanPlace{.take = [self](const ScanArrival& scan) { return self && self->take(scan); }});
    return area;
}

void ServiceShipmentScanCapture::setScanField(GlobalTextFieldWidget* field)
{
    m_field = field;
    // The focus may already be in the new field, or have been in the old one, without a focus
    // change to report it.
    onFocusMoved();
}

void ServiceShipmentScanCapture::refocusScanField()
{
    if (m_field && m_field->isVisible())
        FocusNodeX::requestFocus(m_field->editor());
}

QCoro::Task<void> ServiceShipmentScanCapture::thenScan(QCoro::Task<void> action)
{
    // The view can be closed during either wait, so the guard is tested after each one before a
    // member is used.
    QPointer<ServiceShipmentScanCapture> self(this);
    co_await std::move(action);
    if (!self || !self->isShown())
        co_return;
    // Gives work queued at the end of the action its turn first, so that it does not take the
    // focus back afterwards.
    co_await scanCaptureFrameEnd();
    if (self && self->isShown())
        self->refocusScanField();
}

void ServiceShipmentScanCapture::thenScanNow(const std::function<void()>& action)
{
    if (action)
        action();
    refocusScanField();
}

void ServiceShipmentScanCapture::onScanSubmitted(const QString& text)
{
    // The field is emptied and focused before the host is told, so any focus the host sets in
    // response comes last and stays.
    if (m_field)
        m_field->setText(QString());
    refocusScanField();
    m_host.onScanned(text);
}

bool ServiceShipmentScanCapture::isShown() const { return m_view && m_view->isVisible(); }

bool ServiceShipmentScanCapture::routeIsCurrent() const
{
    // Without a dialog host or open layers nothing can cover the view, so it counts as current.
    const DialogHost* host = m_view ? DialogHost::of(m_view) : nullptr;
    if (!host)
        return true;
    const QList<DialogLayer*> layers = host->layers();
    if (layers.isEmpty())
        return true;
    // Inside the top layer, or with no layer above the page that holds the view.
    return layers.last()->isAncestorOf(m_view);
}

bool ServiceShipmentScanCapture::take(const ScanArrival& scan)
{
    // False declines the scan: the view is hidden or covered, the host takes none at present, or
    // the code is blank.
    if (!isShown() || !routeIsCurrent() || !m_host.takesScans() || scan.code.trimmed().isEmpty())
        return false;
    if (takingFieldOf(scan.receiver)) {
        // Made in a note: a number the view does not know stays a note's text.
        if (!m_host.takesScanInField(scan.code))
            return false;
        // The focus leaves the note once the host has claimed the number; a declined scan leaves
        // it where it was.
        refocusScanField();
    }
    m_host.onScanned(scan.code);
    return true;
}

ServiceShipmentScanTakingField* ServiceShipmentScanCapture::takingFieldOf(const QWidget* widget) const
{
    // Climbs from the receiver through its parents and stops at the scan area. A null receiver
    // gives null, so the scan is treated as made outside a note.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* taking = qobject_cast<const ServiceShipmentScanTakingField*>(w))
            return const_cast<ServiceShipmentScanTakingField*>(taking);
        if (w == m_area)
            break;
    }
    return nullptr;
}

void ServiceShipmentScanCapture::onFocusMoved()
{
    // While the view is hidden the flags keep their last values.
    if (!isShown())
        return;
    QWidget* focus = QApplication::focusWidget();
    const bool scanField = m_field && focus && (focus == m_field->editor() || m_field->isAncestorOf(focus));
    const bool taking = takingFieldOf(focus) != nullptr && m_area && focus && m_area->isAncestorOf(focus);
    // Many focus moves stay within the same field or outside both; these are not reported.
    if (scanField == m_scanFieldHasFocus && taking == m_takingFieldHasFocus)
        return;
    // Both flags are stored before the callback, so a handler that reads them sees the new state.
    m_scanFieldHasFocus = scanField;
    m_takingFieldHasFocus = taking;
    if (onFocusFlagsChanged)
        onFocusFlagsChanged();
}

} // namespace tallyra
