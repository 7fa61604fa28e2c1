#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/time/clock.h"

namespace tallyra {

enum class ScanKeyAction { passThrough, suppress };
QString toString(ScanKeyAction action);

using ScanDuration = std::chrono::microseconds;

// What the burst tracker answers for one key-down.
struct ScanKeyResult {
    ScanKeyAction action = ScanKeyAction::passThrough;
    bool isEnter = false;
    int burstLength = 0;
    std::optional<ScanDuration> gapBeforeEnter;

    bool operator==(const ScanKeyResult&) const = default;

    // The answer for every key that is not Enter.
    static const ScanKeyResult& notEnter();
};

// Tells a scanner's fast burst of letters and digits ended by Enter from typing.
class ScanBurstTracker {
public:
    static constexpr ScanDuration kMaxCharacterGap{80'000};
    static constexpr ScanDuration kMaxEnterGap{150'000};
    static constexpr int kMinBurstLength = 4;
    // A scanner's keys come this close; no person types four keys so fast.
    static constexpr ScanDuration kScannerKeyGap{30'000};
    // How long a burst at a scanner's speed may stop (the display or the program busy) and still go
    // on as the same scan, once.
    static constexpr ScanDuration kMaxStallGap{600'000};

    // character: the text the key-down produces (empty for none); modifierHeld: Control or Meta held.
    ScanKeyResult onKeyDown(const QString& character, bool modifierHeld, Qt::Key key, ScanDuration timeStamp);
    void reset();

    int burstLength() const { return m_burstLength; }
    std::optional<ScanDuration> lastCharacterTime() const { return m_lastCharacterTime; }
    // The burst came at a scanner's speed and is long enough: a stop up to kMaxStallGap does not
    // end it.
    bool mayStall() const;
    // The next stop of a burst up to kMaxStallGap does not end it, whatever its speed (something
    // opened on screen just now, which keeps the program and the display busy).
    void setStallAllowed(bool allowed) { m_stallAllowed = allowed; }
    bool stallAllowed() const { return m_stallAllowed; }
    // The last character came after such a stop.
    bool cameAfterStall() const { return m_afterStall; }
    // Every gap of the burst so far was a scanner's (a stop it went on after aside).
    bool atScannerSpeed() const { return m_scannerSpeed; }

    static bool isBurstResetKey(Qt::Key key);
    // A letter A-Z or a-z or a digit, alone: what a burst counts.
    static bool countsInBurst(const QString& character);

private:
    int m_burstLength = 0;
    std::optional<ScanDuration> m_lastCharacterTime;
    // Every gap of the burst so far was a scanner's (a stop it went on after aside).
    bool m_scannerSpeed = true;
    // The last character came after such a stop: the next must come at a scanner's speed.
    bool m_afterStall = false;
    bool m_stallAllowed = false;
};

// The last Enter the detector looked at, kept for diagnosis.
struct ScanEnterEvaluation {
    int burstLength = 0;
    std::optional<ScanDuration> gapBeforeEnter;
    bool detectedAsScan = false;
    bool suppressed = false;

    bool operator==(const ScanEnterEvaluation&) const = default;
    QString toString() const;
};

// A key event as it came, kept while the detector holds it.
struct HeldKeyEvent {
    QEvent::Type type = QEvent::KeyPress;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool autoRepeat = false;
    quint16 count = 1;
    quint64 timestamp = 0;
    quint32 nativeScanCode = 0;
    quint32 nativeVirtualKey = 0;
    quint32 nativeModifiers = 0;
    QPointer<QWidget> receiver;

    static HeldKeyEvent of(const QKeyEvent& event, QWidget* receiver);
};

// Where a scan goes, as the detector hands it on.
struct ScanArrival {
    QString code;
    // It waited while something covered the place.
    bool held = false;
    // The control its first key went to, if it still exists.
    QPointer<QWidget> receiver;
};

// A screen that takes whole scans (the sale's input, a shipment box), registered on its area.
struct ScanPlace {
    // Takes a scan; false when the place does not take this one now (the scan then goes on as if
    // the place were not there).
    std::function<bool(const ScanArrival& scan)> take;
    // While something covers the area, scans wait for it in the order they came and arrive once it
    // is in front again.
    bool holdsWhileCovered = false;
};

// The process-wide scan detector. A scan is one event from its first key to its Return: letters
// and digits that may still become a scan are held back from every control until the burst is
// decided. Typing goes on to where it was typed (the first key of a pause waits at most a moment);
// a scan goes whole to the place that takes scans: a field that asks for scans, else the screen in
// front that takes them, else it waits for a screen that holds scans while covered (the sale), else
// it is refused. A field that did not ask for scans never receives a scan's keys.
// Reached through the root, so a test gives a fresh one in its start state (ScopedPart<ScanDetector>).
class ScanDetector {
public:
    // The longest a held key waits for the next one of its burst, past the burst's own window.
    static constexpr int kHoldSlackMs = 40;
    // A hold timer later than this found the event loop busy: keys typed meanwhile may still wait
    // in the queue (a precise timer is otherwise at most a millisecond late).
    static constexpr int kBusyLoopLateMs = 1;
    // Letters and digits of the shortest barcode (EAN-8): in a text field that did not ask for
    // scans, a shorter burst is typing.
    static constexpr int kShortestBarcode = 8;
    // How long a burst that came at a scanner's speed waits for the rest of its code and its Return,
    // however the program or the display stalls it: no person types so fast, so it is never typing.
    static constexpr int kScannerBurstWaitMs = 3000;

    ScanDetector();
    ~ScanDetector();
    ScanDetector(const ScanDetector&) = delete;
    ScanDetector& operator=(const ScanDetector&) = delete;

    static ScanDetector& instance();

    // Puts the detector in front of every key event of the application; a second call does nothing.
    void init();
    bool isInitialised() const { return m_initialised; }

    // A key-down on its way to receiver (the focused control); true when the event is consumed.
    bool handleKeyEvent(const QKeyEvent& event, QWidget* receiver = nullptr);
    // A key release; true when it is held with the keys it belongs to.
    bool handleKeyRelease(const QKeyEvent& event, QWidget* receiver = nullptr);
    // Typed keys held while their burst is undecided go on to their controls now.
    void releaseHeldKeys();
    bool isHoldingKeys() const { return !m_held.isEmpty(); }

    // area takes whole scans while it is in front (see ScanPlace); ends by itself when area goes.
    void addScanPlace(QWidget* area, ScanPlace place);
    void removeScanPlace(QWidget* area);
    // field (a text control, or a field widget around one) asks for scans: a scan begun in it is
    // typed into it whole, its Return after it (none while a GlobalIgnoreScan is shown). A field of
    // a search that also serves a screen holding scans (the product search over the sale) gives way
    // to that screen while it waits (overCoveredPlaces false).
    static void takeScansIn(QWidget* field, bool overCoveredPlaces = true);
    static bool takesScans(const QWidget* field);
    // In field and the controls inside it, a burst shorter than length is typing, not a scan (a PIN
    // typed fast); its Enter always passes.
    static void setShortestScanIn(QWidget* field, int length);
    // page (a page or a dialog where only a person types: the onboarding, the sign-in) takes no
    // scans: a key that reaches a control on it goes on at once, whatever its pace, unless the
    // control asks for scans. A scanner's burst there (a barcode's length, every key but one stop
    // faster than any person types) is taken back out of its fields once it ends: at its Return,
    // which goes nowhere, at a key that ends it, or when no key follows; it is told as not used.
    // takesNone false: a part of such a page where keys are judged as anywhere else (the touch
    // sign-in's user chooser, whose first key would open a form with it).
    static void setTakesNoScans(QWidget* page, bool takesNone = true);
    static bool takesNoScans(const QWidget* control);

    // Whether a widget is in front, on the top layer of its window (the dialog host tells); without
    // one, every shown widget is.
    using FrontGate = std::function<bool(const QWidget*)>;
    static void setFrontGate(FrontGate gate);
    // The widget is shown and in front by that gate (the key handlers of a covered screen stand back).
    static bool inFront(const QWidget* widget);
    // What is in front changed (a layer opened or closed): held scans go to their place once it is
    // in front again.
    void frontChanged();
    // The codes waiting for a covered place, in the order they came.
    QStringList heldScans() const;

    // Tells the user about scans that nothing took, all at once (a sound and one message).
    void setRefusedScanHandler(std::function<void(const QStringList& codes)> refused);
    // Scans a place took but can no longer use (it closed before their turn), told the same way.
    void tellNotUsed(const QStringList& codes);

    // While `holder` holds the focus for `control`, the keys that reach it count as the control's.
    void setStandIn(QWidget* holder, QWidget* control);
    void clearStandIn(QWidget* holder);

    void addSuppressor();
    void removeSuppressor();
    int suppressorCount() const { return m_suppressorCount; }

    const std::optional<ScanEnterEvaluation>& lastEvaluation() const { return m_lastEvaluation; }
    ScanBurstTracker& tracker() { return m_tracker; }

private:
    friend class AppRoot;
    friend class ScanPlaceComing;
    int startComing();
    void endComing(int id, bool arrived);
    // The run's detector, which the root holds unless a test gives a fresh one.
    static ScanDetector& rootDefault();

    struct PlaceEntry {
        QPointer<QWidget> area;
        ScanPlace place;
    };
    struct HeldScan {
        ScanArrival scan;
        QPointer<QWidget> area;
        // Waits for the place that comes (ScanPlaceComing), not for area.
        int coming = 0;
    };
    // The keys of a burst typed on a page that takes no scans, until its Return.
    struct TypedBurst {
        struct Field {
            QPointer<QWidget> edit;
            QString text;
            int cursor = 0;
        };
        QList<Field> fields; // each field it reached, as it was before
        QString code;
        quint64 lastStamp = 0;
        int characters = 0; // letters and digits
        int stops = 0;      // gaps a person's, at most one
        // The key after the stop, until a key at a scanner's speed follows it: it may be a person's
        // key after a scan, not the scan going on.
        std::optional<HeldKeyEvent> afterStop;
        QString codeBeforeStop;
        int charactersBeforeStop = 0;
        // A barcode's length, every gap but one stop faster than a person types.
        bool scanners() const { return characters >= kShortestBarcode && stops <= 1; }
        // personsKey: the key after the stop was a person's; the scan is what came before it.
        bool scan(bool personsKey) const { return personsKey ? charactersBeforeStop >= kShortestBarcode : scanners(); }
    };

    void startHold(const QKeyEvent& event, QWidget* receiver, QWidget* typedTo);
    // A key that goes on at once on a page that takes no scans.
    void noteTypedKey(const QKeyEvent& event, QWidget* typedTo, bool counted);
    // A scanner's burst typed there is taken back out of its fields and told. gap: before its Return.
    // personsKey: the key after its stop was a person's and stays typed.
    void takeBackTypedScan(const TypedBurst& typed, std::optional<ScanDuration> gap, bool personsKey = false);
    // The typed burst ends before the key now coming (or with no key): a scanner's is taken back.
    void endTypedBurst();
    void onTypedBurstTimeout(qint64 dueMs);
    // The burst being decided may stop once: it began (or was held) while a layer's change was recent.
    bool stallGranted() const;
    void armHoldTimer();
    void onHoldTimeout(qint64 dueMs);
    QList<HeldKeyEvent> takeHeldKeys();
    void flushAsTyping(bool resetTracker = true);
    bool endBurstAsScan(const QKeyEvent& enter, const ScanKeyResult& result);
    // A burst at a scanner's speed that ends without its Return (it did not come in time, or a key
    // that ends bursts came): a scan when it is long enough for where it began, else typing.
    void endScannerBurst();
    // The letters and digits held.
    int heldCharacters() const;
    // The burst begun at receiver may be a scan: everywhere but on a page or dialog that takes no
    // scans (setTakesNoScans), where keys pass as typed unless the field asks for scans.
    bool scanTakenAt(const QWidget* receiver) const;
    // The key log (log area tallyra.keys, off by default).
    void logKey(const QKeyEvent& event, const QWidget* receiver);
    void logKeys(const QString& what);
    // What became of a scan; true when its Return was swallowed. enter: the scan's Return, if any.
    // beganInFront: the receiver was in front at the scan's first key (a dialog opened over it since).
    // suppressorsAtStart: the GlobalIgnoreScan views shown at its first key (-1: as now).
    bool route(const QString& code, QWidget* receiver, const QList<HeldKeyEvent>& keys, const QKeyEvent* enter,
               bool beganInFront = false, int suppressorsAtStart = -1);
    PlaceEntry* placeHolding(const QWidget* widget);
    PlaceEntry* placeInFront(const QWidget* receiver);
    PlaceEntry* coveredHoldingPlace();
    void holdFor(PlaceEntry& place, ScanArrival scan);
    void holdForComing(ScanArrival scan);
    void deliverHeldSoon();
    void deliverHeld();
    void refuse(const QStringList& codes);
    void onAreaGone();

    ScanBurstTracker m_tracker;
    int m_suppressorCount = 0;
    std::optional<ScanEnterEvaluation> m_lastEvaluation;
    bool m_initialised = false;
    // The keys of the burst being decided, in the order they came, and where its first key went.
    QList<HeldKeyEvent> m_held;
    QPointer<QWidget> m_holdReceiver;
    // The receiver was in front when the burst's first key came.
    bool m_holdBeganInFront = false;
    // The GlobalIgnoreScan views shown then: a scan's Return is judged by the screen it began on.
    int m_holdSuppressors = 0;
    TimerHandle m_holdTimer;
    // The held burst came at a scanner's speed: every letter and digit up to its Return is the same
    // scan, whatever the gaps, and goes where its first key went.
    bool m_scannerBurst = false;
    // It reached the burst's length with every gap a scanner's (no stop for a busy screen granted).
    bool m_scannerPaced = false;
    // A scan ended without its Return: until then (app clock, ms) the next key, if it is that
    // Return, is swallowed.
    qint64 m_lateReturnUntilMs = 0;
    // Until then (app clock, ms) a burst may stop once: what is in front changed just before.
    qint64 m_stallGrantUntilMs = 0;
    bool m_burstInGrant = false;
    // The held keys went into a text field that did not ask while scans waited: judged at their
    // Return (a scan's length is a scan), whatever their pace.
    bool m_patientBurst = false;
    quint64 m_lastLoggedStamp = 0;
    std::optional<TypedBurst> m_typed;
    // Ends a scanner's typed burst that no key follows.
    TimerHandle m_typedTimer;
    QList<PlaceEntry> m_places;
    QList<HeldScan> m_heldScans;
    // The places on their way, newest last.
    QList<int> m_coming;
    int m_lastComing = 0;
    bool m_deliverPending = false;
    QPointer<QWidget> m_standInHolder;
    QPointer<QWidget> m_standInFor;
    std::function<void(const QStringList&)> m_refusedScan;
    // Context of the detector's queued calls and connections: they end with it.
    std::unique_ptr<QObject> m_context;
};

// A screen that takes scans is on its way (the sale that a PIN confirmation opens): while this
// lives, scans that a screen holding scans would take, or that nothing takes, wait in the order
// they came. arrived(): the screen is there and ready, the newest one that holds scans takes them
// once it is in front. Gone without arrived() (the PIN cancelled), they are told as not used, at once.
class ScanPlaceComing {
public:
    ScanPlaceComing();
    ~ScanPlaceComing();
    ScanPlaceComing(const ScanPlaceComing&) = delete;
    ScanPlaceComing& operator=(const ScanPlaceComing&) = delete;

    void arrived();

private:
    void end(bool arrived);
    ScanDetector* m_detector = nullptr;
    // The detector's context: the detector is gone when it is.
    QPointer<QObject> m_alive;
    int m_id = 0;
};

// Shows its child unchanged; while it exists the Return of a scan typed into a field that asks for
// scans is swallowed, except while it is hidden after having been shown (a closed dialog waiting to
// be deleted holds back no scan).
class GlobalIgnoreScan : public QWidget {
    Q_OBJECT
public:
    explicit GlobalIgnoreScan(QWidget* child, QWidget* parent = nullptr);
    ~GlobalIgnoreScan() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setSuppressing(bool on);
    bool m_suppressing = false;
};

} // namespace tallyra
