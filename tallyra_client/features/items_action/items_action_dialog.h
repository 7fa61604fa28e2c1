#pragma once

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "core/diagnostics/exception_message.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "data/repository/warehouse_repository.h"
#include "features/items_action/items_action_views.h"

namespace tallyra {

class GlobalDialog;
class GlobalFormScope;

// The focus manager of one feature's dialog: the shared nodes and rules over the controller's
// lines. A feature may derive from it to add a step of its own after onFocusNext.
template <class Cubit>
class GlobalItemsActionDialogFocusManager : public ItemsActionFocusManagerBase {
public:
    using Line = typename Cubit::LineType;

    explicit GlobalItemsActionDialogFocusManager(std::shared_ptr<Cubit> cubit, bool hasRightSideSection = false,
                                                 QObject* parent = nullptr)
        : ItemsActionFocusManagerBase(hasRightSideSection, parent), m_cubit(std::move(cubit))
    {}

    void init(const QList<Line>& lines) { initNodes(uidsOf(lines)); }
    void updateItems(const QList<Line>& lines) { updateNodes(uidsOf(lines)); }
    // The focused line as it was when it took focus, none when no line has focus.
    const std::optional<Line>& focusedLine() const { return m_line; }

    void onItemFocused(const Line& line)
    {
        m_line = line;
        setPlace({line.isSelected() ? GlobalItemsActionDialogFocusType::itemRowSelected
                                    : GlobalItemsActionDialogFocusType::itemRowUnselected,
                  line.itemUid()});
    }
    void onNoneFocusedLine()
    {
        m_line.reset();
        onNoneFocused();
    }

    // From the focused line: to the line actions after the last selectable line while something
    // is picked (unless that line needs more input), else one step down.
    virtual void onFocusNext(QWidget* /*context*/)
    {
        const auto& state = m_cubit->state();
        const bool anySelected = state.isAnySelected();
        if (!m_line) {
            if (anySelected)
                return focusLineActions();
            return moveDown();
        }
        const Line* lastSelectable = state.lastSelectableItem();
        const auto current = state.getItem(m_line->itemUid());
        const Line& line = current ? *current : *m_line;
        if (lastSelectable && lastSelectable->itemUid() == line.itemUid() && anySelected
            && !line.requiresAdditionalInformation())
            return focusLineActions();
        moveDown();
    }

protected:
    const std::shared_ptr<Cubit>& cubit() const { return m_cubit; }

private:
    static QStringList uidsOf(const QList<Line>& lines)
    {
        QStringList uids;
        for (const Line& l : lines)
            uids << l.itemUid();
        return uids;
    }
    static void moveDown()
    {
        if (QWidget* focus = QApplication::focusWidget())
            moveFocusInDirection(focus, FocusDirection::down);
    }
    std::shared_ptr<Cubit> m_cubit;
    std::optional<Line> m_line;
};

// The shared parts of the dialog that need no line type: the frame, the handlers, the loading
// and error views, the form and its keys, and the column layout.
class ItemsActionDialogShell : public QWidget {
    Q_OBJECT
public:
    struct Settings {
        QString title;
        std::function<void()> onClose;
        WarehouseRepository warehouses;
        bool hasSelectedActions = false;
        bool hasRightSideSection = false;
        std::function<void()> onSubmit;
        std::function<void()> onSelectAll;
        std::function<void()> onRetry;
    };
    explicit ItemsActionDialogShell(Settings settings, QWidget* parent = nullptr);
    ~ItemsActionDialogShell() override;

