#include "features/till/open_till/open_till_dialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/ui/keyboard_traversal.h"
#include "data/models/device_info.h"
#include "features/till/counting_help/counting_help_dialog.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/till_context.h"
#include "features/till/till_data_view.h"
#include "features/till/till_operation_listener.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// The float form of a till with a drawer.
class OpenTillFloatForm : public QWidget {
public:
    OpenTillFloatForm(TillContext till, QWidget* parent = nullptr) : QWidget(parent), m_till(std::move(till))
    {
        const AppLocalizations& l = AppLocalizations::current();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);

        auto* row = new QHBoxLayout;
        GlobalAmountTextFieldOptions o;
        o.label = l.tillCountAmount();
        o.required = true;
        o.allowDecimal = true;
        o.allowZero = true;
        o.allowNegative = false;
        o.validationMode = FieldValidationMode::onUserInteraction;
        m_amount = new GlobalAmountTextFieldWidget(o);
        m_amount->setObjectName(QStringLiteral("openTillAmount"));
        row->addWidget(m_amount, 1);
        const ShortcutConfig help(Qt::Key_H, true);
        m_help = GlobalButtonText::withShortcutHint(
            l.tillCountHelperOpen(), [this] { openHelp(); }, help);
        m_help->setObjectName(QStringLiteral("openTillCountHelp"));
        row->addWidget(m_help, 0, Qt::AlignVCenter);
        column->addLayout(row);
        QPointer<QWidget> field = m_amount->field()->editor();
        GlobalCallbackShortcuts::attach(m_help, {ShortcutConfig(Qt::Key_Right, false).bind([field] {
                                            if (field)
                                                FocusNodeX::requestFocus(field);
                                        })});

        const Till& device = m_till.cubit->deviceInfo().tillInfo;
        if (device.hasCashDrawerWithControl()) {
            auto* drawer = makeOpenDrawerTextButton(m_till.cubit, QStringLiteral("openTillDrawer"),
                                                    QStringLiteral("OpenTillDialog"));
            column->addWidget(drawer, 0, Qt::AlignLeft);
        }
        m_submit = GlobalButtonPrimary::submit([this] { submit(); }, {.expandWidth = true});
        m_submit->setObjectName(QStringLiteral("openTillSubmit"));
        column->addWidget(m_submit);

        GlobalCallbackShortcuts::attach(this,
                                        {ShortcutConfig(Qt::Key_Return, true).bind([this] { submit(); }),
                                         ShortcutConfig(Qt::Key_Enter, true).bind([this] { submit(); }),
                                         help.bind([this] { openHelp(); })});
    }

    QWidget* initialFocus() const { return m_amount->field()->editor(); }

private:
    void submit()
    {
        if (m_amount->validate()) {
            FocusNodeX::requestFocus(m_amount->field()->editor());
            return;
        }
        const qint64 amount = api::parseStringToApiDecimalValueOrNull(m_amount->text()).value_or(0);
        spawn(m_till.cubit->onOpenTill(OpenTillParams{amount, m_details}), QStringLiteral("OpenTillDialog"));
    }

    void openHelp() { spawn(runHelp(QPointer<OpenTillFloatForm>(this)), QStringLiteral("OpenTillDialog")); }

    static QCoro::Task<void> runHelp(QPointer<OpenTillFloatForm> self)
    {
        auto task = CountingHelpDialog::open(self, self->m_till, self->m_details);
        const std::optional<CashDetailsWithTotalAmount> count = co_await std::move(task);
        if (!self || !count)
            co_return;
        self->m_details = count->cashDetails;
        GlobalTextFieldWidget* field = self->m_amount->field();
        field->setText(Price::fromInt(count->totalAmount).displayableRaw());
        field->setReadOnly(true);
        field->setEnabled(false);
        field->setFillColor(ThemeManager::instance().palette().inputFill);
        FocusNodeX::requestFocus(self->m_help);
    }

    TillContext m_till;
    GlobalAmountTextFieldWidget* m_amount = nullptr;
    GlobalButton* m_help = nullptr;
    GlobalButton* m_submit = nullptr;
    QList<CashDetail> m_details;
};

