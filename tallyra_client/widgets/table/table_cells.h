#pragma once

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/keyboard/key_router.h"
#include "widgets/table/table.h"

namespace tallyra {

class FocusNode;
class GlobalWorkingIndicatorWidget;
class SymbolIconView;

struct GlobalFocusableTableCellOptions {
    bool autofocus = false;
    bool canRequestFocus = true;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QMargins padding{};
    std::optional<QColor> backgroundColor{};
    // The line colour while the cell is not focused; the table's defaults when none.
    std::optional<QColor> borderColor{};
    FocusNode* focusNode = nullptr;
    QString debugLabel{};
    std::function<void(bool)> onFocusChange{};
    std::function<void()> onTap{};
};

// A table cell that takes keyboard focus: while focused its lines are the primary colour at half
// opacity and 2 wide. A click, or Enter while it has focus, focuses it and calls onTap.
class GlobalFocusableTableCellWidget : public GlobalTableCellWidget, public KeyChainNode {
    Q_OBJECT
public:
    using KeyHandler = std::function<KeyResult(const QKeyEvent&)>;

    GlobalFocusableTableCellWidget(GlobalFocusableTableCellOptions options, QWidget* child, QWidget* parent = nullptr);

    bool hasCellFocus() const { return m_hasFocus; }
    // The line colour at rest (an editable cell turns it red while its input is refused).
    void setBorderColor(std::optional<QColor> color);
    void setOnTap(std::function<void()> onTap) { m_options.onTap = std::move(onTap); }
    // Replaces the Enter handling of the cell (the keys of the focused cell go to it first).
    void setKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }
    void setOnFocusChange(std::function<void(bool)> onFocusChange)
    {
        m_options.onFocusChange = std::move(onFocusChange);
    }

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void activate();
    void setCellFocus(bool focus);
    void applyLines();
    GlobalFocusableTableCellOptions m_options;
    KeyHandler m_keyHandler;
    bool m_hasFocus = false;
    bool m_autofocusDone = false;
    bool m_pressed = false;
};

// A focusable cell whose click or Enter copies its text with the banner "Copied".
class GlobalFocusableCopyableTableCellWidget : public GlobalFocusableTableCellWidget {
    Q_OBJECT
public:
    GlobalFocusableCopyableTableCellWidget(Qt::Alignment alignment, QString copyText, QWidget* child,
                                           QString debugLabel = {}, QWidget* parent = nullptr);
    QString copyText() const { return m_copyText; }

private:
    QString m_copyText;
};

// A cell that acts as a button: highlighted while the pointer is over it or it has the focus, the
// last of these events deciding; a left click released inside it activates it. Defined for the
// table cell and the plain widget as its base.
template <class Base>
class GlobalButtonCell : public Base {
public:
    using Base::Base;

protected:
    virtual void setHighlighted(bool highlighted) = 0;
    // Whether a click may activate the cell now; checked at the press and at the release.
    virtual bool takesClicks() const { return true; }
    virtual void activate() = 0;

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

extern template class GlobalButtonCell<GlobalTableCellWidget>;
extern template class GlobalButtonCell<QWidget>;

// A delete icon centred in a cell: red with a white icon while the pointer is over it or it has
// focus, the last of these events deciding. A click or Enter calls onDelete. A disabled cell takes
// neither the pointer nor the focus and lets Enter pass.
class GlobalDeleteButtonCellWidget : public GlobalButtonCell<GlobalTableCellWidget>, public KeyChainNode {
    Q_OBJECT
public:
    GlobalDeleteButtonCellWidget(bool disabled, int borderWidth, std::function<void()> onDelete,
                                 QWidget* parent = nullptr);

    bool isHighlighted() const { return m_highlighted; }
    bool isDisabledCell() const { return m_disabled; }
    std::optional<QColor> fillColor() const;
    QColor iconColor() const;

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void setHighlighted(bool highlighted) override;
    bool takesClicks() const override { return !m_disabled; }
    void activate() override;

private:
    bool m_disabled;
    std::function<void()> m_onDelete;
    bool m_highlighted = false;
};

// A print icon centred in a cell, or a working indicator while printing. Highlighted (primary)
// while the pointer is over it or it has focus; it starts highlighted when it takes the focus at
// once. A click or Enter calls onPrint, except while printing.
class GlobalPrintButtonCellWidget : public GlobalButtonCell<QWidget>, public KeyChainNode {
    Q_OBJECT
public:
    GlobalPrintButtonCellWidget(std::function<void()> onPrint, bool isPrinting = false, bool autofocus = false,
                                QWidget* parent = nullptr);

    bool isHighlighted() const { return m_highlighted; }
    bool isPrinting() const { return m_printing; }
    void setPrinting(bool printing);
    std::optional<QColor> fillColor() const;
    QColor iconColor() const;
    GlobalWorkingIndicatorWidget* workingIndicator() const { return m_working; }

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

protected:
    void showEvent(QShowEvent* event) override;
    void setHighlighted(bool highlighted) override;
    void activate() override { print(); }

private:
    void print();
    std::function<void()> m_onPrint;
    bool m_printing;
    bool m_autofocus;
    bool m_autofocusDone = false;
    GlobalTableCellWidget* m_cell;
    SymbolIconView* m_icon;
    GlobalWorkingIndicatorWidget* m_working;
    bool m_highlighted;
};

} // namespace tallyra
