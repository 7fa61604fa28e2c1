/*
 * Builds a dialog with a barcode field and a close button around a ScanProductCubit made for this
 * one opening. Submitted text goes to the cubit, and its changed signal comes back to drive the
 * loading overlay, the field's error text and the caller's onScanned. The coroutine stays
 * suspended while the layer is open and closes the cubit afterwards. Widgets are reached through
 * guarded pointers, since callbacks can run after one of them is gone.
 */
#include "features/products/scan_product/scan_product_dialog.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/ui/keyboard_traversal.h"
#include "features/products/scan_product/scan_product_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

namespace tallyra {

QCoro::Task<void> ScanProductDialog::open(QWidget* context, const ProductRepository& repository, OnScanned onScanned)
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto cubit = std::make_shared<ScanProductCubit>(repository);
    QPointer<QWidget> caller(context);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("scanProductContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // The submit callback has to be in the options before the field exists, so it reaches the
    // field through this shared pointer, which is filled in once the field is built.
    auto fieldRef = std::make_shared<QPointer<GlobalTextFieldWidget>>();
    GlobalTextFieldOptions fieldOptions;
    fieldOptions.label = l.barcode();
    fieldOptions.autofocus = true;
    fieldOptions.required = true;
    fieldOptions.onSubmitted = [cubit, fieldRef](const QString& text) {
        GlobalTextFieldWidget* field = *fieldRef;
        if (!field)
            return;
        if (text.trimmed().isEmpty()) {
            field->setErrorText(AppLocalizations::current().fieldIsRequired());
            return;
        }
        // Empty for the next scan.
        field->setText(QString());
        spawn(cubit->onProductScanned(text), QStringLiteral("ScanProductDialog"));
    };
    auto* field = new GlobalTextFieldWidget(fieldOptions);
    field->setObjectName(QStringLiteral("scanProductBarcode"));
    ScanDetector::takeScansIn(field);
    *fieldRef = field;
    column->addWidget(field);

    // Same arrangement as fieldRef: the close button is built before the dialog it has to pop.
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto* close = GlobalButtonSecondary::closeOrDismiss(l.close(),
                                                        [dialogRef] {
                                                            if (*dialogRef)
                                                                (*dialogRef)->pop();
                                                        },
                                                        {.preferredWidth = 280});
    close->setObjectName(QStringLiteral("scanProductClose"));
    column->addWidget(close, 0, Qt::AlignHCenter);

    auto* traversal = new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, content);
    GlobalDialogOptions frame;
    frame.dialogTitle = l.scan();
    frame.width = 500;
    auto* dialog = new GlobalDialog(frame, traversal);
    dialog->setObjectName(QStringLiteral("scanProductDialog"));
    *dialogRef = dialog;

    // The dialog is the receiver, so Qt drops this connection when the dialog is destroyed; until
    // then the captured cubit pointer keeps the cubit alive.
    QObject::connect(cubit.get(), &CubitBase::changed, dialog, [cubit, dialog, fieldRef, caller, onScanned] {
        const ScanProductState& s = cubit->state();
        GlobalLoadingOverlayWidget::of(dialog)->showWhileAnyInProgress(QList<ScanProductState>{s});
        // A state that is no error passes nullopt, which takes the previous scan's text away.
        if (GlobalTextFieldWidget* f = *fieldRef)
            f->setErrorText(s.isError() ? s.error : std::nullopt);
        // The dialog stands in as context when the caller's widget has been destroyed in the
        // meantime.
        if (s.isComplete() && s.result && onScanned)
            onScanned(caller ? caller.data() : dialog, *s.result);
    });

    DialogLayer* layer = dialog->makeLayer();
    // Focus goes to the inner editor, not to the field widget around it.
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(field->editor()));
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
    if (caller)
        GlobalLoadingOverlayWidget::of(caller)->showWhileAnyStatusInProgress({});
    cubit->close();
}

} // namespace tallyra
