/*
 * Opens two sale dialogs as coroutines: one settles until when a parked order stays valid and
 * parks it, the other offers two actions for a guest customer. In both, widget callbacks write the
 * choice into a value held by a shared pointer, and the coroutine reads it once the dialog has
 * closed. The parking dialog acts on the sale itself, after a confirmation; the guest dialog just
 * hands the choice to its caller.
 */
#include "features/sale/widgets/sale_dialogs.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/symbol_icon.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kGuestEditGlyph = 0xE3C9;
constexpr char32_t kGuestPersonAddGlyph = 0xE7FE;

QString parkValidUntilText(const QDateTime& utc)
{
    return AppLocalizations::current().orderParkValidUntil(
        DateTimeNullableX::toUserFacedTime(std::optional<QDateTime>(utc.toTimeZone(localTimeZone())), true));
}

} // namespace

QDateTime ParkOrderValidUntilDialog::proposedValidUntil(const Order& order, qint64 lifespanDays, const QDateTime& now)
{
    // An order that already has a moment keeps its exact time. Otherwise, with now on 10 May at
    // 15:00 and a lifespan of 7 days, the proposal is the end of 17 May in local time, expressed
    // in UTC.
    if (order.validUntil)
        return order.validUntil->toQDateTime().toUTC();
    return endOfDateUtc(now.toLocalTime().addDays(lifespanDays));
}

QCoro::Task<void> ParkOrderValidUntilDialog::open(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    // The pointer comes from the sale's state, which may change while the dialog is open, so it is
    // used only before the co_await.
    const Order* open = sale->state().openOrder();
    if (!open)
        co_return;
    const AppLocalizations& l = AppLocalizations::current();
    const qint64 days = DeviceManager::instance().deviceInfo().tenantInfo.appSettings.defaultParkedOrderLifespanDays;
    // Shared by the date field's callback and this coroutine. If the date is left alone,
    // confirming parks with the proposed moment unchanged.
    auto chosen = std::make_shared<QDateTime>(proposedValidUntil(*open, days, localNow()));

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("parkOrderValidUntil"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Made before the date field because onChanged needs it, though it is placed below the field.
    auto* note = plainLabel(parkValidUntilText(*chosen));
    note->setObjectName(QStringLiteral("parkOrderValidUntilText"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    QPointer<QLabel> noteGuard(note);
    GlobalDateFieldOptions d;
    d.label = l.validToDate();
    d.initialDate = chosen->toTimeZone(localTimeZone()).date();
    d.firstDate = localNow().date();
    d.isRequired = true;
    d.autofocus = false;
    d.showCalendarButton = true;
    // A picked date is taken at local noon, clear of the clock changes some zones make at
    // midnight, and then moved to the end of that day. An empty date leaves the last choice and
    // its note as they are.
    d.onChanged = [chosen, noteGuard](std::optional<QDate> date) {
        if (!date)
            return;
        *chosen = endOfDateUtc(QDateTime(*date, QTime(12, 0), localTimeZone()));
        if (noteGuard)
            noteGuard->setText(parkValidUntilText(*chosen));
    };
    auto* field = new GlobalDateFieldWidget(d);
    field->setObjectName(QStringLiteral("parkOrderValidUntilDate"));
    column->addWidget(field);
    auto* info = new QWidget;
    auto* row = new QHBoxLayout(info);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* icon = new SymbolIconView(ViewGlyph::info, 20);
    row->addWidget(icon, 0, Qt::AlignTop);
    // Room for three lines at most: a line spacing of 18 gives 58 pixels.
    note->setMaximumHeight(note->fontMetrics().lineSpacing() * 3 + 4);
    row->addWidget(note, 1);
    column->addWidget(info);

    GlobalConfirmDialogOptions o;
    o.bodyContent = body;
    o.width = 450;
    auto asking = openerSet<SaleActionDialogs>().confirm(context, GlobalConfirmDialogType::parkOrder, std::move(o));
    const std::optional<bool> answer = co_await std::move(asking);
    // An empty answer and false both leave the order unparked.
    if (answer != true)
        co_return;
    // The parking is not awaited, so the end of this task does not tell the caller whether it
    // succeeded.
    spawn(sale->onOrderParked(api::DateTime::fromQDateTime(*chosen)), QStringLiteral("ParkOrderValidUntilDialog.park"));
}

QCoro::Task<std::optional<GuestCustomerOptionENUM>> GuestCustomerOptionsDialog::open(QWidget* context)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto answer = std::make_shared<std::optional<GuestCustomerOptionENUM>>();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("guestCustomerOptions"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QPointer<QWidget> bodyGuard(body);
    // The buttons are made before their dialog exists, so the dialog is found at press time by
    // climbing up from the body. The choice is stored first because pop() carries no value here.
    // The loop ends right after pop() and does not touch the widget again.
    const auto choose = [answer, bodyGuard](GuestCustomerOptionENUM option) {
        *answer = option;
        for (QWidget* w = bodyGuard; w; w = w->parentWidget()) {
            if (auto* dialog = qobject_cast<GlobalDialog*>(w)) {
                dialog->pop();
                return;
            }
        }
    };
    ButtonOptions editOptions;
    editOptions.expandWidth = true;
    editOptions.symbol = kGuestEditGlyph;
    auto* edit = new GlobalButton(
        GlobalButtonKind::secondary, l.edit(), [choose] { choose(GuestCustomerOptionENUM::edit); }, editOptions);
    edit->setObjectName(QStringLiteral("guestCustomerEdit"));
    column->addWidget(edit);
    ButtonOptions createOptions;
    createOptions.expandWidth = true;
    createOptions.symbol = kGuestPersonAddGlyph;
    auto* create = new GlobalButton(
        GlobalButtonKind::secondary, l.orderGuestCustomerCreateCustomerProfileButtonLabel(),
        [choose] { choose(GuestCustomerOptionENUM::createCustomerProfile); }, createOptions);
    create->setObjectName(QStringLiteral("guestCustomerCreateProfile"));
    column->addWidget(create);

    GlobalDialogOptions frame;
    frame.dialogTitle = l.guestCustomer();
    frame.width = 450;
    auto* dialog = new GlobalDialog(frame, body);
    dialog->setObjectName(QStringLiteral("guestCustomerOptionsDialog"));
    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(edit));
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
    // Still empty when the dialog was closed without either button.
    co_return *answer;
}

} // namespace tallyra
