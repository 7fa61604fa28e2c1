#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace tallyra {

// The only screen of a start-up whose device context failed: in English, a scrolling page with
// "Fatal error during app startup", what to do (in the user's language, when given), the failure
// and its stack trace as selectable texts. No buttons: the texts can be selected and copied, the
// window closed.
class AppStartupFailedInformationWidget : public QWidget {
    Q_OBJECT
public:
    AppStartupFailedInformationWidget(const QString& errorText, const QString& stackTrace, const QString& whatToDo = {},
                                      QWidget* parent = nullptr);

    QLabel* exceptionLabel() const { return m_exception; }
    // Null without a text of what to do.
    QLabel* whatToDoLabel() const { return m_whatToDo; }
    QLabel* stackLabel() const { return m_stack; }

private:
    QLabel* m_whatToDo = nullptr;
    QLabel* m_exception = nullptr;
    QLabel* m_stack = nullptr;
};

} // namespace tallyra
