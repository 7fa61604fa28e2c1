#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace tallyra {

// A way on from the failed start: a button with its text.
struct StartupFailureAction {
    QString objectName;
    QString text;
    std::function<void()> run;
};

// What the page says, in the user's language.
struct StartupFailureContent {
    QLocale locale{QLocale::English, QLocale::UnitedStates};
    QString title = QStringLiteral("Fatal error during app startup");
    // What stands in the way, when known.
    QString cause;
    QString whatToDo;
    QString errorText;
    QString stackTrace;
    QString showDetails = QStringLiteral("Details");
    QString hideDetails = QStringLiteral("Hide details");
    QList<StartupFailureAction> actions;
};

// The only screen of a start-up whose device context failed: a scrolling page with the title, the
// cause, what to do and the ways on as buttons; the failure and its stack trace, as selectable
// texts, stay behind the "details" button.
class AppStartupFailedInformationWidget : public QWidget {
    Q_OBJECT
public:
    explicit AppStartupFailedInformationWidget(const StartupFailureContent& content, QWidget* parent = nullptr);
    AppStartupFailedInformationWidget(const QString& errorText, const QString& stackTrace, const QString& whatToDo = {},
                                      QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    // Null without a cause.
    QLabel* causeLabel() const { return m_cause; }
    QLabel* exceptionLabel() const { return m_exception; }
    // Null without a text of what to do.
    QLabel* whatToDoLabel() const { return m_whatToDo; }
    QLabel* stackLabel() const { return m_stack; }
    QPushButton* detailsButton() const { return m_detailsButton; }
    QWidget* details() const { return m_details; }
    // The button of the action with that object name; null when the page has none.
    QPushButton* actionButton(const QString& objectName) const;
    // A word under the buttons, as when a way on did not work.
    void showNotice(const QString& text);
    QLabel* noticeLabel() const { return m_notice; }

private:
    void setDetailsShown(bool shown);

    StartupFailureContent m_content;
    QLabel* m_title = nullptr;
    QLabel* m_cause = nullptr;
    QLabel* m_whatToDo = nullptr;
    QLabel* m_notice = nullptr;
    QLabel* m_exception = nullptr;
    QLabel* m_stack = nullptr;
    QPushButton* m_detailsButton = nullptr;
    QWidget* m_details = nullptr;
};

} // namespace tallyra
