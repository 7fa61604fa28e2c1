#pragma once

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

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

    // character: the text the key-down produces (empty for none); modifierHeld: Control or Meta held.
    ScanKeyResult onKeyDown(const QString& character, bool modifierHeld, Qt::Key key, ScanDuration timeStamp);
    void reset();

    int burstLength() const { return m_burstLength; }
    std::optional<ScanDuration> lastCharacterTime() const { return m_lastCharacterTime; }

    static bool isBurstResetKey(Qt::Key key);

private:
    int m_burstLength = 0;
    std::optional<ScanDuration> m_lastCharacterTime;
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

// The process-wide decision whether an Enter ended a scan, consumed while a view that a scan
// must not submit is on screen. Reached through the root, so a test gives a fresh one in its
// start state (ScopedPart<ScanDetector>).
class ScanDetector {
public:
    static ScanDetector& instance();

    // Puts the detector in front of every key event of the application; a second call does nothing.
    void init();
    bool isInitialised() const { return m_initialised; }

    // True when the event is consumed. receiver is the control the key goes to, none when not known.
    // A scan's Enter is also consumed when it would reach a control that takes no text (a button,
    // a tab): a scan presses nothing. A consumed scan typed into a field is taken back out of it
    // and offered to the held-scan taker; without one, or when it declines, the scan is refused.
    bool handleKeyEvent(const QKeyEvent& event, QWidget* receiver = nullptr);

    // Takes the code of a scan kept from where it was typed (the open sale queues it); true when
    // taken. Ends by itself when owner goes.
    void setHeldScanTaker(QObject* owner, std::function<bool(const QString& code)> take);
    void clearHeldScanTaker(QObject* owner);
    // Tells the user that a scan was not used (a sound and a message).
    void setRefusedScanHandler(std::function<void(const QString& code)> refused);
    // In field and the controls inside it, a burst shorter than length is typing, not a scan (a PIN
    // typed fast); its Enter always passes.
    static void setShortestScanIn(QWidget* field, int length);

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
    // The run's detector, which the root holds unless a test gives a fresh one.
    static ScanDetector& rootDefault();

    void followBurst(const QKeyEvent& event, QWidget* receiver, ScanDuration stamp);
    void keepScanFromControl(QWidget* receiver);

    ScanBurstTracker m_tracker;
    int m_suppressorCount = 0;
    std::optional<ScanEnterEvaluation> m_lastEvaluation;
    bool m_initialised = false;
    // The current burst: the control its first character went to, a field's text before it, and
    // the text it typed.
    QPointer<QWidget> m_burstReceiver;
    QPointer<QLineEdit> m_burstField;
    QString m_textBeforeBurst;
    QString m_burstText;
    QPointer<QWidget> m_standInHolder;
    QPointer<QWidget> m_standInFor;
    QPointer<QObject> m_heldScanOwner;
    std::function<bool(const QString&)> m_heldScanTaker;
    std::function<void(const QString&)> m_refusedScan;
};

// Shows its child unchanged; while it exists the scanner's Enter is consumed, except while it is
// hidden after having been shown (a closed dialog waiting to be deleted holds back no scan).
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
