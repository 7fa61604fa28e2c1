#include "features/customers/contacts/customer_contact_search.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/lists/list_column_config.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/user/user_manager.h"
#include "features/customers/contacts/customer_contact_form_dialog.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/list_search_page/back_office_list_view.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kContactSearchLogName = QStringLiteral("CustomerContactSearch");

using ContactSearchList = InfinitePaginationListView<CustomerContactWithCustomers, CustomerContactSearchListResponse,
                                                     NoFilter, CustomerContactInfinitePaginationCubit>;

QString contactSearchDeviceTenantUid() { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; }

QLabel* contactCellText(const QString& text)
{
    QLabel* label = plainLabel(text, true);
    label->setTextFormat(Qt::PlainText);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

// ---- Paged search

CustomerContactInfinitePaginationCubit::CustomerContactInfinitePaginationCubit(CustomerContactsBackend backend)
    : InfinitePaginationSearchCubit(
        [](const CustomerContactWithCustomers& c) { return c.customerContactUid; }, NoFilter{},
        [](const CustomerContactWithCustomers& a, const CustomerContactWithCustomers& b) { return a == b; },
        QStringLiteral("firstname"), SortDirectionENUM::asc),
      m_backend(std::move(backend))
{}

QCoro::Task<CustomerContactSearchListResponse>
CustomerContactInfinitePaginationCubit::fetchQuery(int page, std::optional<QString> query, HttpRequestAbortContext)
{
    auto self = selfPtr(this);
    CustomerContactSearchOptions options;
    options.query = query.value_or(state().searchText);
    options.pageNumber = page;
    options.pageSize = kPageSize;
    options.sortBy = state().sortBy;
    options.sortDirection = SortDirectionENUM::asc;
    auto searching = m_backend.searchCustomerContacts(UserManager::instance().user().tenantUid, std::move(options));
    co_return co_await std::move(searching);
}

// ---- View

QList<CustomerContactSearchView::Column> CustomerContactSearchView::defaultColumns()
{
    using Data = InfinitePaginationItemBuilderData<CustomerContactWithCustomers>;
    const AppLocalizations& l = AppLocalizations::current();
    Column name{l.name(), columnFlex(3),
                [](QWidget*, const Data& d) { return static_cast<QWidget*>(contactCellText(d.item.displayName)); }};
    Column mobile{l.mobile(), columnFlex(2), [](QWidget*, const Data& d) {
                      return static_cast<QWidget*>(contactCellText(shownPhoneNumber(d.item.mobile)));
                  }};
    Column email{l.email(), columnFlex(3),
                 [](QWidget*, const Data& d) { return static_cast<QWidget*>(contactCellText(d.item.email)); }};
    Column customers{l.customers(), columnFlex(3), [](QWidget*, const Data& d) {
                         QStringList names;
                         for (const CustomerContactCustomerLink& link : d.item.customers)
                             names.append(link.displayName);
                         return static_cast<QWidget*>(contactCellText(names.join(QStringLiteral(", "))));
                     }};
    return {name, mobile, email, customers};
}

CustomerContactSearchView::CustomerContactSearchView(CustomerContactsBackend backend, std::optional<Customer> customer,
                                                     std::function<void(CustomerContactAction)> onDone, QWidget* parent)
    : QWidget(parent), m_backend(std::move(backend)), m_customer(std::move(customer)), m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("customerContactSearch"));
    const AppLocalizations& l = AppLocalizations::current();
    auto cubit = std::make_shared<CustomerContactInfinitePaginationCubit>(m_backend);
    InfinitePaginationSearchData search;
    search.hintText = l.customerContactSearchHintText();
    search.controller = &m_searchText;
    search.requiresSearchText = true;
    ContactSearchList::Options options;
    options.createCubit = [cubit](QWidget*) { return cubit; };
    options.searchOnInit = false;
    options.searchData = search;
    options.autofocus = true;
    options.shortcuts = [this](QWidget*) {
        return ShortcutBindings{CommonShortcuts{}.createNew.bind([this] { onCreateNewContact(); })};
    };
    options.actions =
        InfinitePaginationListViewActions<CustomerContactInfinitePaginationCubit, ContactSearchList::State>{
            [this](QWidget*, const ContactSearchList::State&) {
                const AppLocalizations& texts = AppLocalizations::current();
                m_create = GlobalButtonPrimary::createNew(texts.createNew(), [this] { onCreateNewContact(); });
                m_create->setObjectName(QStringLiteral("contactSearchCreateNew"));
                return QList<QWidget*>{m_create};
            }};
    options.listHeaderBuilder = [this](QWidget*, auto&) { return makeHeader(); };
    options.itemData.itemBuilder = [this](QWidget* context,
                                          const InfinitePaginationItemBuilderData<CustomerContactWithCustomers>& d) {
        return makeRow(context, d.item);
    };
    m_list = new ContactSearchList(std::move(options));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_list);
}

