#pragma once

#include <QColor>
#include <QFrame>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"

class QGraphicsOpacityEffect;

namespace tallyra {

// Hides its child without moving anything: the child keeps its space and state, is not painted,
// takes no pointer input and cannot take the keyboard focus while hidden.
class GlobalVisibilityWidget : public QWidget, public FocusExclusionScope {
    Q_OBJECT
public:
    GlobalVisibilityWidget(bool visible, QWidget* child, QWidget* parent = nullptr);

    void setShown(bool visible);
    bool isShown() const { return m_visible; }
    bool isExcludingFocus() const override { return !m_visible; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_child;
    QWidget* m_shield;
    QGraphicsOpacityEffect* m_effect = nullptr;
    bool m_visible = true;
};

struct GlobalChipOptions {
    bool dense = false;
    QColor backgroundColor;
    std::optional<QColor> borderColor{};
    std::optional<QColor> textColor{};
    bool disabled = false;
};

// A small rounded label: fill, 1 px border, and the child drawn in the chip's text colour.
class GlobalChipWidget : public QFrame {
    Q_OBJECT
public:
    GlobalChipWidget(GlobalChipOptions options, QWidget* child, QWidget* parent = nullptr);
    // A chip of plain text.
    GlobalChipWidget(GlobalChipOptions options, const QString& text, QWidget* parent = nullptr);
    // Coloured from the name (the same name always gives the same colour), white text.
    static GlobalChipWidget* colorByNameHash(QWidget* child, const QString& name, bool dense = false,
                                             bool disabled = false);

    QColor fillColor() const;
    QColor strokeColor() const;
    QColor textColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build(QWidget* child);
    GlobalChipOptions m_options;
};

// Copies a value to the clipboard without a banner; shows a check mark for a second, during which
// it ignores presses.
class GlobalAnimatedCopyIconButton : public QToolButton {
    Q_OBJECT
public:
    explicit GlobalAnimatedCopyIconButton(QString text, bool compact = false, QWidget* parent = nullptr);
    bool isCopied() const { return m_copied; }

private:
    void handleCopy();
    void setCopied(bool copied);
    QString m_text;
    bool m_copied = false;
    TimerHandle m_reset;
};

} // namespace tallyra
