#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "core/keyboard/key_router.h"
#include "core/state/async_data.h"

namespace tallyra {

class GlobalWorkingIndicatorWidget;
class GlobalLoadingOverlayWidget;

// Keeps an overlay up while it lives: it shows the overlay when made and hides it when destroyed
// or released, so every show has exactly one hide on every path, failures included. Overlapping
// holds keep the overlay up until the last one ends. Movable, not copyable.
class [[nodiscard]] LoadingOverlayHold {
public:
    LoadingOverlayHold() = default;
    LoadingOverlayHold(LoadingOverlayHold&& other) noexcept;
    LoadingOverlayHold& operator=(LoadingOverlayHold&& other) noexcept;
    LoadingOverlayHold(const LoadingOverlayHold&) = delete;
    LoadingOverlayHold& operator=(const LoadingOverlayHold&) = delete;
    ~LoadingOverlayHold();

    // Hides now (once; later calls do nothing).
    void release();
    bool isHeld() const { return m_held; }

private:
    friend class GlobalLoadingOverlayWidget;
    explicit LoadingOverlayHold(GlobalLoadingOverlayWidget* overlay);

    QPointer<GlobalLoadingOverlayWidget> m_overlay;
    bool m_held = false;
};

// A dim barrier with a working indicator and an optional text over the widget it covers (the
// whole window for the app-wide one). While shown no click reaches what lies beneath, every key
// stops at the overlay and the bindings below are silent.
//
// An operation holds the overlay (hold()) for as long as it runs; two overlapping operations keep
// it up until both have ended (a single hide would let a dialog close while the other operation
// still runs).
class GlobalLoadingOverlayWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    // Covers covered (its whole area) and follows its size.
    explicit GlobalLoadingOverlayWidget(QWidget* covered, bool isLoading = false);

    // The overlay of context's window (the app-wide one), made on first use; or the nearest
    // overlay covering an ancestor of context.
    static GlobalLoadingOverlayWidget* of(const QWidget* context);

    // Shows the overlay (with the text, unless it shows already) until the hold ends.
    LoadingOverlayHold hold(std::optional<QString> text = std::nullopt);
    // Shown while any of the states is in progress; each call replaces the previous request.
    template <class T, class E>
    void showWhileAnyInProgress(const QList<AsyncState<T, E>>& states)
    {
        QList<AsyncStatus> statuses;
        for (const auto& s : states)
            statuses.append(s.status);
        showWhileAnyStatusInProgress(statuses);
    }
    void showWhileAnyStatusInProgress(const QList<AsyncStatus>& statuses);
    // Shown because the owner says so; does not touch the count.
    void setIsLoading(bool isLoading);

    bool isLoading() const { return m_shown; }
    // The holds that keep it up now.
    int holdCount() const { return m_holdCount; }
    QString text() const;
    QWidget* covered() const { return m_covered; }

    Stage keyStage() const override { return Stage::handler; }
    // Every key stops here. What is typed into a field it covers (a scanner's code) is kept and
    // typed into that field once the overlay goes, in order.
    KeyResult onChainKey(const QKeyEvent& event) override;

Q_SIGNALS:
    void loadingChanged(bool isLoading);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class LoadingOverlayHold;
    void release();
    void apply(bool shown, std::optional<QString> text);
    QPointer<QWidget> m_covered;
    bool m_shown = false;
    bool m_ownerLoading = false;
    bool m_anyInProgress = false;
    int m_holdCount = 0;
    QLabel* m_text = nullptr;
    GlobalWorkingIndicatorWidget* m_indicator = nullptr;
    QPointer<QWidget> m_focusBefore;
    // Where the covered field's cursor stood when the overlay took its focus.
    int m_cursorBefore = -1;
    struct TypedKey {
        int key;
        QString text;
        quint64 timestamp;
    };
    QList<TypedKey> m_typed;
};

} // namespace tallyra
