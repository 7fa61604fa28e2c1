/*
 * Builds the dialogs that edit a campaign's names and its validity period, and the row of date and
 * time fields the second one uses. Each dialog returns without showing anything until the cubit
 * holds a campaign, then fills its fields from that campaign once. Submitting validates the form
 * and spawns a write on the cubit; a state listener given the form closes the dialog once the
 * write is saved. Both writes share campaignDetailsUpdateState, so a submit is ignored while
 * either is in progress. The submit closures hold the cubit weakly and the widgets through
 * QPointer, so a late callback finds null instead of a deleted object.
 */
#include "backoffice/campaigns/open/campaign_details_dialogs.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "backoffice/campaigns/open/campaign_open_listeners.h"
#include "backoffice/write_dialog_cover.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/submit_keys.h"
#include "core/state/spawn.h"
#include "core/time/date_utils.h"
#include "core/ui/display_helpers.h"
#include "core/ui/focus_tracker.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"
#include "widgets/time_field.h"

namespace tallyra {

namespace {

const QString kCampaignDetailsLogName = QStringLiteral("CampaignOpenDialog");
constexpr char32_t kCampaignRangeArrowGlyph = 0xE5C8;

// The day is read after the conversion to local wall clock, because near midnight it differs from
// the UTC day: 22:30 UTC on 31 May is already 1 June at UTC+2.
QDate campaignLocalDay(const api::DateTime& t)
{
    const api::DateTime local = toLocalWallClock(t);
    return QDate(local.year(), local.month(), local.day());
}

// Only hour and minute are kept. A stored end of 23:59:59 becomes 23:59 here, and is reported as
// 23:59:00 after an edit to any field of the row.
TimeOfDay campaignLocalTime(const api::DateTime& t)
{
    const api::DateTime local = toLocalWallClock(t);
    return TimeOfDay{local.hour(), local.minute()};
}

// The day's date at the hour and minute, seconds and below zero; the date's own time is dropped.
api::DateTime mergeDateAndTimeOfDay(const QDate& date, const TimeOfDay& time)
{
    // The result is a local time, not UTC; the cubit's onValidDateRangeChanged() converts it
    // before sending.
    return api::DateTime::local(date.year(), date.month(), date.day(), time.hour, time.minute);
}

// The dialog around a widget, to close it from its listener.
GlobalDialog* campaignDialogAround(QWidget* widget)
{
    // Starts at the widget itself and climbs its parents, so the nearest enclosing dialog wins.
    // The result is null when the widget is not inside a dialog, which callers have to check.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* dialog = qobject_cast<GlobalDialog*>(w))
            return dialog;
    return nullptr;
}

} // namespace

// ---- The range editor

CampaignValidDateRangeWidget::CampaignValidDateRangeWidget(const api::DateTime& validFrom, const api::DateTime& validTo,
                                                           OnChanged onValidFromChanged, OnChanged onValidToChanged,
                                                           QWidget* parent)
    : QWidget(parent), m_fromDate(campaignLocalDay(validFrom)), m_fromTime(campaignLocalTime(validFrom)),
      m_toDate(campaignLocalDay(validTo)), m_toTime(campaignLocalTime(validTo)),
      m_onValidFromChanged(std::move(onValidFromChanged)), m_onValidToChanged(std::move(onValidToChanged))
{
    // The initializer list has already set the four kept values, so report() has a full date and
    // time for both ends from the first edit on.
    setObjectName(QStringLiteral("campaignValidDateRange"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Both date fields come from this lambda; kept points at the member that the field writes. The
    // pointer stays valid because the row layout makes the fields children of this widget.
    const auto dateField = [this](const QString& label, const QDate& initial, bool autofocus,
                                  std::optional<QDate>* kept) {
        GlobalDateFieldOptions o;
        o.label = requiredFieldLabel(label).value_or(label);
        o.initialDate = initial;
        o.isRequired = true;
        o.autofocus = autofocus;
        // While the field is empty, the kept day differs from what is shown; the validation before
        // a submit has to catch that state.
        o.onChanged = [this, kept](std::optional<QDate> day) {
            if (!day || !day->isValid())
                return;
            *kept = *day;
            report();
        };
        return new GlobalDateFieldWidget(o);
    };
    const auto timeField = [this](const TimeOfDay& initial, std::optional<TimeOfDay>* kept) {
        GlobalTimeFormFieldOptions o;
        o.initialTime = initial;
        o.onChanged = [this, kept](std::optional<TimeOfDay> time) {
            if (!time)
                return;
            *kept = *time;
            report();
        };
        // Done with the time: on to the next field.
        auto ref = std::make_shared<QPointer<GlobalTimeFormFieldWidget>>();
        // The handler needs the field it belongs to, which exists only after the options went into
        // its constructor. The shared QPointer is therefore captured empty and filled below, and
        // it reads null again once the field is destroyed.
        o.onSubmitted = [ref] {
            if (*ref)
                GlobalFocusScopeArea::nextFocus(*ref);
        };
        auto* field = new GlobalTimeFormFieldWidget(o);
        *ref = field;
        return field;
    };

    // The optionals are dereferenced unchecked because the initializer list has just filled them.
    // Only the start date asks for the focus.
    m_fromDateField = dateField(l.validFromDate(), *m_fromDate, true, &m_fromDate);
    m_fromDateField->setObjectName(QStringLiteral("campaignValidFromDate"));
    m_fromTimeField = timeField(*m_fromTime, &m_fromTime);
    m_fromTimeField->setObjectName(QStringLiteral("campaignValidFromTime"));
    m_toDateField = dateField(l.validToDate(), *m_toDate, false, &m_toDate);
    m_toDateField->setObjectName(QStringLiteral("campaignValidToDate"));
    m_toTimeField = timeField(*m_toTime, &m_toTime);
    m_toTimeField->setObjectName(QStringLiteral("campaignValidToTime"));

    // The date fields have stretch 1 and share the spare width equally, while the time fields and
    // the arrow take no stretch.
    row->addWidget(m_fromDateField, 1, Qt::AlignTop);
    row->addSpacing(8);
    row->addWidget(m_fromTimeField, 0, Qt::AlignTop);
    row->addSpacing(12);
    // The row aligns everything to the top, so the 24 pixel icon is centred in a 48 pixel box of
    // its own; otherwise it would stick to the upper edge.
    auto* arrowBox = new QWidget;
    arrowBox->setFixedHeight(48);
    auto* arrowRow = new QHBoxLayout(arrowBox);
    arrowRow->setContentsMargins(0, 0, 0, 0);
    arrowRow->addWidget(new SymbolIconView(kCampaignRangeArrowGlyph, 24), 0, Qt::AlignCenter);
    row->addWidget(arrowBox, 0, Qt::AlignTop);
    row->addSpacing(12);
    row->addWidget(m_toDateField, 1, Qt::AlignTop);
    row->addSpacing(8);
    row->addWidget(m_toTimeField, 0, Qt::AlignTop);
}

// Whichever field changed, both ends go out in two separate calls, start first. Between the calls
// a receiver holds the new start with the previous end.
void CampaignValidDateRangeWidget::report()
{
    if (m_fromDate && m_fromTime && m_onValidFromChanged)
        m_onValidFromChanged(mergeDateAndTimeOfDay(*m_fromDate, *m_fromTime));
    if (m_toDate && m_toTime && m_onValidToChanged)
        m_onValidToChanged(mergeDateAndTimeOfDay(*m_toDate, *m_toTime));
}

// ---- The name dialog

QCoro::Task<void> CampaignChangeNameDialog::open(QWidget* context, std::shared_ptr<CampaignOpenCubit> cubit)
{
    if (!cubit->state().campaignData.data)
        co_return;
    const AppLocalizations& l = AppLocalizations::current();
    // Used only to fill the fields, before the coroutine first suspends, so states emitted while
    // the dialog is open do not affect it.
    const Campaign& campaign = cubit->state().campaign();
    std::weak_ptr<CampaignOpenCubit> weak = cubit;
    // The submit closure is made before the fields and the form, because the save button inside
    // the form needs it. These pointers are captured empty and filled as each widget is created.
    auto nameRef = std::make_shared<QPointer<GlobalTextFieldWidget>>();
    auto displayNameRef = std::make_shared<QPointer<GlobalTextFieldWidget>>();
    auto formRef = std::make_shared<QPointer<GlobalFormScope>>();

    // The save button and the submit keys both run this closure and so pass the same guards. The
    // in-progress check keeps a second press from starting another write while the first is
    // running.
    const auto submit = [weak, nameRef, displayNameRef, formRef] {
        auto c = weak.lock();
        if (!c || !*nameRef || !*displayNameRef || !*formRef || c->state().campaignDetailsUpdateState.isInProgress())
            return;
        if (!(*formRef)->validate())
            return;
        // Spawned, not awaited, since this is a plain callback; the outcome comes back through the
        // cubit's state.
        spawn(c->onCampaignNameUpdated((*nameRef)->text(), (*displayNameRef)->text()), kCampaignDetailsLogName);
    };

    auto* fields = new QWidget;
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    GlobalTextFieldOptions name;
    name.label = l.name();
    name.helper = l.campaignNameInputHelperText();
    name.initialText = campaign.name;
    name.autofocus = true;
    auto* nameField = new GlobalTextFieldWidget(name);
    nameField->setObjectName(QStringLiteral("campaignEditName"));
    *nameRef = nameField;
    column->addWidget(nameField);
    GlobalTextFieldOptions displayName;
    displayName.label = l.displayName();
    displayName.helper = l.campaignDisplayNameInputHelperText();
    displayName.initialText = campaign.displayName;
    auto* displayNameField = new GlobalTextFieldWidget(displayName);
    displayNameField->setObjectName(QStringLiteral("campaignEditDisplayName"));
    *displayNameRef = displayNameField;
    column->addWidget(displayNameField);
    auto* save = GlobalButtonPrimary::submit(submit, {.expandWidth = true}, l.save());
    save->setObjectName(QStringLiteral("campaignEditNameSave"));
    column->addWidget(save);
    auto* form = new GlobalFormScope(fields);
    *formRef = form;
    attachSubmitKeys(form, submit);

    QPointer<GlobalFormScope> formView(form);
    new CampaignOpenStateListener(
        form, cubit, &campaignChangeNameListenerReaction,
        [formView] {
            if (GlobalDialog* dialog = formView ? dialogAround(formView) : nullptr)
                dialog->pop(true);
        },
        true);
    WriteDialogOptions write;
    write.frame.dialogTitle = l.campaignEditNameButtonLabel();
    write.frame.width = 500;
    write.objectName = QStringLiteral("campaignEditNameDialog");
    // The listener tells the outcome and closes; the campaign dialog's cubit lives on.
    write.staysOpen = true;
    write.onFailed = [] {};
    write.closeCubit = false;
    // Names the same state field that submit checks, so the dialog follows the details update and
    // not a status change or a deletion.
    auto writing =
        openWriteDialog(context, cubit, form, &CampaignOpenState::campaignDetailsUpdateState, std::move(write));
    co_await std::move(writing);
}

// ---- The time period dialog

QCoro::Task<void> CampaignChangeValidDateRangeDialog::open(QWidget* context, std::shared_ptr<CampaignOpenCubit> cubit)
{
    if (!cubit->state().campaignData.data)
        co_return;
    const Campaign& campaign = cubit->state().campaign();
    struct Range {
        api::DateTime validFrom;
        api::DateTime validTo;
    };
    // Written by the editor's callbacks and read by onConfirm, so it is shared between them. The
    // first edit of any field overwrites both ends, because report() sends both.
    auto range = std::make_shared<Range>(Range{campaign.validFrom, campaign.validTo});
    std::weak_ptr<CampaignOpenCubit> weak = cubit;

    auto* editor = new CampaignValidDateRangeWidget(
        campaign.validFrom, campaign.validTo, [range](const api::DateTime& t) { range->validFrom = t; },
        [range](const api::DateTime& t) { range->validTo = t; });
    auto* form = new GlobalFormScope(editor);
    form->setObjectName(QStringLiteral("campaignValidDateRangeForm"));
    QPointer<GlobalFormScope> formRef(form);

    GlobalConfirmDialogOptions options;
    options.bodyContent = form;
    options.width = 540;
    // Leaves the focus to the start date field, which asks for it in the editor.
    options.autofocusPrimaryButton = false;
    // Each path returns false, so confirming does not close the dialog by itself: an invalid form
    // and a write already running both leave it open.
    options.onConfirm = [weak, range, formRef] {
        auto c = weak.lock();
        if (!c || !formRef || c->state().campaignDetailsUpdateState.isInProgress())
            return false;
        if (formRef->validate())
            spawn(c->onValidDateRangeChanged(range->validFrom, range->validTo), kCampaignDetailsLogName);
        // Closed by the listener once saved.
        return false;
    };
    new CampaignOpenStateListener(form, cubit, &campaignValidDateRangeListenerReaction, [formRef] {
        if (GlobalDialog* dialog = formRef ? campaignDialogAround(formRef) : nullptr)
            dialog->pop(true);
    });
    // A QCoro task starts running when it is called, so the dialog is already opening when the
    // cover is attached. Awaiting it first would delay the cover until the dialog had closed.
    auto asking = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::confirm, std::move(options));
    const auto covering = coverWhileWriting(form, cubit, &CampaignOpenState::campaignDetailsUpdateState);
    co_await std::move(asking);
    // Released only after the dialog has finished, so the cover can serve each write started while
    // it was open.
    covering->reset();
}

} // namespace tallyra
