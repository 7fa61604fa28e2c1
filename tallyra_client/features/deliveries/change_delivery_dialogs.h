/*
 * Declares three Qt widgets that change deliveries: one for expected and agreed dates with a
 * timeslot, one for provider and method, one for the state. Each has a static open() coroutine
 * whose task yields an optional result, while its constructor takes a callback that carries the
 * result instead. The first two hold a list of deliveries and share ownership of an
 * UpdateDeliveriesCubit; the third knows just the current state. For several deliveries the date
 * dialog also needs a confirmation flag before canSubmit() lets it through.
 */
#pragma once

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/wrapped.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "features/delivery_changes/update_deliveries_cubit.h"
#include "tallyra_api/wire/date_time.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class DeliveryProviderDropdownWidget;
class DeliveryTimeslotsCubit;
class GlobalButton;
class GlobalCheckboxWidget;
class GlobalDateFieldWidget;
class TimeslotDropdownWidget;
class TimeslotRepository;
// A scoped enum declared without an underlying type is int, so it is complete here and can be
// passed, returned and stored by value. The definition must keep int as its underlying type or the
// two declarations clash.
enum class DeliveryStateENUM;

struct AssociatedTimeslot {
    QString uid;
    QString name;

    // Compares uid and name, so the same uid under a changed name counts as a different timeslot.
    // QString treats null and empty as equal, so a cleared timeslot matches whichever of the two
    // it was built with.
    bool operator==(const AssociatedTimeslot&) const = default;
};

// What a times change set: an absent field was not changed; a wrapper holding none cleared it.
// A timeslot with an empty uid and name was cleared.
struct ChangeDeliveryDateResult {
    std::optional<Wrapped<api::DateTime>> expectedDate;
    std::optional<Wrapped<api::DateTime>> agreedDate;
    std::optional<AssociatedTimeslot> timeslot;

    // Member by member, and the two levels of optional stay distinct: a result whose agreedDate
    // holds a wrapper around none differs from a default-constructed result, whose three fields
    // are all absent.
    bool operator==(const ChangeDeliveryDateResult&) const = default;
};

// Expected and agreed dates (and, for one shipment with timeslots, the timeslot) of one or more
// deliveries of one kind; the writes go through the shared update cubit.
class ChangeDeliveryDateDialog : public QWidget {
    Q_OBJECT
public:
    ChangeDeliveryDateDialog(std::shared_ptr<UpdateDeliveriesCubit> cubit, QList<DeliveryDataUpdate> deliveries,
                             std::shared_ptr<DeliveryTimeslotsCubit> timeslots,
                             std::function<void(std::optional<ChangeDeliveryDateResult>)> onDone,
                             const TimeslotRepository* timeslotRepository = nullptr, QWidget* parent = nullptr);
    // Must be defined where TimeslotRepository is a complete type, since destroying
    // m_timeslotRepository deletes one. The same goes for the constructor, so neither can be
    // defaulted in this header.
    ~ChangeDeliveryDateDialog() override;

    // Completes with what was changed, or none when closed without a change.
    static QCoro::Task<std::optional<ChangeDeliveryDateResult>> open(QWidget* context,
                                                                     std::shared_ptr<UpdateDeliveriesCubit> cubit,
                                                                     QList<DeliveryDataUpdate> deliveries,
                                                                     const TimeslotRepository& timeslots);

    void submit();
    GlobalDateFieldWidget* expectedField() const;
    GlobalDateFieldWidget* agreedField() const;
    GlobalButton* useExpectedButton() const { return m_useExpected; }
    GlobalButton* submitButton() const { return m_submit; }
    GlobalCheckboxWidget* updateAllBox() const { return m_updateAll; }
    TimeslotDropdownWidget* timeslotDropdown() const;
    // The week list's button, while the method has timeslots.
    QWidget* timeslotListButton() const;
    QLabel* differsWarning() const { return m_differs; }

