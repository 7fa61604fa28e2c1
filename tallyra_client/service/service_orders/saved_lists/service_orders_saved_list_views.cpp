/*
 * Lets the user name, rename, refilter, delete and switch between saved lists of service orders.
 * The widgets share one cubit, listen to its changed signal and redraw from its state, while the
 * host supplies the current search and the selected uid and is told which list to select. The name
 * dialog hands back the stored list, and the coroutines after it show the banner and pass the list
 * to the host. The switch and the manage rows each remember what they last drew and build their
 * widgets again only when that differs. The dialogs leave the cubit open, since the views behind
 * them go on using it.
 */
#include "service/service_orders/saved_lists/service_orders_saved_list_views.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QUuid>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/submit_keys.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr char32_t kSavedListSaveGlyph = 0xE161;
const QColor kSavedListBrokenAmber = cautionBrown();

// The segments draw their mark in the label's font.
const QString kSavedListBrokenMark = QStringLiteral("\u26A0");
// Room under the segments for the sideways scroll bar.
constexpr int kSavedListsScrollBarRoom = 12;

} // namespace

// ---- The name dialog

ServiceOrdersSavedListNameView::ServiceOrdersSavedListNameView(std::shared_ptr<ServiceOrdersSavedListsCubit> cubit,
                                                               ServiceOrdersSavedListsHost host,
                                                               std::optional<ServiceSavedList> savedList,
                                                               QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_host(std::move(host)), m_savedList(std::move(savedList))
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The hint belongs to saving a new list. Without a saved list the view creates, with one it
    // renames, and submit makes the same distinction.
    if (!m_savedList) {
        auto* hint = styledLabel(
            l.serviceOrdersSaveListHint(),
            [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textMedium); }, true, this);
        hint->setObjectName(QStringLiteral("serviceOrdersSavedListNameHint"));
        column->addWidget(hint);
    }
    GlobalTextFieldOptions field;
    field.label = l.serviceOrdersSavedListName();
    field.initialText = m_savedList ? m_savedList->name : QString();
    field.required = true;
    field.requiredMessage = l.fieldIsRequired();
    field.autofocus = true;
    field.onSubmitted = [this](const QString&) { submit(); };
    m_name = new GlobalTextFieldWidget(field, this);
    m_name->setObjectName(QStringLiteral("serviceOrdersSavedListName"));
    column->addWidget(m_name);
    ButtonOptions save;
    save.expandWidth = true;
    m_save = new GlobalButton(
        GlobalButtonKind::primary, l.save(), [this] { submit(); }, save, this);
    m_save->setObjectName(QStringLiteral("serviceOrdersSavedListNameSave"));
    column->addWidget(m_save);
    // With this view as the context object, Qt drops the connection when the view is destroyed,
    // which matters because the shared cubit can outlive the dialog.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
}

bool ServiceOrdersSavedListNameView::isSaving() const { return m_cubit->state().nameSaveState.isInProgress(); }

