#include "widgets/confirm_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "core/keyboard/callback_shortcuts.h"
#include "core/theme/control_styles.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {
using T = GlobalConfirmDialogType;
using X = GlobalConfirmDialogExtraOption;

struct TypeRow {
    T type;
    const char* name;
    QString (AppLocalizations::*confirm)() const;
    bool destructive;
    QString (AppLocalizations::*cancel)() const;
};

const TypeRow kTypes[] = {
    {T::confirm, "confirm", &AppLocalizations::confirm, false, &AppLocalizations::cancel},
    {T::delete_, "delete", &AppLocalizations::delete_, true, &AppLocalizations::cancel},
    {T::cancel, "cancel", &AppLocalizations::cancel2, true, &AppLocalizations::back},
    {T::force, "force", &AppLocalizations::force, true, &AppLocalizations::cancel},
    {T::add, "add", &AppLocalizations::add, false, &AppLocalizations::cancel},
    {T::addOrIgnore, "addOrIgnore", &AppLocalizations::add, false, &AppLocalizations::ignore},
    {T::parkOrder, "parkOrder", &AppLocalizations::park, false, &AppLocalizations::cancel},
    {T::confirmOrder, "confirmOrder", &AppLocalizations::saveAndCloseOrder, false, &AppLocalizations::cancel},
    {T::remove, "remove", &AppLocalizations::remove, true, &AppLocalizations::cancel},
    {T::reset, "reset", &AppLocalizations::reset, true, &AppLocalizations::cancel},
    {T::yesNo, "yesNo", &AppLocalizations::yes, false, &AppLocalizations::no},
    {T::close, "close", &AppLocalizations::close, false, &AppLocalizations::back},
    {T::saveAndClose, "saveAndClose", &AppLocalizations::saveAndClose, false, &AppLocalizations::cancel},
    {T::continueWarning, "continueWarning", &AppLocalizations::continue_, true, &AppLocalizations::cancel},
    {T::returnOrSell, "returnOrSell", &AppLocalizations::returnn, false, &AppLocalizations::cancel},
    {T::edit, "edit", &AppLocalizations::edit, false, &AppLocalizations::cancel},
    {T::archive, "archive", &AppLocalizations::archive, true, &AppLocalizations::cancel},
    {T::complete, "complete", &AppLocalizations::complete, false, &AppLocalizations::cancel},
    {T::update, "update", &AppLocalizations::update, false, &AppLocalizations::no},
    {T::updateDestructive, "updateDestructive", &AppLocalizations::update, true, &AppLocalizations::no},
    {T::reserve, "reserve", &AppLocalizations::reserve, false, &AppLocalizations::cancel},
    {T::requestPurchase, "requestPurchase", &AppLocalizations::requestPurchaseButton, false, &AppLocalizations::ignore},
    {T::requestPurchaseAll, "requestPurchaseAll", &AppLocalizations::requestPurchaseAllButton, false,
     &AppLocalizations::no},
    {T::none, "none", nullptr, false, &AppLocalizations::back},
};

const TypeRow& rowOf(T type)
{
    for (const auto& row : kTypes)
        if (row.type == type)
            return row;
    return kTypes[0];
}

struct ExtraRow {
    X option;
    const char* name;
    QString (AppLocalizations::*label)() const;
    bool destructive;
    Qt::Key key;
};

const ExtraRow kExtras[] = {
    {X::delete_, "delete", &AppLocalizations::delete_, true, Qt::Key_X},
    {X::closeWithoutSaving, "closeWithoutSaving", &AppLocalizations::closeWithoutSaving, true, Qt::Key_X},
    {X::closeAsOngoingOrNew, "closeAsOngoingOrNew", &AppLocalizations::closeAsNew, false, Qt::Key_N},
    {X::returnOrSell, "returnOrSell", &AppLocalizations::sale, false, Qt::Key_S},
    {X::add, "add", &AppLocalizations::add, false, Qt::Key_N},
};

const ExtraRow& extraOf(std::optional<X> option)
{
    for (const auto& row : kExtras)
        if (option && row.option == *option)
            return row;
    return kExtras[0];
}
} // namespace

QString toString(GlobalConfirmDialogType type)
{
    return QStringLiteral("GlobalConfirmDialogType.") + QString::fromLatin1(rowOf(type).name);
}

QList<GlobalConfirmDialogType> allConfirmDialogTypes()
{
    QList<GlobalConfirmDialogType> out;
    for (const auto& row : kTypes)
        out.append(row.type);
    return out;
}

QString toString(GlobalConfirmDialogExtraOption option)
{
    return QStringLiteral("GlobalConfirmDialogExtraOption.") + QString::fromLatin1(extraOf(option).name);
}

QString confirmButtonLabel(GlobalConfirmDialogType type)
{
    const auto& row = rowOf(type);
    return row.confirm ? (AppLocalizations::current().*row.confirm)() : QString();
}

bool isPrimaryOptionDestructive(GlobalConfirmDialogType type) { return rowOf(type).destructive; }

QString cancelButtonLabel(GlobalConfirmDialogType type) { return (AppLocalizations::current().*rowOf(type).cancel)(); }

QString extraOptionButtonLabel(std::optional<GlobalConfirmDialogExtraOption> option)
{
    return (AppLocalizations::current().*extraOf(option).label)();
}

bool isExtraOptionDestructive(std::optional<GlobalConfirmDialogExtraOption> option)
{
    return option && extraOf(option).destructive;
}