    // Exactly one delivery: an empty list is not single and is treated like several.
    bool isSingle() const { return m_deliveries.size() == 1; }
    bool isStorePickup() const;
    int editableExpectedCount() const;
    // Locked only when no delivery's expected date can be edited: with 3 deliveries and a count of
    // 1 the date is still open.
    bool isExpectedDateLocked() const { return editableExpectedCount() == 0; }
    bool hasTimeslots() const;
    bool expectedDayChanged() const;
    bool agreedDiffersFromExpected() const;
    std::optional<QDate> latestAllowedPickupDate() const;
    std::optional<QDate> earliestLatestPickupDate() const;
    // Looks at the number of deliveries and the confirmation, not at whether a date or timeslot
    // was changed. With 1 delivery it is true at once; with 3 it stays false until
    // m_updateAllConfirmed is set.
    bool canSubmit() const { return isSingle() || m_updateAllConfirmed; }

private:
    void build();
    void buildExpected(QVBoxLayout* column);
    void buildAgreed(QVBoxLayout* column);
    void rebuildExpected();
    void rebuildAgreed();
    void renderTimeslots();
    void renderTimeslotButton();
    void onListSlotChosen(const QDate& day, const DeliveryProviderMethodTimeslotResponseSchema& slot);
    void renderWarning();
    void onExpectedChanged(std::optional<QDate> date);
    void onExpectedInvalid();
    void loadTimeslots(const QDate& date);
    void onUpdateState();
    std::optional<QString> resolveTimeslotUid() const;
    std::optional<AssociatedTimeslot> appliedTimeslot() const;
    ChangeDeliveryDateResult resultNow() const;
    QDate firstAllowedDate(const QList<std::optional<QDate>>& keep) const;
    bool allowedDate(const std::optional<QDate>& date, const QList<std::optional<QDate>>& keep) const;

    std::shared_ptr<UpdateDeliveriesCubit> m_cubit;
    QList<DeliveryDataUpdate> m_deliveries;
    std::shared_ptr<DeliveryTimeslotsCubit> m_timeslots;
    // Takes an optional, so a close without a change can be reported as none through the same
    // callback.
    std::function<void(std::optional<ChangeDeliveryDateResult>)> m_onDone;

    QDate m_today;
    std::optional<QDate> m_expected;
    // Kept beside the date because none in m_expected cannot by itself tell a cleared date from
    // one that was never touched, a difference ChangeDeliveryDateResult has to carry.
    // m_agreedEdited does the same for m_agreed.
    bool m_expectedEdited = false;
    std::optional<QDate> m_agreed;
    bool m_agreedEdited = false;
    std::optional<QDate> m_initialAgreed;
    std::optional<QDate> m_copiedExpected;
    bool m_timeslotTouched = false;
    bool m_updateAllConfirmed = false;
    bool m_done = false;
    bool m_choosingInDropdown = false;
    // An earlier try's answer was lost and may still land: sending again asks first.
    bool m_mayStillLand = false;

    QWidget* m_timeslotButtonSlot = nullptr;
    QWidget* m_expectedSlot = nullptr;
    QWidget* m_agreedSlot = nullptr;
    QWidget* m_timeslotSlot = nullptr;
    // QPointer turns null when its widget is destroyed, so code that keeps one of these across a
    // rebuild has to test it before use. The plain pointers further down give no such signal and
    // must not outlive their widgets.
    QPointer<GlobalDateFieldWidget> m_expectedField;
    QPointer<GlobalDateFieldWidget> m_agreedField;
    QPointer<TimeslotDropdownWidget> m_timeslotDropdown;
    GlobalButton* m_useExpected = nullptr;
    GlobalButton* m_submit = nullptr;
    GlobalCheckboxWidget* m_updateAll = nullptr;
    QLabel* m_differs = nullptr;
    // Empty differs from every AsyncStatus, so a comparison with the first real status always
    // finds a change.
    std::optional<AsyncStatus> m_shownTimes;
    std::optional<AsyncStatus> m_shownAvailable;
    std::optional<AsyncStatus> m_shownProviderSlots;
    // Owned by the dialog and destroyed before QWidget's destructor deletes the child widgets, so
    // a child must not reach for it while being destroyed.
    std::unique_ptr<TimeslotRepository> m_timeslotRepository;
    QPointer<QWidget> m_timeslotButton;
    std::optional<QString> m_shownSelectedUid;
};