// Keeps one uid per name for the life of the dialog, so repeating a create that failed sends the
// same uid instead of a second one. Saving "Repairs" twice uses one uid. Changing the name to
// "Repairs north" makes a new one, and going back to "Repairs" makes another, because only the
// last name is remembered.
QString ServiceOrdersSavedListNameView::savedListUidFor(const QString& name)
{
    if (m_uid.isEmpty() || name != m_uidName) {
        m_uidName = name;
        m_uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    return m_uid;
}

void ServiceOrdersSavedListNameView::submit()
{
    // The text field and the button both lead here, so a second submit during a running write has
    // to be dropped before anything is sent.
    if (isSaving())
        return;
    // A result that tests true means the name was refused, and nothing is written.
    if (m_name->validate())
        return;
    // Trimmed before the comparison and the uid lookup, so "Repairs " counts as the same name as
    // "Repairs".
    const QString name = m_name->text().trimmed();
    if (m_savedList) {
        // An unchanged name needs no write. The dialog closes at once, and no renamed list is
        // reported through the cubit.
        if (name == m_savedList->name) {
            closeDialogOf(this);
            return;
        }
        spawn(m_cubit->onSavedListRenamed(*m_savedList, name), QStringLiteral("ServiceOrdersSavedListNameView.rename"));
        return;
    }
    // The search and sorting are read from the host at the moment of saving, not when the dialog
    // was opened.
    const ServiceOrdersCurrentSearch current = m_host.currentSearch();
    const QString uid = savedListUidFor(name);
    spawn(m_cubit->onSavedListCreated(current.search, name, uid, current.sortBy, current.sortDirection),
          QStringLiteral("ServiceOrdersSavedListNameView.create"));
}

void ServiceOrdersSavedListNameView::render() { m_save->setWorking(isSaving()); }

QCoro::Task<std::optional<ServiceSavedList>>
ServiceOrdersSavedListNameDialog::open(const QWidget* context, std::shared_ptr<ServiceOrdersSavedListsCubit> cubit,
                                       ServiceOrdersSavedListsHost host, std::optional<ServiceSavedList> savedList)
{
    const AppLocalizations& l = AppLocalizations::current();
    WriteDialogOptions options;
    // The title depends on whether a saved list was given, so it has to be chosen before savedList
    // is moved into the view below.
    options.frame.dialogTitle = savedList ? l.serviceOrdersRenameList() : l.serviceOrdersSaveList();
    options.frame.width = 520;
    // The cubit belongs to the caller as well and must still work after this dialog is gone.
    options.closeCubit = false;
    // The view takes a copy of the cubit pointer because the original is moved into
    // openWriteDialog afterwards.
    auto* view = new ServiceOrdersSavedListNameView(cubit, std::move(host), std::move(savedList));
    attachSubmitKeys(view);
    options.initialFocus = view->nameField()->editor();
    auto writing = openWriteDialog(context, std::move(cubit), view, &ServiceOrdersSavedListsState::nameSaveState,
                                   std::move(options));
    co_return co_await std::move(writing);
}

// Opens the name dialog for a new list and, once the list is stored, asks the host to select it.
// The parameters are held by value so that they live in the coroutine across the wait.
QCoro::Task<void> onSaveServiceOrdersList(QPointer<QWidget> context,
                                          std::shared_ptr<ServiceOrdersSavedListsCubit> cubit,
                                          ServiceOrdersSavedListsHost host)
{
    if (!context)
        co_return;
    // The host is copied here, not moved, because its callback is needed after the dialog closes.
    auto naming = ServiceOrdersSavedListNameDialog::open(context, std::move(cubit), host);
    const std::optional<ServiceSavedList> stored = co_await std::move(naming);
    // No stored list means the dialog ended without a save. The context is tested again because
    // the widget may have been destroyed while the dialog was open, and the QPointer is then null.
    if (!stored || !context)
        co_return;
    GlobalBanner::showSuccessBanner(AppLocalizations::current().serviceOrdersSavedListSaved());
    if (host.onSavedListSelected)
        host.onSavedListSelected(*stored);
}

QCoro::Task<void> onDeleteServiceOrdersList(QPointer<QWidget> context,
                                            std::shared_ptr<ServiceOrdersSavedListsCubit> cubit,
                                            ServiceSavedList savedList)
{
    if (!context)
        co_return;
    const AppLocalizations& l = AppLocalizations::current();
    GlobalConfirmDialogOptions options;
    options.title = l.serviceOrdersSavedListDeleteTitle(savedList.name);
    options.bodyText = l.serviceOrdersSavedListDeleteBody();
    auto asking = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::delete_, std::move(options));
    const std::optional<bool> confirmed = co_await std::move(asking);
    // Only an explicit yes goes on: both an empty answer and false differ from true. The context
    // is tested once more, since it may have gone while the question was open.
    if (confirmed != true || !context)
        co_return;
    // The result is not examined here. Views that listen to the cubit pick up the change through
    // its signal.
    auto deleting = cubit->onSavedListDeleted(savedList);
    co_await std::move(deleting);
}

