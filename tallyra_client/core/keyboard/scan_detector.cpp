#include "core/keyboard/scan_detector.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QHideEvent>
#include <QJsonObject>
#include <QShowEvent>

#include "core/diagnostics/breadcrumbs.h"
#include "core/diagnostics/named_log.h"
#include "core/keyboard/key_router.h"
#include "core/layout/single_child.h"
#include "core/root/app_root.h"
#include "core/time/clock.h"

namespace tallyra {

QString toString(ScanKeyAction action)
{
    return action == ScanKeyAction::suppress ? QStringLiteral("ScanKeyAction.suppress")
                                             : QStringLiteral("ScanKeyAction.passThrough");
}

const ScanKeyResult& ScanKeyResult::notEnter()
{
    static const ScanKeyResult result{};
    return result;
}

bool ScanBurstTracker::isBurstResetKey(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Control:
    case Qt::Key_Meta:
        return true;
    default:
        return false;
    }
}

void ScanBurstTracker::reset()
{
    m_burstLength = 0;
    m_lastCharacterTime.reset();
}

ScanKeyResult ScanBurstTracker::onKeyDown(const QString& character, bool modifierHeld, Qt::Key key,
                                          ScanDuration timeStamp)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        std::optional<ScanDuration> gap;
        if (m_lastCharacterTime)
            gap = timeStamp - *m_lastCharacterTime;
        const bool scan = m_burstLength >= kMinBurstLength && gap && *gap <= kMaxEnterGap && !modifierHeld;
        const int length = m_burstLength;
        reset();
        return {scan ? ScanKeyAction::suppress : ScanKeyAction::passThrough, true, length, gap};
    }
    if (modifierHeld || isBurstResetKey(key)) {
        reset();
        return ScanKeyResult::notEnter();
    }
    if (character.size() == 1) {
        const QChar c = character.at(0);
        const char16_t u = c.unicode();
        const bool alnum = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (alnum) {
            if (!m_lastCharacterTime || timeStamp - *m_lastCharacterTime > kMaxCharacterGap)
                m_burstLength = 1;
            else
                ++m_burstLength;
            m_lastCharacterTime = timeStamp;
        }
    }
    return ScanKeyResult::notEnter();
}

QString ScanEnterEvaluation::toString() const
{
    const QString gap = gapBeforeEnter
        ? QString::number(std::chrono::duration_cast<std::chrono::milliseconds>(*gapBeforeEnter).count())
        : QStringLiteral("null");
    auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("burstLength=") + QString::number(burstLength) + QStringLiteral(" gapBeforeEnterMs=") + gap
        + QStringLiteral(" detectedAsScan=") + flag(detectedAsScan) + QStringLiteral(" suppressed=") + flag(suppressed);
}

ScanDetector& ScanDetector::instance() { return AppRoot::self().part<ScanDetector>(); }

ScanDetector& ScanDetector::rootDefault()
{
    static ScanDetector detector;
    return detector;
}

void ScanDetector::init()
{
    if (m_initialised)
        return;
    m_initialised = true;
    KeyRouter::instance().install();
}

