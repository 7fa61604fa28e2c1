/*
 * Shows customer groups in a paged list and builds the pick dialog, the create dialog and the menu
 * page on top of it. The page and the pick dialog use the same list view and differ in the
 * callbacks, columns and padding they put in its options. Creating runs through one cubit: the
 * name field writes to it, the form redraws from its state, and the submit callback checks that
 * state before it starts the create call. The page gives its base class two coroutines, one
 * yielding the uid of a newly created group and one opening a group by uid, plus a callback that
 * refreshes the list.
 */
#include "features/customers/groups/customer_groups_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/submit_keys.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/date_utils.h"
#include "features/customers/groups/customer_group_cubits.h"
#include "features/customers/groups/customer_group_open_dialog.h"
#include "features/list_search_page/back_office_list_view.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/dialog_load_frames.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kCustomerGroupsPageLogName = QStringLiteral("CustomerGroupsPage");

using CustomerGroupList = InfinitePaginationListView<CustomerGroup, CustomerGroupListResponse, NoFilter,
                                                     CustomerGroupInfinitePaginationCubit>;

QLabel* customerGroupCellText(const QString& text) { return listTextCell(text); }

// Builds fresh columns on each call, so the titles come from the localizations current at that
// moment. Both columns have a flex of 1 and so carry equal weight.
QList<CustomerGroupSearchView::Column> customerGroupStandardColumns()
{
    const AppLocalizations& l = AppLocalizations::current();
    using Data = InfinitePaginationItemBuilderData<CustomerGroup>;
    CustomerGroupSearchView::Column name{l.name(), columnFlex(1), [](QWidget*, const Data& d) {
                                             QLabel* label = customerGroupCellText(d.item.name);
                                             label->setObjectName(QStringLiteral("customerGroupName"));
                                             return static_cast<QWidget*>(label);
                                         }};
    CustomerGroupSearchView::Column created{
        l.dateCreated(), columnFlex(1), [](QWidget* context, const Data& d) {
            // The conversion keeps the instant and changes only the zone it is shown in: with a
            // local zone two hours ahead of UTC, 23:30 UTC becomes 01:30 on the next day, so the
            // date can differ too.
            return static_cast<QWidget*>(customerGroupCellText(
                formatDateTime(context, d.item.createdAt.toQDateTime().toTimeZone(localTimeZone()))));
        }};
    return {name, created};
}

} // namespace

// ---- Group list