CustomerContactSearchView::~CustomerContactSearchView()
{
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

QList<GlobalListItemAction> CustomerContactSearchView::rowActions(const CustomerContactWithCustomers& contact)
{
    const QPointer<CustomerContactSearchView> self(this);
    QList<GlobalListItemAction> actions;
    if (m_customer) {
        const bool linked = contact.isLinkedToCustomer(m_customer->customerUid);
        GlobalListItemAction add = GlobalListItemAction::add(
            [self, contact] {
                if (self && self->m_onDone)
                    self->m_onDone(CustomerContactAction::ofSelected(contact));
            },
            linked,
            linked ? std::optional<QString>(AppLocalizations::current().customerContactSearchAlreadyAddedTooltip())
                   : std::nullopt);
        add.key = QStringLiteral("contactSearchAdd");
        actions.append(add);
    }
    GlobalListItemAction edit = GlobalListItemAction::edit([self, contact] {
        if (self)
            spawn(CustomerContactSearchView::edit(self, contact), kContactSearchLogName);
    });
    edit.key = QStringLiteral("contactSearchEdit");
    actions.append(edit);
    return actions;
}

QWidget* CustomerContactSearchView::makeRow(QWidget*, const CustomerContactWithCustomers& contact)
{
    using Data = InfinitePaginationItemBuilderData<CustomerContactWithCustomers>;
    Data data;
    data.item = contact;
    auto* body = new QWidget;
    auto* cells = new QHBoxLayout(body);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(12);
    for (const Column& c : defaultColumns())
        cells->addWidget(c.toBodyColumnWidget(body, data), c.columnConfig.flex.value_or(0));
    GlobalListItemOptions item;
    item.body = body;
    // Pressing a row does nothing.
    item.onTap = [] {};
    item.actions = rowActions(contact);
    auto* row = new GlobalListItem(std::move(item));
    row->setObjectName(QStringLiteral("contactSearchRow"));
    return row;
}

QWidget* CustomerContactSearchView::makeHeader()
{
    GlobalListItemOptions item;
    item.actions = hiddenHeaderActions(rowActions(CustomerContactWithCustomers{}));
    return listHeaderRow(listRowBody(columnTitles(defaultColumns())), QStringLiteral("contactSearchHeader"),
                         std::move(item));
}

void CustomerContactSearchView::onCreateNewContact() { spawn(createNew(this), kContactSearchLogName); }

QCoro::Task<void> CustomerContactSearchView::createNew(QPointer<CustomerContactSearchView> self)
{
    CustomerContactFormDialog::Args args;
    if (self->m_customer)
        args.customerUid = self->m_customer->customerUid;
    auto opening = CustomerContactFormDialog::open(self, self->m_backend, std::move(args));
    const std::optional<CustomerContactAction> outcome = co_await std::move(opening);
    if (!outcome || !self || !self->m_onDone)
        co_return;
    if (!self->m_customer && outcome->created)
        self->m_onDone(CustomerContactAction::ofCreated(*outcome->created));
    else if (self->m_customer && outcome->createdAndAdded)
        self->m_onDone(CustomerContactAction::ofCreatedAndAdded(*outcome->createdAndAdded));
}

QCoro::Task<void> CustomerContactSearchView::edit(QPointer<CustomerContactSearchView> self,
                                                  CustomerContactWithCustomers contact)
{
    CustomerContactFormDialog::Args args;
    if (self->m_customer)
        args.customerUid = self->m_customer->customerUid;
    args.customerContactWithCustomers = contact;
    auto opening = CustomerContactFormDialog::open(self, self->m_backend, std::move(args));
    const std::optional<CustomerContactAction> outcome = co_await std::move(opening);
    if (outcome && (outcome->updated || outcome->deleted) && self && self->isVisible())
        self->m_list->refreshResults();
}

QCoro::Task<std::optional<CustomerContactAction>>
CustomerContactSearchDialog::open(QWidget* context, CustomerContactsBackend backend, std::optional<Customer> customer)
{
    auto outcome = std::make_shared<std::optional<CustomerContactAction>>();
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new CustomerContactSearchView(std::move(backend), std::move(customer),
                                               [outcome, dialogRef](CustomerContactAction a) {
                                                   *outcome = std::move(a);
                                                   if (*dialogRef)
                                                       (*dialogRef)->pop(true);
                                               });
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().selectCustomerContact();
    frame.fullWidth = true;
    frame.fullHeight = true;
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("customerContactSearchDialog"));
    *dialogRef = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    const std::optional<QVariant> ended = co_await std::move(waiting);
    if (ended && ended->toBool())
        co_return *outcome;
    co_return std::nullopt;
}

