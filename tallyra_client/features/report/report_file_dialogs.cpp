/*
 * Builds the two report dialogs from one form template and runs each until its layer closes. The
 * widgets write selections into the cubit, whose change signal runs the render lambda. That lambda
 * sets the submit button, rebuilds the till picker, and turns the request state into an overlay,
 * an error banner or the PDF viewer. The cubit, the overlay hold and the last rendered request
 * state are shared between the callbacks, and the template releases the hold and closes the cubit
 * at the end.
 */
#include "features/report/report_file_dialogs.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <type_traits>

#include "core/diagnostics/failure_text.h"
#include "core/enums/tenant_enums.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "features/dropdowns/record_dropdowns.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/pdf/pdf_viewer_dialog.h"

namespace tallyra {

namespace {

constexpr int kReportFileDialogWidth = 480;

// Gives an empty uid when there is no device info, in which case the form names no store to
// preselect.
QString deviceStoreUidForReports()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().storeUid() : QString();
}

// The form of both dialogs: the store, the till (X/Z only), the day and the submit button, with
// the listener of the request.
template <class CubitT>
QCoro::Task<void> openReportFileDialog(QWidget* context, std::shared_ptr<CubitT> cubit, ReportFileDialogContext dialog,
                                       const QString& title, const QString& objectName)
{
    // Known at compile time, so the till code in render is not instantiated for CashControlState,
    // which has no selectedTill.
    constexpr bool withTill = std::is_same_v<CubitT, ZReportCubit>;
    const AppLocalizations& l = AppLocalizations::current();
    auto* content = new QWidget;
    content->setObjectName(objectName + QStringLiteral("Form"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    FutureStoreDropdownOptions storeOptions;
    storeOptions.repository = dialog.stores;
    storeOptions.label = l.store();
    storeOptions.selectedStoreUid =
        cubit->state().selectedStore ? cubit->state().selectedStore->storeUid : deviceStoreUidForReports();
    storeOptions.allowedStoreRoles = {StoreRoleENUM::backoffice, StoreRoleENUM::admin};
    storeOptions.isRequired = true;
    storeOptions.variant = DropdownVariant::outlined;
    // The preselection is only a uid. The cubit gets the full Store record here, and until then
    // the submit button stays disabled.
    storeOptions.onSelectedStoreLoaded = [cubit](const Store& store) { cubit->onStoreSelected(store); };
    storeOptions.onChanged = [cubit](const std::optional<Store>& store) {
        if (store)
            cubit->onStoreSelected(*store);
    };
    auto* storeDropdown = new FutureStoreDropdownWidget(storeOptions);
    storeDropdown->setObjectName(objectName + QStringLiteral("Store"));
    column->addWidget(storeDropdown);

    // Both dialogs get the slot, but only the X/Z report shows it. It starts empty and render
    // fills it once a store is known.
    auto* tillSlot = new QWidget(content);
    auto* tillColumn = new QVBoxLayout(tillSlot);
    tillColumn->setContentsMargins(0, 0, 0, 0);
    tillSlot->setVisible(withTill);
    column->addWidget(tillSlot);

    GlobalDateFieldOptions dateOptions;
    dateOptions.label = l.date();
    dateOptions.initialDate = cubit->state().selectedDate.date();
    dateOptions.isRequired = true;
    // A picked day becomes noon of that day. Noon exists on every local day, while midnight can be
    // skipped by a daylight saving change; 3 May becomes 3 May 12:00, and reportDay still reads 3
    // May.
    dateOptions.onChanged = [cubit](std::optional<QDate> day) {
        if (day)
            cubit->onDateSelected(QDateTime(*day, QTime(12, 0)));
    };
    auto* dateField = new GlobalDateFieldWidget(dateOptions);
    dateField->setObjectName(objectName + QStringLiteral("Date"));
    column->addWidget(dateField);

    // A validate() result that converts to true stops the submission, so the request starts only
    // when the date field has nothing to object to.
    auto submit = [cubit, dateField] {
        if (dateField->validate())
            return;
        spawn(cubit->onPreviewReport(), QStringLiteral("ReportFileDialog"));
    };
    auto* button = GlobalButtonPrimary::submit(submit, {.autofocus = true, .expandWidth = true});
    button->setObjectName(objectName + QStringLiteral("Submit"));
    column->addWidget(button);
    // The shortcut does not go through the button, so it checks the enabled state itself. Without
    // that, a key press could start a second request while one is running or before the selection
    // is complete.
    GlobalCallbackShortcuts::attach(content, GlobalFormShortcuts::bindingsFor({.onSubmit = [button, submit] {
                                        if (button->isEnabled())
                                            submit();
                                    }}));

    GlobalDialogOptions frameOptions;
    frameOptions.dialogTitle = title;
    frameOptions.width = kReportFileDialogWidth;
    auto* frame = new GlobalDialog(frameOptions, content);
    frame->setObjectName(objectName);

    // The till picker starts empty and is made anew for every store.
    auto tillStore = std::make_shared<std::optional<QString>>();
    // The connection below stores its own copy of render. Shared pointers let that copy, the
    // direct render() call and the code after the await work on the same hold and the same
    // remembered values.
    auto hold = std::make_shared<std::optional<LoadingOverlayHold>>();
    auto previous = std::make_shared<AsyncState<Base64EncodedFile>>();
    auto render = [cubit, dialog, tillColumn, tillStore, button, hold, previous, content] {
        const auto& s = cubit->state();
        if constexpr (withTill) {
            const std::optional<QString> store =
                s.selectedStore ? std::optional(s.selectedStore->storeUid) : std::nullopt;
            // render runs on every state change, so the picker is replaced only when the store uid
            // differs. Going from store A to a new date keeps the picker, while going from A to B
            // replaces it; otherwise each till or date choice would destroy it.
            if (store != *tillStore) {
                *tillStore = store;
                // takeAt hands over the layout item but leaves its widget alive, so both are
                // disposed of here. The widget goes through deleteLater because it may still be
                // handling an event. An empty layout returns null and ends the loop.
                while (QLayoutItem* item = tillColumn->takeAt(0)) {
                    if (item->widget())
                        item->widget()->deleteLater();
                    delete item;
                }
                if (store) {
                    FutureTillDropdownOptions o;
                    o.repository = dialog.tills;
                    o.storeUid = *store;
                    o.onChanged = [cubit](const std::optional<Till>& till) {
                        if (till)
                            cubit->onTillSelected(*till);
                    };
                    auto* till = new FutureTillDropdownWidget(o);
                    till->setObjectName(QStringLiteral("zReportTill"));
                    tillColumn->addWidget(till);
                }
            }
            button->setEnabled(s.selectedStore && s.selectedTill && !s.previewReportState.isInProgress());
        } else {
            button->setEnabled(s.selectedStore && !s.previewReportState.isInProgress());
        }
        // Selections also trigger render. Without this comparison, changing the date after a
        // finished report would open the viewer again. Asking for the same report twice still
        // works, because the in-progress state comes between the two results.
        if (s.previewReportState == *previous)
            return;
        *previous = s.previewReportState;
        if (s.previewReportState.isInProgress()) {
            // One hold is enough for a request; it stays in place until a later state leaves
            // progress.
            if (!*hold)
                hold->emplace(GlobalLoadingOverlayWidget::of(content)->hold());
            return;
        }
        // The overlay is released before the banner or the viewer appears, for success and failure
        // alike.
        hold->reset();
        if (s.previewReportState.isError())
            GlobalBanner::showErrorBanner(failureText(s.previewReportState.error));
        if (s.previewReportState.isComplete() && s.previewReportState.result) {
            // The report dialog stays open behind the viewer.
            spawn(GlobalPdfViewerDialog::open(content, *s.previewReportState.result),
                  QStringLiteral("ReportFileDialog"));
        }
    };
    // Sets the button and the till slot for the starting state, since the signal reports only
    // later changes.
    render();
    // With content as the context object, Qt drops the connection when the form is destroyed, so
    // render is not called on deleted widgets.
    QObject::connect(cubit.get(), &CubitBase::changed, content, render);
    DialogLayer* layer = frame->makeLayer();
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
    // A dialog closed during a request may not get as far as the reset in render, so the hold is
    // given back here.
    hold->reset();
    cubit->close();
}

} // namespace

QCoro::Task<void> ZReportDialog::open(QWidget* context, ReportFileDialogContext dialog)
{
    auto cubit = ZReportCubit::create(dialog.backend);
    // The title and the name are temporaries that the template takes by reference, and they end
    // with this statement. The template may therefore read them only before its first await, which
    // works because a QCoro task starts running at the call.
    auto task = openReportFileDialog(context, cubit, dialog, AppLocalizations::current().zReport(),
                                     QStringLiteral("zReportDialog"));
    co_await std::move(task);
}

QCoro::Task<void> CashControlReportDialog::open(QWidget* context, ReportFileDialogContext dialog)
{
    auto cubit = CashControlCubit::create(dialog.backend);
    auto task = openReportFileDialog(context, cubit, dialog, AppLocalizations::current().cashControlReport(),
                                     QStringLiteral("cashControlDialog"));
    co_await std::move(task);
}

} // namespace tallyra
