#pragma once

#include <cstdint>

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/focus_moves.h"
#include "core/keyboard/key_router.h"

namespace tallyra {

class DialogHost;

struct LayerState {
    bool finished = false;
    std::optional<QVariant> result;
    std::coroutine_handle<> waiter;
};

// One layer of the dialog host: a dim barrier over everything below and, on it, the dialog.
// It ends exactly once, with a result or none; whoever awaits it is resumed then.
class DialogLayer : public QWidget, public FocusArea {
    Q_OBJECT
public:
    explicit DialogLayer(QWidget* parent = nullptr);
    ~DialogLayer() override;

    // The dialog on the barrier; the layer takes it over.
    void setDialog(QWidget* dialog, Qt::Alignment alignment = Qt::AlignCenter);
    QWidget* dialog() const { return m_dialog; }

    // Called for a press on the barrier outside the dialog; none means a tap outside ends with none.
    void setBarrierHandler(std::function<void()> handler) { m_barrierHandler = std::move(handler); }
    bool barrierDismissible = true;
    // A clear barrier (popovers) instead of the dim one.
    bool dimmed = true;
    // Places the dialog next to anchor, on the given side of it, instead of by its alignment.
    void setAnchor(QWidget* anchor, Qt::Edge side);

    // Ends the layer (once): removes it from the host and resumes the awaiting open.
    void finish(std::optional<QVariant> result = std::nullopt);
    bool isFinished() const { return m_state->finished; }
    // Gives the focus to the dialog's initial control, else its first control, else the dialog.
    void focusInside();

    struct Awaiter {
        std::shared_ptr<LayerState> state;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> handle) noexcept;
        std::optional<QVariant> await_resume() const noexcept;
    };
    // co_await layer->result() gives what the layer ended with.
    Awaiter result() const { return Awaiter{m_state}; }

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QPointer<QWidget> m_dialog;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    std::function<void()> m_barrierHandler;
    std::shared_ptr<LayerState> m_state;
    // The control that had the focus when the layer opened.
    FocusTrail m_opener;
    QPointer<QWidget> m_anchor;
    Qt::Edge m_anchorSide = Qt::BottomEdge;
    bool m_destroying = false;
    // A centred dialog keeps its top edge once it has been drawn, so a dialog that grows or
    // shrinks while it is used does not move what stays under the pointer; for the layer's size
    // it was placed in.
    bool m_drawn = false;
    // Focus moves made before the layer: its controls asked for the keys after it.
    std::uint64_t m_movesAtMaking = 0;
    std::optional<int> m_keptTop;
    QSize m_keptFor;
    friend class DialogHost;
};

// The stack of dialog layers above the pages of a window. Layers cover the whole window; the
// topmost one has the keyboard; closing a layer gives the focus back to the control that had it
// when the layer opened, or, when that one is gone, to the nearest one of the same screen.
// It also keeps the focus where Qt lets go of it by itself: when the focused control is hidden,
// deleted or turned off, or the window comes back from a dialog of the system, the nearest control
// of the same layer (or page) has it, never one beneath the top layer.
class DialogHost : public QWidget {
    Q_OBJECT
public:
    explicit DialogHost(QWidget* window);

    // The host of context's window, made on first use.
    static DialogHost* of(const QWidget* context);
    // Whether widget has the focus only because the host put it there after Qt let go of the
    // control that had it (nobody has moved it since): a view that takes the focus "unless one of
    // its controls has it" may take it from there.
    static bool isPlacedFocus(const QWidget* widget);

    // Puts layer on top and moves the focus into it.
    void push(DialogLayer* layer);
    QList<DialogLayer*> layers() const;
    DialogLayer* top() const;
    // The layer that holds widget (the focus, say); null for none, or for a widget on the pages.
    DialogLayer* layerHolding(const QWidget* widget) const;
    // Ends every layer with none, topmost first (sign-out).
    void closeAll();
    // Ends every layer above layer with none, topmost first; layer itself stays.
    void endLayersAbove(const DialogLayer* layer);

    // Whether widget is in front: in the top layer of its window, above every layer (the loading
    // overlay, the banner), or on the pages while no layer is open.
    static bool isInFront(const QWidget* widget);

Q_SIGNALS:
    void layersChanged();
    // Another layer is on top (or none is), once the focus has moved for it.
    void topLayerChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void remove(DialogLayer* layer);
    void fit();
    void onFocusChanged(QWidget* old, QWidget* now);
    void onFocusWindowChanged(QWindow* now);
    void windowOverClosed();
    // A view moved the keys to widget on purpose (also where Qt had put them already).
    void noteChosen(QWidget* widget);
    // The trail of a control Qt let go of, its place in its row as noted while the row was shown.
    FocusTrail lostTrailOf(QWidget* old) const;
    // The focus Qt let go of by itself, once what takes its place has been made.
    void settleLostFocusSoon();
    void settleLostFocus();
    // After the window came back from another window without a control that can have the keys:
    // the one it had before, or the nearest one.
    void settleActivation(const FocusTrail& trail);
    // A control Qt let go of because it was turned off while it worked (a button printing): it
    // is watched until it is turned on again, and then has the keys back, unless the user put
    // them somewhere meanwhile.
    void noteTurnedOff(QWidget* control);
    void forgetTurnedOff();
    // The watched control once it is on again, while the keys are where Qt or the host put them.
    QWidget* turnedOnAgain() const;
    void giveBackTurnedOnSoon();
    void giveBackTurnedOn();
    // Whether widget lies where the keys may be: in the top layer, or on the pages without one.
    bool inTopArea(const QWidget* widget) const;
    // Where the trail's control, or the one nearest to it, takes the focus in the layer (null: the pages).
    QWidget* focusTargetFor(const FocusTrail& trail, DialogLayer* layer) const;
    // placed: the host chose the control for a focus Qt let go of (see isPlacedFocus).
    void steer(QWidget* target, bool placed = false);

    void noteTop();
    QList<QPointer<DialogLayer>> m_layers;
    QPointer<DialogLayer> m_shownTop;
    // The last control of the window that had the focus (the loading overlay and the banner aside).
    FocusTrail m_trail;
    // A focus Qt let go of, until it is settled; its layer, null on the pages.
    FocusTrail m_lost;
    QPointer<DialogLayer> m_lostLayer;
    bool m_lostOnPages = false;
    bool m_lostWasGivenBack = false;
    // The control a closing layer gave the keys back to, while they stay there.
    QPointer<QWidget> m_givenBack;
    bool m_steering = false;
    // The control the host gave a focus Qt let go of, while it keeps it.
    QPointer<QWidget> m_placed;
    bool m_placedPassing = false;
    // The last window of its own over this one that had the keys (a system dialog), while it shows.
    QPointer<QWindow> m_windowOver;
    // The control Qt let go of when it was turned off, while nobody has moved the keys since.
    QPointer<QWidget> m_turnedOff;
    QPointer<QObject> m_turnedOffTap;
    // The control the window gives the keys back to as it comes back (not a move by the user).
    QPointer<QWidget> m_activationFocus;
    // Where a move the user did not make put the keys (the loading overlay handing them back).
    QPointer<QWidget> m_notChosen;
    // The control Qt passed the keys to from the loading overlay as it went.
    QPointer<QWidget> m_passedFromAbove;
    friend class DialogLayer;
};

// Pushes layer on the host of context and completes with what the layer ends with.
// Keeps no reference to context after the push.
QCoro::Task<std::optional<QVariant>> openLayer(const QWidget* context, DialogLayer* layer);

} // namespace tallyra