    // The frame to push as a layer.
    GlobalDialog* dialog() const { return m_dialog; }
    GlobalFormScope* form() const { return m_form; }
    // Validates every field of the form and shows their errors; true when all are valid.
    bool validateForm();
    // Shows the working indicator, the error with retry, or the loaded content's slots.
    void showLoading();
    void showError(const QString& text);
    void showLoaded();
    bool isLoaded() const { return m_loaded != nullptr; }
    void setTop(QWidget* top);
    void setBody(QWidget* body);
    // Empty while nothing is picked.
    void setSelectedActions(QWidget* bar);
    void setRightSide(QWidget* panel);
    QWidget* topSlot() const { return m_top; }
    // Keeps the typed dialog alive as long as the shell.
    void keepAlive(std::shared_ptr<void> owner) { m_owner = std::move(owner); }
    QWidget* selectedActionsSlot() const { return m_actions; }

private:
    void replaceIn(QWidget* slot, QWidget* view);
    Settings m_settings;
    GlobalDialog* m_dialog = nullptr;
    GlobalFormScope* m_form = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_loaded = nullptr;
    QWidget* m_top = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_actions = nullptr;
    QWidget* m_right = nullptr;
    std::shared_ptr<void> m_owner;
};

template <class Cubit, class FocusManager>
struct GlobalItemsActionDialogOptions {
    using State = typename Cubit::StateType;
    using Line = typename Cubit::LineType;
    QString title;
    std::function<void()> onClose;
    // Makes the feature's focus manager over the unfinished lines and calls its init.
    std::function<FocusManager*(QList<Line> lines)> focusManagerBuilder;
    std::function<QWidget*(const State& state, FocusManager* focus)> topSectionBuilder;
    // The feature's table; it listens to the controller itself.
    std::function<QWidget*(FocusManager* focus)> bodyBuilder;
    std::function<QList<QWidget*>(const State& state, std::function<void()> submit, FocusManager* focus)>
        selectedActionsBuilder;
    std::function<QWidget*(const State& state, std::function<void()> submit, FocusManager* focus)>
        rightSideSectionBuilder;
    std::function<bool(const State& state)> canSubmit;
    // The serial number handler's warehouses.
    WarehouseRepository warehouses{nullptr};

    // The usual focus manager builder: a FocusManager made on the controller (with the extra
    // arguments after it) and started on the lines; none once the controller is gone.
    template <class... Extra>
    static std::function<FocusManager*(QList<Line>)> focusManagerOn(std::weak_ptr<Cubit> cubit, Extra... extra)
    {
        return [cubit = std::move(cubit), extra...](QList<Line> lines) -> FocusManager* {
            auto c = cubit.lock();
            if (!c)
                return nullptr;
            auto* focus = new FocusManager(c, extra...);
            focus->init(lines);
            return focus;
        };
    }

    // The top section's switch that hides the finished lines (labelled by their count), toggled on
    // the controller and focused through the focus manager's node.
    static GlobalItemsActionDialogHideFinished hidingFinished(const State& state, std::weak_ptr<Cubit> cubit,
                                                              FocusManager* focus,
                                                              const std::function<QString(int finished)>& label)
    {
        GlobalItemsActionDialogHideFinished hide;
        const int finished = int(state.finishedItemsCount());
        hide.label = label(finished);
        hide.isVisible = finished > 0;
        hide.value = state.hideFinishedItems;
        hide.finishedCount = finished;
        hide.onToggle = [cubit = std::move(cubit)] {
            if (auto c = cubit.lock())
                c->onToggleHideAllFinishedItems();
        };
        QPointer<FocusManager> f = focus;
        hide.focusNode = focus ? focus->hideFinishedFocusNode() : nullptr;
        hide.onFocused = [f] {
            if (f)
                f->onNoneFocusedLine();
        };
        return hide;
    }

    // The usual top section of a sale order's dialog: its number and customer, and the switch that
    // hides the finished lines (hidingFinished).
    static std::function<QWidget*(const State&, FocusManager*)>
    saleOrderTopHidingFinished(std::weak_ptr<Cubit> cubit, std::function<QString(int finished)> label)
    {
        return [cubit = std::move(cubit), label = std::move(label)](const State& state,
                                                                    FocusManager* focus) -> QWidget* {
            const auto& order = state.order.data;
            const GlobalItemsActionDialogHideFinished hide = hidingFinished(state, cubit, focus, label);
            return GlobalItemsActionDialogTopWidget::saleOrder(
                order ? order->orderNumber : QString(), order ? order->customerAddress.displayName : QString(), hide);
        };
    }
};

// The items-action dialog: the frame, the prompts' handlers, the top section, the feature's
// table, the buttons for the picked lines and the optional right-hand panel; Ctrl+Enter submits
// and Ctrl+A picks or unpicks all.
template <class Cubit, class FocusManager>
class GlobalItemsActionDialog {
public:
    using Options = GlobalItemsActionDialogOptions<Cubit, FocusManager>;
    using State = typename Cubit::StateType;

