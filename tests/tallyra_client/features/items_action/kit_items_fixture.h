/*
 * Gives tests of an items dialog a small concrete feature to drive. A test builds lines with
 * kitLine, passes them to KitItemsCubit::create and works through the base cubit, which calls back
 * into the overrides here. A toggle becomes a KitUpdate holding a quantity, and updateItem turns
 * that into a changed copy of the line, or into nothing when a prompt is refused. What the
 * overrides saw stays in public fields for the test to read.
 */
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "features/items_action/items_action_state.h"

namespace tallyra::test {

// A made-up feature over order lines with an open quantity: picking sets the whole open quantity,
// unpicking sets 0. Lines listed in promptUids wait in updateItem for an answer from the test.
struct KitOrderLine {
    QString uid;
    qint64 open = 100;
    bool allowed = true;
    bool finished = false;
    bool needsSerials = false;
    bool operator==(const KitOrderLine&) const = default;
};

struct KitLineInput : GlobalItemsActionInputDetails {
    qint64 quantity = 0;
    bool operator==(const KitLineInput&) const = default;
};

struct KitLine : GlobalItemsActionItem<KitLine, KitOrderLine, KitLineInput> {
    QString itemUid() const { return item.uid; }
    bool isAllowed() const { return item.allowed; }
    bool isFinished() const { return item.finished; }
    bool isSelected() const { return input.quantity != 0; }
    // Compares with the open quantity, not with zero: a line with open 0 and quantity 0 is fully
    // selected while isSelected is false.
    bool isFullySelected() const { return input.quantity == item.open; }
    bool requiresAdditionalInformation() const { return item.needsSerials && isSelected(); }
    KitLine withQuantity(qint64 quantity) const
    {
        KitLine l = *this;
        l.input.quantity = quantity;
        return l;
    }
    bool operator==(const KitLine&) const = default;
};

inline KitLine kitLine(const QString& uid, qint64 quantity = 0, qint64 open = 100, bool allowed = true,
                       bool finished = false, bool needsSerials = false)
{
    KitLine l;
    // The braces fill KitOrderLine by position, so this list must follow the order in which its
    // fields are declared.
    l.item = {uid, open, allowed, finished, needsSerials};
    l.input.quantity = quantity;
    return l;
}

struct KitUpdate {
    qint64 quantity = 0;
};

struct KitState : GlobalItemsActionDialogState<KitOrderLine, KitLineInput, KitLine> {
    bool operator==(const KitState&) const = default;
};

class KitItemsCubit : public GlobalItemsActionDialogCubit<KitOrderLine, KitLineInput, KitLine, KitUpdate, KitState> {
public:
    static std::shared_ptr<KitItemsCubit> create(QList<KitLine> lines, bool hideFinished = true)
    {
        KitState s;
        // The state starts as already loaded, because onInit does nothing here and would not
        // complete it.
        s.initStatus = AsyncState<>::complete();
        s.hideFinishedItems = hideFinished;
        s.allItems = std::move(lines);
        return std::shared_ptr<KitItemsCubit>(new KitItemsCubit(std::move(s)));
    }

    QCoro::Task<void> onInit() override { co_return; }
    QCoro::Task<void> onSubmitted() override
    {
        ++submitCount;
        co_return;
    }
    KitUpdate getToggleOnUpdate(const KitLine& line) const override { return {line.item.open}; }
    KitUpdate toggleOffUpdate() const override { return {0}; }
    // The line is taken by value, since the coroutine may stay suspended at a prompt for as long
    // as the test likes. A refused prompt gives nullopt instead of an unchanged line.
    QCoro::Task<std::optional<KitLine>> updateItem(KitLine line, KitUpdate update) override
    {
        // Noted before the prompt, so a line that is refused later is listed too.
        updatedUids.append(line.itemUid());
        if (promptUids.contains(line.itemUid())) {
            Completer<bool> answer;
            // Stored before the wait so that answerPrompt can find it. A second prompt for the
            // same uid replaces the first in the hash.
            prompts.insert(line.itemUid(), answer);
            const bool confirmed = co_await answer;
            if (!confirmed)
                co_return std::nullopt;
        }
        co_return line.withQuantity(update.quantity);
    }

    // A quantity typed into the row, outside the toggles.
    void setQuantity(const QString& uid, qint64 quantity)
    {
        KitState next = state();
        // The uid must belong to a line in the state, as the result of getItem is used without a
        // check.
        next.allItems = getUpdatedItems(uid, state().getItem(uid)->withQuantity(quantity));
        publish(std::move(next));
    }
    void publishState(KitState next) { publish(std::move(next)); }
    // Call this after updateItem has reached the prompt; before that the hash holds no completer
    // for the uid and value() hands back a fresh one that nobody awaits.
    void answerPrompt(const QString& uid, bool confirmed) { prompts.value(uid).complete(confirmed); }

    QSet<QString> promptUids;
    QHash<QString, Completer<bool>> prompts;
    QStringList updatedUids;
    int submitCount = 0;

private:
    explicit KitItemsCubit(KitState s) : GlobalItemsActionDialogCubit(std::move(s)) {}
};

// Starts the task without waiting; done turns true when it has finished.
inline void spawnForTest(QCoro::Task<void>&& task, bool& done)
{
    // The task and the flag are parameters, not captures, because parameters live in the coroutine
    // frame while captures would go with the local lambda. The flag itself must outlive the task.
    auto flagged = [](QCoro::Task<void> t, bool* flag) -> QCoro::Task<void> {
        // If the task throws, the next step is skipped and the flag stays false.
        co_await std::move(t);
        *flag = true;
    };
    spawn(flagged(std::move(task), &done), QStringLiteral("test"));
}

} // namespace tallyra::test
