/*
 * Lists a case's trips in a dialog and hands the chosen one to the shipments page. The list is
 * rebuilt whenever the cubit changes, and rows whose trip has a box view can be chosen while the
 * others are plain. Arrow keys move between those rows and the close button, and scroll the list
 * where there is no further row. A choice runs through m_onChosen into a value shared with the
 * waiting coroutine, which returns it after the layer has closed; the caller then closes the open
 * dialogs and opens the page.
 */
#include "service/service_order_case/stores/service_order_case_trips_dialog.h"

#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/diagnostics/named_log.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_feedback.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/stores/service_order_case_stores_widget.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

const QString kTripsOpenLog = QStringLiteral("onOpenServiceShipments");

// An openable row: outlined while focused, Enter or a click chooses it.
class TripRowBox : public QWidget {
public:
    TripRowBox(QWidget* content, std::function<void()> onChosen) : m_onChosen(std::move(onChosen))
    {
        // Read by the texts it shows; a reader's press chooses it.
        setAccessibleAs(this, {.role = QAccessible::ListItem, .press = [this] {
                                   if (m_onChosen)
                                       m_onChosen();
                               }});
        // The row itself takes the focus, because rebuild() asks it for hasFocus() and the arrow
        // keys are bound to it.
        setFocusPolicy(Qt::StrongFocus);
        auto* padded = new QWidget;
        auto* inner = new QVBoxLayout(padded);
        inner->setContentsMargins(12, 12, 12, 12);
        inner->addWidget(content);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new GlobalBorderWhenFocusedWidget(this, std::nullopt, padded));
    }

protected:
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (m_onChosen)
            m_onChosen();
    }

private:
    std::function<void()> m_onChosen;
};

} // namespace

int ServiceOrderCaseTripsDialog::width() { return touchModeAdaptiveValue(560, 680); }

