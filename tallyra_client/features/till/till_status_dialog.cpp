#include "features/till/till_status_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/enums/payment_enums.h"
#include "core/extensions/date_time_extensions.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/keyboard_traversal.h"
#include "data/models/device_info.h"
#include "features/till/cash_withdrawal/till_cash_withdrawal_dialog.h"
#include "features/till/close_till/close_till_dialog.h"
#include "features/till/close_till/close_till_report/close_till_report_dialog.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/open_till/open_till_dialog.h"
#include "features/till/store_till_status/store_till_status_dialog.h"
#include "features/till/till_context.h"
#include "features/till/till_cubit_listener.h"
#include "features/till/till_data_view.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/content_box.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

class TillStatusDot : public QWidget {
public:
    explicit TillStatusDot(QColor color) : m_color(std::move(color)) { setFixedSize(12, 12); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(rect());
    }

private:
    QColor m_color;
};

QString tillStatusTime(const std::optional<api::DateTime>& at)
{
    return at ? DateTimeX::toUserFacedTime(at->toQDateTime(), {.includeDate = true}) : QStringLiteral("-");
}

QWidget* tillDetails(const TillData& data)
{
    const AppLocalizations& l = AppLocalizations::current();
    const TillCashReport& r = data.cashReport;
    const bool open = r.status == TillStatusENUM::open;
    auto* status = new QWidget;
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(6);
    statusRow->addWidget(new TillStatusDot(tillStatusColor(r.status)));
    QLabel* statusText = plainLabel(open ? l.tillStatusDialogOpenText() : label(r.status));
    statusText->setObjectName(QStringLiteral("tillStatusText"));
    statusRow->addWidget(statusText);
    statusRow->addStretch();

    auto value = [](const QString& text, const QString& name) {
        QLabel* v = plainLabel(text);
        v->setObjectName(name);
        return v;
    };
    QList<KeyValueEntry> rows{
        {plainLabel(l.name()), value(data.till.name, QStringLiteral("tillName"))},
        {plainLabel(l.number()), value(QString::number(data.till.tlllNumber), QStringLiteral("tillNumber"))},
        {plainLabel(l.tillStatusRowLabel()), status}};
    if (open) {
        rows.append(KeyValueEntry{plainLabel(l.openedBy()), value(r.openByDisplayName, QStringLiteral("tillBy"))});
        rows.append(
            KeyValueEntry{plainLabel(l.openedDate()), value(tillStatusTime(r.openAt), QStringLiteral("tillAt"))});
        if (data.till.hasCashDrawer())
            rows.append(
                KeyValueEntry{plainLabel(l.tillStatusDialogOpenTillCashFloatAtOpening()),
                              value(Price::fromInt(r.changeAmount).displayable(), QStringLiteral("tillFloat"))});
    } else {
        const QString by = r.closedByDisplayName.value_or(QString()).trimmed().isEmpty() ? QStringLiteral("-")
                                                                                         : *r.closedByDisplayName;
        rows.append(KeyValueEntry{plainLabel(l.closedBy()), value(by, QStringLiteral("tillBy"))});
        rows.append(
            KeyValueEntry{plainLabel(l.closedDate()), value(tillStatusTime(r.closedAt), QStringLiteral("tillAt"))});
    }
    auto* list = new GlobalIntrinsicKeyValuesWidget({}, rows);
    list->setObjectName(QStringLiteral("tillDetails"));
    return list;
}

// The actions of the dialog while the till is read.
class TillStatusActions {
public:
    TillStatusActions(TillContext till, QPointer<QWidget> host, QPointer<GlobalDialog> dialog)
        : m_till(std::move(till)), m_host(std::move(host)), m_dialog(std::move(dialog))
    {}

    bool reconciliation() const { return m_till.cubit->deviceInfo().storeInfo.enableStoreCashReconciliation; }

    void openTill() const
    {
        if (m_dialog)
            m_dialog->pop();
        if (m_host)
            spawn(OpenTillDialog::open(m_host, m_till), QStringLiteral("TillStatusDialog"));
    }

    void closeTill() const
    {
        if (reconciliation()) {
            spawn(m_till.cubit->onCloseTillWithoutCounting(), QStringLiteral("TillStatusDialog"));
            return;
        }
        spawn(runClose(m_till, m_host, m_dialog), QStringLiteral("TillStatusDialog"));
    }