    // The dialog lives as long as its frame.
    static GlobalItemsActionDialog* create(std::shared_ptr<Cubit> cubit, Options options)
    {
        auto owner =
            std::shared_ptr<GlobalItemsActionDialog>(new GlobalItemsActionDialog(std::move(cubit), std::move(options)));
        owner->m_shell->keepAlive(owner);
        return owner.get();
    }

private:
    GlobalItemsActionDialog(std::shared_ptr<Cubit> cubit, Options options)
        : m_cubit(std::move(cubit)), m_options(std::move(options))
    {
        ItemsActionDialogShell::Settings s{
            m_options.title,
            m_options.onClose,
            m_options.warehouses,
            bool(m_options.selectedActionsBuilder),
            bool(m_options.rightSideSectionBuilder),
            [this] { submit(); },
            [this] { spawn(m_cubit->onItemSelectionToggledAll(), QStringLiteral("select all")); },
            [this] { spawn(m_cubit->onInit(), QStringLiteral("items action load")); }};
        m_shell = new ItemsActionDialogShell(std::move(s));
        QObject::connect(m_cubit.get(), &CubitBase::changed, m_shell, [this] { render(); });
        render();
    }

public:
    ItemsActionDialogShell* shell() const { return m_shell; }
    GlobalDialog* dialog() const { return m_shell->dialog(); }
    FocusManager* focusManager() const { return m_focus.data(); }

    // Validates the form, asks the feature's check, then submits.
    void submit()
    {
        if (!m_shell->validateForm())
            return;
        if (m_options.canSubmit && !m_options.canSubmit(m_cubit->state()))
            return;
        spawn(m_cubit->onSubmitted(), QStringLiteral("items action submit"));
    }

private:
    void render()
    {
        const State& state = m_cubit->state();
        if (!m_lastStatus || m_lastStatus->status != state.initStatus.status
            || m_lastStatus->error != state.initStatus.error) {
            m_lastStatus = state.initStatus;
            if (m_focus)
                m_focus->deleteLater();
            m_focus = nullptr;
            m_lastAllSelected.reset();
            m_lastActions.clear();
            if (state.initStatus.isError())
                m_shell->showError(state.initStatus.error.value_or(QString()));
            else if (!state.initStatus.isComplete())
                m_shell->showLoading();
            else
                buildLoaded(state);
        }
        if (!m_shell->isLoaded() || !m_focus)
            return;
        m_focus->updateItems(state.unfinishedItems());
        auto submitAction = [this] { submit(); };
        if (m_options.topSectionBuilder)
            m_shell->setTop(m_options.topSectionBuilder(state, m_focus));
        if (m_options.selectedActionsBuilder) {
            if (!state.isAnySelected()) {
                m_shell->setSelectedActions(nullptr);
                m_lastActions.clear();
            } else {
                QPointer<FocusManager> focus = m_focus;
                const QList<QWidget*> views = m_options.selectedActionsBuilder(state, submitAction, m_focus);
                // A feature that keeps its controls alive gets the same row again: fields keep
                // their focus and caret.
                QList<QPointer<QWidget>> kept(views.begin(), views.end());
                const bool same = !m_lastActions.isEmpty() && kept == m_lastActions
                    && std::all_of(kept.begin(), kept.end(), [](const QPointer<QWidget>& w) { return w; });
                if (!same) {
                    m_lastActions = kept;
                    m_shell->setSelectedActions(new GlobalItemsActionDialogSelectedActionsWidget(views, [focus] {
                        if (focus)
                            focus->onNoneFocusedLine();
                    }));
                }
            }
        }
        if (m_options.rightSideSectionBuilder)
            m_shell->setRightSide(m_options.rightSideSectionBuilder(state, submitAction, m_focus));
        // All picked: on to the actions; none left picked while no line has focus: the first line.
        const bool allSelected = state.isAllSelected();
        if (m_lastAllSelected && *m_lastAllSelected != allSelected) {
            if (allSelected)
                m_focus->selectedActionInitialFocusNode()->requestFocus();
            else if (!m_focus->isAnyItemsFocused())
                m_focus->focusFirstItem();
        }
        m_lastAllSelected = allSelected;
    }

    void buildLoaded(const State& state)
    {
        m_shell->showLoaded();
        m_focus = m_options.focusManagerBuilder(state.unfinishedItems());
        if (m_focus && !m_focus->parent())
            m_focus->setParent(m_shell);
        m_shell->setBody(m_options.bodyBuilder ? m_options.bodyBuilder(m_focus) : nullptr);
    }

    std::shared_ptr<Cubit> m_cubit;
    Options m_options;
    ItemsActionDialogShell* m_shell = nullptr;
    QPointer<FocusManager> m_focus;
    std::optional<AsyncState<>> m_lastStatus;
    std::optional<bool> m_lastAllSelected;
    QList<QPointer<QWidget>> m_lastActions;
};

} // namespace tallyra
