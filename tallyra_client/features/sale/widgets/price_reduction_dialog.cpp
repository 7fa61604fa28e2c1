/*
 * Holds two separate dialogs. The first asks for a discount reason, and a reference if the reason
 * wants one, for a price its caller has already settled; it sends the change to the sale and
 * closes through the same watch as the price dialog. Its ReductionDialogParts are owned by the
 * open() coroutine and reached weakly from the widgets. The second loads a product's media and
 * shows a working indicator, the images, a text for an empty list or an error.
 */
#include "features/sale/widgets/price_reduction_dialog.h"

#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/product/product_media.h"
#include "data/repository/product_repository.h"
#include "data/user/user_manager.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "features/dropdowns/reason_reference_field.h"
#include "features/products/widgets/product_media_gallery.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/sale_dialogs/sale_operation_watch.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "features/sale/widgets/order_item_change_price_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// State shared by the callbacks of the reason dialog. The widgets belong to the form, so these
// pointers hold only while the dialog exists.
struct ReductionDialogParts {
    std::shared_ptr<SaleCubit> sale;
    OrderItem item;
    // Fixed when the dialog opens; nothing in it edits the price.
    qint64 price = 0;
    QList<DeviceReason> reasons;
    std::optional<QString> code;
    // Keyed by reason code, so each reason keeps its own text while the seller switches between
    // them.
    QMap<QString, QString> references;

    DeviceReasonDropdownWidget* reason = nullptr;
    GlobalTextFieldWidget* reference = nullptr;
    QWidget* referenceGap = nullptr;
    GlobalButton* submitButton = nullptr;
    std::unique_ptr<SaleOperationWatch> watch;
    // True while showReference() fills the field, so that text is not taken for typing.
    bool showingReference = false;

    // False without a code, and also when the code is not in the device's list.
    bool referenceWanted() const
    {
        for (const DeviceReason& r : reasons) {
            if (code && r.code == *code)
                return r.requiresReference;
        }
        return false;
    }

    // The reference field shows the text kept for the chosen reason.
    void showReference()
    {
        const bool wanted = referenceWanted();
        showingReference = true;
        // Filled before it is made visible, so the previous reason's text does not show under the
        // new one.
        if (wanted)
            reference->setText(references.value(*code));
        showingReference = false;
        reference->setVisible(wanted);
        referenceGap->setVisible(wanted);
    }

    // Sends the price together with the reason. The dialog stays open until the watch sees the
    // outcome in the sale's state.
    void submit()
    {
        bool valid = !reason->validate().has_value();
        // The reference is validated only when it is wanted; otherwise the field is hidden and an
        // error in it could not be seen.
        if (referenceWanted() && reference->validate())
            valid = false;
        // The code is checked apart from the validation because it is dereferenced below.
        if (!valid || !code)
            return;
        PriceChangeOptions options;
        options.discountReasonCode = code;
        // Gives an empty text when nothing was kept for this reason.
        options.discountReference = references.value(*code);
        spawn(sale->onOrderItemPriceChanged(item, price, options), QStringLiteral("PriceReductionDialog"));
    }
};

} // namespace

