#include "service/shipments/scan/service_shipment_scan_capture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "core/state/completer.h"
#include "service/shipments/rules/service_shipment_scan.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// The early key handler on the scan area.
class ServiceShipmentScanAreaNode final : public KeyChainAttachment {
public:
    ServiceShipmentScanAreaNode(QWidget* host, ServiceShipmentScanCapture* capture)
        : KeyChainAttachment(host), m_capture(capture)
    {}
    Stage keyStage() const override { return Stage::early; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        if (event.type() == QEvent::KeyRelease || !m_capture)
            return KeyResult::ignored;
        return m_capture->onKeyDown(event);
    }

private:
    QPointer<ServiceShipmentScanCapture> m_capture;
};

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
}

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
    new ServiceShipmentScanAreaNode(area, this);
    m_area = area;
    return area;
}

void ServiceShipmentScanCapture::setScanField(GlobalTextFieldWidget* field)
{
    m_field = field;
    onFocusMoved();
}

void ServiceShipmentScanCapture::refocusScanField()
{
    if (m_field && m_field->isVisible())
        m_field->editor()->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<void> ServiceShipmentScanCapture::thenScan(QCoro::Task<void> action)
{
    QPointer<ServiceShipmentScanCapture> self(this);
    co_await std::move(action);
    if (!self || !self->isShown())
        co_return;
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
    if (m_field)
        m_field->setText(QString());
    refocusScanField();
    m_host.onScanned(text);
}

bool ServiceShipmentScanCapture::isShown() const { return m_view && m_view->isVisible(); }

bool ServiceShipmentScanCapture::routeIsCurrent() const
{
    const DialogHost* host = m_view ? DialogHost::of(m_view) : nullptr;
    if (!host)
        return true;
    const QList<DialogLayer*> layers = host->layers();
    if (layers.isEmpty())
        return true;
    // Inside the top layer, or with no layer above the page that holds the view.
    return layers.last()->isAncestorOf(m_view);
}

bool ServiceShipmentScanCapture::takesScanHere() const
{
    QWidget* focus = QApplication::focusWidget();
    return isShown() && m_area && focus && m_area->isAncestorOf(focus) && routeIsCurrent() && m_host.takesScans();
}

QWidget* ServiceShipmentScanCapture::focusedTextEditor() const
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        return line->isReadOnly() ? nullptr : line;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        return plain->isReadOnly() ? nullptr : plain;
    if (auto* rich = qobject_cast<QTextEdit*>(focus))
        return rich->isReadOnly() ? nullptr : rich;
    return nullptr;
}

ServiceShipmentScanTakingField* ServiceShipmentScanCapture::focusedTakingField() const
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto* taking = qobject_cast<ServiceShipmentScanTakingField*>(w))
            return taking;
        if (w == m_area)
            break;
    }
    return nullptr;
}

KeyResult ServiceShipmentScanCapture::onKeyDown(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride)
        return KeyResult::ignored;
    const auto key = Qt::Key(event.key());
    const bool modifier = event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const ScanKeyResult burst =
        m_tracker.onKeyDown(event.text(), modifier, key, ScanDuration(qint64(event.timestamp()) * 1000));
    const bool here = takesScanHere();
    QWidget* editor = here ? focusedTextEditor() : nullptr;
    if (editor) {
        if (ServiceShipmentScanTakingField* taking = focusedTakingField()) {
            m_typedOutside.clear();
            return onKeyDownInTakingField(event, taking, burst);
        }
    }
    clearTypedInField();
    if (!here || editor) {
        m_typedOutside.clear();
        return KeyResult::ignored;
    }
    if (burst.isEnter) {
        const QString scan = burst.action == ScanKeyAction::suppress
            ? serviceShipmentScannedText(m_typedOutside, burst.burstLength)
            : QString();
        m_typedOutside.clear();
        if (scan.trimmed().isEmpty())
            return KeyResult::ignored;
        m_host.onScanned(scan);
        return KeyResult::handled;
    }
    m_typedOutside = serviceShipmentTypedText(m_typedOutside, event.text());
    return KeyResult::ignored;
}