ShortcutConfig extraOptionShortcutActivator(std::optional<GlobalConfirmDialogExtraOption> option)
{
    return ShortcutConfig(extraOf(option).key, false);
}

QCoro::Task<std::optional<bool>> GlobalConfirmDialog::open(const QWidget* context, GlobalConfirmDialogType type,
                                                           GlobalConfirmDialogOptions options)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("confirmDialogContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (options.bodyText) {
        auto* text = new QLabel(*options.bodyText);
        text->setObjectName(QStringLiteral("confirmDialogBody"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        ControlStyles::label(text, ControlText::body);
        column->addWidget(text);
        column->addSpacing(20);
    }
    if (options.bodyContent) {
        column->addWidget(options.bodyContent);
        column->addSpacing(20);
    }

    GlobalDialogOptions frameOptions;
    frameOptions.dialogTitle = options.title;
    frameOptions.width = options.width.value_or(400);
    frameOptions.canClose = options.canClose;
    auto* frame = new GlobalDialog(frameOptions, content);
    QPointer<GlobalDialog> dialog = frame;

    // The check box keeps the ticked state; a change also enables or disables the confirm button.
    struct ConfirmCheck {
        QPointer<GlobalCheckboxWidget> box;
        QPointer<GlobalButton> confirm;
    };
    auto confirmCheck = std::make_shared<ConfirmCheck>();
    GlobalButton* confirmButton = nullptr;
    const bool hasCheck = options.confirmCheckBox.has_value();
    if (hasCheck) {
        auto* check = new GlobalCheckboxWidget({.onChanged =
                                                    [confirmCheck](bool on) {
                                                        if (confirmCheck->box)
                                                            confirmCheck->box->setValue(on);
                                                        if (confirmCheck->confirm)
                                                            confirmCheck->confirm->setButtonDisabled(!on);
                                                    },
                                                .label = *options.confirmCheckBox});
        check->setObjectName(QStringLiteral("confirmDialogCheck"));
        confirmCheck->box = check;
        column->addWidget(check);
        column->addSpacing(20);
    }
    auto onConfirmPressed = [type, hasCheck, confirmCheck, dialog, onConfirm = options.onConfirm] {
        if (type == GlobalConfirmDialogType::none)
            return;
        if (hasCheck && !(confirmCheck->box && confirmCheck->box->value()))
            return;
        if (onConfirm && !onConfirm())
            return;
        if (dialog)
            dialog->pop(true);
    };
    auto onCancel = [dialog] {
        if (dialog)
            dialog->pop(false);
    };
    auto onEscape = [dialog] {
        if (dialog)
            dialog->pop();
    };
    auto onExtra = [dialog, cb = options.onExtraOptionPressed, popAfter = options.popOnExtraOptionPressed] {
        if (cb)
            cb();
        if (popAfter && dialog)
            dialog->pop();
    };

    QWidget* initialFocus = nullptr;
    if (type != GlobalConfirmDialogType::none) {
        confirmButton = GlobalButtonPrimary::submit(
            onConfirmPressed,
            {.destructive = isPrimaryOptionDestructive(type), .expandWidth = true, .disabled = hasCheck},
            options.confirmLabel.value_or(confirmButtonLabel(type)));
        confirmButton->setObjectName(QStringLiteral("confirmDialogConfirm"));
        column->addWidget(confirmButton);
        if (options.autofocusPrimaryButton && !options.autofocusCancelButton)
            initialFocus = confirmButton;
        confirmCheck->confirm = confirmButton;
    }
    if (options.extraOption) {
        if (confirmButton)
            column->addSpacing(16);
        auto* extra = GlobalButtonPrimary::withShortcutHint(
            extraOptionButtonLabel(options.extraOption), onExtra, extraOptionShortcutActivator(options.extraOption),
            {.destructive = isExtraOptionDestructive(options.extraOption), .expandWidth = true});
        extra->setObjectName(QStringLiteral("confirmDialogExtra"));
        column->addWidget(extra);
    }
    if (options.includeCancelButton) {
        if (confirmButton || options.extraOption)
            column->addSpacing(16);
        const QString label = options.cancelLabel.value_or(cancelButtonLabel(type));
        GlobalButton* cancel = options.escapeDismisses
            ? new GlobalButton(GlobalButtonKind::secondary, label, onCancel, {.expandWidth = true})
            : GlobalButtonSecondary::closeOrDismiss(label, onCancel, {.expandWidth = true});
        cancel->setObjectName(QStringLiteral("confirmDialogCancel"));
        column->addWidget(cancel);
        if (options.autofocusCancelButton)
            initialFocus = cancel;
    }

    // The form keys, nearer than the frame's Escape, and the extra option's bare key.
    FormShortcutCallbacks form;
    form.onSubmit = onConfirmPressed;
    form.onCancel = options.escapeDismisses ? std::function<void()>(onEscape) : std::function<void()>(onCancel);
    auto bindings = GlobalFormShortcuts::bindingsFor(form);
    bindings.append(extraOptionShortcutActivator(options.extraOption).bind(onExtra));
    GlobalCallbackShortcuts::attach(content, bindings);

    DialogLayer* layer = frame->makeLayer(options.barrierDismissible);
    if (initialFocus)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(initialFocus));
    const auto result = co_await openLayer(context, layer);
    if (!result)
        co_return std::nullopt;
    co_return result->toBool();
}

} // namespace tallyra
