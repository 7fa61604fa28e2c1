/*
 * Lists a customer's groups as rows with a show and a remove action, under a header with an add
 * button. The cubit's state is the one source: adding and removing only ask the cubit, and the
 * rows are drawn again when its changed signal brings a different group list. Both run as
 * coroutines that open a dialog, wait for the answer and then call the cubit, with m_busy keeping
 * them from overlapping. One focus node outlives the rows and is moved to the first of them at
 * each rebuild, which is also where Arrow Down on the header leads.
 */
#include "features/customers/info/customer_info_groups_tab.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/keyboard/field_shortcuts.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "core/ui/focus_node.h"
#include "features/customers/groups/customer_group_open_dialog.h"
#include "features/customers/groups/customer_groups_page.h"
#include "features/customers/info/customer_info_tab_header.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list_tiles.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

const QString kCustomerInfoGroupsTabLogName = QStringLiteral("CustomerInfoCustomerGroupsTab");
constexpr char32_t kCustomerInfoGroupIcon = 0xE7EF;

// One line of the group's name, cut with an ellipsis when it does not fit.
class CustomerInfoGroupNameLabel : public QLabel {
public:
    explicit CustomerInfoGroupNameLabel(QString name) : m_name(std::move(name))
    {
        setTextFormat(Qt::PlainText);
        setObjectName(QStringLiteral("customerInfoGroupName"));
        setMinimumWidth(40);
        // The horizontal size hint is ignored because resizeEvent changes the text and with it the
        // hint. Otherwise a cut name would ask for less room and a long one would push the row
        // wider.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(m_name);
    }
    // The uncut name; text() may hold the version with the ellipsis.
    const QString& fullName() const { return m_name; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // Cuts from m_name and not from text(), so that a label that grows wider again gets back
        // the letters it lost.
        setText(fontMetrics().elidedText(m_name, Qt::ElideRight, event->size().width()));
    }

private:
    QString m_name;
};

} // namespace

// The order counts: the header needs m_add, rebuildRows needs m_rowsColumn and the focus node, and
// m_shown is set before the first follow can compare against it.
CustomerInfoCustomerGroupsTabWidget::CustomerInfoCustomerGroupsTabWidget(
    CustomerFeatureContext feature, std::shared_ptr<CustomerInfoCubit> cubit,
    std::shared_ptr<CustomerShortcutsCubit> shortcuts, std::function<void()> onBackToTabBar, QWidget* parent)
    : QWidget(parent), m_feature(std::move(feature)), m_cubit(std::move(cubit)), m_shortcuts(std::move(shortcuts)),
      m_onBackToTabBar(std::move(onBackToTabBar))
{
    setObjectName(QStringLiteral("customerInfoCustomerGroupsTab"));
    const AppLocalizations& l = AppLocalizations::current();
    // Owned by the tab and not by a row, so it stays valid while rows come and go.
    m_firstCustomerGroupShowFocusNode = new FocusNode(this);
    m_add = GlobalButtonPrimary::createNew(l.customerInfoDialogAddCustomerToCustomerGroupButtonLabel(),
                                           [this] { onAddToGroup(); }, {.symbol = kCustomerInfoGroupIcon});
    m_add->setObjectName(QStringLiteral("customerInfoAddToGroup"));
    // The node below is handed over as a callback that reads m_headerDownTarget at the key press,
    // so a rebuild can change the target without touching the header.
    m_header = new CustomerInfoTabHeader({.title = l.customerGroups(),
                                          .subtitle = std::nullopt,
                                          .actions = {m_add},
                                          .onLeave = m_onBackToTabBar,
                                          .downFocusNode = [this] { return m_headerDownTarget; }});
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    column->addWidget(m_header);
    m_rowsBox = new QWidget;
    m_rowsColumn = new QVBoxLayout(m_rowsBox);
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->setSpacing(8);
    column->addWidget(m_rowsBox, 1);
    m_shown = m_cubit->state();
    rebuildRows();
    // With the tab as context object the connection ends with the tab, even if others still share
    // the cubit.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { follow(); });
    if (m_shortcuts)
        connect(m_shortcuts.get(), &CubitBase::changed, this, [this] {
            // The dialog's create-new key belongs to the tab on show.
            if (isVisible() && m_shortcuts->state() == CustomerShortcutENUM::createNew)
                onAddToGroup();
        });
}