KeyResult ServiceShipmentScanCapture::onKeyDownInTakingField(const QKeyEvent& event,
                                                             ServiceShipmentScanTakingField* taking,
                                                             const ScanKeyResult& burst)
{
    if (burst.isEnter) {
        const QString scan = burst.action == ScanKeyAction::suppress
            ? serviceShipmentScannedText(m_typedInField, burst.burstLength)
            : QString();
        const QString buffer = m_typedInField;
        const QList<Snapshot> snapshots = m_snapshots;
        clearTypedInField();
        if (scan.trimmed().isEmpty() || !m_host.takesScanInField(scan))
            return KeyResult::ignored;
        takeScanOutOfField(taking, scan, buffer, snapshots);
        refocusScanField();
        m_host.onScanned(scan);
        return KeyResult::handled;
    }
    const QString character = event.text();
    if (character.size() == 1 && character.at(0).unicode() >= 32 && character.at(0).unicode() != 127) {
        GlobalTextFieldWidget* field = taking->field();
        Snapshot s;
        s.field = field;
        if (auto* line = qobject_cast<QLineEdit*>(field ? field->editor() : nullptr)) {
            s.text = line->text();
            s.cursor = line->cursorPosition();
            s.selectionStart = line->selectionStart();
            s.selectionLength = line->selectedText().size();
        } else if (field) {
            s.text = field->text();
            s.cursor = int(s.text.size());
        }
        m_snapshots.append(s);
        while (m_snapshots.size() > kServiceShipmentTypedLimit)
            m_snapshots.removeFirst();
    }
    m_typedInField = serviceShipmentTypedText(m_typedInField, character);
    return KeyResult::ignored;
}

void ServiceShipmentScanCapture::takeScanOutOfField(ServiceShipmentScanTakingField* taking, const QString& scan,
                                                    const QString& buffer, const QList<Snapshot>& snapshots)
{
    GlobalTextFieldWidget* field = taking->field();
    if (!field)
        return;
    auto* line = qobject_cast<QLineEdit*>(field->editor());
    const qsizetype start = buffer.size() - scan.size();
    if (buffer.size() >= scan.size() && start < snapshots.size()) {
        const Snapshot& s = snapshots.at(start);
        if (s.field == field) {
            field->setText(s.text);
            if (line) {
                if (s.selectionStart >= 0 && s.selectionLength > 0)
                    line->setSelection(s.selectionStart, s.selectionLength);
                else
                    line->setCursorPosition(s.cursor);
            }
            taking->changed(s.text);
            return;
        }
    }
    // Otherwise the scan is taken from the text before the caret.
    const QString text = field->text();
    qsizetype caret = text.size();
    if (line && !line->hasSelectedText())
        caret = qBound(qsizetype(0), qsizetype(line->cursorPosition()), text.size());
    const QString before = text.left(caret);
    if (!before.endsWith(scan))
        return;
    const QString next = before.left(before.size() - scan.size()) + text.mid(caret);
    field->setText(next);
    if (line)
        line->setCursorPosition(int(caret - scan.size()));
    taking->changed(next);
}

void ServiceShipmentScanCapture::clearTypedInField()
{
    m_typedInField.clear();
    m_snapshots.clear();
}

void ServiceShipmentScanCapture::onFocusMoved()
{
    if (!isShown())
        return;
    QWidget* focus = QApplication::focusWidget();
    const bool scanField = m_field && focus && (focus == m_field->editor() || m_field->isAncestorOf(focus));
    const bool taking = focusedTakingField() != nullptr && m_area && focus && m_area->isAncestorOf(focus);
    if (scanField == m_scanFieldHasFocus && taking == m_takingFieldHasFocus)
        return;
    m_scanFieldHasFocus = scanField;
    m_takingFieldHasFocus = taking;
    if (onFocusFlagsChanged)
        onFocusFlagsChanged();
}

} // namespace tallyra