namespace {

const char* const kShortestScanProperty = "tallyraShortestScan";

// A button, or a control that Enter presses as one (marked "tallyraPressedByEnter", the tabs of the
// bottom bar). Controls that take typed keys through their own bindings (a PIN pad's holder) are not.
bool scanWouldPress(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || w->property("tallyraPressedByEnter").toBool();
}

bool insideIgnoreScan(const QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (qobject_cast<const GlobalIgnoreScan*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

int shortestScanAt(const QWidget* receiver)
{
    for (const QWidget* w = receiver; w; w = w->parentWidget()) {
        const QVariant length = w->property(kShortestScanProperty);
        if (length.isValid())
            return length.toInt();
        if (w->isWindow())
            break;
    }
    return ScanBurstTracker::kMinBurstLength;
}

} // namespace

void ScanDetector::setShortestScanIn(QWidget* field, int length)
{
    if (field)
        field->setProperty(kShortestScanProperty, length);
}

void ScanDetector::setHeldScanTaker(QObject* owner, std::function<bool(const QString&)> take)
{
    m_heldScanOwner = owner;
    m_heldScanTaker = std::move(take);
}

void ScanDetector::clearHeldScanTaker(QObject* owner)
{
    if (m_heldScanOwner != owner)
        return;
    m_heldScanOwner = nullptr;
    m_heldScanTaker = nullptr;
}

void ScanDetector::setRefusedScanHandler(std::function<void(const QString&)> refused)
{
    m_refusedScan = std::move(refused);
}

void ScanDetector::followBurst(const QKeyEvent& event, QWidget* receiver, ScanDuration stamp)
{
    if (m_tracker.burstLength() == 0) {
        m_burstReceiver = nullptr;
        m_burstField = nullptr;
        m_burstText.clear();
        return;
    }
    const bool counted = m_tracker.lastCharacterTime() == stamp;
    if (counted && m_tracker.burstLength() == 1) {
        // A new burst: remember where it goes and what that field held before it.
        m_burstReceiver = receiver;
        m_burstField = qobject_cast<QLineEdit*>(receiver);
        m_textBeforeBurst = m_burstField ? m_burstField->text() : QString();
        m_burstText.clear();
    }
    const QString text = event.text();
    if (text.size() == 1 && text.at(0).isPrint())
        m_burstText += text;
}

void ScanDetector::keepScanFromControl(QWidget* receiver)
{
    const QString code = m_burstText.trimmed();
    if (m_burstField && m_burstField == receiver)
        m_burstField->setText(m_textBeforeBurst);
    if (code.isEmpty())
        return;
    if (m_heldScanOwner && m_heldScanTaker && m_heldScanTaker(code))
        return;
    namedLog(lcKeyboard(), QStringLiteral("ScanDetector"), QStringLiteral("scan not used: ") + code);
    if (m_refusedScan)
        m_refusedScan(code);
    else
        QApplication::beep();
}

bool ScanDetector::handleKeyEvent(const QKeyEvent& event, QWidget* receiver)
{
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride)
        return false;
    if (event.isAutoRepeat())
        return false;
    // Keys that reach a control holding the focus for another (the loading overlay over the sale's
    // field) are that control's: a scan split between the two stays one burst.
    if (receiver && receiver == m_standInHolder && m_standInFor)
        receiver = m_standInFor;
    const bool modifierHeld = bool(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    const ScanDuration stamp{qint64(event.timestamp()) * 1000};
    const QString character = event.text();
    const Qt::Key key = Qt::Key(event.key());
    // A burst's characters all go to one control: one that goes elsewhere starts a new burst.
    if (receiver && m_burstReceiver != receiver && m_tracker.burstLength() > 0 && key != Qt::Key_Return
        && key != Qt::Key_Enter)
        m_tracker.reset();
    const bool sameReceiver = !receiver || m_burstReceiver == receiver;
    const ScanKeyResult result = m_tracker.onKeyDown(character, modifierHeld, key, stamp);
    if (!result.isEnter) {
        followBurst(event, receiver, stamp);
        return false;
    }
    bool detected = result.action == ScanKeyAction::suppress;
    if (detected && receiver && (!sameReceiver || result.burstLength < shortestScanAt(receiver)))
        detected = false;
    const bool intoGuardedView = detected && m_suppressorCount > 0;
    const bool ontoControl = detected && receiver && scanWouldPress(receiver);
    const bool suppressed = intoGuardedView || ontoControl;
    m_lastEvaluation = ScanEnterEvaluation{result.burstLength, result.gapBeforeEnter, detected, suppressed};
    // Taken back out of a field of a view that holds back scans (a dialog's amount, a PIN); a view
    // that only marks itself (a 0-sized holder) keeps what was typed into its fields.
    if (suppressed && receiver && (ontoControl || insideIgnoreScan(receiver)))
        keepScanFromControl(receiver);
    m_burstReceiver = nullptr;
    m_burstField = nullptr;
    m_burstText.clear();
    return suppressed;
}

void ScanDetector::setStandIn(QWidget* holder, QWidget* control)
{
    m_standInHolder = holder;
    m_standInFor = control;
}

void ScanDetector::clearStandIn(QWidget* holder)
{
    if (m_standInHolder != holder)
        return;
    m_standInHolder = nullptr;
    m_standInFor = nullptr;
}

void ScanDetector::addSuppressor()
{
    ++m_suppressorCount;
    if (m_suppressorCount > 2) {
        const QString message = QStringLiteral("suppressorCount=%1, expected at most 2").arg(m_suppressorCount);
        namedLog(lcKeyboard(), QStringLiteral("ScanDetector"), message);
        Breadcrumbs::instance().add(
            Breadcrumb{message, QStringLiteral("scan.suppressor_leak"), BreadcrumbLevel::warning,
                       QJsonObject{{QStringLiteral("suppressorCount"), m_suppressorCount}}, appClock().nowUtc()});
    }
}

void ScanDetector::removeSuppressor()
{
    if (m_suppressorCount > 0)
        --m_suppressorCount;
}

GlobalIgnoreScan::GlobalIgnoreScan(QWidget* child, QWidget* parent) : QWidget(parent)
{
    setSingleChild(this, child);
    setSuppressing(true);
}

GlobalIgnoreScan::~GlobalIgnoreScan() { setSuppressing(false); }

void GlobalIgnoreScan::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setSuppressing(true);
}

void GlobalIgnoreScan::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Only a real hide: a window minimised keeps the dialog open.
    if (!event->spontaneous())
        setSuppressing(false);
}

void GlobalIgnoreScan::setSuppressing(bool on)
{
    if (on == m_suppressing)
        return;
    m_suppressing = on;
    if (on)
        ScanDetector::instance().addSuppressor();
    else
        ScanDetector::instance().removeSuppressor();
}

} // namespace tallyra