// Moves one or more deliveries to another provider and method.
class ChangeDeliveryProviderMethodDialog : public QWidget {
    Q_OBJECT
public:
    ChangeDeliveryProviderMethodDialog(std::shared_ptr<UpdateDeliveriesCubit> cubit,
                                       QList<DeliveryDataUpdate> deliveries,
                                       std::optional<DeliveryProviderWithMethod> initialValue,
                                       std::function<void(DeliveryProviderWithMethod)> onChanged,
                                       QWidget* parent = nullptr);
    ~ChangeDeliveryProviderMethodDialog() override;

    // Completes with the chosen pair after it was written, or none when closed.
    static QCoro::Task<std::optional<DeliveryProviderWithMethod>>
    open(QWidget* context, std::shared_ptr<UpdateDeliveriesCubit> cubit, QList<DeliveryDataUpdate> deliveries,
         std::optional<DeliveryProviderWithMethod> initialValue);

    void submit();
    bool canSubmit() const;
    DeliveryProviderDropdownWidget* dropdown() const;
    GlobalButton* submitButton() const { return m_submit; }
    GlobalCheckboxWidget* updateAllBox() const { return m_updateAll; }

private:
    void render();
    std::shared_ptr<UpdateDeliveriesCubit> m_cubit;
    QList<DeliveryDataUpdate> m_deliveries;
    std::optional<DeliveryProviderWithMethod> m_initial;
    std::function<void(DeliveryProviderWithMethod)> m_onChanged;
    std::optional<DeliveryProviderWithMethod> m_chosen;
    bool m_updateAllConfirmed = false;
    bool m_done = false;
    // An earlier try's answer was lost and may still land: sending again asks first.
    bool m_mayStillLand = false;
    QWidget* m_choiceSlot = nullptr;
    QPointer<DeliveryProviderDropdownWidget> m_dropdown;
    GlobalButton* m_submit = nullptr;
    GlobalCheckboxWidget* m_updateAll = nullptr;
    std::optional<AsyncStatus> m_shownPairs;
    // Held by value, which needs the full type and thus the cubit's header rather than a forward
    // declaration.
    UpdateDeliveriesState m_last;
};

// Picks a new state for one delivery; writes nothing itself.
class ChangeDeliveryStateDialog : public QWidget {
    Q_OBJECT
public:
    ChangeDeliveryStateDialog(DeliveryStateENUM currentState, std::function<void(DeliveryStateENUM)> onChosen,
                              QWidget* parent = nullptr);
    ~ChangeDeliveryStateDialog() override;

    // Completes with the picked state, or none when closed.
    static QCoro::Task<std::optional<DeliveryStateENUM>> open(QWidget* context, DeliveryStateENUM currentState);

    // The states offered, in their order; never unknown.
    static QList<DeliveryStateENUM> offeredStates();
    // Static like offeredStates(), so labels can be had without creating a dialog.
    static QString stateLabel(DeliveryStateENUM state);

    void submit();
    bool isChange() const;
    QWidget* dropdown() const { return m_dropdown; }
    GlobalButton* submitButton() const { return m_submit; }

private:
    std::function<void(DeliveryStateENUM)> m_onChosen;
    // Has no default initialiser, so each constructor must set it; m_chosen in contrast starts as
    // none, which keeps "nothing picked yet" apart from every real state.
    DeliveryStateENUM m_current;
    std::optional<DeliveryStateENUM> m_chosen;
    QWidget* m_dropdown = nullptr;
    GlobalButton* m_submit = nullptr;
};

} // namespace tallyra
