#pragma once

// The pass/fail marks of a checklist answer: the tones of the two answers, the read-only mark and
// the square answer button that the live control is made of.

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "core/ui/focus_node.h"

namespace tallyra {

// Colours of an answer, all opaque.
struct ServiceOrderChecklistTone {
    QColor border;
    QColor ink;
    QColor fill;

    bool operator==(const ServiceOrderChecklistTone&) const = default;
};

// Pass (true) or fail (false) in the current theme: the chain's theme fills a pass with its green.
ServiceOrderChecklistTone serviceOrderChecklistTone(bool answer);
// "Pass" or "Fail".
QString serviceOrderChecklistLabel(bool answer);
// The side of an answer button (36, 48 in touch mode) and the slot it stands in (8 more).
int serviceOrderChecklistSquareSize();
int serviceOrderChecklistSlotWidth();

// A 20 by 20 read-only box of the answer's tone with its check mark or cross.
class ServiceOrderChecklistMarkWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderChecklistMarkWidget(bool answer, QWidget* parent = nullptr);

    bool answer() const { return m_answer; }
    QSize sizeHint() const override { return {20, 20}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_answer;
};

// The square button of one answer. A press (click, Enter or Space while focused) takes the focus
// to the button and then reports; a focus border shows around it while it has the focus. It binds
// the given focus node, or one of its own. Being checkable, it tells accessibility whether it is
// the selected answer; a press never changes that by itself.
class ServiceOrderChecklistAnswerButton : public QAbstractButton {
    Q_OBJECT
public:
    ServiceOrderChecklistAnswerButton(bool value, bool selected, std::function<void()> onPressed,
                                      FocusNode* focusNode = nullptr, QWidget* parent = nullptr);

    bool value() const { return m_value; }
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected) { setChecked(selected); }
    FocusNode* focusNode() const { return m_focusNode; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override {}

private:
    bool m_value;
    std::function<void()> m_onPressed;
    QPointer<FocusNode> m_focusNode;
};

} // namespace tallyra
