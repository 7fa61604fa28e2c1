#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <optional>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "features/serialnumber/serialnumber_item.h"

#include <qcoro/qcorotask.h>

namespace tallyra {

struct OrderItem;

// The shortcut hint a line adds while its row has focus: the key's label and what it does.
struct ItemsActionShortcutHint {
    QString keyLabel;
    QString description;
    bool operator==(const ItemsActionShortcutHint&) const = default;
};

// What the user entered for one line. A feature's details add their own fields (quantities in
// hundredths) and keep value equality.
struct GlobalItemsActionInputDetails {
    bool operator==(const GlobalItemsActionInputDetails&) const = default;
};

// One line of an items-action dialog: the record as loaded and the user's input for it. The
// feature's line (Line) derives from this and supplies itemUid, isAllowed, isFinished, isSelected,
// isFullySelected, requiresAdditionalInformation and withInput; it may hide
// additionalShortcutHints.
template <class Line, class Wrapped, class Input>
struct GlobalItemsActionItem {
    Wrapped item;
    Input input;

    bool isSelectable() const
    {
        const auto& self = static_cast<const Line&>(*this);
        return self.isAllowed() && !self.isFinished();
    }
    QList<ItemsActionShortcutHint> additionalShortcutHints() const { return {}; }

    bool operator==(const GlobalItemsActionItem&) const = default;
};

// The state every items-action dialog shares; a feature's state derives from it, adds its fields
// and compares them after these.
template <class Wrapped, class Input, class Line>
struct GlobalItemsActionDialogState {
    AsyncState<> initStatus;
    bool hideFinishedItems = true;
    QList<Line> allItems;

    QList<Line> unfinishedItems() const
    {
        return filtered([](const Line& l) { return !l.isFinished(); });
    }
    QList<Line> finishedItems() const
    {
        return filtered([](const Line& l) { return l.isFinished(); });
    }
    qsizetype finishedItemsCount() const
    {
        return std::count_if(allItems.begin(), allItems.end(), [](const Line& l) { return l.isFinished(); });
    }
    QList<Line> selectableItems() const
    {
        return filtered([](const Line& l) { return !l.isFinished() && l.isSelectable(); });
    }
    // The last line of selectableItems(), without copying them; none when there is none.
    const Line* lastSelectableItem() const
    {
        for (auto it = allItems.crbegin(); it != allItems.crend(); ++it)
            if (!it->isFinished() && it->isSelectable())
                return &*it;
        return nullptr;
    }
    QList<Line> visibleItems() const { return hideFinishedItems ? unfinishedItems() : allItems; }
    QList<Line> selectedItems() const
    {
        return filtered([](const Line& l) { return l.isSelected(); });
    }
    bool isAnySelected() const
    {
        return std::any_of(allItems.begin(), allItems.end(), [](const Line& l) { return l.isSelected(); });
    }
    bool isAllSelected() const
    {
        return allSelectable([](const Line& l) { return l.isSelected(); });
    }
    bool isAllFullySelected() const
    {
        return allSelectable([](const Line& l) { return l.isFullySelected(); });
    }
    std::optional<Line> getItem(const QString& itemUid) const
    {
        for (const Line& l : allItems)
            if (l.itemUid() == itemUid)
                return l;
        return std::nullopt;
    }

    bool operator==(const GlobalItemsActionDialogState&) const = default;

private:
    // At least one selectable line, and the test holds for each; reads the lines in place.
    template <class Pred>
    bool allSelectable(Pred pred) const
    {
        bool any = false;
        for (const Line& l : allItems) {
            if (l.isFinished() || !l.isSelectable())
                continue;
            if (!pred(l))
                return false;
            any = true;
        }
        return any;
    }
    template <class Pred>
    QList<Line> filtered(Pred pred) const
    {
        QList<Line> out;
        for (const Line& l : allItems)
            if (pred(l))
                out.append(l);
        return out;
    }
};

namespace items_action {
// Hands the request to the serial number service and waits for its answer.
QCoro::Task<SerialnumberInputResult> requestSerialnumber(SerialnumberItem item);
// Hands the order line to the GTIN check service: true matched, false skipped, none dismissed.
QCoro::Task<std::optional<bool>> requestGtinCheck(OrderItem line);
} // namespace items_action

// The shared controller of an items-action dialog: picks or unpicks one line or all, hides
// finished lines. The feature supplies its loading, submitting and the updates that pick and
// unpick a line.
template <class Wrapped, class Input, class Line, class Update, class State>
class GlobalItemsActionDialogCubit : public Cubit<State> {
public:
    using LineType = Line;
    using StateType = State;

