#include "app/main/app_startup_failed_widget.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/theme/control_styles.h"

namespace tallyra {

namespace {
QLabel* startupFailedText(const QString& text, bool selectable, const char* name)
{
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (selectable) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setFocusPolicy(Qt::StrongFocus);
    }
    return label;
}
} // namespace

AppStartupFailedInformationWidget::AppStartupFailedInformationWidget(const QString& errorText,
                                                                     const QString& stackTrace, const QString& whatToDo,
                                                                     QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appStartupFailed"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(16);
    column->addStretch();
    auto* title = startupFailedText(QStringLiteral("Fatal error during app startup"), false, "startupFailedTitle");
    ControlStyles::label(title, ControlText::errorMessage);
    column->addWidget(title);
    if (!whatToDo.isEmpty()) {
        m_whatToDo = startupFailedText(whatToDo, true, "startupFailedWhatToDo");
        ControlStyles::label(m_whatToDo, ControlText::body);
        column->addWidget(m_whatToDo);
    }
    m_exception = startupFailedText(QStringLiteral("Exception: ") + errorText, true, "startupFailedException");
    ControlStyles::label(m_exception, ControlText::body);
    column->addWidget(m_exception);
    m_stack = startupFailedText(QStringLiteral("Stack trace: ") + stackTrace, true, "startupFailedStack");
    ControlStyles::label(m_stack, ControlText::small);
    column->addWidget(m_stack);
    column->addStretch();
    scroll->setWidget(page);
}

} // namespace tallyra
