#include "core/keyboard/scan_detector.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDebug>
#include <QHideEvent>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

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
    m_scannerSpeed = true;
    m_afterStall = false;
}

bool ScanBurstTracker::mayStall() const { return m_scannerSpeed && !m_afterStall && m_burstLength >= kMinBurstLength; }

ScanKeyResult ScanBurstTracker::onKeyDown(const QString& character, bool modifierHeld, Qt::Key key,
                                          ScanDuration timeStamp)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        std::optional<ScanDuration> gap;
        if (m_lastCharacterTime)
            gap = timeStamp - *m_lastCharacterTime;
        const bool inTime = gap && (*gap <= kMaxEnterGap || (mayStall() && *gap <= kMaxStallGap));
        const bool scan = m_burstLength >= kMinBurstLength && inTime && !modifierHeld;
        const int length = m_burstLength;
        reset();
        return {scan ? ScanKeyAction::suppress : ScanKeyAction::passThrough, true, length, gap};
    }
    if (modifierHeld || isBurstResetKey(key)) {
        reset();
        return ScanKeyResult::notEnter();
    }
    if (countsInBurst(character)) {
        const std::optional<ScanDuration> gap =
            m_lastCharacterTime ? std::optional(timeStamp - *m_lastCharacterTime) : std::nullopt;
        if (gap && *gap <= kMaxCharacterGap) {
            ++m_burstLength;
            if (*gap > kScannerKeyGap)
                m_scannerSpeed = false;
            m_afterStall = false;
        } else if (gap && *gap <= kMaxStallGap && !m_afterStall && (mayStall() || m_stallAllowed)) {
            // A scanner does not pause mid-code: the program or the display was busy.
            ++m_burstLength;
            m_afterStall = true;
            m_stallAllowed = false;
        } else {
            m_burstLength = 1;
            m_scannerSpeed = true;
            m_afterStall = false;
        }
        m_lastCharacterTime = timeStamp;
    }
    return ScanKeyResult::notEnter();
}

bool ScanBurstTracker::countsInBurst(const QString& character)
{
    if (character.size() != 1)
        return false;
    const char16_t u = character.at(0).unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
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

HeldKeyEvent HeldKeyEvent::of(const QKeyEvent& event, QWidget* receiver)
{
    HeldKeyEvent held;
    held.type = event.type() == QEvent::KeyRelease ? QEvent::KeyRelease : QEvent::KeyPress;
    held.key = event.key();
    held.modifiers = event.modifiers();
    held.text = event.text();
    held.autoRepeat = event.isAutoRepeat();
    held.count = quint16(event.count());
    held.timestamp = event.timestamp();
    held.nativeScanCode = event.nativeScanCode();
    held.nativeVirtualKey = event.nativeVirtualKey();
    held.nativeModifiers = event.nativeModifiers();
    held.receiver = receiver;
    return held;
}

ScanDetector::ScanDetector() : m_context(std::make_unique<QObject>()) {}

ScanDetector::~ScanDetector() = default;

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
    // A layer that closed by itself leaves the focus moving: held scans follow what comes in front.
    if (qApp)
        QObject::connect(qApp, &QApplication::focusChanged, m_context.get(), [this] {
            if (!m_heldScans.isEmpty())
                deliverHeldSoon();
        });
}

namespace {

const char* const kShortestScanProperty = "tallyraShortestScan";
const char* const kTakesScansProperty = "tallyraTakesScans";
const char* const kTakesNoScansProperty = "tallyraTakesNoScans";

// A control a person types text into.
bool editsText(const QWidget* w)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(w))
        return !rich->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return !spin->isReadOnly();
    return false;
}

enum class FieldTakes { no, always, unlessAPlaceWaits };

// A control that edits text (the line edit inside a field widget), in a field marked so.
FieldTakes fieldTakes(const QWidget* field)
{
    if (!field || !editsText(field))
        return FieldTakes::no;
    for (const QWidget* w = field; w; w = w->parentWidget()) {
        const QVariant takes = w->property(kTakesScansProperty);
        if (takes.isValid())
            return FieldTakes(takes.toInt());
        if (w->isWindow())
            break;
    }
    return FieldTakes::no;
}

// scannersReturn: the burst came at a scanner's speed and its Return right after it.
int shortestScanAt(const QWidget* receiver, bool scannersReturn = false)
{
    for (const QWidget* w = receiver; w; w = w->parentWidget()) {
        const QVariant length = w->property(kShortestScanProperty);
        if (length.isValid())
            return length.toInt();
        if (w->isWindow())
            break;
    }
    // In a text field that did not ask for scans, a burst shorter than any barcode is a person
    // typing fast (a user code, an amount), not a scan, unless it came at a scanner's speed and
    // ended in the scanner's Return (a short serial number): no person types four keys so fast.
    if (editsText(receiver) && fieldTakes(receiver) == FieldTakes::no && !scannersReturn)
        return ScanDetector::kShortestBarcode;
    return ScanBurstTracker::kMinBurstLength;
}

