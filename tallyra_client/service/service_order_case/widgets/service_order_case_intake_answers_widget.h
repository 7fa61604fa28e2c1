#pragma once

// The intake answers of a case in a framed box: the first six, with a button that unfolds the
// rest when there are more. A withheld answer shows a chip; a secret or passcode answer that the
// backend sent in clear shows a fixed mask, never its value.

#include <QList>
#include <QString>
#include <QWidget>

#include "data/models/service/service_form.h"

class QVBoxLayout;

namespace tallyra {

class GlobalButton;

class ServiceOrderCaseIntakeAnswersWidget : public QWidget {
    Q_OBJECT
public:
    // Folded, more than this many answers show only these.
    static constexpr int foldedCount = 6;

    explicit ServiceOrderCaseIntakeAnswersWidget(QList<ServiceOrderFormValue> answers, QWidget* parent = nullptr);

    bool showsAll() const { return m_showAll; }
    // Null when the answers fit without folding; made again at every fold.
    GlobalButton* foldButton() const { return m_fold; }

private:
    void rebuild();
    QWidget* answerView(const ServiceOrderFormValue& answer) const;

    QList<ServiceOrderFormValue> m_answers;
    bool m_showAll = false;
    QVBoxLayout* m_list = nullptr;
    QVBoxLayout* m_foldSlot = nullptr;
    GlobalButton* m_fold = nullptr;
};

// The lines an answer shows: each chosen value of a multi-select (trimmed, empty ones left out),
// else its text (booleans as Yes or No, dates in the short date format) when not empty.
QList<QString> serviceOrderCaseAnswerLines(const ServiceOrderFormValue& answer);
// A secret field or a passcode answer: its value is never shown.
bool serviceOrderCaseAnswerIsMasked(const ServiceOrderFormValue& answer);
// What a masked answer shows in place of its value.
QString serviceOrderCaseAnswerMask();

} // namespace tallyra