CustomerInfoCustomerGroupsTabWidget::~CustomerInfoCustomerGroupsTabWidget()
{
    // Deletes the child widgets while the tab's members still exist. Left to the QWidget
    // destructor they would go after m_headerDownTarget and m_onBackToTabBar, which their
    // callbacks read. Direct children suffice, as each takes its own descendants along.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Throws all rows away and builds them anew from the cubit's current group list; nothing is
// carried over from the old rows except the shared focus node.
void CustomerInfoCustomerGroupsTabWidget::rebuildRows()
{
    // takeAt hands the layout item to the caller but leaves the widget with its parent, so both
    // have to be disposed of. The widget is hidden at once because deleteLater waits for the event
    // loop and the old rows would show until then.
    while (QLayoutItem* item = m_rowsColumn->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Cleared together with the widgets, since the pointers dangle once the deferred deletion has
    // run.
    m_rows.clear();
    // Takes the node off the old first row before a new one gets it; with an empty list it stays
    // detached.
    m_firstCustomerGroupShowFocusNode->attach(nullptr);
    const AppLocalizations& l = AppLocalizations::current();
    const QList<CustomerGroup>& groups = m_cubit->state().customerGroups;
    if (groups.isEmpty()) {
        auto* empty = new GlobalDataEmptyWidget(l.customerInfoDialogCustomerGroupsEmptyText(), kCustomerInfoGroupIcon);
        empty->setObjectName(QStringLiteral("customerInfoGroupsEmpty"));
        m_rowsColumn->addWidget(empty, 1);
        m_headerDownTarget = nullptr;
        return;
    }
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // Copied, as the row's callbacks capture it and may run after the cubit has replaced its
        // list.
        const CustomerGroup group = groups.at(i);
        auto* name = new CustomerInfoGroupNameLabel(group.name);
        QFont f = name->font();
        f.setWeight(QFont::Medium);
        name->setFont(f);
        QPointer<CustomerInfoCustomerGroupsTabWidget> self(this);
        // Only the row at index 0 gets the node: with three groups, rows 1 and 2 pass nullptr.
        auto show = GlobalListItemAction::show(
            [self, group] {
                if (self)
                    self->onShowGroup(group);
            },
            i == 0 ? m_firstCustomerGroupShowFocusNode : nullptr);
        show.key = QStringLiteral("customerInfoGroupShow");
        auto remove = GlobalListItemAction::remove([self, group] {
            if (self)
                self->onRemoveFromGroup(group);
        });
        remove.key = QStringLiteral("customerInfoGroupRemove");
        GlobalListItemOptions item;
        item.body = name;
        item.actions = QList<GlobalListItemAction>{show, remove};
        auto* row = new GlobalListItem(std::move(item));
        row->setObjectName(QStringLiteral("customerInfoGroupRow"));
        markFocusRecord(row, group.customerGroupUid);
        // Arrow Left on the remove action goes back to the tab bar.
        for (QWidget* w : row->findChildren<QWidget*>())
            if (w->objectName() == QLatin1String("customerInfoGroupRemove"))
                new FieldShortcutAttachment(w, {{ShortcutConfig{Qt::Key_Left, false}, [self] {
                                                     if (!self || !self->m_onBackToTabBar)
                                                         return false;
                                                     self->m_onBackToTabBar();
                                                     return true;
                                                 }}});
        rows->addWidget(row);
        m_rows.append(row);
    }
    // Keeps a few rows together at the top instead of spreading them over the height.
    rows->addStretch(1);
    m_rowsColumn->addWidget(new GlobalSingleChildScrollViewWidget(list), 1);
    m_headerDownTarget = m_firstCustomerGroupShowFocusNode;
}

// Runs on each change of the cubit, whatever part of the state it concerns. Since a rebuild
// replaces the rows, it happens only when the group list differs from the one last seen; m_shown
// is moved on in either case.
void CustomerInfoCustomerGroupsTabWidget::follow()
{
    const CustomerInfoState current = m_cubit->state();
    const CustomerInfoState previous = std::exchange(m_shown, current);
    if (current.customerGroups != previous.customerGroups)
        rebuildRows();
}

// Reached from the button and from the create-new shortcut. A call is dropped while another dialog
// of this tab is awaited, and before the customer is loaded, because addSequence dereferences
// customer.data without a check.
void CustomerInfoCustomerGroupsTabWidget::onAddToGroup()
{
    if (m_busy || !m_cubit->state().customer.data)
        return;
    spawn(addSequence(this), kCustomerInfoGroupsTabLogName);
}

// Shares m_busy with onAddToGroup, so a removal cannot start while the group search is open, nor
// the other way round.
void CustomerInfoCustomerGroupsTabWidget::onRemoveFromGroup(const CustomerGroup& group)
{
    if (m_busy)
        return;
    spawn(removeSequence(this, group), kCustomerInfoGroupsTabLogName);
}

// Neither checks nor sets m_busy, so opening a group does not block adding or removing.
void CustomerInfoCustomerGroupsTabWidget::onShowGroup(const CustomerGroup& group)
{
    // The tab neither waits for the group dialog nor reloads when it closes.
    spawn(CustomerGroupOpenDialog::open(this, m_feature, group.customerGroupUid), kCustomerInfoGroupsTabLogName);
}

// Static with a guarded pointer, because the tab can be destroyed while the dialog is awaited;
// after the co_await the pointer must be tested before any use.
QCoro::Task<void> CustomerInfoCustomerGroupsTabWidget::addSequence(QPointer<CustomerInfoCustomerGroupsTabWidget> self)
{
    // A QCoro task runs at once up to its first suspension, so the flag is up before onAddToGroup
    // returns and a second key press finds it set.
    self->m_busy = true;
    // The marks follow the customer as last loaded.
    const Customer customer = *self->m_cubit->state().customer.data;
    // Adds one column to the search list that marks groups the customer is already in. Other rows
    // get an empty widget. The customer is captured by value, so a reload behind the dialog does
    // not change the marks.
    const auto extraColumns = [customer](QWidget*) {
        CustomerGroupSearchView::Column added;
        added.columnConfig = columnFlex(1);
        added.cellBuilder = [customer](QWidget*,
                                       const InfinitePaginationItemBuilderData<CustomerGroup>& d) -> QWidget* {
            if (customer.isInCustomerGroup(d.item.customerGroupUid))
                return customerGroupAlreadyAddedChip();
            return new QWidget;
        };
        return QList<CustomerGroupSearchView::Column>{added};
    };
    // Decides what a press on a group does. For a group the customer already has, close is not
    // called: the banner appears and the dialog stays open for another choice.
    const auto pressed = [customer](QWidget*, const CustomerGroup& group, std::function<void(CustomerGroup)> close) {
        if (customer.isInCustomerGroup(group.customerGroupUid)) {
            GlobalBanner::showInfoBanner(AppLocalizations::current().alreadyAdded());
            return;
        }
        close(group);
    };
    auto picking = openCustomerGroupSearchDialog(self, self->m_feature.groups, extraColumns,
                                                 AppLocalizations::current().choose(), pressed);
    const std::optional<CustomerGroup> picked = co_await std::move(picking);
    if (!self)
        co_return;
    // Lowered whether a group was picked or the dialog was left without one; otherwise the tab
    // would refuse further adds and removals.
    self->m_busy = false;
    // The new row is not inserted here; it appears through follow once the cubit reports the
    // changed list.
    if (picked)
        spawn(self->m_cubit->onAddCustomerToCustomerGroup(*picked), kCustomerInfoGroupsTabLogName);
}

// Takes the group by value, since the coroutine needs it after the dialog closes, when the
// caller's reference may be gone.
QCoro::Task<void>
CustomerInfoCustomerGroupsTabWidget::removeSequence(QPointer<CustomerInfoCustomerGroupsTabWidget> self,
                                                    CustomerGroup group)
{
    self->m_busy = true;
    GlobalConfirmDialogOptions options;
    options.bodyText =
        AppLocalizations::current().customerInfoDialogRemoveCustomerFromCustomerGroupConfirmationDialogText(group.name);
    auto asking = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::remove, options);
    const std::optional<bool> answer = co_await std::move(asking);
    if (!self)
        co_return;
    self->m_busy = false;
    // A dialog closed without an answer gives no value and counts as a no.
    if (answer.value_or(false))
        spawn(self->m_cubit->onRemoveCustomerFromCustomerGroup(group), kCustomerInfoGroupsTabLogName);
}

} // namespace tallyra
