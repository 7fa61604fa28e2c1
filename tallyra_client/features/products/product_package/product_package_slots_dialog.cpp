/*
 * Shows a package product's slots in a dialog and reports whether Add was pressed.
 * ProductPackageSlotsDialog::open() creates the cubit and the dialog, and redraws the content from
 * the cubit's state on each change: a spinner, an error with retry, or a ProductPackageSlotsView.
 * onInit() does the loading, both the first time and on retry, and turns a failure into state
 * instead of letting it escape. Pressing Add closes the dialog with true, which open() awaits and
 * passes to its caller.
 */
#include "features/products/product_package/product_package_slots_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/state_colors.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/repository/product_package_repository.h"
#include "features/openers/feature_dialog_openers.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list_tiles.h"
#include "widgets/scrolling.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// The ignored horizontal size policy keeps a long name from widening the row: the label takes
// whatever width the layout has left. The tooltip carries the full text for when it doesn't fit.
QLabel* packageSlotsElided(const QString& text, TextStyleOf style)
{
    auto* label = styledLabel(text, std::move(style));
    label->setWordWrap(false);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setToolTip(text);
    return label;
}

QWidget* packageSlotsComponentBody(const ProductPackageComponent& component)
{
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        packageSlotsElided(component.product.name, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; }));
    texts->addWidget(packageSlotsElided(
        component.product.sku, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(700); }));
    row->addLayout(texts, 1);
    auto* chip = new GlobalChipWidget({.dense = true, .backgroundColor = paleSlate()},
                                      productPackageQuantityText(component.quantity));
    chip->setObjectName(QStringLiteral("packageComponentQuantity"));
    row->addWidget(chip, 0, Qt::AlignVCenter);
    return body;
}

} // namespace

// Two decimals are always written first, so the point is there to stop the loop before it reaches
// zeros of the whole part: 1000 becomes "10.00", then "10.", then "10x". 125 has no zero to drop
// and gives "1.25x"; 0 gives "0x".
QString productPackageQuantityText(qint64 hundredths)
{
    QString number = QString::number(double(hundredths) / 100.0, 'f', 2);
    while (number.endsWith(QLatin1Char('0')))
        number.chop(1);
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    return number + QStringLiteral("x");
}

ProductPackageSlotsCubit::ProductPackageSlotsCubit(StoreProduct product, const ProductPackageRepository& repository)
    : Cubit<ProductPackageSlotsState>(ProductPackageSlotsState{}), m_product(std::move(product)),
      m_repository(repository)
{}

QCoro::Task<void> ProductPackageSlotsCubit::onInit()
{
    // Held in the coroutine so that the cubit outlives the wait below, even if the dialog lets go
    // of it meanwhile.
    auto self = selfPtr(this);
    // Emitted before the request so that a retry replaces the error with the spinner at once.
    emit({AsyncData<QList<ProductPackageSlot>>::inProgress()});
    const DeviceManager& device = DeviceManager::instance();
    const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
    try {
        ProductPackageSlotListResponse page =
            co_await m_repository.listProductPackageSlots(m_product.productUid, tenantUid);
        emit({AsyncData<QList<ProductPackageSlot>>::complete(page.items)});
    } catch (...) {
        emit({AsyncData<QList<ProductPackageSlot>>::failed(exceptionMessage(std::current_exception()))});
    }
}