    virtual QCoro::Task<void> onInit() = 0;
    virtual QCoro::Task<void> onSubmitted() = 0;
    virtual Update getToggleOnUpdate(const Line& line) const = 0;
    virtual Update toggleOffUpdate() const = 0;
    // The changed line, or none when the user cancelled a prompt or the answer was not valid.
    virtual QCoro::Task<std::optional<Line>> updateItem(Line line, Update update) = 0;

    QCoro::Task<void> onItemSelectionToggled(QString itemUid)
    {
        auto self = this->template selfPtr(this);
        const std::optional<Line> line = this->state().getItem(itemUid);
        if (!line || !line->isSelectable())
            co_return;
        const Update update = line->isSelected() ? toggleOffUpdate() : getToggleOnUpdate(*line);
        auto task = updateItem(*line, update);
        const std::optional<Line> changed = co_await std::move(task);
        if (!changed)
            co_return;
        State next = this->state();
        next.allItems = replacedByUid(next.allItems, itemUid, *changed);
        publish(std::move(next));
    }

    // Picks every selectable line, or unpicks them all when all are picked. Only the lines it
    // updated are published, each replaced by uid in the state current at the end, so a change
    // another operation made while a prompt was open is kept.
    QCoro::Task<void> onItemSelectionToggledAll()
    {
        auto self = this->template selfPtr(this);
        const QList<Line> start = this->state().allItems;
        QList<std::pair<QString, Line>> updated;
        for (const Line& line : start) {
            if (!line.isAllowed() || line.isFinished())
                continue;
            const Update update = this->state().isAllSelected() ? toggleOffUpdate() : getToggleOnUpdate(line);
            auto task = updateItem(line, update);
            const std::optional<Line> changed = co_await std::move(task);
            if (!changed)
                co_return;
            updated.append({line.itemUid(), *changed});
        }
        QHash<QString, const Line*> byUid;
        for (const auto& [uid, line] : updated)
            byUid.insert(uid, &line);
        State next = this->state();
        for (Line& l : next.allItems)
            if (const Line* changed = byUid.value(l.itemUid()))
                l = *changed;
        publish(std::move(next));
    }

    void onToggleHideAllFinishedItems()
    {
        State next = this->state();
        next.hideFinishedItems = !next.hideFinishedItems;
        publish(std::move(next));
    }

    QList<Line> getUpdatedItems(const QString& itemUid, const Line& line) const
    {
        return replacedByUid(this->state().allItems, itemUid, line);
    }

    QCoro::Task<SerialnumberInputResult> requestSerialnumber(SerialnumberItem item)
    {
        return items_action::requestSerialnumber(std::move(item));
    }
    template <class OrderLine = OrderItem>
    QCoro::Task<std::optional<bool>> requestGtinCheck(OrderLine line)
    {
        return items_action::requestGtinCheck(std::move(line));
    }

protected:
    explicit GlobalItemsActionDialogCubit(State initial) : Cubit<State>(std::move(initial)) {}

    // Every state leaves the controller here.
    void publish(State next) { this->emit(std::move(next)); }

    static QList<Line> replacedByUid(QList<Line> lines, const QString& itemUid, const Line& line)
    {
        for (Line& l : lines)
            if (l.itemUid() == itemUid)
                l = line;
        return lines;
    }
};

} // namespace tallyra