GlobalDialog* openTillErrorDialog(TillDataSwitchView::Kind kind, TillContext till, QWidget* host)
{
    const AppLocalizations& l = AppLocalizations::current();
    GlobalErrorWidget* view = nullptr;
    if (kind == TillDataSwitchView::Kind::notFound) {
        QPointer<QWidget> at = host;
        auto connectToTill = [till, at] {
            auto run = [](TillContext t, QPointer<QWidget> where) -> QCoro::Task<void> {
                if (t.actions.parkOrConfirmOrder) {
                    auto park = t.actions.parkOrConfirmOrder(where);
                    co_await std::move(park);
                }
                if (where && t.actions.openOnboarding) {
                    auto onboarding = t.actions.openOnboarding(where);
                    co_await std::move(onboarding);
                }
                // Closed meanwhile (the program too): nothing is left to read the till for.
                if (!where)
                    co_return;
                auto fetch = t.cubit->onFetchTill();
                co_await std::move(fetch);
            };
            spawn(run(till, at), QStringLiteral("OpenTillDialog"));
        };
        view = new GlobalErrorWidget(tillNotFoundTitle(),
                                     l.tillDialogsErrorTillNotFoundSubtitle() + u'\n'
                                         + l.tillDialogsErrorTillNotFoundSubtitleExtraOpenDialog(),
                                     {{l.tillDialogsErrorTillNotFoundConnectButton(), connectToTill}});
    } else {
        view = GlobalErrorWidget::retry([c = till.cubit] { spawn(c->onFetchTill(), QStringLiteral("OpenTillDialog")); },
                                        l.tillDialogsErrorGeneralTitle());
    }
    view->setObjectName(QStringLiteral("openTillError"));
    GlobalDialogOptions frame;
    frame.dialogTitle = l.tillOpenDialogErrorDialogTitle();
    frame.width = 560;
    return new GlobalDialog(frame, view);
}

} // namespace

QCoro::Task<std::optional<bool>> OpenTillDialog::open(QWidget* context, TillContext till)
{
    auto* layer = new DialogLayer;
    auto popLayer = [layer = QPointer<DialogLayer>(layer)](std::optional<QVariant> result) {
        if (layer)
            layer->finish(std::move(result));
    };
    const bool withDrawer = till.cubit->deviceInfo().tillInfo.hasCashDrawer();
    QWidget* holder = nullptr;
    if (withDrawer) {
        QPointer<DialogLayer> guard(layer);
        auto* view = new TillDataSwitchView(
            till.cubit, [till, guard](TillDataSwitchView::Kind kind, const TillState&) -> QWidget* {
                const AppLocalizations& l = AppLocalizations::current();
                switch (kind) {
                case TillDataSwitchView::Kind::loading:
                    return new GlobalWorkingWidget(l.fetchingTillInfo());
                case TillDataSwitchView::Kind::notFound:
                case TillDataSwitchView::Kind::failed:
                    return openTillErrorDialog(kind, till, guard);
                case TillDataSwitchView::Kind::read: {
                    auto* form = new OpenTillFloatForm(till);
                    GlobalDialogOptions frame;
                    frame.dialogTitle = l.openTill();
                    frame.width = 560;
                    auto* dialog = new GlobalDialog(frame, form);
                    if (guard)
                        guard->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(form->initialFocus()));
                    return dialog;
                }
                }
                return nullptr;
            });
        view->setObjectName(QStringLiteral("openTillView"));
        // The new view takes the focus once it is shown.
        QObject::connect(view, &TillDataSwitchView::switched, layer, [guard](QWidget*) {
            QTimer::singleShot(0, guard, [guard] {
                if (guard && guard->isVisible())
                    guard->focusInside();
            });
        });
        holder = view;
        layer->setBarrierHandler([view = QPointer<TillDataSwitchView>(view), popLayer] {
            if (!view)
                return;
            if (auto* dialog = qobject_cast<GlobalDialog*>(view->current()))
                dialog->requestClose();
            else
                popLayer(std::nullopt);
        });
    } else {
        holder = new QWidget;
        holder->setObjectName(QStringLiteral("openTillEmpty"));
        holder->setFixedSize(1, 1);
    }
    layer->setDialog(holder);
    new TillOperationListener(holder, till.cubit.get(), [c = till.cubit] { return c->state().openTillState; },
                              {.onComplete =
                                   [popLayer] {
                                       GlobalBanner::showSuccessBanner(AppLocalizations::current().tillWasOpened());
                                       popLayer(true);
                                   },
                               .onError =
                                   [popLayer, withDrawer](const QString& e) {
                                       TillOperationListener::showError(e);
                                       // Without a drawer there is nothing to try again from.
                                       if (!withDrawer)
                                           popLayer(std::nullopt);
                                   }});
    auto waiting = openLayer(context, layer);
    if (!withDrawer)
        spawn(till.cubit->onOpenTill(OpenTillParams{0, {}}), QStringLiteral("OpenTillDialog"));
    const std::optional<QVariant> result = co_await std::move(waiting);
    if (result && result->toBool())
        co_return true;
    co_return std::nullopt;
}

} // namespace tallyra