ScanDetector::FrontGate& frontGate()
{
    static ScanDetector::FrontGate gate;
    return gate;
}

} // namespace

void ScanDetector::setShortestScanIn(QWidget* field, int length)
{
    if (field)
        field->setProperty(kShortestScanProperty, length);
}

void ScanDetector::takeScansIn(QWidget* field, bool overCoveredPlaces)
{
    if (field)
        field->setProperty(kTakesScansProperty,
                           int(overCoveredPlaces ? FieldTakes::always : FieldTakes::unlessAPlaceWaits));
}

bool ScanDetector::takesScans(const QWidget* field) { return fieldTakes(field) != FieldTakes::no; }

void ScanDetector::setTakesNoScans(QWidget* page, bool takesNone)
{
    if (page)
        page->setProperty(kTakesNoScansProperty, takesNone);
}

bool ScanDetector::takesNoScans(const QWidget* control)
{
    // The nearest page or part that says decides.
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        const QVariant says = w->property(kTakesNoScansProperty);
        if (says.isValid())
            return says.toBool();
        if (w->isWindow())
            break;
    }
    return false;
}

void ScanDetector::setFrontGate(FrontGate gate) { frontGate() = std::move(gate); }

bool ScanDetector::inFront(const QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return false;
    const FrontGate& gate = frontGate();
    return !gate || gate(widget);
}

void ScanDetector::setRefusedScanHandler(std::function<void(const QStringList&)> refused)
{
    m_refusedScan = std::move(refused);
}

void ScanDetector::addScanPlace(QWidget* area, ScanPlace place)
{
    if (!area)
        return;
    removeScanPlace(area);
    m_places.append(PlaceEntry{area, std::move(place)});
    QObject::connect(area, &QObject::destroyed, m_context.get(), [this] { onAreaGone(); });
}

void ScanDetector::removeScanPlace(QWidget* area)
{
    m_places.removeIf([area](const PlaceEntry& e) { return !e.area || e.area == area; });
    if (!m_heldScans.isEmpty())
        deliverHeldSoon();
}

void ScanDetector::onAreaGone()
{
    m_places.removeIf([](const PlaceEntry& e) { return !e.area; });
    if (!m_heldScans.isEmpty())
        deliverHeldSoon();
}

QStringList ScanDetector::heldScans() const
{
    QStringList codes;
    for (const HeldScan& held : m_heldScans)
        codes << held.scan.code;
    return codes;
}

void ScanDetector::frontChanged()
{
    // A layer opening or closing keeps the program and the display busy a moment: a burst on its
    // way may stop meanwhile and still be one scan.
    using std::chrono::milliseconds;
    m_stallGrantUntilMs = appClock().now().toMSecsSinceEpoch()
        + 2 * std::chrono::duration_cast<milliseconds>(ScanBurstTracker::kMaxStallGap).count();
    if (isHoldingKeys()) {
        // The keys of the burst may go on into a field of the layer that came.
        m_burstInGrant = true;
        m_patientBurst = true;
        armHoldTimer();
    }
    if (!m_heldScans.isEmpty())
        deliverHeldSoon();
}

