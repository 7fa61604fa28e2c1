/*
 * Opens a dialog that compares a typed or scanned barcode with one order line and turns the
 * outcome into true, false or none. The field feeds the cubit on each edit; submitting the field,
 * the confirm button and the submit shortcut all end in onConfirmed(), and the cubit's change
 * signal then closes the dialog with true or marks the mismatch. Skipping bypasses the cubit: once
 * the box is ticked, the button or shortcut closes with false. The coroutine waits until the layer
 * gives its result.
 */
#include "features/gtin_check/gtin_check_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/field_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "core/ui/keyboard_traversal.h"
#include "features/gtin_check/gtin_check_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

namespace tallyra {

QCoro::Task<std::optional<bool>> GtinCheckDialog::open(QWidget* context, OrderItem line)
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto cubit = GtinCheckCubit::create(line);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("gtinCheckContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* prompt = new QLabel(l.gtinCheckDialogPrompt(line.name));
    prompt->setObjectName(QStringLiteral("gtinCheckPrompt"));
    // The line's name is part of the prompt, and plain text keeps any markup in it literal.
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    column->addWidget(prompt);

    GlobalTextFieldOptions fieldOptions;
    fieldOptions.label = l.barcode();
    fieldOptions.autofocus = true;
    fieldOptions.onChanged = [cubit](const QString& text) { cubit->onCodeChanged(text); };
    fieldOptions.onSubmitted = [cubit](const QString&) { cubit->onConfirmed(); };
    auto* field = new GlobalTextFieldWidget(fieldOptions);
    field->setObjectName(QStringLiteral("gtinCheckBarcode"));
    ScanDetector::takeScansIn(field);
    column->addWidget(field);

    auto* confirm = GlobalButtonPrimary::submit([cubit] { cubit->onConfirmed(); }, {.expandWidth = true});
    confirm->setObjectName(QStringLiteral("gtinCheckConfirm"));
    column->addWidget(confirm);

    // A flag of the view: the skip button and Ctrl+X work only while it is ticked.
    auto skipTicked = std::make_shared<bool>(false);
    // Filled in once the dialog exists, since the callbacks below are made before it. The QPointer
    // turns null when the dialog is destroyed, which skipNow checks before popping.
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    // Ctrl+X is the dialog's key either way: unticked it does nothing (it does not cut the code).
    auto skipNow = [dialogRef, skipTicked] {
        if (*skipTicked && *dialogRef)
            (*dialogRef)->pop(false);
        return true;
    };
    // Starts disabled to agree with skipTicked and the checkbox, which both start false; onTicked
    // then changes the three together.
    auto* skipButton = GlobalButtonSecondary::desctructive(l.buttonTextSkip(), [skipNow] { skipNow(); },
                                                           {.expandWidth = true, .disabled = true});
    skipButton->setObjectName(QStringLiteral("gtinCheckSkip"));
    // The checkbox needs onTicked to be built and onTicked needs the checkbox, so the callback
    // reaches it through a holder filled in afterwards.
    auto checkboxRef = std::make_shared<QPointer<GlobalCheckboxWidget>>();
    auto onTicked = [checkboxRef, skipButton = QPointer<GlobalButton>(skipButton), skipTicked](bool ticked) {
        *skipTicked = ticked;
        if (*checkboxRef)
            (*checkboxRef)->setValue(ticked);
        if (skipButton)
            skipButton->setButtonDisabled(!ticked);
    };
    auto* checkbox = new GlobalCheckboxWidget(
        {.value = false, .onChanged = onTicked, .label = l.gtinCheckSkipCheckbox(), .checkboxFirst = true});
    checkbox->setObjectName(QStringLiteral("gtinCheckSkipCheckbox"));
    *checkboxRef = checkbox;
    column->addWidget(checkbox);
    column->addWidget(skipButton);

    auto* traversal = new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, content);
    GlobalCallbackShortcuts::attach(traversal,
                                    GlobalFormShortcuts::bindingsFor({.onSubmit = [cubit] { cubit->onConfirmed(); }}));
    new FieldShortcutAttachment(traversal, {{ShortcutsHelper::defined().destructive, skipNow}});
    GlobalDialogOptions frame;
    frame.dialogTitle = l.gtinCheckDialogTitle();
    frame.width = 500;
    auto* dialog = new GlobalDialog(frame, traversal);
    dialog->setObjectName(QStringLiteral("gtinCheckDialog"));
    *dialogRef = dialog;

    // A repeated mismatch arrives as two changes, idle and then failed, and the field is focused
    // and selected on the second. With the dialog as context, the connection and the cubit
    // reference it captures go when the dialog does.
    QObject::connect(cubit.get(), &CubitBase::changed, dialog, [cubit, guard = QPointer<GlobalDialog>(dialog), field] {
        const GtinCheckState& s = cubit->state();
        field->setErrorText(s.checkState.error);
        if (s.checkState.isComplete() && guard) {
            guard->pop(true);
        } else if (s.checkState.isError()) {
            // The next scan replaces the wrong code.
            FocusNodeX::requestFocus(field->editor());
            if (QLineEdit* edit = field->lineEdit())
                edit->selectAll();
        }
    });

    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(field->editor()));
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(waiting);
    cubit->close();
    // No value means the dialog was dismissed, which must stay distinct from the false that a skip
    // pops.
    if (!result)
        co_return std::nullopt;
    co_return result->toBool();
}

} // namespace tallyra
