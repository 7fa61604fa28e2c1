/*
 * Each entry point fills a ServiceShipmentActSetup and hands it to one shared helper, which takes
 * the opener out of the focus, awaits the act dialog and yields its ServiceShipmentActEnd. The
 * receive paths then pass that end to a second dialog when there is more to say, and the box path
 * also reports it to its cubit. The opener may be destroyed while a dialog is awaited, so it is
 * held in a QPointer and tested before it is used again. The confirmation follows the same focus
 * pattern around a yes or no question.
 */
#include "service/shipments/dialogs/service_shipment_act_openers.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/scan_detector.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "data/repository/service_repository.h"
#include "data/repository/template_repository.h"
#include "features/exclude_focus/exclude_focus.h"
#include "service/shipments/cubit/service_shipment_cubit.h"
#include "service/shipments/dialogs/service_shipment_act_dialog.h"
#include "service/shipments/dialogs/service_shipment_receive_result_dialog.h"
#include "widgets/confirm_dialog.h"

namespace tallyra {

namespace {

// The act with the opener out of the focus; the focus goes back when it ends.
QCoro::Task<ServiceShipmentActEnd> openServiceShipmentAct(QWidget* context, ServiceShipmentActSetup setup)
{
    QPointer<QWidget> view(context);
    // Read before excludeFocus runs, as the exclusion can move the focus and the widget to return
    // to would then be lost.
    QPointer<QWidget> focused(QApplication::focusWidget());
    if (context)
        excludeFocus(context);
    auto opening = ServiceShipmentActDialog::open(context, std::move(setup));
    ServiceShipmentActEnd end = co_await std::move(opening);
    if (view) {
        // The exclusion is lifted first, since the remembered widget may lie inside the opener. A
        // widget hidden in the meantime does not get the focus back.
        includeFocus(view);
        if (focused && focused->isVisible())
            FocusNodeX::requestFocus(focused);
    }
    co_return end;
}

QCoro::Task<void> showReceiveResult(QPointer<QWidget> context, ServiceShipmentActEnd end)
{
    // The order matters: each test guards the dereference in the one after it. An act that ended
    // without an outcome stops here.
    if (!context || !end.outcome || !end.outcome->receiveOutcome || !end.outcome->receiveOutcome->hasMoreToSay())
        co_return;
    auto showing = ServiceShipmentReceiveResultDialog::open(
        context.data(), *end.outcome->receiveOutcome, end.outcome->readyStatusProblem, end.outcome->readyStatusUid);
    co_await std::move(showing);
}

} // namespace

QCoro::Task<ServiceShipmentActEnd> onSendServiceShipment(QWidget* context, ServiceShipment shipment)
{
    ServiceShipmentActSetup setup;
    setup.act = ServiceShipmentActENUM::send;
    // Sending names no cases, so the second member stays empty; receiving fills it with the case
    // uids.
    setup.boxes = {ServiceShipmentActBox{std::move(shipment), {}}};
    auto opening = openServiceShipmentAct(context, std::move(setup));
    co_return co_await std::move(opening);
}

QCoro::Task<ServiceShipmentActEnd> onReceiveServiceShipment(QWidget* context, QList<QString> serviceOrderUids,
                                                            ServiceShipment shipment)
{
    // Guarded here as well as in the helper, because the result dialog needs a parent after the
    // first wait.
    QPointer<QWidget> view(context);
    ServiceShipmentActSetup setup;
    setup.act = ServiceShipmentActENUM::receive;
    setup.boxes = {ServiceShipmentActBox{std::move(shipment), std::move(serviceOrderUids)}};
    auto opening = openServiceShipmentAct(context, std::move(setup));
    const ServiceShipmentActEnd end = co_await std::move(opening);
    auto result = showReceiveResult(view, end);
    co_await std::move(result);
    co_return end;
}

QCoro::Task<void> onReceiveServiceShipmentBox(QWidget* context, std::shared_ptr<ServiceShipmentCubit> box)
{
    if (!box || !box->state().shipment.data || box->ticks().isEmpty())
        co_return;
    auto receiving = onReceiveServiceShipment(context, box->ticks(), *box->state().shipment.data);
    const ServiceShipmentActEnd end = co_await std::move(receiving);
    // Neither an outcome nor a failed write leaves the box as it is. A failed write goes to
    // onActFailed, with the flag that says whether its outcome is unknown, and an outcome hands
    // over the returned shipment.
    if (!end.outcome && !end.writeFailed)
        co_return;
    if (!end.outcome) {
        auto after = box->onActFailed(end.outcomeUnknown);
        co_await std::move(after);
        co_return;
    }
    auto after = box->onReceived(end.outcome->shipment);
    co_await std::move(after);
}

QCoro::Task<ServiceShipmentActEnd> onReceiveServiceShipmentCases(QWidget* context, QList<ServiceShipmentActBox> boxes,
                                                                 QMap<QString, QString> notes)
{
    QPointer<QWidget> view(context);
    if (boxes.isEmpty())
        co_return ServiceShipmentActEnd{};
    ServiceShipmentActSetup setup;
    setup.act = ServiceShipmentActENUM::receive;
    setup.boxes = std::move(boxes);
    setup.notes = std::move(notes);
    // Set even when the list holds a single box.
    setup.isAcrossBoxes = true;
    auto opening = openServiceShipmentAct(context, std::move(setup));
    const ServiceShipmentActEnd end = co_await std::move(opening);
    auto result = showReceiveResult(view, end);
    co_await std::move(result);
    co_return end;
}

QCoro::Task<bool> onConfirmServiceShipmentAct(QWidget* context, QString confirmLabel, QStringList lines, QString title,
                                              bool destructive)
{
    QPointer<QWidget> view(context);
    if (context)
        excludeFocus(context);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const QString& line : lines) {
        auto* label = new QLabel(line);
        // Plain text shows a line with angle brackets as it is, where QLabel could otherwise read
        // it as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        ControlStyles::textStyle(label, ThemeManager::instance().theme().textTheme.bodyMedium);
        column->addWidget(label);
    }
    GlobalConfirmDialogOptions options;
    options.title = title;
    options.bodyContent = new GlobalIgnoreScan(body);
    options.confirmLabel = confirmLabel;
    options.autofocusPrimaryButton = true;
    options.width = 480;
    auto asking = GlobalConfirmDialog::open(
        context, destructive ? GlobalConfirmDialogType::delete_ : GlobalConfirmDialogType::confirm, options);
    const std::optional<bool> answer = co_await std::move(asking);
    if (view)
        includeFocus(view);
    // A dialog that ends without an answer counts as not confirmed.
    co_return answer.value_or(false);
}

} // namespace tallyra