ServiceOrderCaseTripsDialog::ServiceOrderCaseTripsDialog(
    std::shared_ptr<ServiceOrderCaseCubit> cubit, std::function<void(std::optional<ServiceOrderCaseTrip>)> onChosen,
    QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_onChosen(std::move(onChosen))
{
    setObjectName(QStringLiteral("ServiceOrderCaseTripsDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("ServiceOrderCaseTripsBox"));
    box->setFrameShape(QFrame::StyledPanel);
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(1, 1, 1, 1);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the viewport's width, so with the horizontal bar off long texts wrap
    // instead of running out of view.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area stays out of the focus order, so the arrow keys reach the rows and the close
    // button, which do their own scrolling.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto* list = new QWidget;
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    m_scroll->setWidget(list);
    m_scroll->setMaximumHeight(420);
    boxColumn->addWidget(m_scroll);
    column->addWidget(box);

    m_close = GlobalButtonSecondary::closeOrDismiss(
        AppLocalizations::current().close(),
        [this] {
            // An empty choice means closed without picking a trip.
            if (m_onChosen)
                m_onChosen(std::nullopt);
        },
        ButtonOptions{.preferredWidth = 280});
    m_close->setObjectName(QStringLiteral("ServiceOrderCaseTripsClose"));
    GlobalCallbackShortcuts::attach(m_close,
                                    {ShortcutConfig(Qt::Key_Up, false).bind([this] { onCloseUp(); }),
                                     ShortcutConfig(Qt::Key_Down, false).bind([this] { scrollByHalf(1); })});
    column->addWidget(m_close, 0, Qt::AlignRight);
    // The signal reports later changes only, so the first fill is the direct call below. With this
    // as the receiver, the connection ends together with the dialog.
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderCaseTripsDialog::rebuild);
    rebuild();
}

GlobalButton* ServiceOrderCaseTripsDialog::closeButton() const { return m_close; }

QList<QWidget*> ServiceOrderCaseTripsDialog::openableRows() const
{
    QList<QWidget*> rows;
    // m_openable holds the uids in list order, so the rows come back from top to bottom.
    for (const QString& uid : m_openable)
        if (QWidget* row = m_openableRows.value(uid))
            rows.append(row);
    return rows;
}

void ServiceOrderCaseTripsDialog::rebuild()
{
    const ServiceOrderCaseState& s = m_cubit->state();
    // The focused row is remembered by uid, since its widget is deleted below and a new one is
    // made for the same shipment.
    QString focused;
    for (auto it = m_openableRows.constBegin(); it != m_openableRows.constEnd(); ++it)
        if (it.value() && it.value()->hasFocus())
            focused = it.key();
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted
    // here. The closing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These still hold the rows just deleted, so they are emptied before the new rows are entered.
    m_openable.clear();
    m_openableRows.clear();
    m_rowWidgets.clear();
    const ServiceOrderCaseServiceStoreNamer namer =
        serviceOrderCaseServiceStoreNamer(s.stores.data.value_or(QList<ServiceStore>{}));
    // A reload with stores already at hand does not count as loading, so the routes stay readable
    // meanwhile.
    const bool storesLoading = s.stores.isInProgress() && !s.stores.data;
    const QList<ServiceOrderCaseTrip> trips =
        serviceOrderCaseTrips(s.shipments.data.value_or(QList<ServiceOrderShipment>{}));
    for (int i = 0; i < int(trips.size()); ++i) {
        // The row's callbacks capture this copy, as they run long after the local list is gone.
        const ServiceOrderCaseTrip trip = trips.at(i);
        const QString uid = trip.shipment.serviceShipmentUid;
        if (i > 0) {
            auto* divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            m_list->addWidget(divider);
        }
        auto* content = new ServiceOrderCaseTripWidget(trip, namer, storesLoading);
        QWidget* row = nullptr;
        // A box view means that the trip can be opened from this store; without one the row gets
        // no focus, no shortcuts and no entry in m_openable, so the arrow keys pass over it.
        if (serviceOrderCaseTripBoxView(trip, s.storeUid, s.readOnly)) {
            auto* box = new TripRowBox(content, [this, trip] {
                if (m_onChosen)
                    m_onChosen(trip);
            });
            box->setObjectName(QStringLiteral("ServiceOrderCaseTripBox-") + uid);
            GlobalCallbackShortcuts::attach(box,
                                            {ShortcutConfig(Qt::Key_Return, false).bind([this, trip] {
                                                 if (m_onChosen)
                                                     m_onChosen(trip);
                                             }),
                                             ShortcutConfig(Qt::Key_Down, false).bind([this, uid] { onRowDown(uid); }),
                                             ShortcutConfig(Qt::Key_Up, false).bind([this, uid] { onRowUp(uid); })});
            m_openable.append(uid);
            m_openableRows.insert(uid, box);
            row = box;
        } else {
            row = new QWidget;
            auto* plain = new QVBoxLayout(row);
            // As far in as an openable row inside its focus outline.
            plain->setContentsMargins(16, 16, 16, 16);
            plain->addWidget(content);
            row->setObjectName(QStringLiteral("ServiceOrderCaseTripRow-") + uid);
        }
        m_rowWidgets.append(row);
        m_list->addWidget(row);
    }
    // Keeps a short list at the top instead of spreading its rows over the height.
    m_list->addStretch(1);
    // If the shipment has gone or can no longer be opened, the focus is not restored to a row.
    if (!focused.isEmpty() && m_openableRows.value(focused))
        FocusNodeX::requestFocus(m_openableRows.value(focused));
}

void ServiceOrderCaseTripsDialog::focusRow(const QString& shipmentUid)
{
    QWidget* row = m_openableRows.value(shipmentUid);
    if (!row)
        return;
    FocusNodeX::requestFocus(row);
    QPointer<QWidget> guard(row);
    // Scrolling waits for the next turn of the event loop, so that freshly built rows can be laid
    // out before they are measured. A rebuild may delete the row in between, hence the guard.
    QTimer::singleShot(0, this, [this, guard] {
        if (!guard)
            return;
        QScrollBar* bar = m_scroll->verticalScrollBar();
        // Measured within the scrolled widget, the position is in the same units as the scroll
        // bar's value.
        const QPoint top = guard->mapTo(m_scroll->widget(), QPoint(0, 0));
        const int viewport = m_scroll->viewport()->height();
        int target = bar->value();
        // Scrolls just far enough to show the row. With the bar at 100 and a viewport of 420, a
        // row at 500 with height 80 ends at 580, past 520, so the target is 160; a row at 60 gives
        // 60, and a row fully in view leaves the bar where it is.
        if (top.y() < bar->value())
            target = top.y();
        else if (top.y() + guard->height() > bar->value() + viewport)
            target = top.y() + guard->height() - viewport;
        // No start value is set, so the animation sets out from the bar's current position.
        auto* animation = new QPropertyAnimation(bar, "value", this);
        animation->setDuration(100);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setEndValue(std::clamp(target, bar->minimum(), bar->maximum()));
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void ServiceOrderCaseTripsDialog::scrollByHalf(int direction)
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // With a viewport of 420 one step is 210; going up from 100 gives -110, which is clamped to
    // the bar's minimum.
    const int target =
        std::clamp(bar->value() + direction * m_scroll->viewport()->height() / 2, bar->minimum(), bar->maximum());
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(100);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ServiceOrderCaseTripsDialog::onRowDown(const QString& uid)
{
    const int at = int(m_openable.indexOf(uid));
    // Below the last row comes the close button. A uid that is no longer listed has index -1 and
    // leads there too.
    if (at >= 0 && at + 1 < int(m_openable.size()))
        focusRow(m_openable.at(at + 1));
    else if (m_close)
        FocusNodeX::requestFocus(m_close);
}

void ServiceOrderCaseTripsDialog::onRowUp(const QString& uid)
{
    const int at = int(m_openable.indexOf(uid));
    // The first row has none above it to go to, so Up scrolls instead and brings plain rows above
    // it into view.
    if (at > 0)
        focusRow(m_openable.at(at - 1));
    else
        scrollByHalf(-1);
}

void ServiceOrderCaseTripsDialog::onCloseUp()
{
    // With no openable row the close button keeps the focus, and its arrow keys scroll the list.
    if (m_openable.isEmpty())
        scrollByHalf(-1);
    else
        focusRow(m_openable.last());
}

QCoro::Task<std::optional<ServiceOrderCaseTrip>>
ServiceOrderCaseTripsDialog::open(const QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderCaseState& s = cubit->state();
    GlobalDialogOptions frame;
    frame.dialogTitle =
        l.serviceOrderCaseTripsDialogTitle(s.serviceOrder.data ? s.serviceOrder.data->serviceNumber : QString());
    frame.width = width();
    // Shared with the callback, which may run while this coroutine is suspended. It starts empty,
    // so closing the dialog in another way returns no trip.
    auto chosen = std::make_shared<std::optional<ServiceOrderCaseTrip>>();
    // The callbacks are made before the frame exists, so they share a slot that is filled once it
    // does. The QPointer in it turns null when the frame is deleted, and a late call then does
    // nothing.
    auto guard = std::make_shared<QPointer<GlobalDialog>>();
    frame.onClose = [guard] {
        if (*guard)
            (*guard)->pop();
    };
    // The choice is stored before pop(), so it is in place when the closing layer lets the
    // coroutine go on.
    auto* dialog = new ServiceOrderCaseTripsDialog(cubit, [chosen, guard](std::optional<ServiceOrderCaseTrip> trip) {
        *chosen = std::move(trip);
        if (*guard)
            (*guard)->pop();
    });
    auto* frameDialog = new GlobalDialog(frame, dialog);
    *guard = frameDialog;
    DialogLayer* layer = frameDialog->makeLayer(true);
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(dialog->closeButton()));
    auto shown = openLayer(context, layer);
    co_await std::move(shown);
    co_return *chosen;
}

QCoro::Task<void> onOpenServiceOrderCaseTrips(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit)
{
    // A copy, because the cubit may move on while the dialog is open; the store and the read-only
    // flag used afterwards are those from the opening.
    const ServiceOrderCaseState state = cubit->state();
    if (!state.serviceOrder.data || !state.shipments.data || state.shipments.data->isEmpty())
        co_return;
    // The view or its window may be destroyed while the dialog is open. Both are taken before the
    // wait, and a choice made for a view that has gone is dropped.
    QPointer<QWidget> view(context);
    QPointer<QWidget> window(context->window());
    auto opening = ServiceOrderCaseTripsDialog::open(context, cubit);
    const std::optional<ServiceOrderCaseTrip> trip = co_await std::move(opening);
    if (!trip || !view)
        co_return;
    // The same rule that made the row openable also tells which view of the shipments page to
    // open.
    const std::optional<ServiceShipmentsViewENUM> boxView =
        serviceOrderCaseTripBoxView(*trip, state.storeUid, state.readOnly);
    if (!boxView)
        co_return;
    // The dialogs of this window are closed first, so they do not cover the page. The window and
    // not the view is passed on, as it does not depend on what the closing removes.
    if (DialogHost* host = DialogHost::of(window))
        host->closeAll();
    onOpenServiceShipments(window, *boxView, trip->shipment.serviceShipmentUid);
}

void onOpenServiceShipments(QWidget* context, ServiceShipmentsViewENUM view, const QString& serviceShipmentUid)
{
    // The page is reached through a registered opener; where none is set, the request is logged
    // and dropped.
    const auto& open = openerSet<ServiceShipmentsPageOpeners>().openShipment;
    if (!open) {
        namedLog(lcService(), kTripsOpenLog, QStringLiteral("no shipments page in this window"));
        return;
    }
    open(context, view, serviceShipmentUid);
}

} // namespace tallyra
