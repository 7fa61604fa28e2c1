/*
 * Shows a tickable list of stores and hands the ticked ones back through a dialog. Ticks, search
 * text and the organisation switch live in one StoreSelectionState; handlers build a changed copy
 * and pass it to setState, which swaps it in and redraws only what differs. Submitting calls the
 * callback that openStoreSelectionDialog installed, which stores the result and closes the dialog,
 * so that the waiting coroutine can return it.
 */
#include "features/stores/store_selection_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/theme/app_theme.h"
#include "core/ui/application_focus.h"
#include "data/device/device_manager.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/notes.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {

// Gives a null string when there is no device info. The view reads it once, at construction, so a
// later change of the device store does not reach an open view.
QString storeSelectionOrganizationUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().storeInfo.organizationUid : QString();
}

// The count is fixed text. It stays right because rebuildRows makes a new title whenever the set
// of shown stores changes.
QWidget* storeSelectionTickAllTitle(int shown)
{
    auto* title = new QWidget;
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QLabel* all = styledLabel(AppLocalizations::current().all(),
                              [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(600); });
    all->setTextFormat(Qt::PlainText);
    row->addWidget(all);
    QLabel* count = styledLabel(QStringLiteral(" (%1)").arg(shown),
                                [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; });
    count->setObjectName(QStringLiteral("storeSelectionShownCount"));
    row->addWidget(count);
    row->addStretch(1);
    return title;
}

// The rows' scrolling area: 500 high, less where the window has no room for that.
class StoreSelectionRowsArea : public GlobalSingleChildScrollViewWidget {
public:
    explicit StoreSelectionRowsArea(QWidget* rows) : GlobalSingleChildScrollViewWidget(rows)
    {
        // The minimum lets a low window shrink the area to 150, while the maximum stops the
        // expanding policy from growing it past the preferred height.
        setMinimumHeight(150);
        setMaximumHeight(kHeight);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    }
    // Asks for the full height even with few rows, so the dialog does not change size as a search
    // shortens the list.
    QSize sizeHint() const override { return {GlobalSingleChildScrollViewWidget::sizeHint().width(), kHeight}; }

private:
    static constexpr int kHeight = 500;
};

} // namespace