CustomerGroupSearchView::CustomerGroupSearchView(CustomerGroupBackend backend, Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_cubit(CustomerGroupInfinitePaginationCubit::create(backend))
{
    setObjectName(QStringLiteral("customerGroupSearchView"));
    CustomerGroupList::Options o;
    o.searchData.hideSearchField = true;
    // The header and row callbacks capture this, so they may run only while the view exists.
    // Padding left unset falls back to 20 on each side here.
    m_list = makeBackOfficeList<CustomerGroupList>(
        m_cubit,
        {.objectName = QStringLiteral("customerGroupList"),
         .actions = m_options.actions,
         .shortcuts = m_options.shortcutsBuilder,
         .header = [this] { return makeHeader(); },
         .row = [this](QWidget* context,
                       const InfinitePaginationItemBuilderData<CustomerGroup>& d) { return makeRow(context, d); },
         .host = this,
         .margins = m_options.padding.value_or(QMargins(20, 20, 20, 20))},
        std::move(o));
}

// Closing happens in the destructor body, while m_options and m_cubit still exist. Child widgets
// left to the QWidget destructor are deleted only after these members are gone.
CustomerGroupSearchView::~CustomerGroupSearchView() { closeBackOfficeList(this, *m_cubit); }

void CustomerGroupSearchView::refresh()
{
    if (m_list)
        m_list->refreshResults();
}

QList<CustomerGroupSearchView::Column> CustomerGroupSearchView::columns(QWidget* context) const
{
    // Header and rows both take their columns from here, the standard ones first and the caller's
    // after them. The extra builder runs again for the header and for each row, so it has to
    // return the same columns in the same order every time, or cells and titles no longer line up.
    QList<Column> all = customerGroupStandardColumns();
    if (m_options.extraColumnsBuilder)
        all += m_options.extraColumnsBuilder(context);
    return all;
}

QWidget* CustomerGroupSearchView::makeRow(QWidget* context,
                                          const InfinitePaginationItemBuilderData<CustomerGroup>& data)
{
    // The row can be pressed long after this call, so the callback keeps its own copy of the group
    // and a guarded pointer to the context. If the context has been destroyed by then, the view
    // itself is passed instead.
    QPointer<QWidget> at(context);
    const CustomerGroup group = data.item;
    return listBodyRow(columnCells(columns(context), context, data), QStringLiteral("customerGroupRow"),
                       [this, at, group] {
                           if (m_options.onItemPressed)
                               m_options.onItemPressed(at ? at.data() : this, group);
                       });
}

QWidget* CustomerGroupSearchView::makeHeader()
{
    return listHeaderRow(columnTitles(columns(this)), QStringLiteral("customerGroupListHeader"));
}

// ---- Pick dialog

QWidget* customerGroupAlreadyAddedChip()
{
    const ColorTheme& p = ThemeManager::instance().palette();
    auto* chip = new GlobalChipWidget({.dense = true, .backgroundColor = p.primaryBright(), .textColor = p.primary},
                                      AppLocalizations::current().alreadyAdded());
    chip->setObjectName(QStringLiteral("alreadyAddedChip"));
    // The stretch after the chip takes up the spare width of the column, so the chip keeps its own
    // size at the left edge. The cell has no parent yet; whoever places it in a layout gives it
    // one.
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(chip);
    row->addStretch(1);
    return cell;
}

QCoro::Task<std::optional<CustomerGroup>>
openCustomerGroupSearchDialog(QWidget* context, CustomerGroupBackend backend,
                              std::function<QList<CustomerGroupSearchView::Column>(QWidget*)> extraColumnsBuilder,
                              QString title, CustomerGroupPickPressed onItemPressed)
{
    // The view needs its press callback before the dialog around it exists, so the callback shares
    // this holder, which is filled once the dialog is made. The inner pointer turns null when the
    // dialog is deleted, and a later close then pops nothing.
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto chosen = std::make_shared<std::optional<CustomerGroup>>();
    // The group travels through chosen, and the true given to pop only marks that the dialog ended
    // with a result. The choice is stored before the pop so that it is in place when the waiting
    // coroutine resumes.
    const auto close = [dialogRef, chosen](CustomerGroup group) {
        *chosen = std::move(group);
        if (*dialogRef)
            (*dialogRef)->pop(true);
    };
    CustomerGroupSearchView::Options o;
    o.extraColumnsBuilder = std::move(extraColumnsBuilder);
    // Zero has to be set explicitly, because unset padding would give the list its default of 20.
    o.padding = QMargins(0, 0, 0, 0);
    o.onItemPressed = [onItemPressed, close](QWidget* at, const CustomerGroup& group) {
        if (onItemPressed)
            onItemPressed(at, group, close);
    };
    auto* view = new CustomerGroupSearchView(std::move(backend), std::move(o));
    GlobalDialogOptions frame;
    frame.dialogTitle = title;
    frame.width = 900;
    frame.height = 600;
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("customerGroupPickDialog"));
    *dialogRef = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    const std::optional<QVariant> ended = co_await std::move(waiting);
    // A dismissed dialog gives none. If it ended with a value but without the close function,
    // chosen is still empty and the result is none as well.
    if (!ended)
        co_return std::nullopt;
    co_return *chosen;
}

// ---- Create dialog

namespace {

// The body of the create dialog, rebuilt when the loading of the groups changes its status.
class CustomerGroupCreateContent : public QWidget {
public:
    CustomerGroupCreateContent(std::shared_ptr<CustomerGroupCreateCubit> cubit, std::function<void()> submit)
        : m_cubit(std::move(cubit)), m_submit(std::move(submit))
    {
        setObjectName(QStringLiteral("customerGroupCreateContent"));
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(16);
        // The connection has this widget as its context, so it ends with the widget. The direct
        // render() below draws the first body without waiting for a change.
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
        render();
    }

private:
    void render()
    {
        const CustomerGroupCreateState& s = m_cubit->state();
        // Only a new loading status replaces the body. Other changes, such as an edited name, just
        // update the helper text and the button, so the field being typed in keeps its focus and
        // cursor. The check for a missing body covers the first call, when the status may equal
        // the initial idle of m_shownStatus.
        if (!m_body || s.initState.status != m_shownStatus) {
            m_shownStatus = s.initState.status;
            rebuild();
        }
        // buildForm() sets the field and the button together, so one null check covers both.
        if (m_field) {
            m_field->setHelper(s.hasExistingCustomerGroupWithSameName()
                                   ? AppLocalizations::current()
                                         .customerGroupNameFieldCustomerGroupWithSameNameAlreadyExistsHelperText()
                                   : QString());
            m_confirm->setButtonDisabled(!s.canSubmit());
        }
    }

    void rebuild()
    {
        // Both pointers refer into the body about to be replaced. They stay null unless
        // buildForm() runs, which keeps render() from touching deleted widgets while no form is
        // shown.
        m_field = nullptr;
        m_confirm = nullptr;
        const CustomerGroupCreateState& s = m_cubit->state();
        replaceDialogBody(m_column, m_body, [&] {
            return recordLoadBody(s.initState.status, s.initState.error, retryInit(m_cubit, kCustomerGroupsPageLogName),
                                  {.objectName = QStringLiteral("customerGroupCreate"),
                                   .indicatorSize = 32,
                                   .minimumHeight = 120,
                                   .indicatorAlignment = {}},
                                  [this] { return buildForm(); });
        });
    }

