#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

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
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_anchor;
    Qt::Edge m_anchorSide = Qt::BottomEdge;
    bool m_destroying = false;
    // A centred dialog keeps its top edge once it has been drawn, so a dialog that grows or
    // shrinks while it is used does not move what stays under the pointer; for the layer's size
    // it was placed in.
    bool m_drawn = false;
    std::optional<int> m_keptTop;
    QSize m_keptFor;
    friend class DialogHost;
};

// The stack of dialog layers above the pages of a window. Layers cover the whole window; the
// topmost one has the keyboard; closing a layer gives the focus back to where it was.
class DialogHost : public QWidget {
    Q_OBJECT
public:
    explicit DialogHost(QWidget* window);

    // The host of context's window, made on first use.
    static DialogHost* of(const QWidget* context);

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
    void noteTop();
    QList<QPointer<DialogLayer>> m_layers;
    QPointer<DialogLayer> m_shownTop;
    friend class DialogLayer;
};

// Pushes layer on the host of context and completes with what the layer ends with.
// Keeps no reference to context after the push.
QCoro::Task<std::optional<QVariant>> openLayer(const QWidget* context, DialogLayer* layer);

} // namespace tallyra
