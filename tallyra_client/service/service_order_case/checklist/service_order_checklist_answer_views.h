#pragma once

// The live answer of one checkpoint (pass and fail side by side; pressing the selected one clears
// it) and the read-only view of a stored answer lined up with it.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace tallyra {

class ServiceOrderChecklistAnswerButton;

class ServiceOrderChecklistAnswerControlWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderChecklistAnswerControlWidget(std::optional<bool> answer,
                                             std::function<void(std::optional<bool>)> onChanged, bool enabled,
                                             QWidget* parent = nullptr);

    static int squareSize();
    static int slotWidth();

    ServiceOrderChecklistAnswerButton* passButton() const { return m_pass; }
    ServiceOrderChecklistAnswerButton* failButton() const { return m_fail; }
    std::optional<bool> answer() const { return m_answer; }
    // Shows another answer; the buttons and their focus stay.
    void setAnswer(std::optional<bool> answer);

private:
    void pressed(bool value);

    std::optional<bool> m_answer;
    std::function<void(std::optional<bool>)> m_onChanged;
    ServiceOrderChecklistAnswerButton* m_pass = nullptr;
    ServiceOrderChecklistAnswerButton* m_fail = nullptr;
};

// Two slots of the answer control's width: the stored answer's mark stands in its own.
class ServiceOrderChecklistStoredAnswerWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderChecklistStoredAnswerWidget(bool answer, QWidget* parent = nullptr);
};

} // namespace tallyra