    QWidget* buildForm()
    {
        const AppLocalizations& l = AppLocalizations::current();
        const CustomerGroupCreateState& s = m_cubit->state();
        auto* body = new QWidget;
        auto* form = new QVBoxLayout(body);
        form->setContentsMargins(0, 0, 0, 0);
        form->setSpacing(16);
        GlobalTextFieldOptions field;
        field.label = l.name();
        field.autofocus = true;
        // Taking the text from the cubit lets a form that is built again start with the name
        // entered so far.
        field.initialText = s.formData.name;
        std::weak_ptr<CustomerGroupCreateCubit> weak = m_cubit;
        field.onChanged = [weak](const QString& text) {
            if (auto c = weak.lock())
                c->onNameChanged(text);
        };
        field.onSubmitted = [this](const QString&) { m_submit(); };
        m_field = new GlobalTextFieldWidget(field);
        m_field->setObjectName(QStringLiteral("customerGroupCreateName"));
        form->addWidget(m_field);
        m_confirm = GlobalButtonPrimary::submit([this] { m_submit(); }, {.expandWidth = true});
        m_confirm->setObjectName(QStringLiteral("customerGroupCreateConfirm"));
        form->addWidget(m_confirm);
        return body;
    }

    std::shared_ptr<CustomerGroupCreateCubit> m_cubit;
    std::function<void()> m_submit;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    GlobalTextFieldWidget* m_field = nullptr;
    GlobalButton* m_confirm = nullptr;
    AsyncStatus m_shownStatus = AsyncStatus::idle;
};

} // namespace

QCoro::Task<std::optional<CustomerGroup>> CustomerGroupCreateDialog::open(QWidget* context,
                                                                          CustomerGroupBackend backend)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto cubit = CustomerGroupCreateCubit::create(std::move(backend));
    std::weak_ptr<CustomerGroupCreateCubit> weak = cubit;
    // The field, the button and the submit keys all end up here, so the conditions are checked
    // here and not left to the disabled button, which does not stop the keys. The weak pointer
    // keeps these callbacks from holding the cubit alive; once it is gone, submitting does
    // nothing.
    const auto submit = [weak] {
        auto c = weak.lock();
        if (!c || !c->state().initState.isComplete() || !c->state().canSubmit())
            return;
        spawn(c->onCreateCustomerGroup(), kCustomerGroupsPageLogName);
    };
    auto* content = new CustomerGroupCreateContent(cubit, submit);
    attachSubmitKeys(content, submit);
    CreateDialogOptions options;
    options.frame.dialogTitle = l.createCustomerGroup();
    options.frame.width = 500;
    options.objectName = QStringLiteral("customerGroupCreateDialog");
    options.successText = &AppLocalizations::customerGroupCreatedSuccessBannerText;
    // The member pointer tells openCreateDialog which part of the cubit's state reports on the
    // create call.
    return openCreateDialog(context, std::move(cubit), content, &CustomerGroupCreateState::createCustomerGroupState,
                            std::move(options));
}

// ---- Page

namespace {

// The uid of the group the create dialog made, or none.
QCoro::Task<std::optional<QString>> createCustomerGroupUid(QWidget* page, CustomerGroupBackend backend)
{
    // Reduces the created group to its uid, the form in which the page's open callback takes a
    // group.
    auto creating = CustomerGroupCreateDialog::open(page, std::move(backend));
    const std::optional<CustomerGroup> created = co_await std::move(creating);
    co_return created ? std::optional<QString>(created->customerGroupUid) : std::nullopt;
}

} // namespace

CustomerGroupsPage::CustomerGroupsPage(CustomerFeatureContext feature, QWidget* parent)
    : BackOfficeListPage(pageOptions(this), parent), m_feature(std::move(feature))
{
    // The actions and shortcuts come from the base class, which is fully constructed by the time
    // this body runs.
    CustomerGroupSearchView::Options o;
    o.actions = createNewActions();
    o.shortcutsBuilder = createNewShortcuts();
    o.onItemPressed = [this](QWidget*, const CustomerGroup& group) { onOpenGroup(group.customerGroupUid); };
    m_view = new CustomerGroupSearchView(m_feature.groups, std::move(o));
    setListView(m_view, [this] { m_view->refresh(); });
}

// Runs while the base class is being initialised, before m_feature is constructed. The callbacks
// therefore store only the pointer and read m_feature when they are called; reading it directly in
// this function would be undefined behaviour.
BackOfficeListPage::Options CustomerGroupsPage::pageOptions(CustomerGroupsPage* self)
{
    BackOfficeListPage::Options o;
    o.objectName = QStringLiteral("customerGroupsPage");
    o.createButtonName = QStringLiteral("customerGroupCreateNew");
    o.createButtonSymbol = 0xE7FE;
    o.create = [self](QWidget* page) { return createCustomerGroupUid(page, self->m_feature.groups); };
    o.open = [self](QWidget* page, QString uid) {
        return CustomerGroupOpenDialog::open(page, self->m_feature, std::move(uid));
    };
    return o;
}

} // namespace tallyra