bool ScanDetector::handleKeyEvent(const QKeyEvent& event, QWidget* receiver)
{
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride)
        return false;
    logKey(event, receiver);
    // Keys that reach a control holding the focus for another (the loading overlay over the sale's
    // field) are that control's burst; typed, they still go where they went.
    QWidget* const typedTo = receiver;
    if (receiver && receiver == m_standInHolder && m_standInFor)
        receiver = m_standInFor;
    // A scanner's doubled character ("00") can come flagged as a repeat: the press follows the
    // release at once. A repeat at a scanner's pace inside a held burst is its next key.
    const std::optional<ScanDuration> lastCharacter = m_tracker.lastCharacterTime();
    const ScanDuration repeatStamp{qint64(event.timestamp()) * 1000};
    const bool doubledByAScanner = event.isAutoRepeat() && isHoldingKeys() && event.timestamp() != 0 && lastCharacter
        && repeatStamp >= *lastCharacter && repeatStamp - *lastCharacter <= ScanBurstTracker::kScannerKeyGap
        && m_tracker.atScannerSpeed() && m_tracker.burstLength() >= 2;
    if (event.isAutoRepeat() && !doubledByAScanner) {
        // A key held down is typing; repeats never count.
        endTypedBurst();
        if (isHoldingKeys())
            flushAsTyping();
        return false;
    }
    if (event.timestamp() == 0) {
        // A key without a time stamp (made by a program, not a keyboard) cannot be timed: typing.
        if (isHoldingKeys())
            flushAsTyping();
        m_tracker.reset();
        endTypedBurst();
        return false;
    }
    // The typed burst goes on, or this key ends it.
    m_typedTimer.cancel();
    const Qt::Key key = Qt::Key(event.key());
    const ScanDuration stamp{qint64(event.timestamp()) * 1000};
    // Alt with a letter is a shortcut, as Control and Meta are: it ends a burst.
    const bool modifierHeld = bool(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier));
    const QString character = event.text();
    // Every burst begun while the grant lasts may stop once (the tracker counts the stop); scans
    // that come back to back while a dialog is drawn each stop.
    m_tracker.setStallAllowed(stallGranted());
    const ScanKeyResult result = m_tracker.onKeyDown(character, modifierHeld, key, stamp);
    const bool lateReturnWaits = appClock().now().toMSecsSinceEpoch() <= m_lateReturnUntilMs;
    if (key != Qt::Key_Shift)
        m_lateReturnUntilMs = 0;
    if (result.isEnter) {
        const std::optional<TypedBurst> typed = std::exchange(m_typed, std::nullopt);
        if (!isHoldingKeys()) {
            // The Return of a scan that went without it: it belongs to that scan, not to the field.
            if (lateReturnWaits && !modifierHeld) {
                m_lastEvaluation = ScanEnterEvaluation{result.burstLength, result.gapBeforeEnter, false, true};
                return true;
            }
            if (typed && !modifierHeld && !scanTakenAt(receiver)) {
                // A key after the scan's stop and a Return slower than a scanner's are a person's.
                const auto fastMs =
                    std::chrono::duration_cast<std::chrono::milliseconds>(ScanBurstTracker::kScannerKeyGap);
                const bool personsKey = typed->afterStop
                    && !(event.timestamp() >= typed->lastStamp
                         && event.timestamp() - typed->lastStamp < quint64(fastMs.count()));
                if (typed->scan(personsKey)) {
                    takeBackTypedScan(*typed, result.gapBeforeEnter, personsKey);
                    // A scan's Return goes nowhere: no sign-in is sent, the focus stays.
                    if (!personsKey)
                        return true;
                }
            }
            // A burst on a page that takes no scans went to its control as typed; the Return of one at a
            // scanner's pace is kept from a view that must not be submitted by a scan.
            const bool detected =
                result.action == ScanKeyAction::suppress && result.burstLength >= shortestScanAt(receiver);
            const bool suppressed = detected && m_suppressorCount > 0;
            m_lastEvaluation = ScanEnterEvaluation{result.burstLength, result.gapBeforeEnter, detected, suppressed};
            return suppressed;
        }
        return endBurstAsScan(event, result);
    }
    if (m_tracker.burstLength() == 0 && m_typed) {
        // A key that ends bursts (Tab, an arrow, a shortcut): a scanner's burst goes before it does.
        endTypedBurst();
    }
    const bool counted = !modifierHeld && ScanBurstTracker::countsInBurst(character);
    if (counted && m_patientBurst && !m_scannerBurst && isHoldingKeys()) {
        // While scans wait, keys into a text field that did not ask are judged at their Return.
        quint64 last = 0;
        for (const HeldKeyEvent& k : m_held)
            if (k.type == QEvent::KeyPress && ScanBurstTracker::countsInBurst(k.text))
                last = k.timestamp;
        const auto stallMs = std::chrono::duration_cast<std::chrono::milliseconds>(ScanBurstTracker::kMaxStallGap);
        if (event.timestamp() >= last && event.timestamp() - last <= quint64(stallMs.count())) {
            m_held.append(HeldKeyEvent::of(event, typedTo));
            if (m_tracker.mayStall())
                m_scannerPaced = true;
            if (m_tracker.burstLength() >= ScanBurstTracker::kMinBurstLength)
                m_scannerBurst = true; // fast as well: a scanner's, whatever its stops from now on
            armHoldTimer();
            return true;
        }
    }
    if (m_scannerBurst && isHoldingKeys()) {
        if (counted) {
            // The rest of a scanner's code, however long the keys stopped.
            m_held.append(HeldKeyEvent::of(event, typedTo));
            armHoldTimer();
            return true;
        }
        if (m_tracker.burstLength() == 0) {
            // A key that ends bursts (a scanner's Tab, a shortcut): the scan ends before it.
            endScannerBurst();
            return false;
        }
    }
    if (m_tracker.burstLength() == 0) {
        // A key that ends any burst (an arrow, Tab, Backspace, a shortcut): what was held is typing.
        if (isHoldingKeys())
            flushAsTyping();
        return false;
    }
    if (counted) {
        if (m_tracker.burstLength() == 1 || !isHoldingKeys()) {
            // A new burst: what an earlier one held was typing.
            if (isHoldingKeys())
                flushAsTyping(false);
            // On a page that takes no scans (the onboarding, the sign-in), keys are never held.
            if (!scanTakenAt(receiver)) {
                logKeys(QStringLiteral("passes: the page takes no scans"));
                noteTypedKey(event, typedTo, true);
                return false;
            }
            if (m_tracker.burstLength() != 1) {
                m_tracker.reset();
                m_tracker.onKeyDown(character, false, key, stamp);
            }
            startHold(event, receiver, typedTo);
            return true;
        }
        m_held.append(HeldKeyEvent::of(event, typedTo));
        // A scanner's burst: at a scanner's speed, or a burst of the scan window's pace begun just
        // after a layer changed or while scans wait for a covered screen (no person types four keys
        // so fast into a dialog that just opened, and the display, busy, slows a scanner's keys).
        const bool scanLikely = m_burstInGrant || !m_heldScans.isEmpty();
        if (m_tracker.mayStall())
            m_scannerPaced = true;
        if (m_tracker.mayStall() || (scanLikely && m_tracker.burstLength() >= ScanBurstTracker::kMinBurstLength))
            m_scannerBurst = true;
        armHoldTimer();
        return true;
    }
    // Shift, a hyphen or a space inside a burst belong to it; outside one they are typing.
    if (isHoldingKeys()) {
        m_held.append(HeldKeyEvent::of(event, typedTo));
        return true;
    }
    if (m_typed && !scanTakenAt(receiver))
        noteTypedKey(event, typedTo, false);
    return false;
}

