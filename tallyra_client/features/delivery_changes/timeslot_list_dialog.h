/*
 * Declares the Qt widgets for choosing a delivery timeslot: a row for one slot, a week selector,
 * the week list that holds both, a dialog and a button. The list shares a ListTimeslotsCubit,
 * whose state carries the slots of the week that was read. A choice travels outwards as a
 * SelectedTimeslot, through a callback in the widgets and as the awaited result of the dialog
 * coroutine. The widgets hand out raw pointers to their parts, which stay valid only as long as
 * those parts exist.
 */
#pragma once

#include <QDate>
#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/key_router.h"
#include "core/state/async_data.h"
#include "features/delivery_changes/timeslots_cubits.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class LoadingOverlayHold;
class TimeslotRepository;

// One slot of a day: name and times, the check mark when chosen, the booked count.
class TimeslotListItemWidget : public QFrame {
    Q_OBJECT
public:
    TimeslotListItemWidget(const DeliveryTimeslot& timeslot, std::function<void()> onChosen, bool selected,
                           QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }
    void choose();
    // The reference points into this row, so copy the slot before anything that may delete the
    // row.
    const DeliveryTimeslot& timeslot() const { return m_timeslot; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void restyle();
    DeliveryTimeslot m_timeslot;
    std::function<void()> m_onChosen;
    bool m_selected = false;
};

// Previous week, the shown week with its days, next week. The outer boxes take no focus.
class TimeslotDateSelectorWidget : public QWidget {
    Q_OBJECT
public:
    // The class offers no setter for the week or for canGoBack; both come in here.
    TimeslotDateSelectorWidget(QDate weekStart, bool canGoBack, std::function<void(QDate)> onWeekStart,
                               QWidget* parent = nullptr);
    QWidget* previousBox() const { return m_previous; }
    QWidget* nextBox() const { return m_next; }
    QLabel* previousLabel() const { return m_previousLabel; }
    QLabel* centreLabel() const { return m_centre; }
    QLabel* nextLabel() const { return m_nextLabel; }

protected:
    // Qt calls this for the objects the filter is installed on; returning true stops the event
    // from reaching them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDate m_weekStart;
    bool m_canGoBack = false;
    std::function<void(QDate)> m_onWeekStart;
    QWidget* m_previous = nullptr;
    QWidget* m_next = nullptr;
    QLabel* m_previousLabel = nullptr;
    QLabel* m_centre = nullptr;
    QLabel* m_nextLabel = nullptr;
};

// The free slots of one week, day by day, from the current week on; Left and Right change week.
class TimeslotListWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    TimeslotListWidget(std::shared_ptr<ListTimeslotsCubit> cubit, QString methodUid, QString providerUid,
                       std::optional<SelectedTimeslot> selected, std::function<void(SelectedTimeslot)> onChosen,
                       QWidget* parent = nullptr);
    // The unique_ptr to LoadingOverlayHold needs the complete type to delete it, and this header
    // only forward-declares that type. The destructor therefore has to be defined in a source file
    // that includes it.
    ~TimeslotListWidget() override;

    QDate selectedWeekStart() const { return m_weekStart; }
    bool canGoBack() const;
    void showWeek(QDate weekStart);
    TimeslotDateSelectorWidget* selector() const { return m_selector; }
    QList<TimeslotListItemWidget*> items() const { return m_items; }
    // The day headers shown, top to bottom.
    QStringList dayHeaders() const;
    QLabel* emptyText() const { return m_empty; }

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleWeekKey(int key);
    void render();
    // Shared ownership: the cubit lives at least as long as this widget, even when the creator
    // lets go of its own pointer.
    std::shared_ptr<ListTimeslotsCubit> m_cubit;
    QString m_methodUid;
    QString m_providerUid;
    // Equality of SelectedTimeslot covers the day as well as the slot, so the same slot on Tuesday
    // is not the choice made for Monday.
    std::optional<SelectedTimeslot> m_selected;
    std::function<void(SelectedTimeslot)> m_onChosen;
    // Separate from the weekStart inside the cubit's state, which names the week the held slots
    // belong to.
    QDate m_weekStart;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    TimeslotDateSelectorWidget* m_selector = nullptr;
    // items() returns a copy of this list, but the pointers in it still lead to the live rows.
    QList<TimeslotListItemWidget*> m_items;
    QList<QLabel*> m_headers;
    QLabel* m_empty = nullptr;
    // Optional, so that no state held differs from a held state whose fields are at their
    // defaults.
    std::optional<ListTimeslotsState> m_shown;
    std::unique_ptr<LoadingOverlayHold> m_overlay;
};

namespace TimeslotListDialog {
// Completes with the chosen day and slot, or none when closed.
QCoro::Task<std::optional<SelectedTimeslot>> open(QWidget* context, QString methodUid, QString providerUid,
                                                  std::optional<SelectedTimeslot> selectedTimeslot,
                                                  const TimeslotRepository& repository);
} // namespace TimeslotListDialog

// "See available times": opens the week list when both uids are given.
class TimeslotListButton : public QWidget {
    Q_OBJECT
public:
    TimeslotListButton(QString providerUid, QString methodUid, std::function<void(SelectedTimeslot)> onChosen,
                       const TimeslotRepository& repository, std::optional<SelectedTimeslot> selected = std::nullopt,
                       QWidget* parent = nullptr);
    ~TimeslotListButton() override;
    GlobalButton* button() const { return m_button; }

private:
    QString m_providerUid;
    QString m_methodUid;
    std::function<void(SelectedTimeslot)> m_onChosen;
    // An owning pointer, while the constructor takes the repository by reference.
    std::unique_ptr<TimeslotRepository> m_repository;
    std::optional<SelectedTimeslot> m_selected;
    GlobalButton* m_button = nullptr;
};

} // namespace tallyra
