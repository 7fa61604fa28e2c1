#include "core/keyboard/scan_detector.h"

#include <QDebug>
#include <QHideEvent>
#include <QJsonObject>
#include <QShowEvent>

#include "core/diagnostics/breadcrumbs.h"
#include "core/diagnostics/named_log.h"
#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "core/ui/single_child.h"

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

ScanDetector& ScanDetector::instance()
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

bool ScanDetector::handleKeyEvent(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride)
        return false;
    if (event.isAutoRepeat())
        return false;
    const bool modifierHeld = bool(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    const ScanDuration stamp{qint64(event.timestamp()) * 1000};
    const ScanKeyResult result = m_tracker.onKeyDown(event.text(), modifierHeld, Qt::Key(event.key()), stamp);
    if (!result.isEnter)
        return false;
    const bool detected = result.action == ScanKeyAction::suppress;
    const bool suppressed = detected && m_suppressorCount > 0;
    m_lastEvaluation = ScanEnterEvaluation{result.burstLength, result.gapBeforeEnter, detected, suppressed};
    return suppressed;
}

void ScanDetector::addSuppressor()
{
    ++m_suppressorCount;
    if (m_suppressorCount > 2) {
        const QString message = QStringLiteral("suppressorCount=%1, expected at most 2").arg(m_suppressorCount);
        namedLog(QStringLiteral("ScanDetector"), message);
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

void ScanDetector::resetForTest()
{
    m_tracker.reset();
    m_suppressorCount = 0;
    m_lastEvaluation.reset();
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