void ScanDetector::noteTypedKey(const QKeyEvent& event, QWidget* typedTo, bool counted)
{
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    if (counted) {
        // No person types a barcode's length with every key this close; a scanner's keys may stop
        // once (the display or the machine busy) and go on as the same code.
        const quint64 stamp = event.timestamp();
        const auto fastMs = quint64(duration_cast<milliseconds>(ScanBurstTracker::kScannerKeyGap).count());
        const auto stopMs = quint64(duration_cast<milliseconds>(ScanBurstTracker::kMaxStallGap).count());
        bool goesOn = m_typed && m_typed->lastStamp && stamp >= m_typed->lastStamp;
        bool stop = false;
        if (goesOn && stamp - m_typed->lastStamp >= fastMs) {
            if (m_typed->stops == 0 && stamp - m_typed->lastStamp <= stopMs)
                stop = true;
            else
                goesOn = false;
        }
        if (!goesOn) {
            endTypedBurst();
            m_typed.emplace();
        }
        if (stop) {
            // A scanner's stop only if its keys go on at its speed after this one.
            ++m_typed->stops;
            m_typed->afterStop = HeldKeyEvent::of(event, typedTo);
            m_typed->codeBeforeStop = m_typed->code;
            m_typed->charactersBeforeStop = m_typed->characters;
        } else if (goesOn) {
            m_typed->afterStop.reset();
        }
        m_typed->lastStamp = stamp;
        ++m_typed->characters;
    }
    if (!m_typed)
        return;
    // What each field held before the burst reached it (the sign-in's fields are line edits).
    if (auto* edit = qobject_cast<QLineEdit*>(typedTo); edit && !edit->isReadOnly()
        && std::none_of(m_typed->fields.begin(), m_typed->fields.end(),
                        [edit](const TypedBurst::Field& f) { return f.edit == edit; }))
        m_typed->fields.append(TypedBurst::Field{edit, edit->text(), edit->cursorPosition()});
    const QString text = event.text();
    if (text.size() == 1 && text.at(0).isPrint())
        m_typed->code += text;
    if (counted && m_typed->scanners()) {
        // No key follows (a scanner that sends no Return): it ends once its stop is past.
        const ScanDuration wait = m_typed->stops == 0 ? ScanBurstTracker::kMaxStallGap : ScanBurstTracker::kMaxEnterGap;
        const int ms = int(duration_cast<milliseconds>(wait).count()) + kHoldSlackMs;
        const qint64 due = appClock().now().toMSecsSinceEpoch() + ms;
        m_typedTimer = appClock().singleShot(ms, [this, due] { onTypedBurstTimeout(due); });
    }
}

void ScanDetector::onTypedBurstTimeout(qint64 dueMs)
{
    // Late: keys typed meanwhile may still wait in the queue, and they may go on with the burst.
    const qint64 late = appClock().now().toMSecsSinceEpoch() - dueMs;
    if (late > kBusyLoopLateMs) {
        const qint64 due = appClock().now().toMSecsSinceEpoch() + 10;
        m_typedTimer = appClock().singleShot(10, [this, due] { onTypedBurstTimeout(due); });
        return;
    }
    if (!m_typed || !m_typed->scan(m_typed->afterStop.has_value()))
        return;
    endTypedBurst();
    m_tracker.reset();
    // Its Return, if it comes late, goes with it.
    m_lateReturnUntilMs = appClock().now().toMSecsSinceEpoch() + kScannerBurstWaitMs;
}

void ScanDetector::endTypedBurst()
{
    m_typedTimer.cancel();
    const std::optional<TypedBurst> typed = std::exchange(m_typed, std::nullopt);
    // A key after the stop that no scanner's key followed is a person's.
    if (typed && typed->scan(typed->afterStop.has_value()))
        takeBackTypedScan(*typed, std::nullopt, typed->afterStop.has_value());
}