// Overwrites the filters and sorting of an existing list with the host's current search, keeping
// the list itself. There is no question beforehand. On success the host receives the stored
// version, so its selection does not keep the old filters.
QCoro::Task<void> onSaveServiceOrdersListFilters(QPointer<QWidget> context,
                                                 std::shared_ptr<ServiceOrdersSavedListsCubit> cubit,
                                                 ServiceOrdersSavedListsHost host, ServiceSavedList savedList)
{
    const ServiceOrdersCurrentSearch current = host.currentSearch();
    auto saving = cubit->onSavedListFiltersSaved(savedList, current.search, current.sortBy, current.sortDirection);
    co_await std::move(saving);
    // The state is read only after the wait, when the write has ended. The result is an optional
    // inside another: the first test asks whether there is a result at all, the second whether it
    // holds a list. Both must pass before the double dereference below.
    const auto& change = cubit->state().listChangeState;
    if (!change.isComplete() || !change.result || !*change.result)
        co_return;
    if (context)
        GlobalBanner::showSuccessBanner(AppLocalizations::current().serviceOrdersSavedListSaved());
    if (host.onSavedListSelected)
        host.onSavedListSelected(**change.result);
}

// ---- The switch

ServiceOrdersSavedListsSwitch::ServiceOrdersSavedListsSwitch(std::shared_ptr<ServiceOrdersSavedListsCubit> cubit,
                                                             ServiceOrdersSavedListsHost host, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_host(std::move(host))
{
    setObjectName(QStringLiteral("serviceOrdersSavedListsSwitch"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area must not resize its content, because fit sets the exact size of the holder
    // and the segments.
    m_scroll->setWidgetResizable(false);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
    // The width follows the parent while the height is whatever fit last fixed.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { rebuild(); });
    rebuild();
}

// Adds the count only when the state has one: a list "Repairs" with 12 orders becomes "Repairs
// (12)", a known count of zero still shows "(0)", and an unknown count leaves the bare name. The
// manage dialog uses the same text for its rows.
QString ServiceOrdersSavedListsSwitch::labelOf(const ServiceSavedList& list, const ServiceOrdersSavedListsState& state)
{
    if (const auto count = state.countFor(list.savedListUid))
        return list.name + QStringLiteral(" (") + QString::number(*count) + QLatin1Char(')');
    return list.name;
}

void ServiceOrdersSavedListsSwitch::rebuild()
{
    const ServiceOrdersSavedListsState& s = m_cubit->state();
    const QList<ServiceSavedList> lists = s.savedLists.data.value_or(QList<ServiceSavedList>{});
    QMap<QString, QString> labels;
    for (const ServiceSavedList& list : lists)
        labels.insert(list.savedListUid, labelOf(list, s));
    // Counts are not part of the lists, so the labels are compared too; otherwise a new count
    // would never appear. When nothing shown has changed the segments stay, along with their focus
    // and scroll position, and only the selection is brought in line with the host. On the first
    // call there are no segments yet, so they are built in any case.
    if (m_segments && lists == m_shownLists && labels == m_shownLabels && s.brokenSavedLists == m_shownBroken) {
        syncSelection();
        return;
    }
    m_shownLists = lists;
    m_shownLabels = labels;
    m_shownBroken = s.brokenSavedLists;

    GlobalSegmentedRadioButtonsOptions<QString> options;
    // The empty uid stands for all orders, the state without a saved list. The same convention is
    // used for the selected value, in onChanged and in syncSelection.
    options.options.append({QString(), AppLocalizations::current().serviceOrdersSavedListsAll()});
    for (const ServiceSavedList& list : lists) {
        RadioButtonOption<QString> option{list.savedListUid, labels.value(list.savedListUid)};
        if (s.brokenMessageFor(list.savedListUid))
            option.icon = kSavedListBrokenMark;
        options.options.append(option);
    }
    options.value = m_host.selectedSavedListUid ? m_host.selectedSavedListUid() : QString();
    // The list is looked up in the state at the time of the click, so the host gets its present
    // filters rather than those from when the segments were built. The empty uid is passed on as
    // no list.
    options.onChanged = [this](const QString& uid) {
        if (m_segments)
            m_segments->setValue(uid);
        if (m_host.onSavedListSelected)
            m_host.onSavedListSelected(uid.isEmpty() ? std::nullopt : m_cubit->state().savedListFor(uid));
    };
    // Has to be asked before the old segments are deleted, since the focus is lost with them.
    const bool hadFocus = m_segments && m_segments->isAncestorOf(QApplication::focusWidget());
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(0);
    auto* segments = new GlobalSegmentedRadioButtonsWidget<QString>(options);
    segments->setObjectName(QStringLiteral("serviceOrdersSavedListsSegments"));
    holderLayout->addWidget(segments);
    holderLayout->addStretch(1);
    // takeWidget hands ownership back to the caller, so the old holder must be deleted here, and
    // its segments go with it. m_segments is pointed at the new ones straight after.
    delete m_scroll->takeWidget();
    m_segments = segments;
    m_scroll->setWidget(holder);
    // Comes after setWidget, because fit also sizes the widget it finds in the scroll area.
    fit();
    // The focus goes to the selected segment, which need not be the one that had it. Without a
    // selected index there is no segment to give it to.
    if (hadFocus && segments->selectedIndex())
        FocusNodeX::requestFocus(segments->segments().at(*segments->selectedIndex()));
}

// Follows a selection changed by the host. The comparison avoids setting a value that is already
// shown.
void ServiceOrdersSavedListsSwitch::syncSelection()
{
    if (!m_segments)
        return;
    const QString uid = m_host.selectedSavedListUid ? m_host.selectedSavedListUid() : QString();
    if (m_segments->value() != uid)
        m_segments->setValue(uid);
}

bool ServiceOrdersSavedListsSwitch::scrolls() const
{
    return m_segments && int(m_segments->segments().size()) * kSegmentWidth > m_scroll->viewport()->width();
}

// Chooses between two layouts. If the segments at kSegmentWidth each fit, they share the full
// width and there is no scroll bar. If not, they keep their full needed width and 12 pixels are
// added beneath for the bar: segments 40 high then make the switch 52 high. Segments, holder,
// scroll area and switch must get matching sizes, or the content would be cut off or scroll
// upwards.
void ServiceOrdersSavedListsSwitch::fit()
{
    if (!m_segments)
        return;
    const int needed = int(m_segments->segments().size()) * kSegmentWidth;
    const int height = m_segments->sizeHint().height();
    const int available = width();
    const bool scroll = needed > available;
    m_scroll->setHorizontalScrollBarPolicy(scroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int bar = scroll ? kSavedListsScrollBarRoom : 0;
    // A width below zero is raised to zero, as a widget cannot have a negative size.
    const int segmentsWidth = scroll ? needed : std::max(available, 0);
    m_segments->setFixedSize(segmentsWidth, height);
    if (QWidget* holder = m_scroll->widget())
        holder->setFixedSize(segmentsWidth, height + bar);
    m_scroll->setFixedHeight(height + bar);
    setFixedHeight(height + bar);
}

void ServiceOrdersSavedListsSwitch::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The switch between the two layouts depends on the width, so it is decided again at each
    // resize. fit changes only the height of this widget, so a resize caused by it comes to the
    // same result.
    fit();
}

// ---- The manage dialog

ServiceOrdersSavedListLabel::ServiceOrdersSavedListLabel(const QString& label,
                                                         const std::optional<QString>& brokenMessage, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* name = styledLabel(
        label, [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge; }, true, this);
    name->setObjectName(QStringLiteral("serviceOrdersSavedListLabelName"));
    // Caps a long name at two lines with two pixels to spare: a line spacing of 20 gives 42.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
    column->addWidget(name);
    // A list that works ends here with its name alone. The warning and the message are added only
    // for a broken one.
    if (!brokenMessage)
        return;
    const AppLocalizations& l = AppLocalizations::current();
    auto* warning = new QHBoxLayout;
    warning->setContentsMargins(0, 0, 0, 0);
    warning->setSpacing(4);
    warning->addWidget(new SymbolIconView(ViewGlyph::warning, 16, kSavedListBrokenAmber, this));
    auto* broken = styledLabel(
        l.serviceOrdersSavedListBroken(),
        [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withColor(kSavedListBrokenAmber); }, true,
        this);
    broken->setObjectName(QStringLiteral("serviceOrdersSavedListBroken"));
    warning->addWidget(broken, 1);
    column->addLayout(warning);
    auto* message = styledLabel(
        *brokenMessage, [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textMedium); },
        true, this);
    message->setObjectName(QStringLiteral("serviceOrdersSavedListBrokenMessage"));
    column->addWidget(message);
}

namespace {

// The width the rows get in the 720 wide dialog, beside the scroll bar.
constexpr int kManageRowsWidth = 670;

// The rows of the manage dialog, made again when the lists, counts or broken lists change.
class ServiceOrdersManageSavedListsView : public QWidget {
public:
    ServiceOrdersManageSavedListsView(std::shared_ptr<ServiceOrdersSavedListsCubit> cubit,
                                      ServiceOrdersSavedListsHost host, int maxHeight)
        : m_cubit(std::move(cubit)), m_host(std::move(host))
    {
        setObjectName(QStringLiteral("serviceOrdersManageSavedLists"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_maxHeight = maxHeight;
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->setAutoFillBackground(false);
        m_scroll->viewport()->setAutoFillBackground(false);
        layout->addWidget(m_scroll);
        // Must be set before the first change arrives, because render compares against it to tell
        // lists that ran out from a dialog that had none to begin with.
        m_hadLists = m_cubit->state().hasSavedLists();
        rebuild();
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    }

    QWidget* firstRow() const { return m_firstRow; }

private:
    // Closes the dialog when the last list is gone, but only if there were lists before and the
    // data is loaded and empty. Missing data does not close it. The flag is cleared before
    // closing, so a further change does not close it a second time.
    void render()
    {
        const ServiceOrdersSavedListsState& s = m_cubit->state();
        if (m_hadLists && s.savedLists.data && s.savedLists.data->isEmpty()) {
            m_hadLists = false;
            closeDialogOf(this);
            return;
        }
        m_hadLists = s.hasSavedLists();
        rebuild();
    }

    void rebuild()
    {
        const ServiceOrdersSavedListsState& s = m_cubit->state();
        const QList<ServiceSavedList> lists = s.savedLists.data.value_or(QList<ServiceSavedList>{});
        QStringList labels;
        for (const ServiceSavedList& list : lists)
            labels << ServiceOrdersSavedListsSwitch::labelOf(list, s);
        // The missing widget forces the first build even when there are no lists, as empty lists
        // would otherwise equal the empty fields.
        if (m_scroll->widget() && lists == m_lists && labels == m_labels && s.brokenSavedLists == m_broken)
            return;
        m_lists = lists;
        m_labels = labels;
        m_broken = s.brokenSavedLists;
        QWidget* focused = QApplication::focusWidget();
        // Read before the old rows are deleted below, while the focused widget can still be found
        // among them.
        const bool hadFocus = m_scroll->widget() && m_scroll->widget()->isAncestorOf(focused);

        const AppLocalizations& l = AppLocalizations::current();
        auto* rows = new QWidget;
        auto* column = new QVBoxLayout(rows);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(8);
        // The old button is deleted together with its rows, so the pointer is cleared first and
        // stays null when no list is left.
        m_firstRow = nullptr;
        QPointer<QWidget> self(this);
        for (qsizetype i = 0; i < lists.size(); ++i) {
            // Copied so that each action keeps its own list, whatever later happens to the rows or
            // to m_lists.
            const ServiceSavedList list = lists[i];
            GlobalListItemAction rename;
            rename.label = l.serviceOrdersRenameList();
            rename.symbol = ViewGlyph::edit;
            rename.key = QStringLiteral("serviceOrdersRenameList-") + list.savedListUid;
            // self is tested before this is used, so an action that runs after the view is gone
            // does nothing.
            rename.onPressed = [this, self, list] {
                if (self)
                    spawn(ServiceOrdersSavedListNameDialog::open(this, m_cubit, m_host, list),
                          QStringLiteral("ServiceOrdersManageSavedLists.rename"));
            };
            GlobalListItemAction refilter;
            refilter.label = l.serviceOrdersSavedListUpdateFilters();
            refilter.symbol = kSavedListSaveGlyph;
            refilter.key = QStringLiteral("serviceOrdersSavedListUpdateFilters-") + list.savedListUid;
            refilter.onPressed = [this, self, list] {
                if (self)
                    spawn(onSaveServiceOrdersListFilters(this, m_cubit, m_host, list),
                          QStringLiteral("ServiceOrdersManageSavedLists.saveFilters"));
            };
            GlobalListItemAction remove = GlobalListItemAction::delete_([this, self, list] {
                if (self)
                    spawn(onDeleteServiceOrdersList(this, m_cubit, list),
                          QStringLiteral("ServiceOrdersManageSavedLists.delete"));
            });
            remove.key = QStringLiteral("serviceOrdersDeleteList-") + list.savedListUid;
            GlobalListItemOptions row;
            // labels was filled in the order of lists, so the same index belongs to the same list.
            row.body = new ServiceOrdersSavedListLabel(labels[i], s.brokenMessageFor(list.savedListUid));
            row.actions = QList<GlobalListItemAction>{rename, refilter, remove};
            // A tap on the row itself changes nothing; lists are changed through the three
            // actions.
            row.onTap = [] {};
            row.autofocus = i == 0;
            auto* item = new GlobalListItem(row);
            item->setObjectName(QStringLiteral("serviceOrdersSavedListRow-") + list.savedListUid);
            if (i == 0)
                m_firstRow = item->rowButton();
            column->addWidget(item);
        }
        column->addStretch(1);
        rows->setAutoFillBackground(false);
        delete m_scroll->takeWidget();
        m_scroll->setWidget(rows);
        // As high as the rows, up to the most the dialog may take.
        // The rows' labels wrap, so their height is asked for the width they get.
        const int rowsHeight =
            column->hasHeightForWidth() ? column->totalHeightForWidth(kManageRowsWidth) : rows->sizeHint().height();
        // With a limit of 480, rows 300 high give a 300 high area, and rows 900 high give 480 and
        // scroll.
        m_scroll->setFixedHeight(std::min(rowsHeight, m_maxHeight));
        // After a rebuild the focus returns to the first row, not to the row that had it, which
        // may have been deleted.
        if (hadFocus && m_firstRow)
            FocusNodeX::requestFocus(m_firstRow);
    }

    std::shared_ptr<ServiceOrdersSavedListsCubit> m_cubit;
    ServiceOrdersSavedListsHost m_host;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_firstRow = nullptr;
    // These three hold what the present rows were built from, and rebuild compares them with the
    // new state.
    QList<ServiceSavedList> m_lists;
    QStringList m_labels;
    QMap<QString, QString> m_broken;
    bool m_hadLists = false;
    int m_maxHeight = 432;
};

} // namespace

QCoro::Task<void> ServiceOrdersManageSavedListsDialog::open(const QWidget* context,
                                                            std::shared_ptr<ServiceOrdersSavedListsCubit> cubit,
                                                            ServiceOrdersSavedListsHost host)
{
    WriteDialogOptions options;
    options.frame.dialogTitle = AppLocalizations::current().serviceOrdersManageLists();
    options.frame.width = 720;
    options.closeCubit = false;
    // Renaming, refiltering and deleting can follow one another in the same dialog, so a finished
    // write does not end it. The view closes it when no list remains.
    options.staysOpen = true;
    // The rows may take six tenths of the window height: 800 gives 480. Without a context 720 is
    // assumed, which gives 432.
    const int windowHeight = context && context->window() ? context->window()->height() : 720;
    auto* view = new ServiceOrdersManageSavedListsView(cubit, std::move(host), windowHeight * 6 / 10);
    // Valid already, because the view builds its rows in its constructor. It is null when there
    // are no lists.
    options.initialFocus = view->firstRow();
    auto managing = openWriteDialog(context, std::move(cubit), view, &ServiceOrdersSavedListsState::listChangeState,
                                    std::move(options));
    co_await std::move(managing);
}

} // namespace tallyra