QCoro::Task<void> PriceReductionDialog::open(QWidget* context, std::shared_ptr<SaleCubit> sale, qint64 price,
                                             OrderItem item)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<ReductionDialogParts>();
    parts->sale = sale;
    parts->item = item;
    parts->price = price;
    parts->reasons = DeviceManager::instance().deviceInfo().availableReasons.discount;
    // If the line already carries a known reason, it is preselected and its reference is kept
    // under that code.
    if (const std::optional<DeviceReason> known = SaleCubit::orderItemPriceReductionReason(item, parts->reasons)) {
        parts->code = known->code;
        parts->references.insert(known->code, item.priceReductionReference);
    }
    // Weak, so that callbacks held by the widgets neither keep the parts alive nor touch them
    // after this coroutine has ended.
    std::weak_ptr<ReductionDialogParts> weak = parts;
    const auto submit = [weak] {
        if (auto p = weak.lock())
            p->submit();
    };

    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("priceReduction"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* text = styledLabel(l.priceReductionDialogText(), [](const TextTheme& t, const ColorTheme& c) {
        return t.bodyMedium.withColor(c.textHigh);
    });
    text->setObjectName(QStringLiteral("priceReductionText"));
    text->setWordWrap(true);
    column->addWidget(text);
    column->addSpacing(16);

    DeviceReasonDropdownOptions ro;
    ro.reasons = parts->reasons;
    ro.selectedCode = parts->code;
    ro.isRequired = !parts->reasons.isEmpty();
    ro.autofocus = true;
    ro.onChanged = [weak](const std::optional<DeviceReason>& reason) {
        auto p = weak.lock();
        if (!p)
            return;
        // The code must be set before showReference(), which reads it to choose the text and the
        // visibility.
        p->code = reason ? std::optional<QString>(reason->code) : std::nullopt;
        p->showReference();
        // Choosing a reason moves the focus to what is left to do: the reference if one is wanted,
        // otherwise the button.
        if (p->reference->isVisible())
            FocusNodeX::requestFocus(p->reference->editor(), Qt::TabFocusReason);
        else
            FocusNodeX::requestFocus(p->submitButton, Qt::TabFocusReason);
    };
    parts->reason = new DeviceReasonDropdownWidget(ro, form);
    parts->reason->setObjectName(QStringLiteral("priceReductionReason"));
    column->addWidget(parts->reason);

    // The gap is a widget of its own because layout spacing cannot be hidden; it comes and goes
    // with the reference field, so no empty strip is left.
    parts->referenceGap = new QWidget(form);
    parts->referenceGap->setFixedHeight(12);
    column->addWidget(parts->referenceGap);
    const GlobalTextFieldOptions refOptions = reasonReferenceFieldOptions(
        [weak](const QString& value) {
            auto p = weak.lock();
            // Stores typed text under the current reason; without a reason there is no key to
            // store it under.
            if (p && p->code && !p->showingReference)
                p->references.insert(*p->code, value);
        },
        submit);
    parts->reference = new GlobalTextFieldWidget(refOptions, form);
    parts->reference->setObjectName(QStringLiteral("priceReductionReference"));
    column->addWidget(parts->reference);
    column->addSpacing(16);

    parts->submitButton = GlobalButtonPrimary::submit(submit);
    parts->submitButton->setObjectName(QStringLiteral("priceReductionSubmit"));
    column->addWidget(parts->submitButton);
    GlobalCallbackShortcuts::attach(form, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));
    // Sets the starting state. It needs both the reference field and its gap, so it comes after
    // they are made.
    parts->showReference();

    GlobalDialogOptions frame;
    frame.dialogTitle = QString();
    frame.width = 450;
    auto* dialog = new GlobalDialog(frame, form);
    dialog->setObjectName(QStringLiteral("priceReductionDialog"));
    // Made before the dialog opens, so no submit can go unwatched. The dialog pops with true after
    // a reported change, which sets that apart from being dismissed.
    parts->watch = watchOrderItemPriceChange(sale, dialog, true);
    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(parts->reason));
    auto showing = openLayer(context, layer);
    // The parts live in this coroutine's frame, so they last until the dialog has closed.
    co_await std::move(showing);
    parts->watch.reset();
}

// The repository is taken by reference and not copied into the coroutine, so the caller must keep
// it alive until the read has finished.
QCoro::Task<void> ProductImageGalleryDialog::open(QWidget* context, const ProductRepository& products,
                                                  QString productName, QString productUid)
{
    const QString tenantUid = UserManager::instance().user().tenantUid;
    // All the read needs is passed as parameters, because a coroutine copies those into its own
    // frame, while captures would stay in the lambda object. The repository itself is passed as a
    // pointer and is not copied.
    auto read = [](const ProductRepository* repo, QString uid,
                   QString tenant) -> QCoro::Task<std::optional<ProductMediaListResponse>> {
        ProductMediaListResponse media = co_await repo->listProductMedia(uid, tenant);
        co_return media;
    };
    // Takes the running read and three builders: one for the wait, one for the result and one for
    // a failure.
    auto* view = new GlobalFutureBuilderWidget<ProductMediaListResponse>(
        read(&products, productUid, tenantUid),
        [] {
            auto* holder = new QWidget;
            auto* box = new QVBoxLayout(holder);
            box->setContentsMargins(0, 40, 0, 40);
            box->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
            holder->setObjectName(QStringLiteral("galleryLoading"));
            return holder;
        },
        [](const ProductMediaListResponse& media) -> QWidget* {
            // An empty list is a normal result, not an error; the minimum height keeps the dialog
            // from shrinking to a single line of text.
            if (media.items.isEmpty()) {
                auto* none = styledLabel(
                    AppLocalizations::current().noImagesFound(),
                    [](const TextTheme& t, const ColorTheme& c) { return t.bodyLarge.withColor(c.textMedium); });
                none->setObjectName(QStringLiteral("galleryNoImages"));
                none->setAlignment(Qt::AlignCenter);
                none->setMinimumHeight(160);
                return none;
            }
            auto* gallery = new ProductMediaGalleryWidget(media.items, true);
            gallery->setObjectName(QStringLiteral("galleryImages"));
            // Room for the image above the thumbnails inside the window.
            gallery->setMinimumHeight(480);
            return gallery;
        },
        [](std::exception_ptr error) -> QWidget* {
            auto* failed = new GlobalErrorWidget(exceptionMessage(error));
            failed->setObjectName(QStringLiteral("galleryError"));
            return failed;
        });
    view->setObjectName(QStringLiteral("productImageGallery"));

    GlobalDialogOptions frame;
    frame.dialogTitle = productName;
    frame.fullWidth = true;
    // Default margins are all zero, so the gallery reaches the edges of the dialog's content area.
    frame.contentPadding = QMargins();
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("productImageGalleryDialog"));
    auto showing = openLayer(context, dialog->makeLayer());
    co_await std::move(showing);
}

} // namespace tallyra