void ScanDetector::takeBackTypedScan(const TypedBurst& typed, std::optional<ScanDuration> gap, bool personsKey)
{
    m_typedTimer.cancel();
    for (qsizetype i = typed.fields.size() - 1; i >= 0; --i) {
        const TypedBurst::Field& field = typed.fields.at(i);
        if (auto* edit = qobject_cast<QLineEdit*>(field.edit.data())) {
            edit->setText(field.text);
            edit->setCursorPosition(field.cursor);
        }
    }
    // The person's key goes on again where it was typed.
    if (personsKey && typed.afterStop)
        KeyRouter::instance().replay({*typed.afterStop}, nullptr);
    const int characters = personsKey ? typed.charactersBeforeStop : typed.characters;
    m_lastEvaluation = ScanEnterEvaluation{characters, gap, true, true};
    logKeys(QStringLiteral("scan of %1 characters taken back: the page takes no scans").arg(characters));
    // Keys that reached a PIN field may be a PIN typed by a tool: never shown in the notice.
    const bool secret = std::any_of(typed.fields.begin(), typed.fields.end(), [](const TypedBurst::Field& f) {
        const auto* edit = qobject_cast<const QLineEdit*>(f.edit.data());
        return edit && edit->echoMode() != QLineEdit::Normal;
    });
    const QString code = (personsKey ? typed.codeBeforeStop : typed.code).trimmed();
    refuse({secret ? QString(code.size(), QChar(0x2022)) : code});
}

bool ScanDetector::handleKeyRelease(const QKeyEvent& event, QWidget* receiver)
{
    if (event.type() != QEvent::KeyRelease || !isHoldingKeys())
        return false;
    m_held.append(HeldKeyEvent::of(event, receiver));
    return true;
}

bool ScanDetector::scanTakenAt(const QWidget* receiver) const
{
    // A scan may come anywhere, and a field that did not ask never takes one; only a page that says
    // no scanner is used on it (the sign-in) lets its keys through at once.
    return fieldTakes(receiver) != FieldTakes::no || !takesNoScans(receiver);
}

bool ScanDetector::stallGranted() const
{
    return m_burstInGrant || appClock().now().toMSecsSinceEpoch() <= m_stallGrantUntilMs;
}

void ScanDetector::startHold(const QKeyEvent& event, QWidget* receiver, QWidget* typedTo)
{
    m_burstInGrant = appClock().now().toMSecsSinceEpoch() <= m_stallGrantUntilMs;
    // Scans wait for a covered screen (the sale under the PIN dialog), or a layer just changed: a busy display may slow a
    // scan's keys to a person's pace, so what goes into a text field that did not ask is held to
    // its Return, and a scan's length there is a scan.
    m_patientBurst =
        (!m_heldScans.isEmpty() || m_burstInGrant) && editsText(typedTo) && fieldTakes(typedTo) == FieldTakes::no;
    m_held.append(HeldKeyEvent::of(event, typedTo));
    m_holdReceiver = receiver;
    m_holdBeganInFront = inFront(receiver);
    m_holdSuppressors = m_suppressorCount;
    armHoldTimer();
}

void ScanDetector::armHoldTimer()
{
    // Past the burst's window nothing can make it a scan: the next character would start a new one,
    // and a Return after 150 ms is typing. A little more, so that keys already on their way come first.
    // A burst at a scanner's speed may still go on after a stop.
    using std::chrono::milliseconds;
    if (m_patientBurst && !m_scannerBurst) {
        const int ms =
            int(std::chrono::duration_cast<milliseconds>(ScanBurstTracker::kMaxStallGap).count()) + kHoldSlackMs;
        const qint64 due = appClock().now().toMSecsSinceEpoch() + ms;
        m_holdTimer = appClock().singleShot(ms, [this, due] { onHoldTimeout(due); });
        return;
    }
    if (m_scannerBurst) {
        const qint64 due = appClock().now().toMSecsSinceEpoch() + kScannerBurstWaitMs;
        m_holdTimer = appClock().singleShot(kScannerBurstWaitMs, [this, due] { onHoldTimeout(due); });
        return;
    }
    const bool mayStop = m_tracker.mayStall() || (!m_tracker.cameAfterStall() && stallGranted());
    const ScanDuration window = mayStop                                ? ScanBurstTracker::kMaxStallGap
        : m_tracker.burstLength() >= ScanBurstTracker::kMinBurstLength ? ScanBurstTracker::kMaxEnterGap
                                                                       : ScanBurstTracker::kMaxCharacterGap;
    const int windowMs = int(std::chrono::duration_cast<milliseconds>(window).count());
    const int ms = windowMs + kHoldSlackMs;
    const qint64 due = appClock().now().toMSecsSinceEpoch() + ms;
    m_holdTimer = appClock().singleShot(ms, [this, due] { onHoldTimeout(due); });
}

