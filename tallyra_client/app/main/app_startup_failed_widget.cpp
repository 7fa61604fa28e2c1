#include "app/main/app_startup_failed_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "core/theme/control_styles.h"
#include "widgets/buttons.h"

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

StartupFailureContent contentOf(const QString& errorText, const QString& stackTrace, const QString& whatToDo)
{
    StartupFailureContent content;
    content.errorText = errorText;
    content.stackTrace = stackTrace;
    content.whatToDo = whatToDo;
    // Without ways on the failure shows as it is, with no button.
    content.showDetails.clear();
    return content;
}
} // namespace

AppStartupFailedInformationWidget::AppStartupFailedInformationWidget(const QString& errorText,
                                                                     const QString& stackTrace, const QString& whatToDo,
                                                                     QWidget* parent)
    : AppStartupFailedInformationWidget(contentOf(errorText, stackTrace, whatToDo), parent)
{}

AppStartupFailedInformationWidget::AppStartupFailedInformationWidget(const StartupFailureContent& content,
                                                                     QWidget* parent)
    : QWidget(parent), m_content(content)
{
    setObjectName(QStringLiteral("appStartupFailed"));
    setLocale(content.locale);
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
    m_title = startupFailedText(content.title, false, "startupFailedTitle");
    ControlStyles::label(m_title, ControlText::errorMessage);
    column->addWidget(m_title);
    if (!content.cause.isEmpty()) {
        m_cause = startupFailedText(content.cause, true, "startupFailedCause");
        ControlStyles::label(m_cause, ControlText::body);
        column->addWidget(m_cause);
    }
    if (!content.whatToDo.isEmpty()) {
        m_whatToDo = startupFailedText(content.whatToDo, true, "startupFailedWhatToDo");
        ControlStyles::label(m_whatToDo, ControlText::body);
        column->addWidget(m_whatToDo);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    bool first = true;
    for (const StartupFailureAction& action : content.actions) {
        ButtonOptions options;
        options.autofocus = first;
        auto* button = new GlobalButton(first ? GlobalButtonKind::primary : GlobalButtonKind::secondary, action.text,
                                        action.run, options);
        button->setObjectName(action.objectName);
        buttons->addWidget(button);
        first = false;
    }
    if (!content.showDetails.isEmpty()) {
        // As wide as the longer of its two texts, so that neither is cut.
        int widest = 0;
        for (const QString& text : {content.showDetails, content.hideDetails}) {
            GlobalButton measure(GlobalButtonKind::text, text, {});
            measure.ensurePolished();
            widest = std::max(widest, measure.sizeHint().width());
        }
        ButtonOptions detailsOptions;
        detailsOptions.minimumWidth = widest;
        m_detailsButton = new GlobalButton(
            GlobalButtonKind::text, content.showDetails, [this] { setDetailsShown(m_details->isHidden()); },
            detailsOptions);
        m_detailsButton->setObjectName(QStringLiteral("startupFailedDetailsButton"));
        buttons->addWidget(m_detailsButton);
    }
    buttons->addStretch();
    column->addLayout(buttons);

    m_notice = startupFailedText({}, true, "startupFailedNotice");
    ControlStyles::label(m_notice, ControlText::errorMessage);
    m_notice->hide();
    column->addWidget(m_notice);

    m_details = new QWidget;
    m_details->setObjectName(QStringLiteral("startupFailedDetails"));
    auto* details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(16);
    m_exception = startupFailedText(QStringLiteral("Exception: ") + content.errorText, true, "startupFailedException");
    ControlStyles::label(m_exception, ControlText::body);
    details->addWidget(m_exception);
    m_stack = startupFailedText(QStringLiteral("Stack trace: ") + content.stackTrace, true, "startupFailedStack");
    ControlStyles::label(m_stack, ControlText::small);
    details->addWidget(m_stack);
    column->addWidget(m_details);
    column->addStretch();
    scroll->setWidget(page);
    setDetailsShown(!m_detailsButton);
}

QPushButton* AppStartupFailedInformationWidget::actionButton(const QString& objectName) const
{
    for (auto* button : findChildren<QPushButton*>(objectName))
        return button;
    return nullptr;
}

void AppStartupFailedInformationWidget::showNotice(const QString& text)
{
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

void AppStartupFailedInformationWidget::setDetailsShown(bool shown)
{
    m_details->setVisible(shown);
    if (!m_detailsButton)
        return;
    const QString text = shown ? m_content.hideDetails : m_content.showDetails;
    if (auto* label = m_detailsButton->findChild<QLabel*>(QStringLiteral("buttonLabel")))
        label->setText(text);
    else
        m_detailsButton->setText(text);
    m_detailsButton->setAccessibleName(text);
}

} // namespace tallyra
