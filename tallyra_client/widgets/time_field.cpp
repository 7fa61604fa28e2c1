#include "widgets/time_field.h"

#include <QLineEdit>
#include <QPointer>

#include "core/input_formatters/time_text_input_formatter.h"
#include "core/layout/single_child.h"
#include "core/theme/app_theme.h"
#include "core/time/date_utils.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// "HH:MM" in form: five characters, the third a colon.
bool isFormattedTimeStringValid(const QString& text) { return text.size() == 5 && text.at(2) == u':'; }

} // namespace

QString GlobalTimeFormFieldWidget::timeText(const TimeOfDay& time)
{
    return QStringLiteral("%1:%2").arg(time.hour, 2, 10, QLatin1Char('0')).arg(time.minute, 2, 10, QLatin1Char('0'));
}

GlobalTimeFormFieldWidget::GlobalTimeFormFieldWidget(GlobalTimeFormFieldOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("globalTimeFormField"));
    GlobalTextFieldOptions o;
    o.initialText = m_options.initialTime ? timeText(*m_options.initialTime) : QString();
    o.label = m_options.label.isEmpty() ? QStringLiteral("HH:MM") : m_options.label;
    o.inputFormatters.push_back(std::make_shared<TimeTextInputFormatter>());
    o.validator = [this](const QString& text) { return check(text); };
    o.validationMode = FieldValidationMode::onUserInteraction;
    o.required = true;
    o.leftTraversal = true;
    o.rightTraversal = true;
    // The numpad Enter, which the text field takes itself, submits once as well.
    o.onSubmitted = [this](const QString&) {
        if (m_options.onSubmitted)
            m_options.onSubmitted();
    };
    o.onChanged = [this](const QString& text) { onEdited(text); };
    o.onFocusChanged = [this](bool focused) {
        m_hasFocus = focused;
        m_field->setFillColor(fillColor());
    };
    o.fillColor = fillColor();
    // 62 wide holds "HH:MM" only without the usual side room.
    o.contentPadding = QMargins(6, 4, 4, 4);
    m_field = new GlobalTextFieldWidget(std::move(o));
    m_field->setFixedWidth(62);
    if (auto* line = m_field->lineEdit())
        line->setInputMethodHints(Qt::ImhDigitsOnly);

    KeyboardHandlerOptions keys;
    keys.onEnter = [this] {
        if (m_options.onSubmitted)
            m_options.onSubmitted();
        return KeyResult::handled;
    };
    setSingleChild(this, new GlobalKeyboardHandlerWidget(std::move(keys), m_field));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QString GlobalTimeFormFieldWidget::text() const { return m_field->text(); }

QColor GlobalTimeFormFieldWidget::fillColor() const
{
    const ColorTheme& c = ThemeManager::instance().palette();
    if (!m_options.tableCellStyle)
        return c.inputFieldBackground2();
    if (m_options.fillColor)
        return *m_options.fillColor;
    return m_hasFocus ? c.inputFieldBackground() : c.inputFieldBackground2();
}

std::optional<QString> GlobalTimeFormFieldWidget::check(const QString& text) const
{
    // A text of the whole form that is no time (25:00, 2::30) is as invalid as a short one.
    if (isFormattedTimeStringValid(text) && parseStringToTimeOfDay(text))
        return std::nullopt;
    return m_options.invalidTimeText.value_or(AppLocalizations::current().invalidTimeHHMM());
}

std::optional<QString> GlobalTimeFormFieldWidget::validate() { return m_field->validate(); }

void GlobalTimeFormFieldWidget::onEdited(const QString& text)
{
    if (!isFormattedTimeStringValid(text))
        return;
    // A whole form that is no time is not reported: the owner keeps the last time it was told.
    if (const auto time = parseStringToTimeOfDay(text); time && m_options.onChanged)
        m_options.onChanged(time);
}

void GlobalTimeFormFieldWidget::setInitialTime(std::optional<TimeOfDay> time)
{
    if (time == m_options.initialTime)
        return;
    m_options.initialTime = time;
    QPointer<GlobalTimeFormFieldWidget> self = this;
    QMetaObject::invokeMethod(
        this,
        [self, time] {
            if (self)
                self->m_field->setText(time ? timeText(*time) : QString());
        },
        Qt::QueuedConnection);
}

} // namespace tallyra