void ScanDetector::onHoldTimeout(qint64 dueMs)
{
    // A timer that comes late found the event loop busy: keys typed meanwhile may still wait in
    // the queue, and they decide the burst. One more short turn lets them through first, however
    // little the timer is late: a stall just past the window splits a scan as surely as a long one.
    const qint64 late = appClock().now().toMSecsSinceEpoch() - dueMs;
    if (late > kBusyLoopLateMs) {
        const qint64 due = appClock().now().toMSecsSinceEpoch() + 10;
        m_holdTimer = appClock().singleShot(10, [this, due] { onHoldTimeout(due); });
        return;
    }
    if (m_scannerBurst || m_patientBurst)
        endScannerBurst();
    else
        flushAsTyping();
}

void ScanDetector::releaseHeldKeys()
{
    if (isHoldingKeys())
        flushAsTyping();
}

// The held keys, the hold ended.
QList<HeldKeyEvent> ScanDetector::takeHeldKeys()
{
    const QList<HeldKeyEvent> keys = std::exchange(m_held, {});
    m_holdTimer.cancel();
    m_holdReceiver = nullptr;
    m_holdBeganInFront = false;
    m_holdSuppressors = 0;
    m_scannerBurst = false;
    m_scannerPaced = false;
    m_burstInGrant = false;
    m_patientBurst = false;
    return keys;
}

void ScanDetector::flushAsTyping(bool resetTracker)
{
    const QList<HeldKeyEvent> keys = takeHeldKeys();
    if (resetTracker)
        m_tracker.reset();
    if (!keys.isEmpty())
        logKeys(QStringLiteral("typed: %1 held keys").arg(keys.size()));
    KeyRouter::instance().replay(keys, nullptr);
}

namespace {

QString describeWidget(const QWidget* w)
{
    if (!w)
        return QStringLiteral("none");
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        text += u'#' + w->objectName();
    // The nearest named parent says which screen or dialog it is on.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty()) {
            text += QStringLiteral(" in ") + p->objectName();
            break;
        }
    return text;
}

// What a key is, never its text (a PIN is typed through here).
QString keyKind(const QKeyEvent& event)
{
    const QString text = event.text();
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return QStringLiteral("Return");
    if (text.size() == 1 && text.at(0).isDigit())
        return QStringLiteral("digit");
    if (text.size() == 1 && text.at(0).isLetter())
        return QStringLiteral("letter");
    return QStringLiteral("key 0x") + QString::number(event.key(), 16);
}

} // namespace

void ScanDetector::logKey(const QKeyEvent& event, const QWidget* receiver)
{
    if (!lcKeys().isDebugEnabled())
        return;
    const quint64 stamp = event.timestamp();
    const QString gap = m_lastLoggedStamp && stamp >= m_lastLoggedStamp ? QString::number(stamp - m_lastLoggedStamp)
                                                                        : QStringLiteral("-");
    m_lastLoggedStamp = stamp;
    namedLog(lcKeys(), QStringLiteral("ScanDetector"),
             QStringLiteral("%1%2 t=%3 gap=%4 app=%5 to=%6 held=%7")
                 .arg(keyKind(event), event.isAutoRepeat() ? QStringLiteral(" (repeat)") : QString())
                 .arg(stamp)
                 .arg(gap)
                 .arg(appClock().now().toMSecsSinceEpoch() % 1000000)
                 .arg(describeWidget(receiver))
                 .arg(m_held.size()));
}

void ScanDetector::logKeys(const QString& what)
{
    if (lcKeys().isDebugEnabled())
        namedLog(lcKeys(), QStringLiteral("ScanDetector"), what);
}

