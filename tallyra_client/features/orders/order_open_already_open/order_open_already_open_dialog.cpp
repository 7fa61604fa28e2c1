/*
 * Builds the body of the question asked before an open order is taken over, and awaits the answer.
 * The body shows a till line between two texts and replaces that line on each change of the cubit.
 * Nothing passed to the dialog depends on the till, so the question does not wait for the read.
 * The cubit is closed when the body is destroyed and also once the answer is in.
 */
#include "features/orders/order_open_already_open/order_open_already_open_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/theme/app_theme.h"
#include "core/ui/layout_swap.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// Gives one widget for each state of the read: a till named Bar with number 3 shows as "(Bar, 3)",
// a failure as a text in the warning red, and a read that has not begun as an empty label.
QWidget* alreadyOpenTillLine(const AsyncData<Till>& till)
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto bold = [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(700); };
    QWidget* line = nullptr;
    if (till.isInProgress()) {
        line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new GlobalWorkingIndicatorWidget(24), 0, Qt::AlignHCenter);
    } else if (till.isComplete()) {
        line = styledLabel(QStringLiteral("(") + till.data->name + QStringLiteral(", ")
                               + QString::number(till.data->tlllNumber) + QStringLiteral(")"),
                           bold, true);
    } else if (till.isError()) {
        line = styledLabel(
            QStringLiteral("(") + l.orderOpenAlreadyOpenOrderDialogTextError() + QStringLiteral(")"),
            [](const TextTheme& t, const ColorTheme&) {
                return t.bodyMedium.withWeight(700).withColor(orderWarningRed());
            },
            true);
    } else {
        line = styledLabel(QString(), bold);
    }
    line->setObjectName(QStringLiteral("alreadyOpenTillLine"));
    // The in-progress line is a plain QWidget, so the cast gives null for it; its own row centres
    // the indicator.
    if (auto* label = qobject_cast<QLabel*>(line))
        label->setAlignment(Qt::AlignHCenter);
    return line;
}

} // namespace

bool orderNeedsTakeOverConfirmation(const Order& order) { return order.orderState == OrderOrderStateENUM::open; }

QWidget* OrderOpenAlreadyOpenDialog::buildBody(std::shared_ptr<OrderOpenAlreadyOpenCubit> cubit)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("alreadyOpenBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* start = styledLabel(
        l.orderOpenAlreadyOpenOrderDialogTextStart(),
        [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; }, true);
    start->setAlignment(Qt::AlignHCenter);
    column->addWidget(start);
    // Shared with the handler below, which has to know the line that is in the layout now; the
    // QPointer turns null if that widget is deleted.
    auto current = std::make_shared<QPointer<QWidget>>(alreadyOpenTillLine(cubit->state().till));
    column->addWidget(*current);
    column->addSpacing(20);
    auto* end = styledLabel(
        l.orderOpenAlreadyOpenOrderDialogTextEnd(), [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; },
        true);
    end->setAlignment(Qt::AlignHCenter);
    column->addWidget(end);

    // Held weakly, because a strong pointer stored in the cubit's own connection would keep the
    // cubit alive for as long as the connection lasts.
    std::weak_ptr<OrderOpenAlreadyOpenCubit> weak = cubit;
    // Starts at the state shown first, so a read that failed before the body was built shows in
    // the line but raises no banner.
    auto previous = std::make_shared<AsyncData<Till>>(cubit->state().till);
    QObject::connect(cubit.get(), &CubitBase::changed, body, [weak, column, current, previous] {
        auto c = weak.lock();
        if (!c)
            return;
        const AsyncData<Till> till = c->state().till;
        // Only the step into the error state raises the banner; a further change that is still an
        // error just redraws the line.
        if (till.isError() && !previous->isError())
            GlobalBanner::showErrorBanner(failureText(till.error));
        *previous = till;
        QWidget* next = alreadyOpenTillLine(till);
        if (*current)
            swapLayoutWidget(column, *current, next);
        *current = next;
    });
    // A child of the body, so it is destroyed with it and closes the cubit then. Its lambda is
    // also the strong reference that keeps the cubit alive while the body exists.
    auto* keeper = new QObject(body);
    QObject::connect(keeper, &QObject::destroyed, [cubit] { cubit->close(); });
    return body;
}

QCoro::Task<std::optional<bool>> OrderOpenAlreadyOpenDialog::open(QWidget* context, Order order, OrderTillRead read)
{
    auto cubit = OrderOpenAlreadyOpenCubit::create(std::move(order), std::move(read));
    GlobalConfirmDialogOptions options;
    options.title = QString();
    options.bodyContent = buildBody(cubit);
    options.autofocusPrimaryButton = true;
    options.includeCancelButton = true;
    options.canClose = true;
    auto dialog = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::continueWarning, options);
    std::optional<bool> result = co_await std::move(dialog);
    // The body's keeper calls close too, so close has to tolerate a second call.
    cubit->close();
    co_return result;
}

} // namespace tallyra
