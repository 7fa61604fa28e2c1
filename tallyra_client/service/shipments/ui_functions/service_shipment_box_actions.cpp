/*
 * Runs the user's actions on one open shipment box as coroutines: a dialog, confirmation or read
 * is awaited first, and its result then goes to the box's cubit or onto the screen. The widget can
 * be destroyed and the cubit closed during a wait, so code that needs one of them afterwards
 * checks a QPointer or the cubit's closed flag. The box context is taken by value, and its shared
 * pointer keeps the cubit object alive until the coroutine ends. The tracking number dialog
 * reports through a callback, which its static open turns into an awaitable result.
 */
#include "service/shipments/ui_functions/service_shipment_box_actions.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/files/base64_encoded_file.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "data/device/device_context_helpers.h"
#include "features/exclude_focus/exclude_focus.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/ui_functions/on_create_sale_and_set_service_order_status.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/shipments/cubit/service_shipment_cubit.h"
#include "service/shipments/dialogs/service_shipment_act_openers.h"
#include "service/shipments/dialogs/service_shipment_create_dialog.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/input_dialogs.h"
#include "widgets/loading_overlay.h"
#include "widgets/pdf/pdf_viewer_dialog.h"
#include "widgets/text_field.h"

namespace tallyra {

// A screen 600 wide gives 552, and from 808 upwards the result stays at 760. There is no lower
// bound, so the width passed in must be above 48.
int serviceShipmentPackingListWidth(int screenWidth) { return std::min(screenWidth - 48, 760); }

// The view does not close itself: Cancel and Save only call onDone, and whoever built the view
// closes the frame around it.
ServiceShipmentTrackingNumberDialog::ServiceShipmentTrackingNumberDialog(
    QString trackingNumber, std::function<void(std::optional<QString>)> onDone, QWidget* parent)
    : QWidget(parent), m_current(std::move(trackingNumber)), m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("ServiceShipmentTrackingNumberDialog"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    GlobalTextFieldOptions o;
    o.autofocus = true;
    o.label = l.serviceShipmentsTrackingNumber();
    o.initialText = m_current;
    o.leftTraversal = true;
    o.rightTraversal = true;
    o.upTraversal = true;
    o.downTraversal = true;
    // Submitting from the field takes the same path as the Save button, so both get the trimming
    // and the unchanged check in submit.
    o.onSubmitted = [this](const QString&) { submit(); };
    m_field = new GlobalTextFieldWidget(o);
    m_field->setObjectName(QStringLiteral("ServiceShipmentTrackingNumberField"));
    column->addWidget(m_field);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // Cancel reports none, the same answer as an unchanged number, so the caller writes nothing in
    // either case.
    auto* cancel = new GlobalButton(GlobalButtonKind::secondary, l.cancel(), [this] {
        if (m_onDone)
            m_onDone(std::nullopt);
    });
    cancel->setObjectName(QStringLiteral("ServiceShipmentTrackingNumberCancel"));
    ButtonOptions save;
    save.shortcut = CommonShortcuts{}.save;
    auto* submitButton = new GlobalButton(
        GlobalButtonKind::primary, l.save(), [this] { submit(); }, save);
    submitButton->setObjectName(QStringLiteral("ServiceShipmentTrackingNumberSave"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(submitButton, 1);
    column->addLayout(buttons);
}

void ServiceShipmentTrackingNumberDialog::submit()
{
    // Both sides are trimmed before they are compared, so added spaces alone count as no change.
    // With AB12 stored, AB12 and a trailing space reports none, AB13 reports AB13, and a cleared
    // field reports an empty text, which is a value and not none.
    const QString text = m_field->text().trimmed();
    if (m_onDone)
        m_onDone(text == m_current.trimmed() ? std::nullopt : std::optional<QString>(text));
}

// The answer travels through a shared optional that starts as none. The view's callback fills it
// and pops the frame, the awaited layer ends, and the coroutine returns what was stored. Closing
// the dialog in another way leaves it at none.
QCoro::Task<std::optional<QString>> ServiceShipmentTrackingNumberDialog::open(QWidget* context, QString trackingNumber)
{
    auto result = std::make_shared<std::optional<QString>>();
    // The callback is made before the dialog exists, so it captures a shared pointer that is still
    // empty and is filled once the frame has been built. The QPointer inside turns null when the
    // dialog is destroyed, and a late pop is then skipped.
    auto holder = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new ServiceShipmentTrackingNumberDialog(trackingNumber, [result, holder](std::optional<QString> text) {
        *result = std::move(text);
        if (*holder)
            (*holder)->pop();
    });
    FormShortcutCallbacks keys;
    // The shortcut holds the view through a QPointer, so one that fires after the view is gone
    // does nothing.
    QPointer<ServiceShipmentTrackingNumberDialog> guard(view);
    keys.onSubmit = [guard] {
        if (guard)
            guard->submit();
    };
    // Pops without storing anything, so the awaited answer stays none.
    keys.onCancel = [holder] {
        if (*holder)
            (*holder)->pop();
    };
    auto* form = new GlobalFormShortcuts(keys, view);
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().serviceShipmentsTrackingNumber();
    frame.width = ServiceShipmentCreateDialog::width();
    auto* dialog = new GlobalDialog(frame, new GlobalIgnoreScan(form));
    dialog->setObjectName(QStringLiteral("ServiceShipmentTrackingNumberFrame"));
    *holder = dialog;
    DialogLayer* layer = dialog->makeLayer();
    // Names the field's inner editor, not the field around it, as the widget to focus first.
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->field()->editor()));
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
    co_return *result;
}

// None skips the write, while an empty text is still a value and is written, which clears the
// number.
QCoro::Task<void> onEditServiceShipmentTrackingNumber(QWidget* context, ServiceShipmentBoxContext box,
                                                      ServiceShipment shipment)
{
    // Taken before the first wait: the raw context pointer may dangle once the dialog has been
    // open, so only this guarded one is used afterwards.
    QPointer<QWidget> view(context);
    excludeFocus(context);
    auto opening = ServiceShipmentTrackingNumberDialog::open(context, shipment.trackingNumber);
    const std::optional<QString> text = co_await std::move(opening);
    if (!view)
        co_return;
    includeFocus(view);
    if (text) {
        auto writing = box.cubit->onTrackingNumberChanged(*text);
        co_await std::move(writing);
    }
}

QCoro::Task<void> onEditServiceShipmentNote(QWidget* context, ServiceShipmentBoxContext box, ServiceShipment shipment)
{
    QPointer<QWidget> view(context);
    const AppLocalizations& l = AppLocalizations::current();
    GlobalTextareaDialogOptions o;
    o.dialogSubtitle = l.serviceShipmentsNoteInfo();
    o.fieldLabel = l.note();
    o.initialValue = shipment.note;
    o.confirmLabel = l.save();
    excludeFocus(context);
    auto opening = GlobalTextareaDialog::open(context, l.note(), o);
    const std::optional<TextareaDialogResult> result = co_await std::move(opening);
    if (!view)
        co_return;
    includeFocus(view);
    // Compared without trimming, unlike the tracking number, so a returned text that differs only
    // in spaces is written too.
    if (result && result->text != shipment.note) {
        auto writing = box.cubit->onNoteChanged(result->text);
        co_await std::move(writing);
    }
}

// Needs no widget after the question, so it checks the cubit and not a QPointer: if the box was
// closed while the question was open, nothing is deleted, even on a yes.
QCoro::Task<void> onDeleteServiceShipment(QWidget* context, ServiceShipmentBoxContext box, ServiceShipment shipment)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto asking =
        onConfirmServiceShipmentAct(context, l.serviceShipmentsDelete(), QStringList{l.serviceShipmentsDeleteBody()},
                                    l.serviceShipmentsDeleteTitle(shipment.shipmentNumber), true);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || box.cubit->isClosed())
        co_return;
    auto deleting = box.cubit->onDeleted();
    co_await std::move(deleting);
}