int ScanDetector::heldCharacters() const
{
    return int(std::count_if(m_held.begin(), m_held.end(), [](const HeldKeyEvent& k) {
        return k.type == QEvent::KeyPress && !(k.modifiers & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
            && ScanBurstTracker::countsInBurst(k.text);
    }));
}

void ScanDetector::endScannerBurst()
{
    QWidget* receiver = m_holdReceiver;
    if (heldCharacters() < shortestScanAt(receiver)) {
        // A PIN typed at a scanner's speed: typing, where it was typed.
        flushAsTyping();
        return;
    }
    if (!m_scannerPaced) {
        // Without its Return only a scanner's own speed makes a scan: a person typing fast just
        // after a layer changed, or while scans wait, is typing, where the keys went.
        flushAsTyping();
        return;
    }
    const bool beganInFront = m_holdBeganInFront;
    const int suppressorsAtStart = m_holdSuppressors;
    const QList<HeldKeyEvent> keys = takeHeldKeys();
    m_tracker.reset();
    QString code;
    for (const HeldKeyEvent& k : keys)
        if (k.type == QEvent::KeyPress && k.text.size() == 1 && k.text.at(0).isPrint())
            code += k.text;
    m_lastEvaluation = ScanEnterEvaluation{int(code.size()), std::nullopt, true, true};
    route(code.trimmed(), receiver, keys, nullptr, beganInFront, suppressorsAtStart);
    m_lateReturnUntilMs = appClock().now().toMSecsSinceEpoch() + kScannerBurstWaitMs;
}

bool ScanDetector::endBurstAsScan(const QKeyEvent& enter, const ScanKeyResult& result)
{
    QWidget* receiver = m_holdReceiver;
    // Its keys at a scanner's speed and its Return in the scan's window: a scan whatever its length.
    const bool scannersReturn = m_scannerPaced && result.action == ScanKeyAction::suppress;
    const int shortest = shortestScanAt(receiver, scannersReturn);
    // A burst at a scanner's speed is a scan however late its Return (the screen was busy).
    const bool scannerScan = (m_scannerBurst || m_patientBurst)
        && !(enter.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && heldCharacters() >= shortest;
    const int length = m_scannerBurst || m_patientBurst ? heldCharacters() : result.burstLength;
    const bool detected = scannerScan || (result.action == ScanKeyAction::suppress && result.burstLength >= shortest);
    if (!detected) {
        m_lastEvaluation = ScanEnterEvaluation{length, result.gapBeforeEnter, false, false};
        // Typing: the keys go where they were typed, then this Return after them.
        flushAsTyping(false);
        return false;
    }
    const bool beganInFront = m_holdBeganInFront;
    const int suppressorsAtStart = m_holdSuppressors;
    const QList<HeldKeyEvent> keys = takeHeldKeys();
    QString code;
    for (const HeldKeyEvent& k : keys)
        if (k.type == QEvent::KeyPress && k.text.size() == 1 && k.text.at(0).isPrint())
            code += k.text;
    code = code.trimmed();
    m_lastEvaluation = ScanEnterEvaluation{length, result.gapBeforeEnter, true, false};
    const bool swallowed = route(code, receiver, keys, &enter, beganInFront, suppressorsAtStart);
    m_lastEvaluation->suppressed = swallowed;
    // The scan's own Return never reaches a control as it came.
    return true;
}

ScanDetector::PlaceEntry* ScanDetector::placeHolding(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    PlaceEntry* nearest = nullptr;
    for (PlaceEntry& e : m_places) {
        if (!e.area || !(e.area == widget || e.area->isAncestorOf(widget)))
            continue;
        // The innermost area around the widget.
        if (!nearest || nearest->area->isAncestorOf(e.area))
            nearest = &e;
    }
    return nearest;
}

ScanDetector::PlaceEntry* ScanDetector::coveredHoldingPlace()
{
    for (qsizetype i = m_places.size() - 1; i >= 0; --i) {
        PlaceEntry& e = m_places[i];
        if (e.area && e.place.holdsWhileCovered && e.area->isVisible() && !inFront(e.area))
            return &e;
    }
    return nullptr;
}

void ScanDetector::holdFor(PlaceEntry& place, ScanArrival scan)
{
    scan.held = true;
    m_heldScans.append(HeldScan{std::move(scan), place.area});
    namedLog(lcKeyboard(), QStringLiteral("ScanDetector"),
             QStringLiteral("scan held: ") + m_heldScans.last().scan.code);
}

bool ScanDetector::route(const QString& code, QWidget* receiver, const QList<HeldKeyEvent>& keys,
                         const QKeyEvent* enter, bool beganInFront, int suppressorsAtStart)
{
    if (suppressorsAtStart < 0)
        suppressorsAtStart = m_suppressorCount;
    const ScanArrival arrival{code, false, receiver};
    logKeys(QStringLiteral("scan of %1 characters, begun in %2").arg(code.size()).arg(describeWidget(receiver)));
    // A place in front takes it now, after those that already wait for it.
    auto offer = [&](PlaceEntry& place) {
        // A sale in front while the one being opened is not ready: it gets it once it is.
        if (place.place.holdsWhileCovered && !m_coming.isEmpty()) {
            holdForComing(arrival);
            return true;
        }
        const bool waiting = std::any_of(m_heldScans.begin(), m_heldScans.end(),
                                         [&](const HeldScan& h) { return h.area == place.area; });
        if (waiting) {
            holdFor(place, arrival);
            deliverHeldSoon();
            return true;
        }
        return place.place.take && place.place.take(arrival);
    };
    // 1. The screen the scan was made on, when it is in front.
    if (PlaceEntry* own = placeHolding(receiver); own && inFront(own->area) && offer(*own))
        return true;
    // 2. A field that asks for scans gets it typed, its Return after it unless a view swallows that;
    // one that gives way to a covered place does so while such a place waits. A dialog that opened
    // over the field mid-scan does not take the scan from it, unless it keeps scans out (a PIN).
    const FieldTakes takes = fieldTakes(receiver);
    const bool fieldFirst =
        takes == FieldTakes::always || (takes == FieldTakes::unlessAPlaceWaits && !coveredHoldingPlace());
    // The field may have gone with its screen while the burst was held; a view that keeps scans out
    // shown since (a PIN dialog over it) refuses it.
    const bool coveredSinceItBegan =
        beganInFront && receiver && receiver->isVisible() && m_suppressorCount <= suppressorsAtStart;
    if (fieldFirst && receiver->isEnabled() && (inFront(receiver) || coveredSinceItBegan)) {
        QList<HeldKeyEvent> typed = keys;
        // Its Return as the screen it began on says, whatever took the focus or opened since.
        const bool swallow = suppressorsAtStart > 0;
        if (!swallow && enter) {
            HeldKeyEvent ret = HeldKeyEvent::of(*enter, receiver);
            typed << ret;
            ret.type = QEvent::KeyRelease;
            typed << ret;
        }
        // A control holding the focus for the field (the loading overlay) keeps the keys and types
        // them into the field once it goes.
        QWidget* to = receiver == m_standInFor && m_standInHolder ? m_standInHolder.data() : receiver;
        KeyRouter::instance().replay(typed, to);
        return swallow;
    }
    // 3. Another screen in front that takes scans.
    for (qsizetype i = m_places.size() - 1; i >= 0; --i) {
        if (i >= m_places.size())
            continue;
        PlaceEntry& place = m_places[i];
        if (place.area && inFront(place.area) && offer(place))
            return true;
    }
    // 4. The screen on its way (the sale a PIN opens), then the one that holds scans while something
    // covers it.
    if (!m_coming.isEmpty()) {
        holdForComing(arrival);
        return true;
    }
    if (PlaceEntry* covered = coveredHoldingPlace()) {
        holdFor(*covered, arrival);
        return true;
    }
    refuse({code});
    return true;
}

void ScanDetector::deliverHeldSoon()
{
    if (m_deliverPending)
        return;
    m_deliverPending = true;
    // After the layer's change has settled (the focus given back, the layer gone).
    QTimer::singleShot(0, m_context.get(), [this] {
        m_deliverPending = false;
        deliverHeld();
    });
}

void ScanDetector::deliverHeld()
{
    QStringList refused;
    while (!m_heldScans.isEmpty()) {
        const HeldScan& first = m_heldScans.first();
        if (first.coming)
            break; // its place is not there yet
        PlaceEntry* place = nullptr;
        for (PlaceEntry& e : m_places)
            if (e.area && e.area == first.area)
                place = &e;
        if (!place) {
            // Its screen went (the sale closed): the scan cannot be used.
            refused << m_heldScans.takeFirst().scan.code;
            continue;
        }
        if (!inFront(place->area))
            break;
        const HeldScan next = m_heldScans.takeFirst();
        ScanPlace taker = place->place;
        if (!taker.take || !taker.take(next.scan))
            refused << next.scan.code;
    }
    if (!refused.isEmpty())
        refuse(refused);
}

void ScanDetector::holdForComing(ScanArrival scan)
{
    scan.held = true;
    m_heldScans.append(HeldScan{std::move(scan), nullptr, m_coming.last()});
    namedLog(lcKeyboard(), QStringLiteral("ScanDetector"),
             QStringLiteral("scan held for the place to come: ") + m_heldScans.last().scan.code);
}

int ScanDetector::startComing()
{
    m_coming.append(++m_lastComing);
    return m_lastComing;
}

void ScanDetector::endComing(int id, bool arrived)
{
    m_coming.removeAll(id);
    // The newest screen that holds scans is the one that came.
    PlaceEntry* came = nullptr;
    for (qsizetype i = m_places.size() - 1; arrived && i >= 0 && !came; --i)
        if (m_places[i].area && m_places[i].place.holdsWhileCovered)
            came = &m_places[i];
    QStringList refused;
    for (auto it = m_heldScans.begin(); it != m_heldScans.end();) {
        if (it->coming != id) {
            ++it;
            continue;
        }
        if (came) {
            it->area = came->area;
            it->coming = 0;
            ++it;
            continue;
        }
        refused << it->scan.code;
        it = m_heldScans.erase(it);
    }
    if (!refused.isEmpty())
        refuse(refused);
    if (!m_heldScans.isEmpty())
        deliverHeldSoon();
}

ScanPlaceComing::ScanPlaceComing()
    : m_detector(&ScanDetector::instance()), m_alive(m_detector->m_context.get()), m_id(m_detector->startComing())
{}

ScanPlaceComing::~ScanPlaceComing() { end(false); }

void ScanPlaceComing::arrived() { end(true); }

void ScanPlaceComing::end(bool arrived)
{
    if (!m_id)
        return;
    if (m_alive)
        m_detector->endComing(m_id, arrived);
    m_id = 0;
}

void ScanDetector::tellNotUsed(const QStringList& codes)
{
    if (!codes.isEmpty())
        refuse(codes);
}

void ScanDetector::refuse(const QStringList& codes)
{
    namedLog(lcKeyboard(), QStringLiteral("ScanDetector"),
             QStringLiteral("scan not used: ") + codes.join(QStringLiteral(", ")));
    if (m_refusedScan)
        m_refusedScan(codes);
    else
        QApplication::beep();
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
