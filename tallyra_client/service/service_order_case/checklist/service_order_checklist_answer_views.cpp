/*
 * Puts together the pass and fail buttons of one checkpoint and a fixed two-cell view of an answer
 * already stored. A press reaches pressed(), which works out the next answer and hands it to the
 * callback without touching m_answer; the owner brings the result back through setAnswer(). Both
 * buttons also get a key attachment that turns Left, Right and Tab into focus moves.
 */
#include "service/service_order_case/checklist/service_order_checklist_answer_views.h"

#include <QHBoxLayout>
#include <QKeyEvent>

#include "core/keyboard/focus_moves.h"
#include "core/keyboard/key_router.h"
#include "service/service_order_case/checklist/service_order_checklist_mark.h"

namespace tallyra {

namespace {

// The keys of one answer button: Left leaves backwards, Right and Tab forwards; the release of Up
// goes no further.
class ChecklistAnswerKeys : public KeyChainAttachment {
public:
    explicit ChecklistAnswerKeys(QWidget* host) : KeyChainAttachment(host) {}
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        // Ctrl combinations are left to the rest of the key chain, on press and on release alike.
        if (event.modifiers() & Qt::ControlModifier)
            return KeyResult::ignored;
        if (event.type() == QEvent::KeyRelease)
            return event.key() == Qt::Key_Up ? KeyResult::handled : KeyResult::ignored;
        switch (event.key()) {
        case Qt::Key_Left:
            moveFocusInOrder(host(), false);
            return KeyResult::handled;
        case Qt::Key_Right:
        case Qt::Key_Tab:
            moveFocusInOrder(host(), true);
            return KeyResult::handled;
        default:
            return KeyResult::ignored;
        }
    }
};

} // namespace

int ServiceOrderChecklistAnswerControlWidget::squareSize() { return serviceOrderChecklistSquareSize(); }
int ServiceOrderChecklistAnswerControlWidget::slotWidth() { return serviceOrderChecklistSlotWidth(); }

ServiceOrderChecklistAnswerControlWidget::ServiceOrderChecklistAnswerControlWidget(
    std::optional<bool> answer, std::function<void(std::optional<bool>)> onChanged, bool enabled, QWidget* parent)
    : QWidget(parent), m_answer(answer), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("ServiceOrderChecklistAnswerControl"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Comparing with a filled optional keeps three cases apart: an empty answer selects neither
    // button, while a false one selects fail.
    m_pass =
        new ServiceOrderChecklistAnswerButton(true, answer == std::optional<bool>(true), [this] { pressed(true); });
    m_pass->setObjectName(QStringLiteral("ServiceOrderChecklistPass"));
    m_fail =
        new ServiceOrderChecklistAnswerButton(false, answer == std::optional<bool>(false), [this] { pressed(false); });
    m_fail->setObjectName(QStringLiteral("ServiceOrderChecklistFail"));
    for (ServiceOrderChecklistAnswerButton* button : {m_pass, m_fail}) {
        new ChecklistAnswerKeys(button);
        row->addWidget(button);
    }
    // Not enabled: pointer input is ignored, the answer still shows.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    // The mouse attribute does not stop the keyboard, so the buttons also give up focus. The
    // enabled flag is not stored: it takes effect at construction only.
    if (!enabled)
        for (ServiceOrderChecklistAnswerButton* button : {m_pass, m_fail})
            button->setFocusPolicy(Qt::NoFocus);
}

void ServiceOrderChecklistAnswerControlWidget::setAnswer(std::optional<bool> answer)
{
    if (answer == m_answer)
        return;
    m_answer = answer;
    m_pass->setSelected(answer == std::optional<bool>(true));
    m_fail->setSelected(answer == std::optional<bool>(false));
}

void ServiceOrderChecklistAnswerControlWidget::pressed(bool value)
{
    // With m_answer true, pressed(true) passes on an empty optional and pressed(false) passes
    // false. Until setAnswer() runs, a further press is still judged against the old answer.
    const std::optional<bool> next = m_answer == std::optional<bool>(value) ? std::nullopt : std::optional<bool>(value);
    if (m_onChanged)
        m_onChanged(next);
}

ServiceOrderChecklistStoredAnswerWidget::ServiceOrderChecklistStoredAnswerWidget(bool answer, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderChecklistStoredAnswer"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const int slot = serviceOrderChecklistSlotWidth();
    // True comes first, as pass comes before fail in the live control. For a stored false the
    // first cell stays empty and the mark lands in the second.
    for (bool value : {true, false}) {
        auto* cell = new QWidget;
        // The fixed size keeps the empty cell's room, so the mark does not slide into the other
        // slot.
        cell->setFixedSize(slot, slot);
        auto* centre = new QHBoxLayout(cell);
        centre->setContentsMargins(0, 0, 0, 0);
        if (value == answer)
            centre->addWidget(new ServiceOrderChecklistMarkWidget(answer), 0, Qt::AlignCenter);
        row->addWidget(cell);
    }
}

} // namespace tallyra