    void withdraw() const { spawn(runWithdrawal(m_till, m_host, m_dialog), QStringLiteral("TillStatusDialog")); }

    void showTills() const
    {
        if (m_host)
            spawn(StoreTillStatusDialog::open(m_host, m_till), QStringLiteral("TillStatusDialog"));
    }

private:
    static QCoro::Task<void> runClose(TillContext till, QPointer<QWidget> host, QPointer<GlobalDialog> dialog)
    {
        auto fetch = till.cubit->onFetchTill();
        co_await std::move(fetch);
        // A failed read shows its error view here; there is nothing to close from.
        if (!host || !dialog || !till.cubit->state().tillData.isComplete())
            co_return;
        auto closing = CloseTillDialog::open(host, till);
        const std::optional<bool> closed = co_await std::move(closing);
        if (closed != true)
            co_return;
        if (dialog)
            dialog->pop();
        if (host && till.cubit->deviceInfo().tillInfo.hasCashDrawer()) {
            auto report = CloseTillReportDialog::open(host, till);
            co_await std::move(report);
        }
    }

    static QCoro::Task<void> runWithdrawal(TillContext till, QPointer<QWidget> host, QPointer<GlobalDialog> dialog)
    {
        if (!host || !till.cubit->state().tillData.data)
            co_return;
        auto task =
            TillCashWithdrawalDialog::open(host, till, till.cubit->state().tillData.data->cashReport.cashreportUid);
        const std::optional<bool> done = co_await std::move(task);
        if (done == true && dialog)
            dialog->pop();
    }

    TillContext m_till;
    QPointer<QWidget> m_host;
    QPointer<GlobalDialog> m_dialog;
};

QWidget* tillStatusBody(const TillContext& till, const TillState& state, const TillStatusActions& actions,
                        QWidget** focus)
{
    const AppLocalizations& l = AppLocalizations::current();
    const TillData& data = *state.tillData.data;
    const bool open = data.cashReport.status == TillStatusENUM::open;
    const Till& device = till.cubit->deviceInfo().tillInfo;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new GlobalContentBoxWidget(tillDetails(data)));

    if (device.hasCashDrawer()) {
        auto* drawer =
            new GlobalButton(GlobalButtonKind::secondary, l.openCashdrawer(),
                             [c = till.cubit] { spawn(c->onOpenCashdrawer(), QStringLiteral("TillStatusDialog")); },
                             {.expandWidth = true});
        drawer->setObjectName(QStringLiteral("tillOpenDrawer"));
        column->addWidget(drawer);
    }
    if (actions.reconciliation()) {
        auto* show = new GlobalButton(GlobalButtonKind::secondary, l.tillStatusStoreDialogButtonLabel(),
                                      [actions] { actions.showTills(); }, {.expandWidth = true});
        show->setObjectName(QStringLiteral("tillShowTills"));
        column->addWidget(show);
    }
    ShortcutBindings bindings;
    if (open) {
        ButtonOptions locked;
        locked.expandWidth = true;
        locked.symbol = ViewGlyph::lock;
        auto* close = new GlobalButton(
            GlobalButtonKind::primary, l.closeTill(), [actions] { actions.closeTill(); }, locked);
        close->setObjectName(QStringLiteral("tillClose"));
        column->addWidget(close);
        *focus = close;
        if (device.hasCashDrawer() && !actions.reconciliation()) {
            auto* withdraw = new GlobalButton(GlobalButtonKind::secondary, l.tillCashWithDrawalDialogTitle(),
                                              [actions] { actions.withdraw(); }, {.expandWidth = true});
            withdraw->setObjectName(QStringLiteral("tillWithdraw"));
            column->addWidget(withdraw);
        }
        bindings.append(ShortcutConfig(Qt::Key_S, true).bind([actions] { actions.closeTill(); }));
    } else {
        ButtonOptions unlocked;
        unlocked.expandWidth = true;
        unlocked.symbol = ViewGlyph::lockOpen;
        auto* openButton = new GlobalButton(
            GlobalButtonKind::primary, l.openTill(), [actions] { actions.openTill(); }, unlocked);
        openButton->setObjectName(QStringLiteral("tillOpen"));
        column->addWidget(openButton);
        *focus = openButton;
        if (isNotOpen(data.cashReport.status))
            bindings.append(ShortcutConfig(Qt::Key_O, true).bind([actions] { actions.openTill(); }));
    }
    auto* traversal = new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, body);
    return new GlobalCallbackShortcuts(bindings, traversal);
}

} // namespace

