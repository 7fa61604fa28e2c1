#include "app/onboarding/connect_to_other_server_dialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "app/onboarding/onboarding_rules.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

namespace tallyra {

QCoro::Task<std::optional<QString>> ConnectToOtherServerDialog::open(const QWidget* context, QString address)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("otherServerContent"));
    // An address is typed by hand, before the PC is linked: no scanner is used here.
    ScanDetector::setTakesNoScans(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    GlobalDialogOptions frame;
    frame.dialogTitle = l.onboardingLinkDeviceConnectToOtherServerLabelText();
    frame.width = 500;
    auto* dialog = new GlobalDialog(frame, content);
    QPointer<GlobalDialog> guard(dialog);

    auto field = std::make_shared<QPointer<GlobalTextFieldWidget>>();
    auto submit = [guard, field] {
        if (!guard || !*field)
            return;
        if ((*field)->validate())
            return;
        guard->pop((*field)->text().trimmed());
    };

    GlobalTextFieldOptions options;
    options.label = l.url();
    options.initialText = address;
    options.autofocus = true;
    options.required = true;
    options.validator = validateServerAddress;
    options.onSubmitted = [submit](const QString&) { submit(); };
    options.onChanged = [field](const QString& text) {
        if (!*field)
            return;
        if (auto replacement = serverAddressForShortName(text))
            (*field)->setValue(TextEditValue::caretAtEnd(*replacement));
    };
    auto* urlField = new GlobalTextFieldWidget(options);
    urlField->setObjectName(QStringLiteral("otherServerUrl"));
    *field = urlField;
    column->addWidget(urlField);

    auto* connect = GlobalButtonPrimary::submit(submit, {.expandWidth = true}, l.connect());
    connect->setObjectName(QStringLiteral("otherServerConnect"));
    column->addWidget(connect);
    GlobalCallbackShortcuts::attach(content, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));

    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(urlField->editor()));
    const std::optional<QVariant> result = co_await openLayer(context, layer);
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace tallyra