// ---- Selection

SelectCustomerContactCubit::SelectCustomerContactCubit(CustomerContactsBackend backend, Customer customer)
    : Cubit<SelectCustomerContactState>({std::nullopt, AsyncData<QList<CustomerContact>>::complete(customer.contacts)}),
      m_backend(std::move(backend)), m_customer(std::move(customer))
{}

void SelectCustomerContactCubit::onCustomerContactSelected(std::optional<CustomerContact> contact)
{
    emit({std::move(contact), state().customerContacts});
}

QCoro::Task<void> SelectCustomerContactCubit::onRefreshCustomerContacts()
{
    auto self = selfPtr(this);
    emit({state().selectedCustomerContact, AsyncData<QList<CustomerContact>>::inProgress()});
    auto listing = AsyncData<QList<CustomerContact>>::guard([this]() -> QCoro::Task<QList<CustomerContact>> {
        auto call = m_backend.listCustomerContacts(m_customer.customerUid, contactSearchDeviceTenantUid());
        const CustomerContactListResponse listed = co_await std::move(call);
        co_return listed.items;
    });
    const AsyncData<QList<CustomerContact>> listed = co_await std::move(listing);
    emit({state().selectedCustomerContact, listed});
}

QCoro::Task<void> SelectCustomerContactCubit::onAddExistingContact(CustomerContactWithCustomers contact)
{
    auto self = selfPtr(this);
    emit({state().selectedCustomerContact, AsyncData<QList<CustomerContact>>::inProgress()});
    auto linking = AsyncData<QList<CustomerContact>>::guard([this, contact]() -> QCoro::Task<QList<CustomerContact>> {
        const QString tenantUid = contactSearchDeviceTenantUid();
        auto link =
            m_backend.addCustomerToContactCustomer(contact.customerContactUid, m_customer.customerUid, tenantUid);
        co_await std::move(link);
        auto call = m_backend.listCustomerContacts(m_customer.customerUid, tenantUid);
        const CustomerContactListResponse listed = co_await std::move(call);
        co_return listed.items;
    });
    const AsyncData<QList<CustomerContact>> listed = co_await std::move(linking);
    std::optional<CustomerContact> selected = state().selectedCustomerContact;
    if (listed.data)
        for (const CustomerContact& c : *listed.data)
            if (c.customerContactUid == contact.customerContactUid)
                selected = c;
    emit({selected, listed});
}

QCoro::Task<void> SelectCustomerContactCubit::onCustomerContactCreated(CustomerContact contact)
{
    auto self = selfPtr(this);
    auto refreshing = onRefreshCustomerContacts();
    co_await std::move(refreshing);
    onCustomerContactSelected(std::move(contact));
}