QCoro::Task<void> TillStatusDialog::open(QWidget* context, TillContext till)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* holder = new QWidget;
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    auto* listener = new TillCubitListener(till, holder);
    GlobalDialogOptions frame;
    frame.dialogTitle = l.till();
    frame.width = 520;
    frame.contentPadding = QMargins(20, 20, 20, 20);
    auto* dialog = new GlobalDialog(frame, listener);
    listener->setDialog(dialog);
    DialogLayer* layer = dialog->makeLayer();
    QPointer<DialogLayer> layerGuard(layer);
    const TillStatusActions actions(till, QPointer<QWidget>(context), QPointer<GlobalDialog>(dialog));

    auto current = std::make_shared<QPointer<QWidget>>();
    auto lastData = std::make_shared<std::optional<AsyncData<TillData>>>();
    auto render = [till, holderColumn, current, lastData, layerGuard, actions] {
        const TillState& state = till.cubit->state();
        if (*lastData && **lastData == state.tillData)
            return;
        *lastData = state.tillData;
        if (*current) {
            (*current)->hide();
            (*current)->deleteLater();
        }
        const AppLocalizations& t = AppLocalizations::current();
        QWidget* focus = nullptr;
        QWidget* view = nullptr;
        switch (TillDataSwitchView::kindOf(state)) {
        case TillDataSwitchView::Kind::loading:
            view = new GlobalWorkingWidget(t.fetchingTillInfo());
            break;
        case TillDataSwitchView::Kind::notFound: {
            auto connectToTill = [till, layerGuard] {
                auto run = [](TillContext c, QPointer<DialogLayer> where) -> QCoro::Task<void> {
                    if (where && c.actions.openOnboarding) {
                        auto onboarding = c.actions.openOnboarding(where);
                        co_await std::move(onboarding);
                    }
                    // Closed meanwhile (the program too): nothing is left to read the till for.
                    if (!where)
                        co_return;
                    auto fetch = c.cubit->onFetchTill();
                    co_await std::move(fetch);
                };
                spawn(run(till, layerGuard), QStringLiteral("TillStatusDialog"));
            };
            auto* error = new GlobalErrorWidget(tillNotFoundTitle(), t.tillDialogsErrorTillNotFoundSubtitle(),
                                                {{t.tillDialogsErrorTillNotFoundConnectButton(), connectToTill}});
            view = error;
            focus = error->buttons().value(0);
            break;
        }
        case TillDataSwitchView::Kind::failed: {
            auto* error = GlobalErrorWidget::retry(
                [c = till.cubit] { spawn(c->onFetchTill(), QStringLiteral("TillStatusDialog")); },
                t.tillDialogsErrorGeneralTitle());
            view = error;
            focus = error->buttons().value(0);
            break;
        }
        case TillDataSwitchView::Kind::read:
            view = tillStatusBody(till, state, actions, &focus);
            break;
        }
        view->setObjectName(QStringLiteral("tillStatusView"));
        *current = view;
        holderColumn->addWidget(view);
        if (layerGuard && focus) {
            layerGuard->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(focus));
            // Beneath another dialog (the close form, read again on its way), the keys stay on top.
            FocusNodeX::requestFocusNextTurn(focus, [focus, layerGuard]() -> QWidget* {
                auto* host = layerGuard ? qobject_cast<DialogHost*>(layerGuard->parentWidget()) : nullptr;
                if (host && host->top() == layerGuard)
                    return focus;
                return nullptr;
            });
        }
    };
    render();
    QObject::connect(till.cubit.get(), &CubitBase::changed, holder, render);
    if (actions.reconciliation())
        spawn(till.cubit->onFetchTill(), QStringLiteral("TillStatusDialog"));
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
}

} // namespace tallyra