// The state is built from m_options, so m_options must stay declared before m_state in the class.
StoreSelectionView::StoreSelectionView(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)),
      m_state(
          StoreSelectionState::initial(m_options.stores, m_options.selectedStoreUids, storeSelectionOrganizationUid()))
{
    setObjectName(QStringLiteral("storeSelectionView"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    if (m_options.showCampaignStoreWarning) {
        m_warning = new GlobalEditableNoteWidget({.note = l.campaignStoreSelectionWarningText(), .internal = true});
        m_warning->setObjectName(QStringLiteral("campaignStoreWarning"));
        column->addWidget(m_warning);
    }

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    m_confirmSlot = new QVBoxLayout;
    m_confirmSlot->setContentsMargins(0, 0, 0, 0);
    top->addLayout(m_confirmSlot);
    top->addStretch(1);
    QLabel* switchLabel = plainLabel(l.campaignStoreSelectionOnlyCurrentOrganizationLabel());
    m_switch = new GlobalTouchSwitchWidget(
        false,
        [this](bool on) {
            // The change goes into a copy because setState compares it with m_state; altering
            // m_state directly would make the two equal and skip the redraw.
            StoreSelectionState next = m_state;
            next.onlyCurrentOrganization = on;
            setState(std::move(next));
        },
        switchLabel);
    m_switch->setObjectName(QStringLiteral("storeSelectionOrganizationSwitch"));
    top->addWidget(m_switch);
    column->addLayout(top);

    GlobalTextFieldSearchOptions search;
    search.hint = l.storeSearchHintText();
    search.onChanged = [this](const QString& text) {
        StoreSelectionState next = m_state;
        next.searchText = text;
        setState(std::move(next));
    };
    search.onCleared = [this] {
        StoreSelectionState next = m_state;
        next.searchText.clear();
        setState(std::move(next));
    };
    m_search = new GlobalTextFieldSearchWidget(search);
    m_search->setObjectName(QStringLiteral("storeSelectionSearch"));
    column->addWidget(m_search);

    auto* rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(4);
    auto* scroll = new StoreSelectionRowsArea(rows);
    column->addWidget(scroll);
    // A row the arrows reach below or above the visible part scrolls into view.
    onApplicationFocusChange(this, [rows, scroll](QWidget*, QWidget* now) {
        if (now && rows->isAncestorOf(now))
            scroll->scrollArea()->ensureWidgetVisible(now, 0, 0);
    });

    const CommonShortcuts keys;
    // Return and the numpad's Enter are different keys in Qt, so each needs its own binding.
    GlobalCallbackShortcuts::attach(
        this, ShortcutBindings{keys.submit.bind([this] { submit(); }), keys.submitNumpad.bind([this] { submit(); })});
    // Needs m_rowsLayout and m_confirmSlot, which exist by now. The focus request below also
    // depends on it, since it takes the first store row.
    rebuildRows();
    renderConfirm();
    if (!m_rows.isEmpty())
        FocusNodeX::requestFocus(m_rows.first()->row());
}

// Also reached from the keyboard with nothing ticked; the callback then gets an empty list, which
// is not the same as the dialog being closed without a choice.
void StoreSelectionView::submit()
{
    if (m_options.onSubmitted)
        m_options.onSubmitted(m_state.selectedStores());
}

void StoreSelectionView::setState(StoreSelectionState next)
{
    if (next == m_state)
        return;
    // Must be worked out before the move below overwrites the old state.
    const bool shownChanged =
        next.searchText != m_state.searchText || next.onlyCurrentOrganization != m_state.onlyCurrentOrganization;
    m_state = std::move(next);
    QList<QString> shown;
    for (const Store& s : m_state.shownStores())
        shown.append(s.storeUid);
    // Rows are rebuilt only when a filter changed and the shown uids really differ. Typing a
    // further letter that still matches the same stores keeps the row widgets, and with them focus
    // and scroll position. A plain tick never rebuilds, so the row being clicked survives its own
    // handler.
    if (shownChanged && shown != m_shownUids)
        rebuildRows();
    else
        renderTicks();
    renderConfirm();
}

void StoreSelectionView::rebuildRows()
{
    // Deletion is deferred to the event loop, so a widget still handling an event is not destroyed
    // under its own code.
    if (m_tickAll)
        m_tickAll->deleteLater();
    for (auto* row : m_rows)
        row->deleteLater();
    m_rows.clear();
    m_shownUids.clear();
    // Frees the layout items, including the trailing stretch, but not the widgets they point to;
    // those are covered by deleteLater above.
    while (m_rowsLayout->count() > 0)
        delete m_rowsLayout->takeAt(0);

    const QList<Store> shown = m_state.shownStores();
    GlobalCheckboxListTileOptions all;
    all.value = m_state.isAllShownSelected();
    all.title = storeSelectionTickAllTitle(int(shown.size()));
    all.expandTitle = true;
    all.dense = true;
    // The passed value is ignored: the state decides whether to tick or untick, and setState then
    // writes the outcome back to the rows.
    all.onChanged = [this](bool) { setState(m_state.toggledAllShown()); };
    m_tickAll = new GlobalCheckboxListTileWidget(all);
    m_tickAll->setObjectName(QStringLiteral("storeSelectionTickAll"));
    m_rowsLayout->addWidget(m_tickAll);
    for (const Store& store : shown) {
        GlobalCheckboxListTileOptions o;
        o.value = m_state.isSelected(store.storeUid);
        o.titleText = store.name;
        o.dense = true;
        // Copied for the lambda, because store refers to an element of a local list that is gone
        // when this function returns.
        const QString uid = store.storeUid;
        o.onChanged = [this, uid](bool) { setState(m_state.toggled(uid)); };
        auto* row = new GlobalCheckboxListTileWidget(o);
        row->setObjectName(QStringLiteral("storeSelectionRow"));
        row->setProperty("storeUid", uid);
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
        // m_shownUids runs parallel to m_rows, index by index. renderTicks pairs the two, and
        // setState compares the list to detect a changed selection of rows.
        m_shownUids.append(uid);
    }
    m_rowsLayout->addStretch(1);
}

// Updates the existing checkboxes in place, so it is right only while the rows still match the
// shown stores.
void StoreSelectionView::renderTicks()
{
    if (m_tickAll)
        m_tickAll->setValue(m_state.isAllShownSelected());
    for (qsizetype i = 0; i < m_rows.size() && i < m_shownUids.size(); ++i)
        m_rows[i]->setValue(m_state.isSelected(m_shownUids[i]));
}

void StoreSelectionView::renderConfirm()
{
    const int count = int(m_state.selectedStoreUids.size());
    // The count starts at -1, so the first call gets past this check even with nothing ticked.
    if (count == m_confirmCount)
        return;
    m_confirmCount = count;
    // Read before hiding, since a hidden widget loses focus. The new button takes it over, so
    // going from 2 to 3 ticks swaps the label without dropping a focused Confirm button.
    const bool hadFocus = m_confirm && m_confirm->hasFocus();
    if (m_confirm) {
        m_confirm->hide();
        m_confirm->deleteLater();
        m_confirm = nullptr;
    }
    if (count == 0)
        return;
    const QString label = AppLocalizations::current().confirm() + QStringLiteral(" (%1)").arg(count);
    m_confirm = GlobalButtonPrimary::submit([this] { submit(); }, {.autofocus = hadFocus}, label);
    m_confirm->setObjectName(QStringLiteral("storeSelectionConfirm"));
    m_confirmSlot->addWidget(m_confirm);
}

QCoro::Task<std::optional<QList<Store>>> openStoreSelectionDialog(QWidget* context, QList<QString> selectedStoreUids,
                                                                  QList<Store> stores, QString title,
                                                                  bool showCampaignStoreWarning)
{
    // The callback is needed before the dialog exists, so it captures this shared, still empty
    // pointer, which is filled in once the dialog is made.
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto chosen = std::make_shared<std::optional<QList<Store>>>();
    StoreSelectionView::Options o;
    o.stores = std::move(stores);
    o.selectedStoreUids = std::move(selectedStoreUids);
    o.showCampaignStoreWarning = showCampaignStoreWarning;
    o.onSubmitted = [dialogRef, chosen](QList<Store> picked) {
        *chosen = std::move(picked);
        // The result is stored before this, because the pop ends the wait and the coroutine then
        // reads chosen. The QPointer is null if the dialog has already been destroyed.
        if (*dialogRef)
            (*dialogRef)->pop(true);
    };
    auto* view = new StoreSelectionView(std::move(o));
    GlobalDialogOptions frame;
    frame.dialogTitle = std::move(title);
    frame.width = 600;
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("storeSelectionDialog"));
    *dialogRef = dialog;
    DialogLayer* layer = dialog->makeLayer();
    // Names the first store row for the initial focus, passing over the search field and tick-all
    // row. With no stores offered the property stays unset.
    if (!view->storeRows().isEmpty())
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->storeRows().first()->row()));
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> ended = co_await std::move(waiting);
    if (!ended)
        co_return std::nullopt;
    // Still empty if the dialog ended with a value but without a submit.
    co_return *chosen;
}

} // namespace tallyra