QCoro::Task<void> onTakeBackServiceShipmentItem(QWidget* context, ServiceShipmentBoxContext box,
                                                ServiceShipmentItem item)
{
    QPointer<QWidget> view(context);
    const AppLocalizations& l = AppLocalizations::current();
    auto asking =
        onConfirmServiceShipmentAct(context, l.serviceShipmentsTakeOut(),
                                    QStringList{l.serviceShipmentsTakeBackBody(), l.serviceShipmentsTakeBackStatus()},
                                    l.serviceShipmentsTakeBackTitle(item.serviceNumber), false);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || box.cubit->isClosed())
        co_return;
    // A write already running ignores this one: no banner then.
    if (box.cubit->state().itemWrite.isInProgress())
        co_return;
    // Nothing is awaited between the check above and this call, so no other coroutine on the same
    // thread can start a write in between.
    auto writing = box.cubit->onCaseTakenBack(item);
    co_await std::move(writing);
    // The outcome is read from the cubit's state after the wait, as the awaited task's own result
    // is not used. A write that did not complete shows no banner here.
    const AsyncState<QString>& write = box.cubit->state().itemWrite;
    // Only the banner depends on the widget: the write goes through even if the user has left the
    // view meanwhile.
    if (view && view->isVisible() && write.isComplete())
        GlobalBanner::showSuccessBanner(l.serviceShipmentsTakenBackDone(item.serviceNumber));
}