ProductPackageSlotsView::ProductPackageSlotsView(bool autofocus, QList<ProductPackageSlot> slots,
                                                 std::function<void()> onAdd, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productPackageSlotsView"));
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(36);
    // Counts across all slots, not per slot: if the first slot has no components, the first
    // component of the next one is still first. Its row takes the autofocus only without onAdd,
    // because otherwise the Add button claims the focus.
    bool first = true;
    for (const ProductPackageSlot& slot : slots) {
        auto* item = new QWidget;
        item->setObjectName(QStringLiteral("productPackageSlot"));
        auto* itemColumn = new QVBoxLayout(item);
        itemColumn->setContentsMargins(0, 0, 0, 0);
        itemColumn->setSpacing(4);
        auto* header =
            styledLabel(slot.name, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(500); });
        header->setContentsMargins(12, 8, 12, 8);
        itemColumn->addWidget(header);
        for (const ProductPackageComponent& component : slot.components) {
            GlobalListItemOptions row;
            row.body = packageSlotsComponentBody(component);
            row.onTap = [] {};
            row.autofocus = autofocus && first && !onAdd;
            first = false;
            const QString uid = component.product.productUid;
            // The action opens the dialog from item, which contains the row and so exists as long
            // as the row does.
            row.actions = QList<GlobalListItemAction>{GlobalListItemAction::show(
                [uid, item] { openerSet<FeatureDialogOpeners>().openProductInfoDialog(item, uid); })};
            auto* rowWidget = new GlobalListItem(row);
            rowWidget->setObjectName(QStringLiteral("productPackageComponent"));
            rowWidget->setProperty("productUid", uid);
            itemColumn->addWidget(rowWidget);
        }
        column->addWidget(item);
    }
    column->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new GlobalSingleChildScrollViewWidget(list, Qt::Vertical, true), 1);
    // Without onAdd there is no button and m_add stays null, so callers of addButton() must check
    // it.
    if (onAdd) {
        layout->addWidget(new GlobalHDividerWidget);
        m_add = GlobalButtonPrimary::submit(onAdd, {.autofocus = true, .preferredWidth = 280},
                                            AppLocalizations::current().add());
        m_add->setObjectName(QStringLiteral("productPackageAdd"));
        layout->addWidget(m_add, 0, Qt::AlignHCenter);
    }
}

QCoro::Task<std::optional<bool>> ProductPackageSlotsDialog::open(QWidget* context, StoreProduct product,
                                                                 const ProductPackageRepository& repository)
{
    const auto cubit = std::make_shared<ProductPackageSlotsCubit>(product, repository);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("productPackageSlotsContent"));
    content->setMaximumHeight(560);
    content->setMinimumHeight(200);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);

    GlobalDialogOptions frame;
    frame.dialogTitle = product.name;
    frame.width = 600;
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("productPackageSlotsDialog"));
    QPointer<GlobalDialog> dialogRef(dialog);

    // Redraws everything from the current state. The old widgets are deleted later, not at once,
    // because the retry button among them may be the one whose click led here.
    auto render = [cubit, content, layout, dialogRef] {
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (item->widget())
                item->widget()->deleteLater();
            delete item;
        }
        const auto& slots = cubit->state().slots;
        const AppLocalizations& l = AppLocalizations::current();
        if (slots.isError()) {
            auto* error = GlobalErrorWidget::retry(
                [cubit] { spawn(cubit->onInit(), QStringLiteral("ProductPackageSlotsDialog")); },
                l.somethingWentWrong(), true, slots.error.value_or(QString()));
            error->setObjectName(QStringLiteral("productPackageSlotsError"));
            // It centres itself; aligned, it would get only its size hint and wrap early.
            layout->addWidget(error);
        } else if (slots.isComplete()) {
            auto* view = new ProductPackageSlotsView(false, *slots.data, [dialogRef] {
                if (dialogRef)
                    dialogRef->pop(true);
            });
            layout->addWidget(view);
            // The focus request is queued so that it runs after this redraw has returned. By then
            // another state may have replaced the view, which is why the button is held by a
            // QPointer and checked again.
            if (view->addButton())
                QMetaObject::invokeMethod(
                    view->addButton(),
                    [b = QPointer<GlobalButton>(view->addButton())] {
                        if (b)
                            FocusNodeX::requestFocus(b);
                    },
                    Qt::QueuedConnection);
        } else {
            layout->addWidget(new GlobalWorkingIndicatorWidget(40), 0, Qt::AlignCenter);
        }
        (void)content;
    };
    // content is the connection's context, so render isn't called once content is gone. The direct
    // call fills the dialog before it opens, as the signal covers only later changes.
    QObject::connect(cubit.get(), &CubitBase::changed, content, render);
    render();

    DialogLayer* layer = dialog->makeLayer();
    auto waiting = openLayer(context, layer);
    // Must start before the co_await: that line resumes only when the dialog has closed, so a load
    // placed after it would never fill the open dialog.
    spawn(cubit->onInit(), QStringLiteral("ProductPackageSlotsDialog"));
    const std::optional<QVariant> result = co_await std::move(waiting);
    cubit->close();
    // Only a true result counts as Add. A dismissal, or a result of false, both end as none, so
    // the caller never gets an optional holding false.
    if (result && result->toBool())
        co_return true;
    co_return std::nullopt;
}

} // namespace tallyra