QCoro::Task<std::optional<CustomerContact>> SelectCustomerContactDialog::open(QWidget* context,
                                                                              CustomerContactsBackend backend,
                                                                              QString secondaryLabel, Customer customer)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto cubit = std::make_shared<SelectCustomerContactCubit>(backend, customer);
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto chosen = std::make_shared<std::optional<CustomerContact>>();
    const auto finish = [cubit, dialogRef, chosen](bool withContact) {
        if (withContact && !cubit->state().selectedCustomerContact)
            return;
        *chosen = withContact ? cubit->state().selectedCustomerContact : std::nullopt;
        if (*dialogRef)
            (*dialogRef)->pop(true);
    };

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("selectCustomerContact"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* first = new QHBoxLayout;
    first->setSpacing(12);
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("selectCustomerContactArea"));
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    first->addWidget(area, 1);
    auto* add = GlobalButtonSecondary::withShortcutHint(l.add(), {}, ShortcutConfig{}, {.icon = QStringLiteral("+")});
    add->setObjectName(QStringLiteral("selectCustomerContactAdd"));
    first->addWidget(add, 0, Qt::AlignTop);
    column->addLayout(first);
    auto* submit =
        GlobalButtonPrimary::submit([finish] { finish(true); }, {.expandWidth = true, .disabled = true}, l.confirm());
    submit->setObjectName(QStringLiteral("selectCustomerContactSubmit"));
    column->addWidget(submit);
    auto* secondary = GlobalButtonSecondary::withShortcutHint(secondaryLabel, [finish] { finish(false); },
                                                              CommonShortcuts{}.destructive, {.expandWidth = true});
    secondary->setObjectName(QStringLiteral("selectCustomerContactSecondary"));
    column->addWidget(secondary);

    QPointer<QWidget> areaRef(area);
    QPointer<GlobalButton> submitRef(submit);
    auto shownContacts = std::make_shared<AsyncData<QList<CustomerContact>>>();
    auto render = [cubit, areaRef, submitRef, shownContacts] {
        if (!areaRef)
            return;
        const SelectCustomerContactState& s = cubit->state();
        if (submitRef)
            submitRef->setButtonDisabled(!s.selectedCustomerContact.has_value());
        auto* dropdown = areaRef->findChild<CustomerContactDropdownWidget*>();
        if (*shownContacts == s.customerContacts && (dropdown || !s.customerContacts.isComplete()))
            return;
        *shownContacts = s.customerContacts;
        qDeleteAll(areaRef->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        QWidget* shown = nullptr;
        if (s.customerContacts.isInProgress()) {
            shown = new GlobalWorkingIndicatorWidget(24);
        } else if (s.customerContacts.isError()) {
            std::weak_ptr<SelectCustomerContactCubit> weak = cubit;
            shown = new GlobalErrorWidget(AppLocalizations::current().customerContactDropdownErrorText(),
                                          s.customerContacts.error,
                                          {{AppLocalizations::current().tryAgain(), [weak] {
                                                if (auto c = weak.lock())
                                                    spawn(c->onRefreshCustomerContacts(), kContactSearchLogName);
                                            }}});
        } else {
            CustomerContactDropdownOptions o;
            o.contacts = s.customerContacts.data.value_or(QList<CustomerContact>{});
            o.value = s.selectedCustomerContact;
            o.autofocus = true;
            std::weak_ptr<SelectCustomerContactCubit> weak = cubit;
            o.onChanged = [weak](const std::optional<CustomerContact>& c) {
                if (auto locked = weak.lock())
                    locked->onCustomerContactSelected(c);
            };
            shown = new CustomerContactDropdownWidget(o);
            shown->setObjectName(QStringLiteral("selectCustomerContactDropdown"));
        }
        areaRef->layout()->addWidget(shown);
    };
    QObject::connect(cubit.get(), &CubitBase::changed, content, render);
    render();

    add->setOnPressed([context = QPointer<QWidget>(content), backend, customer, cubit] {
        spawn(
            [](QPointer<QWidget> at, CustomerContactsBackend b, Customer c,
               std::shared_ptr<SelectCustomerContactCubit> cu) -> QCoro::Task<void> {
                // The parameters live in the coroutine's frame; the lambda has no captures.
                auto searching = CustomerContactSearchDialog::open(at, b, c);
                const std::optional<CustomerContactAction> outcome = co_await std::move(searching);
                if (!at || !outcome || cu->isClosed())
                    co_return;
                if (outcome->createdAndAdded) {
                    auto refreshing = cu->onCustomerContactCreated(*outcome->createdAndAdded);
                    co_await std::move(refreshing);
                } else if (outcome->selected) {
                    auto linking = cu->onAddExistingContact(*outcome->selected);
                    co_await std::move(linking);
                }
            }(context, backend, customer, cubit),
            kContactSearchLogName);
    });

    const CommonShortcuts keys;
    auto* shortcuts = new GlobalCallbackShortcuts({keys.submit.bind([finish] { finish(true); }),
                                                   keys.submitNumpad.bind([finish] { finish(true); }),
                                                   keys.destructive.bind([finish] { finish(false); })},
                                                  content);
    GlobalDialogOptions frame;
    frame.dialogTitle = l.selectCustomerContact();
    frame.canClose = false;
    auto* dialog = new GlobalDialog(frame, shortcuts);
    dialog->setObjectName(QStringLiteral("selectCustomerContactDialog"));
    *dialogRef = dialog;
    auto waiting = openLayer(context, dialog->makeLayer(false));
    const std::optional<QVariant> ended = co_await std::move(waiting);
    cubit->close();
    if (!ended || !ended->toBool())
        co_return std::nullopt;
    co_return *chosen;
}

QCoro::Task<std::optional<CustomerContact>>
onSelectCompanyCustomerContact(QWidget* context, CustomerContactsBackend backend, Customer customer)
{
    if (!customer.isCompanyOrB2B())
        co_return std::nullopt;
    auto selecting = SelectCustomerContactDialog::open(context, std::move(backend),
                                                       AppLocalizations::current().buttonTextSkip(), customer);
    co_return co_await std::move(selecting);
}

} // namespace tallyra
