#include "features/customers/search/customer_search_dialogs.h"

#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "features/navigation/app_page_widget.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

GlobalDialogOptions customerSearchFrame(const QString& title)
{
    GlobalDialogOptions frame;
    frame.dialogTitle = title;
    frame.fullWidth = true;
    frame.fullHeight = true;
    return frame;
}

} // namespace

QCoro::Task<void> openCustomerSearchDialog(QWidget* context, CustomerFeatureContext feature,
                                           CustomerSearchDialogArgs args)
{
    CustomerSearchView::Options o;
    o.allowExternalSearch = true;
    o.searchAutofocus = true;
    o.showActions = true;
    o.customerTypes = args.customerTypes;
    o.excludedCustomerUids = args.excludedCustomerUids;
    o.initialSearchText = args.initialSearchText;
    o.itemShortcutHints = args.itemShortcutHints;
    o.onAddActionPressed = args.onAddActionPressed;
    o.onCustomerCreated = args.onCustomerCreated;
    o.updatesOpenSale = args.updatesOpenSale;
    auto* view = new CustomerSearchView(std::move(feature), std::move(o));
    view->setObjectName(QStringLiteral("customerSearchDialogView"));
    auto* dialog = new GlobalDialog(customerSearchFrame(args.title), view);
    dialog->setObjectName(QStringLiteral("customerSearchDialog"));
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
}

QCoro::Task<std::optional<Customer>> onOpenSelectCustomerDialog(QWidget* context, CustomerFeatureContext feature,
                                                                SelectCustomerArgs args)
{
    auto chosen = std::make_shared<std::optional<Customer>>();
    CustomerSearchDialogArgs dialog;
    dialog.title = args.dialogTitle.value_or(AppLocalizations::current().addCustomer());
    dialog.customerTypes = args.customerTypes;
    dialog.excludedCustomerUids = args.excludedCustomerUids;
    dialog.initialSearchText = args.initialSearchText;
    dialog.updatesOpenSale = args.updatesOpenSale;
    dialog.onAddActionPressed = [chosen](const Customer& c) { *chosen = c; };
    dialog.onCustomerCreated = [chosen](QWidget* at, const Customer& c) {
        *chosen = c;
        for (QWidget* w = at; w; w = w->parentWidget())
            if (auto* frame = qobject_cast<GlobalDialog*>(w)) {
                frame->pop();
                return;
            }
    };
    auto waiting = openCustomerSearchDialog(context, std::move(feature), std::move(dialog));
    co_await std::move(waiting);
    co_return *chosen;
}

QCoro::Task<std::optional<QStringList>>
openCustomerSearchSelectToAddDialog(QWidget* context, CustomerFeatureContext feature, CustomerSelectToAddArgs args)
{
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto chosen = std::make_shared<std::optional<QStringList>>();
    const auto submit = [dialogRef, chosen](const QStringList& uids) {
        *chosen = uids;
        if (*dialogRef)
            (*dialogRef)->pop(true);
    };
    auto viewRef = std::make_shared<QPointer<CustomerSearchView>>();
    CustomerSearchView::Options o;
    o.selectable = true;
    o.unselectableCustomerUids = args.unselectableCustomerUids;
    o.extraColumnsBuilder = args.extraColumnsBuilder;
    o.allowExternalSearch = true;
    o.searchAutofocus = true;
    o.showActions = true;
    o.updatesOpenSale = true;
    o.onCustomerCreated = [viewRef](QWidget*, const Customer&) {
        if (*viewRef && !(*viewRef)->isExternalSearch())
            (*viewRef)->refresh();
    };
    o.selectionActions = [submit](QWidget*, QStringList uids) {
        const QString label = AppLocalizations::current().add() + QStringLiteral(" (%1)").arg(uids.size());
        auto* add = new GlobalButton(GlobalButtonKind::primary, label, [submit, uids] { submit(uids); },
                                     {.shortcut = CommonShortcuts{}.submit});
        add->setObjectName(QStringLiteral("customerSelectionAdd"));
        return QList<QWidget*>{add};
    };
    o.selectionShortcuts = [submit](QWidget*, QStringList uids) {
        return ShortcutBindings{CommonShortcuts{}.submit.bind([submit, uids] { submit(uids); })};
    };
    auto* view = new CustomerSearchView(std::move(feature), std::move(o));
    *viewRef = view;
    view->setObjectName(QStringLiteral("customerSelectToAddView"));
    auto* dialog = new GlobalDialog(customerSearchFrame(args.title), view);
    dialog->setObjectName(QStringLiteral("customerSelectToAddDialog"));
    *dialogRef = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    const std::optional<QVariant> ended = co_await std::move(waiting);
    if (!ended)
        co_return std::nullopt;
    co_return *chosen;
}

CustomersPage::CustomersPage(CustomerFeatureContext feature, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("customersPage"));
    CustomerSearchView::Options o;
    o.allowExternalSearch = true;
    o.searchAutofocus = true;
    o.showActions = true;
    m_view = new CustomerSearchView(std::move(feature), std::move(o));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new AppPageWidget(m_view));
}

} // namespace tallyra