// The box is read again only if a status was written and the cubit is still open. Otherwise the
// shown state stays as it is.
QCoro::Task<void> onSetServiceShipmentCaseReady(QWidget* context, ServiceShipmentBoxContext box,
                                                ServiceShipmentItem item, QString arrivalStatusUid)
{
    auto setting =
        onCreateSaleAndSetServiceOrderStatus(context, box.repository, item.serviceOrderUid, arrivalStatusUid);
    const bool written = co_await std::move(setting);
    if (written && !box.cubit->isClosed()) {
        auto reading = box.cubit->onRefreshed();
        co_await std::move(reading);
    }
}

QCoro::Task<void> onOpenServiceShipmentPackingList(QWidget* context, ServiceShipmentBoxContext box,
                                                   ServiceShipment shipment)
{
    QPointer<QWidget> view(context);
    // Without an overlay around the context an empty hold is used, so the release below needs no
    // case of its own.
    GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(context);
    LoadingOverlayHold hold = overlay ? overlay->hold() : LoadingOverlayHold();
    std::optional<Base64EncodedFile> file;
    // The exception is kept and handled after the try block, so one release serves both outcomes
    // and comes before a banner or the viewer appears.
    std::exception_ptr failure;
    try {
        auto reading = box.repository.getServiceShipmentPackingListAsPdf(shipment.serviceShipmentUid, box.user.storeUid,
                                                                         box.user.tenantUid);
        file = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // The overlay goes whenever the read ends, also after a failure or once the box has closed.
    hold.release();
    if (failure) {
        // An error is reported as long as the widget exists, even if hidden. The viewer further
        // down also needs it to be visible.
        if (view)
            GlobalBanner::showErrorBanner(exceptionMessage(failure));
        co_return;
    }
    if (!view || !view->isVisible() || !file)
        co_return;
    // Measured after the wait, so a window resized during the read is taken at its present width.
    const int width = serviceShipmentPackingListWidth(view->window()->width());
    auto showing = GlobalPdfViewerDialog::open(view, *file, std::nullopt, width);
    co_await std::move(showing);
}

// The box is read again after the order without asking whether anything changed there, unlike
// setting a case ready, which reads again only after a write.
QCoro::Task<void> onOpenServiceShipmentCase(QWidget* context, ServiceShipmentBoxContext box, ServiceShipmentItem item)
{
    auto opening = onOpenServiceOrder(context, item.serviceOrderUid);
    co_await std::move(opening);
    if (!box.cubit->isClosed()) {
        auto reading = box.cubit->onRefreshed();
        co_await std::move(reading);
    }
}

QCoro::Task<void> onSendServiceShipmentBox(QWidget* context, ServiceShipmentBoxContext box)
{
    // This reference is read only before the wait below, because the cubit's state may be replaced
    // while the send is running.
    const auto& loaded = box.cubit->state().shipment;
    if (!loaded.isComplete() || !loaded.data)
        co_return;
    auto sending = onSendServiceShipment(context, *loaded.data);
    const ServiceShipmentActEnd end = co_await std::move(sending);
    if (box.cubit->isClosed())
        co_return;
    // An outcome with a shipment replaces the shown box directly, with no further read. A failed
    // write without an outcome goes to the cubit, along with whether its result is unknown.
    // Anything else, such as an outcome without a shipment, changes nothing.
    if (end.outcome && end.outcome->shipment) {
        box.cubit->setShipment(*end.outcome->shipment);
    } else if (!end.outcome && end.writeFailed) {
        auto reading = box.cubit->onActFailed(end.outcomeUnknown);
        co_await std::move(reading);
    }
}

} // namespace tallyra
