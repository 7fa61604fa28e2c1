/*
 * Builds the dialogs in which staff change the dates, the provider method or the state of
 * deliveries, and the week list from which a timeslot is picked. A static open() makes a view,
 * gives it a callback that writes into a shared result, shows it in a dialog and returns that
 * result once the dialog has closed. The date and method views send their change through an
 * UpdateDeliveriesCubit and learn the outcome from its changed signal, while the state view just
 * hands the pick back. Parts that depend on loaded data stand in slots whose content is swapped
 * when the status behind them changes. Timeslots come from cubits of their own, which open()
 * creates and closes.
 */
#include "features/deliveries/change_delivery_dialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/diagnostics/failure_text.h"
#include "core/enums/enums.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "core/ui/accessible.h"
#include "data/repository/timeslot_repository.h"
#include "features/delivery_changes/timeslot_list_dialog.h"
#include "features/delivery_changes/timeslots_cubits.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/create_dialog.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kChangeDatesCopyGlyph = 0xE14D;
constexpr char32_t kChangeDatesLockGlyph = 0xE897;

std::optional<QDate> changeDatesDayOf(const std::optional<api::DateTime>& value)
{
    if (!value)
        return std::nullopt;
    return timeslotDayOf(*value);
}

// The calendar parts go unchanged into a UTC value, so no local offset is applied here that could
// move the day. An empty day gives nullopt, which resultNow wraps to say that the date is to be
// cleared.
std::optional<api::DateTime> changeDatesWire(const std::optional<QDate>& day)
{
    if (!day)
        return std::nullopt;
    return api::DateTime::utc(day->year(), day->month(), day->day());
}

QString changeDatesText(const QDate& day) { return formatDate(QDateTime(day, QTime(0, 0))); }

QLabel* changeDatesNote(const QString& text)
{
    auto* label = styledLabel(
        text, [](const TextTheme& t, const ColorTheme& c) { return t.bodySmall.withColor(c.textHint); }, true);
    // A label left on automatic format would render text that looks like HTML as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Swaps the whole content of a slot made by emptySlot; a null content leaves it empty. The caller
// must point its own members at the new widget, or at null, because the old one is on its way out.
void replaceSlotContent(QWidget* slot, QWidget* content)
{
    auto* layout = slot->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The old widget may be the one whose callback is running: the "use expected date"
            // button replaces the row it stands in. So it is hidden at once and deleted later,
            // from the event loop.
            w->hide();
            w->deleteLater();
        }
        // takeAt hands the layout item over to the caller, and deleting the item does not delete
        // the widget in it.
        delete item;
    }
    if (content)
        layout->addWidget(content);
}

// A container that keeps its place in the form while its content changes. It brings the layout
// that replaceSlotContent relies on, without margins, so the content lines up with its neighbours.
QWidget* emptySlot()
{
    auto* slot = new QWidget;
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return slot;
}

QWidget* working50()
{
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
    return box;
}

} // namespace

// ---- Times

ChangeDeliveryDateDialog::ChangeDeliveryDateDialog(std::shared_ptr<UpdateDeliveriesCubit> cubit,
                                                   QList<DeliveryDataUpdate> deliveries,
                                                   std::shared_ptr<DeliveryTimeslotsCubit> timeslots,
                                                   std::function<void(std::optional<ChangeDeliveryDateResult>)> onDone,
                                                   const TimeslotRepository* timeslotRepository, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_deliveries(std::move(deliveries)),
      m_timeslots(std::move(timeslots)), m_onDone(std::move(onDone))
{
    // The repository is copied, so the caller's object is not needed after construction. The copy
    // feeds the button for the week list, and without a repository that button is not made.
    if (timeslotRepository)
        m_timeslotRepository = std::make_unique<TimeslotRepository>(*timeslotRepository);
    setObjectName(QStringLiteral("changeDeliveryDateDialog"));
    // Read once, so the field ranges and the checks in submit agree on the same day even if the
    // dialog stays open past midnight.
    m_today = Clock::instance().now().date();
    // Just a single delivery fills the fields with its stored dates. Several deliveries may hold
    // different ones, so the fields start empty and the edited flags tell what was really entered.
    if (isSingle()) {
        m_expected = changeDatesDayOf(m_deliveries.first().expectedDeliveryDate);
        m_agreed = changeDatesDayOf(m_deliveries.first().agreedDate());
        // Kept apart from m_agreed so that the stored day remains acceptable after edits, even
        // when it lies in the past.
        m_initialAgreed = m_agreed;
    }
    // The cubit outlives the dialog, so it may still hold the outcome of an earlier change. Taking
    // its status as already shown keeps onUpdateState from reading that outcome as this dialog's
    // own.
    m_shownTimes = m_cubit->state().updateDeliveryTimesState.status;
    build();
    // With this as the context object the connection ends with the view, so a cubit that lives on
    // does not call into a deleted widget.
    QObject::connect(m_cubit.get(), &CubitBase::changed, this, [this] { onUpdateState(); });
    if (m_timeslots)
        QObject::connect(m_timeslots.get(), &CubitBase::changed, this, [this] { renderTimeslots(); });
    // Comes after build() and the connection above, because the answer is drawn by renderTimeslots
    // into a slot that build() creates.
    if (hasTimeslots() && m_expected)
        loadTimeslots(*m_expected);
}

ChangeDeliveryDateDialog::~ChangeDeliveryDateDialog() = default;

GlobalDateFieldWidget* ChangeDeliveryDateDialog::expectedField() const { return m_expectedField.data(); }
GlobalDateFieldWidget* ChangeDeliveryDateDialog::agreedField() const { return m_agreedField.data(); }
TimeslotDropdownWidget* ChangeDeliveryDateDialog::timeslotDropdown() const { return m_timeslotDropdown.data(); }
QWidget* ChangeDeliveryDateDialog::timeslotListButton() const { return m_timeslotButton.data(); }

bool ChangeDeliveryDateDialog::isStorePickup() const
{
    // The first delivery speaks for the whole selection. An empty list counts as no pickup.
    return !m_deliveries.isEmpty() && m_deliveries.first().storePickup.has_value();
}

// The number of selected deliveries whose expected date the edit applies to, namely those without
// dynamicOptions. With 5 selected and 2 of them dynamic, the hint under the field reads 3 of 5.
int ChangeDeliveryDateDialog::editableExpectedCount() const
{
    return int(std::count_if(m_deliveries.begin(), m_deliveries.end(),
                             [](const DeliveryDataUpdate& d) { return !d.dynamicOptions; }));
}

// Decides whether the form has timeslot parts. Code that passes this test may use
// m_deliveries.first(), but still has to check m_timeslots, which can be null.
bool ChangeDeliveryDateDialog::hasTimeslots() const
{
    return isSingle() && !isStorePickup() && !isExpectedDateLocked();
}

// For a single delivery an edit counts when the day differs from the stored one: going from 10 May
// to 12 May and back to 10 May is no change. Several deliveries have no common old day to compare
// with, so there an edit is enough.
bool ChangeDeliveryDateDialog::expectedDayChanged() const
{
    if (!m_expectedEdited)
        return false;
    if (!isSingle())
        return true;
    const std::optional<QDate> old = changeDatesDayOf(m_deliveries.first().expectedDeliveryDate);
    // Setting a day where none was stored, or clearing a stored one, is a change as well. After
    // this test both are set or both are empty, and two empty ones are equal.
    if (old.has_value() != m_expected.has_value())
        return true;
    return old && *old != *m_expected;
}

bool ChangeDeliveryDateDialog::agreedDiffersFromExpected() const
{
    // The warning needs both days; with one of them empty there is nothing to compare.
    return m_agreed && m_expected && *m_agreed != *m_expected;
}

// The upper end of the agreed field for pickups: the earliest of the latest pickup days that have
// not passed. With today 10 May and latest days 8, 14 and 20 May it gives 14 May. Skipping 8 May
// keeps the range from ending before today; nullopt sets no upper end.
std::optional<QDate> ChangeDeliveryDateDialog::latestAllowedPickupDate() const
{
    std::optional<QDate> out;
    for (const DeliveryDataUpdate& d : m_deliveries) {
        if (!d.storePickup)
            continue;
        const std::optional<QDate> day = changeDatesDayOf(d.storePickup->latestPickupDate);
        if (day && *day >= m_today && (!out || *day < *out))
            out = day;
    }
    return out;
}

// The strictest latest pickup day of the selection, with days that have passed included: 8, 14 and
// 20 May give 8 May. The check in submit compares the agreed day with this one.
std::optional<QDate> ChangeDeliveryDateDialog::earliestLatestPickupDate() const
{
    std::optional<QDate> out;
    for (const DeliveryDataUpdate& d : m_deliveries) {
        if (!d.storePickup)
            continue;
        const std::optional<QDate> day = changeDatesDayOf(d.storePickup->latestPickupDate);
        if (day && (!out || *day < *out))
            out = day;
    }
    return out;
}

// The lower end of a date field: today, or the earliest past day among those to keep. With today
// 10 May and 7 and 12 May to keep it gives 7 May, so a field that starts on an old stored day
// holds a day within its own range.
QDate ChangeDeliveryDateDialog::firstAllowedDate(const QList<std::optional<QDate>>& keep) const
{
    std::optional<QDate> out;
    for (const std::optional<QDate>& d : keep)
        if (d && *d < m_today && (!out || *d < *out))
            out = d;
    return out.value_or(m_today);
}

// Closes the gap that firstAllowedDate opens. When 7 May is kept and today is 10 May, the field's
// range also spans 8 and 9 May; here just the exact kept day passes among the past ones. An empty
// date passes, because clearing is a valid edit.
bool ChangeDeliveryDateDialog::allowedDate(const std::optional<QDate>& date,
                                           const QList<std::optional<QDate>>& keep) const
{
    if (!date || *date >= m_today)
        return true;
    return std::any_of(keep.begin(), keep.end(), [&](const std::optional<QDate>& k) { return k && *k == *date; });
}

// Runs once, from the constructor. Slots and widgets that do not fit the selection are not created
// and their pointers stay null, which the render methods test before they draw.
void ChangeDeliveryDateDialog::build()
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* form = new QWidget;
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(16);

    if (hasTimeslots()) {
        m_timeslotButtonSlot = emptySlot();
        formColumn->addWidget(m_timeslotButtonSlot);
    }
    if (!isStorePickup()) {
        m_expectedSlot = emptySlot();
        formColumn->addWidget(m_expectedSlot);
        buildExpected(formColumn);
    }
    m_agreedSlot = emptySlot();
    formColumn->addWidget(m_agreedSlot);
    buildAgreed(formColumn);
    if (isStorePickup() && isSingle()) {
        const std::optional<QDate> latest = changeDatesDayOf(m_deliveries.first().storePickup->latestPickupDate);
        if (latest) {
            auto* line = changeDatesNote(l.latestPickupDateText(changeDatesText(*latest)));
            line->setObjectName(QStringLiteral("changeDeliveryDateLatestPickup"));
            formColumn->addWidget(line);
        }
    }
    if (hasTimeslots()) {
        m_timeslotSlot = emptySlot();
        m_timeslotSlot->setObjectName(QStringLiteral("changeDeliveryDateTimeslots"));
        formColumn->addWidget(m_timeslotSlot);
    }
    if (!isStorePickup()) {
        m_differs = styledLabel(
            l.deliveryAgreedDateDiffersFromExpectedText(),
            [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.warningForeground); }, true);
        m_differs->setTextFormat(Qt::PlainText);
        m_differs->setObjectName(QStringLiteral("changeDeliveryDateDiffers"));
        // Without this the label would not paint the window colour of its palette, and the warning
        // background set below would not show.
        m_differs->setAutoFillBackground(true);
        QPalette p = m_differs->palette();
        p.setColor(QPalette::Window, ThemeManager::instance().palette().warningBackground);
        m_differs->setPalette(p);
        m_differs->setContentsMargins(12, 10, 12, 10);
        formColumn->addWidget(m_differs);
    }
    if (!isSingle()) {
        GlobalCheckboxOptions all;
        all.label = l.deliveryConfirmUpdateAllLabel(m_deliveries.size());
        all.checkboxFirst = true;
        // Reads m_updateAll and m_submit when the box is changed, not when the callback is made,
        // so it may be set up before both widgets exist.
        all.onChanged = [this](bool value) {
            m_updateAllConfirmed = value;
            m_updateAll->setValue(value);
            m_submit->setButtonDisabled(!canSubmit());
        };
        m_updateAll = new GlobalCheckboxWidget(all);
        m_updateAll->setObjectName(QStringLiteral("changeDeliveryDateUpdateAll"));
        formColumn->addWidget(m_updateAll);
    }
    ButtonOptions submit;
    submit.expandWidth = true;
    submit.disabled = !canSubmit();
    m_submit = GlobalButtonPrimary::submit([this] { this->submit(); }, submit);
    m_submit->setObjectName(QStringLiteral("changeDeliveryDateSubmit"));
    formColumn->addWidget(m_submit);

    FormShortcutCallbacks keys;
    keys.onSubmit = [this] { this->submit(); };
    // The shortcuts wrap the form, so the submit key ends in the same submit() as the button and
    // goes through the same checks.
    column->addWidget(new GlobalFormShortcuts(keys, form));
    renderWarning();
    // Also draws the button for the week list, since renderTimeslots calls renderTimeslotButton
    // first.
    renderTimeslots();
}

// Fills the expected date's slot with a read-only field and a hint, or with an editable date
// field. It runs again whenever the day is changed from outside the field, as the new field takes
// its day from m_expected.
void ChangeDeliveryDateDialog::buildExpected(QVBoxLayout*)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (isExpectedDateLocked()) {
        GlobalTextFieldOptions locked;
        locked.label = l.expectedDeliveryDate();
        locked.readOnly = true;
        locked.initialText = isSingle() && m_expected ? changeDatesText(*m_expected) : QString();
        auto* lock = new QLabel;
        lock->setText(QString::fromUcs4(&kChangeDatesLockGlyph, 1));
        // If the symbols font cannot be had, the label keeps its normal font.
        if (const auto font = symbolIconFont(20))
            lock->setFont(*font);
        locked.suffixIcon = lock;
        auto* field = new GlobalTextFieldWidget(locked);
        field->setObjectName(QStringLiteral("changeDeliveryDateExpectedLocked"));
        // Nothing to edit: the focus starts on the agreed date.
        field->editor()->setFocusPolicy(Qt::NoFocus);
        column->addWidget(field);
        auto* hint = changeDatesNote(l.deliveryExpectedDateLockedHint());
        hint->setObjectName(QStringLiteral("changeDeliveryDateLockedHint"));
        column->addWidget(hint);
    } else {
        GlobalDateFieldOptions o;
        o.label = l.expectedDeliveryDate();
        o.autofocus = true;
        o.initialDate = m_expected;
        QList<std::optional<QDate>> keep;
        // The stored day of a single delivery may already have passed, and it must stay within the
        // field's range.
        if (isSingle())
            keep << changeDatesDayOf(m_deliveries.first().expectedDeliveryDate);
        o.firstDate = firstAllowedDate(keep);
        // An empty value is a cleared field and is passed on as a change; a day that is not a
        // valid QDate is dropped.
        o.onChanged = [this](std::optional<QDate> date) {
            if (!date || date->isValid())
                onExpectedChanged(date);
        };
        o.onInvalid = [this] { onExpectedInvalid(); };
        m_expectedField = new GlobalDateFieldWidget(o);
        m_expectedField->setObjectName(QStringLiteral("changeDeliveryDateExpected"));
        column->addWidget(m_expectedField);
        // Shown when part of the selection has dynamicOptions, so that staff see how many
        // deliveries the date applies to.
        if (editableExpectedCount() < m_deliveries.size()) {
            auto* hint =
                changeDatesNote(l.deliveryExpectedDateAppliesToCount(editableExpectedCount(), m_deliveries.size()));
            hint->setObjectName(QStringLiteral("changeDeliveryDateAppliesTo"));
            column->addWidget(hint);
        }
    }
    replaceSlotContent(m_expectedSlot, box);
}

// Fills the agreed date's slot with the field and, except for pickups, the button that copies the
// expected date. It runs again after a copy, because the field takes its day from m_agreed when it
// is made.
void ChangeDeliveryDateDialog::buildAgreed(QVBoxLayout*)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    GlobalDateFieldOptions o;
    o.label = isStorePickup() ? l.changeDeliveryAgreedPickupDate() : l.agreedWithCustomer();
    // The focus goes here when there is no editable expected date to take it. On a redraw after a
    // copy this is false, since the copy leaves an expected field in place or the date is locked.
    o.autofocus = isStorePickup() || isExpectedDateLocked();
    o.initialDate = m_agreed;
    // A copied expected day can be a stored one that has passed, so it widens the range just like
    // the day that was agreed at the start.
    o.firstDate = firstAllowedDate({m_initialAgreed, m_copiedExpected});
    if (isStorePickup())
        o.lastDate = latestAllowedPickupDate();
    o.onChanged = [this](std::optional<QDate> date) {
        // A day that is not valid leaves the last good value in m_agreed; an empty value is stored
        // and means that the agreed date is cleared.
        if (date && !date->isValid())
            return;
        m_agreed = date;
        m_agreedEdited = true;
        renderWarning();
    };
    m_agreedField = new GlobalDateFieldWidget(o);
    m_agreedField->setObjectName(QStringLiteral("changeDeliveryDateAgreed"));
    layout->addWidget(m_agreedField, 1);
    m_useExpected = nullptr;
    if (!isStorePickup()) {
        ButtonOptions copy;
        copy.symbol = kChangeDatesCopyGlyph;
        m_useExpected = new GlobalButton(
            GlobalButtonKind::secondary, l.deliveryUseExpectedDateButtonLabel(),
            [this] {
                // Copies an empty expected date too, which clears the agreed one.
                m_agreed = m_expected;
                // Remembered only when there is a day, so an earlier copied day stays acceptable
                // after an empty one has been copied.
                if (m_expected)
                    m_copiedExpected = m_expected;
                m_agreedEdited = true;
                rebuildAgreed();
            },
            copy);
        m_useExpected->setObjectName(QStringLiteral("changeDeliveryDateUseExpected"));
        layout->addWidget(m_useExpected, 0, Qt::AlignTop);
    }
    replaceSlotContent(m_agreedSlot, row);
}

void ChangeDeliveryDateDialog::rebuildExpected()
{
    buildExpected(nullptr);
    renderWarning();
}

void ChangeDeliveryDateDialog::rebuildAgreed()
{
    buildAgreed(nullptr);
    renderWarning();
}

void ChangeDeliveryDateDialog::renderWarning()
{
    if (m_differs)
        m_differs->setVisible(agreedDiffersFromExpected());
}

// A day equal to the one held is ignored, but an empty date is let through as long as nothing has
// been edited. With several deliveries the field starts empty, and such a report is then recorded
// as the wish to clear the date.
void ChangeDeliveryDateDialog::onExpectedChanged(std::optional<QDate> date)
{
    // A field drawn again reports the day it already holds.
    if (date == m_expected && (m_expectedEdited || date))
        return;
    m_expected = date;
    m_expectedEdited = true;
    renderWarning();
    if (!hasTimeslots() || !m_timeslots)
        return;
    // The selected slot belongs to the day before the edit. It is dropped before the new day's
    // slots are asked for, so it cannot be sent together with the new day.
    m_timeslots->onTimeslotUnselected();
    if (!date)
        m_timeslots->onAvailableTimeslotsCleared();
    else
        loadTimeslots(*date);
}

// Clears the offered slots while the entry is not a date. m_expected keeps its last value, and
// submit asks the field itself through validate(), so that value is not sent in place of the bad
// entry.
void ChangeDeliveryDateDialog::onExpectedInvalid()
{
    if (hasTimeslots() && m_timeslots)
        m_timeslots->onAvailableTimeslotsCleared();
}

void ChangeDeliveryDateDialog::loadTimeslots(const QDate& date)
{
    if (!m_timeslots)
        return;
    const DeliveryDataUpdate& first = m_deliveries.first();
    // Started without waiting; the answer arrives through the cubit's changed signal and
    // renderTimeslots. The method uid comes before the provider uid here, the other way round from
    // TimeslotListButton.
    spawn(m_timeslots->loadAvailableTimeslots(date, first.deliveryProviderMethodUid, first.deliveryProviderUid),
          QStringLiteral("ChangeDeliveryDateDialog.loadTimeslots"));
}

// Offers the week list once the provider's timeslots are read and there are some. It follows the
// status of that read, so changes elsewhere in the cubit's state leave the button, and its focus,
// alone.
void ChangeDeliveryDateDialog::renderTimeslotButton()
{
    if (!m_timeslotButtonSlot || !m_timeslots)
        return;
    const AsyncData<QList<DeliveryTimeslot>>& slots = m_timeslots->state().providerTimeslots;
    if (m_shownProviderSlots == slots.status)
        return;
    m_shownProviderSlots = slots.status;
    // The order of the tests matters: the data is looked into only after the read is known to be
    // complete.
    if (!slots.isComplete() || slots.data->isEmpty() || !m_timeslotRepository) {
        m_timeslotButton = nullptr;
        replaceSlotContent(m_timeslotButtonSlot, nullptr);
        return;
    }
    const DeliveryDataUpdate& first = m_deliveries.first();
    auto* button = new TimeslotListButton(
        first.deliveryProviderUid, first.deliveryProviderMethodUid,
        [this](SelectedTimeslot chosen) { onListSlotChosen(chosen.date, chosen.timeslot); }, *m_timeslotRepository);
    m_timeslotButton = button;
    replaceSlotContent(m_timeslotButtonSlot, button);
}

// Takes over a day and slot picked in the week list. m_expected is set before the field is drawn
// again, so when the new field reports its day onExpectedChanged sees nothing new and does not
// unselect the slot.
void ChangeDeliveryDateDialog::onListSlotChosen(const QDate& day, const DeliveryTimeslot& slot)
{
    m_expected = day;
    m_expectedEdited = true;
    rebuildExpected();
    if (!m_timeslots)
        return;
    // The cubit is given the day first and the slot second, since the slot belongs to that day.
    spawn(m_timeslots->onDateChanged(day), QStringLiteral("ChangeDeliveryDateDialog.onListSlotChosen"));
    m_timeslots->onTimeslotSelected(slot);
}

// Draws the timeslot part from the cubit: an indicator while reading, a dropdown when the slots
// are there, and nothing otherwise. It remembers the status and selection drawn last and returns
// early when both still hold, so the dropdown is not rebuilt under the user.
void ChangeDeliveryDateDialog::renderTimeslots()
{
    renderTimeslotButton();
    if (!m_timeslotSlot || !m_timeslots)
        return;
    const DeliveryTimeslotsState& s = m_timeslots->state();
    const AsyncData<QList<DeliveryTimeslot>>& available = s.availableTimeslots;
    std::optional<QString> selectedUid;
    // The slot selected in the cubit comes first. The delivery's stored slot is shown just as long
    // as the day is unchanged and the dropdown untouched; after that it would suggest a slot that
    // is no longer going to be kept.
    if (s.selectedTimeslot)
        selectedUid = s.selectedTimeslot->deliveryProviderMethodTimeslotUid;
    else if (!expectedDayChanged() && !m_timeslotTouched)
        selectedUid = m_deliveries.first().deliveryProviderMethodTimeslotUid;
    // A choice made in the dropdown is already shown there.
    if (m_choosingInDropdown) {
        // The uid is still recorded, so that the next change of state finds it already shown and
        // keeps the dropdown.
        m_shownSelectedUid = selectedUid;
        return;
    }
    if (m_shownAvailable == available.status && available.status != AsyncStatus::complete)
        return;
    // Still complete and the same selection: nothing to draw. A new selection from outside the
    // dropdown goes on and builds a new one with that slot.
    if (m_shownAvailable == available.status && m_timeslotDropdown && m_shownSelectedUid == selectedUid)
        return;
    m_shownAvailable = available.status;
    m_shownSelectedUid = selectedUid;
    if (available.isInProgress()) {
        m_timeslotDropdown = nullptr;
        replaceSlotContent(m_timeslotSlot, working50());
        return;
    }
    // The slots were cleared or could not be read, so the dropdown goes away and its pointer with
    // it.
    if (!available.isComplete()) {
        m_timeslotDropdown = nullptr;
        replaceSlotContent(m_timeslotSlot, nullptr);
        return;
    }
    TimeslotDropdownOptions o;
    o.timeslots = available.data.value_or(QList<DeliveryTimeslot>{});
    o.selectedTimeslotUid = selectedUid;
    // The dropdown's callback holds the cubit weakly, so a widget waiting for its deletion does
    // not keep it alive.
    std::weak_ptr<DeliveryTimeslotsCubit> weak = m_timeslots;
    o.onChanged = [this, weak](const std::optional<DeliveryTimeslot>& slot) {
        m_timeslotTouched = true;
        auto c = weak.lock();
        if (!c)
            return;
        // Selecting makes the cubit change, which can run renderTimeslots while this callback is
        // still on the stack. The flag makes it stop there instead of replacing the dropdown that
        // is calling.
        m_choosingInDropdown = true;
        if (slot)
            c->onTimeslotSelected(*slot);
        else
            c->onTimeslotUnselected();
        m_choosingInDropdown = false;
    };
    auto* dropdown = new TimeslotDropdownWidget(o);
    dropdown->setObjectName(QStringLiteral("changeDeliveryDateTimeslot"));
    m_timeslotDropdown = dropdown;
    replaceSlotContent(m_timeslotSlot, dropdown);
}

// Three answers: the uid of the selected slot, an empty string for no slot, and nullopt for
// leaving the slot out of the change. If the day moves from 10 to 12 May and no slot is picked,
// the answer is the empty string, so the old day's slot is not silently kept.
std::optional<QString> ChangeDeliveryDateDialog::resolveTimeslotUid() const
{
    if (isStorePickup())
        return std::nullopt;
    if (m_timeslots && m_timeslots->state().selectedTimeslot)
        return m_timeslots->state().selectedTimeslot->deliveryProviderMethodTimeslotUid;
    if (m_timeslotTouched || expectedDayChanged())
        return QString();
    return std::nullopt;
}

// The slot as the caller should show it after the change. It follows resolveTimeslotUid: nullopt
// when the slot is not part of the change, and an AssociatedTimeslot without values when the slot
// is taken away.
std::optional<AssociatedTimeslot> ChangeDeliveryDateDialog::appliedTimeslot() const
{
    if (!resolveTimeslotUid())
        return std::nullopt;
    if (m_timeslots && m_timeslots->state().selectedTimeslot) {
        const DeliveryTimeslot& slot = *m_timeslots->state().selectedTimeslot;
        return AssociatedTimeslot{slot.deliveryProviderMethodTimeslotUid, slot.name};
    }
    return AssociatedTimeslot{};
}

// Describes the change in two layers: an unset member means the date was left alone, while a
// Wrapped without a value means it was cleared. It is worked out from the current fields, both
// before sending and again when the write has succeeded.
ChangeDeliveryDateResult ChangeDeliveryDateDialog::resultNow() const
{
    ChangeDeliveryDateResult r;
    if (expectedDayChanged())
        r.expectedDate = Wrapped<api::DateTime>{changeDatesWire(m_expected)};
    // An edit is enough here, also one that ends on the stored day; the expected date above is
    // compared with its old value instead.
    if (m_agreedEdited)
        r.agreedDate = Wrapped<api::DateTime>{changeDatesWire(m_agreed)};
    r.timeslot = appliedTimeslot();
    return r;
}

// Checks in steps, from what stops the form as a whole to the single dates, and then closes
// without a write, sends, or asks before sending again. A stopped attempt leaves the entries as
// they are.
void ChangeDeliveryDateDialog::submit()
{
    const AppLocalizations& l = AppLocalizations::current();
    // The submit key gets here even while the button is disabled, so the condition is tested
    // again.
    if (m_done || !canSubmit())
        return;
    if (m_cubit->state().updateDeliveryTimesState.isInProgress())
        return;
    // A result from validate() means a bad entry. Both fields are asked before returning, so one
    // bad date does not keep the other from being checked.
    bool invalid = false;
    if (m_expectedField && m_expectedField->validate())
        invalid = true;
    if (m_agreedField && m_agreedField->validate())
        invalid = true;
    if (invalid)
        return;
    QList<std::optional<QDate>> keepExpected;
    if (isSingle())
        keepExpected << changeDatesDayOf(m_deliveries.first().expectedDeliveryDate);
    // Just dates that are part of the change are checked. A stored day that has passed must not
    // block an edit of the other date.
    const bool expectedBad = expectedDayChanged() && !allowedDate(m_expected, keepExpected);
    const bool agreedBad = m_agreedEdited && !allowedDate(m_agreed, {m_initialAgreed, m_copiedExpected});
    if (expectedBad || agreedBad) {
        GlobalBanner::showErrorBanner(l.dateCanEarliestBe(changeDatesText(m_today)));
        return;
    }
    if (isStorePickup() && m_agreedEdited && m_agreed) {
        const std::optional<QDate> latest = earliestLatestPickupDate();
        // The latest day itself is still accepted: with 14 May as the latest, 14 May passes and 15
        // May is refused.
        if (latest && *m_agreed > *latest) {
            GlobalBanner::showErrorBanner(l.dateCanLatestBe(changeDatesText(*latest)));
            return;
        }
    }
    const ChangeDeliveryDateResult r = resultNow();
    const std::optional<QString> timeslotUid = resolveTimeslotUid();
    // Nothing to send. The nullopt tells the callback from open() to close the dialog itself, as
    // no write will do it.
    if (!r.expectedDate && !r.agreedDate && !timeslotUid) {
        m_done = true;
        if (m_onDone)
            m_onDone(std::nullopt);
        return;
    }
    // As long as no earlier attempt is in doubt, the change is sent directly. The agreed date
    // comes before the expected one in the arguments, and both have the same type, so a swap would
    // compile.
    if (!m_mayStillLand) {
        spawn(m_cubit->onChangeDeliveryTimes(r.agreedDate, m_deliveries, r.expectedDate, timeslotUid),
              QStringLiteral("ChangeDeliveryDateDialog.submit"));
        return;
    }
    // An earlier attempt failed in a way that may still have taken effect, so the user is asked
    // first. The values are captured as copies: what is sent is what stood in the form when the
    // question came up.
    askThenSendAgain(this, l.deliveryChangeTimesButtonLabel(), l.deliveryChangeAgainAfterLostAnswer(),
                     [this, r, timeslotUid] {
                         return m_cubit->onChangeDeliveryTimes(r.agreedDate, m_deliveries, r.expectedDate, timeslotUid);
                     });
}

// Reacts to changes of the write's status and ignores the cubit's other changes, so the button and
// the callback are handled once for each step of a write.
void ChangeDeliveryDateDialog::onUpdateState()
{
    const AsyncState<bool>& s = m_cubit->state().updateDeliveryTimesState;
    if (m_shownTimes == s.status)
        return;
    m_shownTimes = s.status;
    m_submit->setWorking(s.isInProgress());
    // Once set, this is not taken back here: further attempts from this dialog go through the
    // question in submit.
    if (s.isError() && m_cubit->state().changeMayStillLand)
        m_mayStillLand = true;
    // The frame shows the overlay, the banners and closes; the view keeps what was changed.
    if (s.isComplete() && !m_done) {
        // Set before the callback runs, so the result is handed over once, and a submit that
        // arrives while the dialog closes is refused.
        m_done = true;
        if (m_onDone)
            m_onDone(resultNow());
    }
}

// Shows the dialog and returns the change that was written, or nullopt when nothing changed or the
// dialog was closed. An empty selection or a null cubit returns at once without a dialog.
QCoro::Task<std::optional<ChangeDeliveryDateResult>>
ChangeDeliveryDateDialog::open(QWidget* context, std::shared_ptr<UpdateDeliveriesCubit> cubit,
                               QList<DeliveryDataUpdate> deliveries, const TimeslotRepository& timeslots)
{
    if (deliveries.isEmpty() || !cubit)
        co_return std::nullopt;
    const DeliveryDataUpdate& first = deliveries.first();
    // Read into a value here because the list that first refers to is moved into the view below,
    // while this is still needed for the width.
    const bool pickup = first.storePickup.has_value();
    std::shared_ptr<DeliveryTimeslotsCubit> slots;
    // Timeslots are offered for one delivery that is not a pickup and has no dynamicOptions.
    // Otherwise this stays null and the view does without them.
    if (!pickup && deliveries.size() == 1 && !first.dynamicOptions)
        slots = DeliveryTimeslotsCubit::create(first.deliveryProviderMethodUid, first.deliveryProviderUid, timeslots);
    // Shared between this coroutine and the view's callback, because either may be the last to use
    // it.
    auto result = std::make_shared<std::optional<ChangeDeliveryDateResult>>();
    // The callback needs the view, which does not exist until the constructor has returned, so the
    // pointer is filled in right after. As a QPointer it turns null if the view is deleted.
    auto holder = std::make_shared<QPointer<QWidget>>();
    auto* view = new ChangeDeliveryDateDialog(
        cubit, std::move(deliveries), slots,
        [result, holder](std::optional<ChangeDeliveryDateResult> r) {
            const bool changed = r.has_value();
            *result = std::move(r);
            // A change closes with the write; nothing to change closes here.
            if (!changed && *holder)
                closeDialogOf(*holder);
        },
        &timeslots);
    *holder = view;
    WriteDialogOptions write;
    write.frame.dialogTitle = AppLocalizations::current().deliveryChangeTimesButtonLabel();
    if (!pickup)
        write.frame.width = 640;
    write.objectName = QStringLiteral("changeDeliveryDateFrame");
    write.successText = &AppLocalizations::deliveryTimesChangedSuccessText;
    // The page's bulk controller outlives the dialog.
    write.closeCubit = false;
    auto writing =
        openWriteDialog(context, cubit, view, &UpdateDeliveriesState::updateDeliveryTimesState, std::move(write));
    co_await std::move(writing);
    // This cubit was created for the dialog and ends with it, unlike the one for the write, which
    // was handed in.
    if (slots)
        slots->close();
    co_return *result;
}

// ---- Provider and method

ChangeDeliveryProviderMethodDialog::ChangeDeliveryProviderMethodDialog(
    std::shared_ptr<UpdateDeliveriesCubit> cubit, QList<DeliveryDataUpdate> deliveries,
    std::optional<DeliveryProviderWithMethod> initialValue, std::function<void(DeliveryProviderWithMethod)> onChanged,
    QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_deliveries(std::move(deliveries)),
      m_initial(std::move(initialValue)), m_onChanged(std::move(onChanged))
{
    // One delivery gets the choice and the button side by side. Several get them stacked, with a
    // box between them that must be ticked before the change can be sent.
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("changeDeliveryMethodDialog"));
    // Taken before the first render(), so that the outcome of an earlier write, still held by the
    // cubit, is not treated as new.
    m_last = m_cubit->state();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new QWidget;
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(16);
    m_choiceSlot = emptySlot();
    ButtonOptions submit;
    // Nothing has been picked yet; render() and the callbacks enable the button through
    // canSubmit().
    submit.disabled = true;
    submit.expandWidth = m_deliveries.size() > 1;
    m_submit = GlobalButtonPrimary::submit([this] { this->submit(); }, submit);
    m_submit->setObjectName(QStringLiteral("changeDeliveryMethodSubmit"));
    if (m_deliveries.size() == 1) {
        auto* row = new QHBoxLayout;
        row->setSpacing(20);
        row->addWidget(m_choiceSlot, 1);
        row->addWidget(m_submit, 0, Qt::AlignTop);
        formColumn->addLayout(row);
    } else {
        formColumn->addWidget(m_choiceSlot);
        GlobalCheckboxOptions all;
        all.label = l.deliveryConfirmUpdateAllLabel(m_deliveries.size());
        all.checkboxFirst = true;
        all.onChanged = [this](bool value) {
            m_updateAllConfirmed = value;
            m_updateAll->setValue(value);
            m_submit->setButtonDisabled(!canSubmit());
        };
        m_updateAll = new GlobalCheckboxWidget(all);
        m_updateAll->setObjectName(QStringLiteral("changeDeliveryMethodUpdateAll"));
        formColumn->addWidget(m_updateAll);
        formColumn->addWidget(m_submit);
    }
    FormShortcutCallbacks keys;
    keys.onSubmit = [this] { this->submit(); };
    column->addWidget(new GlobalFormShortcuts(keys, form));
    QObject::connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

ChangeDeliveryProviderMethodDialog::~ChangeDeliveryProviderMethodDialog() = default;

DeliveryProviderDropdownWidget* ChangeDeliveryProviderMethodDialog::dropdown() const { return m_dropdown.data(); }

// With several deliveries the box must be ticked, and the pick must differ from the initial pair.
// When there is no initial pair, a pick of its own is already a change.
bool ChangeDeliveryProviderMethodDialog::canSubmit() const
{
    return (m_deliveries.size() == 1 || m_updateAllConfirmed) && m_chosen && m_chosen != m_initial;
}

// Handles two separate parts of the state: the list of pairs for the dropdown, and the write. The
// dropdown is rebuilt when the status of the list changes, so a write that starts or fails does
// not throw away the pick.
void ChangeDeliveryProviderMethodDialog::render()
{
    const UpdateDeliveriesState& s = m_cubit->state();
    // A copy, as m_last is overwritten on the next line and the old write state is still compared
    // below.
    const UpdateDeliveriesState previous = m_last;
    m_last = s;
    if (m_shownPairs != s.deliveryProvidersWithMethod.status) {
        m_shownPairs = s.deliveryProvidersWithMethod.status;
        if (!s.deliveryProvidersWithMethod.isComplete()) {
            m_dropdown = nullptr;
            replaceSlotContent(m_choiceSlot, working50());
        } else {
            DeliveryProviderDropdownOptions o;
            o.providers = s.deliveryProvidersWithMethod.data.value_or(QList<DeliveryProviderWithMethod>{});
            o.value = m_initial;
            o.autofocus = true;
            o.onChanged = [this](const std::optional<DeliveryProviderWithMethod>& pair) {
                m_chosen = pair;
                m_submit->setButtonDisabled(!canSubmit());
            };
            auto* dropdown = new DeliveryProviderDropdownWidget(o);
            dropdown->setObjectName(QStringLiteral("changeDeliveryMethodDropdown"));
            m_dropdown = dropdown;
            replaceSlotContent(m_choiceSlot, dropdown);
        }
    }
    m_submit->setButtonDisabled(!canSubmit());
    // The rest belongs to the write. Returning here keeps an update of something else from
    // repeating the callback or touching the button's working look.
    if (previous.updateDeliveryMethodState == s.updateDeliveryMethodState)
        return;
    m_submit->setWorking(s.updateDeliveryMethodState.isInProgress());
    if (s.updateDeliveryMethodState.isError() && s.changeMayStillLand)
        m_mayStillLand = true;
    // The frame shows the overlay, the banners and closes; the view keeps the chosen pair.
    if (s.updateDeliveryMethodState.isComplete() && !m_done && m_chosen) {
        m_done = true;
        if (m_onChanged)
            m_onChanged(*m_chosen);
    }
}

// Same course as in the dates dialog: refuse while done or writing, validate, then send directly
// or ask first if an earlier attempt may still take effect.
void ChangeDeliveryProviderMethodDialog::submit()
{
    if (m_done || !canSubmit())
        return;
    if (m_cubit->state().updateDeliveryMethodState.isInProgress())
        return;
    if (m_dropdown && m_dropdown->validate())
        return;
    if (!m_mayStillLand) {
        spawn(m_cubit->onChangeDeliveryMethod(m_deliveries, *m_chosen),
              QStringLiteral("ChangeDeliveryProviderMethodDialog.submit"));
        return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    // The pair is captured as a copy, so a later pick in the dropdown does not alter what the user
    // is asked to confirm.
    askThenSendAgain(this, l.deliveryChangeDeliveryMethodButtonLabel(), l.deliveryChangeAgainAfterLostAnswer(),
                     [this, pair = *m_chosen] { return m_cubit->onChangeDeliveryMethod(m_deliveries, pair); });
}

// Returns the pair once the write has succeeded, and nullopt when the dialog closes without that.
// The list is moved into the view and must not be read afterwards.
QCoro::Task<std::optional<DeliveryProviderWithMethod>>
ChangeDeliveryProviderMethodDialog::open(QWidget* context, std::shared_ptr<UpdateDeliveriesCubit> cubit,
                                         QList<DeliveryDataUpdate> deliveries,
                                         std::optional<DeliveryProviderWithMethod> initialValue)
{
    if (deliveries.isEmpty() || !cubit)
        co_return std::nullopt;
    auto result = std::make_shared<std::optional<DeliveryProviderWithMethod>>();
    auto* view = new ChangeDeliveryProviderMethodDialog(
        cubit, std::move(deliveries), std::move(initialValue),
        [result](DeliveryProviderWithMethod pair) { *result = std::move(pair); });
    WriteDialogOptions write;
    write.frame.dialogTitle = AppLocalizations::current().deliveryChangeDeliveryMethodButtonLabel();
    write.frame.width = 650;
    write.objectName = QStringLiteral("changeDeliveryMethodFrame");
    // Held weakly, so that the message function stored with the dialog does not extend the cubit's
    // life.
    std::weak_ptr<UpdateDeliveriesCubit> weak = cubit;
    write.successMessage = [weak, result] {
        auto c = weak.lock();
        // The text reported by the write wins. The label of the chosen pair stands in when the
        // cubit is gone or its state carries no result.
        QString label = result->has_value() ? (*result)->label() : QString();
        if (c && c->state().updateDeliveryMethodState.result)
            label = *c->state().updateDeliveryMethodState.result;
        return AppLocalizations::current().deliveryMethodWasChangedSuccessText(label);
    };
    // The page's bulk controller outlives the dialog.
    write.closeCubit = false;
    auto writing =
        openWriteDialog(context, cubit, view, &UpdateDeliveriesState::updateDeliveryMethodState, std::move(write));
    co_await std::move(writing);
    co_return *result;
}

// ---- State

QList<DeliveryStateENUM> ChangeDeliveryStateDialog::offeredStates()
{
    // The order is the one shown in the dropdown. A current state that is not in this list leaves
    // the dropdown without a value at the start.
    return {DeliveryStateENUM::new_, DeliveryStateENUM::started, DeliveryStateENUM::inTransit,
            DeliveryStateENUM::delivered, DeliveryStateENUM::notDelivered};
}

QString ChangeDeliveryStateDialog::stateLabel(DeliveryStateENUM state)
{
    const AppLocalizations& l = AppLocalizations::current();
    // This state can still be chosen, but is marked as deprecated in front of its name.
    if (state == DeliveryStateENUM::notDelivered)
        return QStringLiteral("(") + l.deprecated() + QStringLiteral(") ") + l.deliveryStateNotDelivered();
    return label(state);
}

// A form that writes nothing: it calls onChosen with the picked state and leaves the change itself
// to the caller of open().
ChangeDeliveryStateDialog::ChangeDeliveryStateDialog(DeliveryStateENUM currentState,
                                                     std::function<void(DeliveryStateENUM)> onChosen, QWidget* parent)
    : QWidget(parent), m_onChosen(std::move(onChosen)), m_current(currentState)
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("changeDeliveryStateDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new QWidget;
    auto* row = new QHBoxLayout(form);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    GlobalDropDownButtonOptions<DeliveryStateENUM> o;
    o.items = offeredStates();
    o.itemLabel = [](const DeliveryStateENUM& s) { return stateLabel(s); };
    // The value is set just when the list holds it, so the dropdown does not start on an item it
    // does not offer.
    if (o.items.contains(currentState))
        o.value = currentState;
    o.label = l.deliveryStateFieldLabel();
    o.searchHintText = l.search();
    o.showSearch = true;
    o.isRequired = true;
    o.autofocus = true;
    o.checkmarkAtEnd = true;
    // The button is created further down; the callback looks it up when a state is picked.
    o.onChanged = [this](const std::optional<DeliveryStateENUM>& state) {
        m_chosen = state;
        m_submit->setButtonDisabled(!isChange());
    };
    auto* dropdown = new GlobalDropDownButtonWidget<DeliveryStateENUM>(o);
    dropdown->setObjectName(QStringLiteral("changeDeliveryStateDropdown"));
    m_dropdown = dropdown;
    row->addWidget(dropdown, 3);
    ButtonOptions submit;
    submit.disabled = true;
    submit.expandWidth = true;
    m_submit = GlobalButtonPrimary::submit([this] { this->submit(); }, submit);
    m_submit->setObjectName(QStringLiteral("changeDeliveryStateSubmit"));
    row->addWidget(m_submit, 2, Qt::AlignTop);
    FormShortcutCallbacks keys;
    keys.onSubmit = [this] { this->submit(); };
    column->addWidget(new GlobalFormShortcuts(keys, form));
}

ChangeDeliveryStateDialog::~ChangeDeliveryStateDialog() = default;

bool ChangeDeliveryStateDialog::isChange() const { return m_chosen && *m_chosen != m_current; }

void ChangeDeliveryStateDialog::submit()
{
    // A picked state other than the current one is the form's one rule: the current one changes nothing.
    if (!isChange())
        return;
    // The callback given by open() stores the state and pops the dialog, which lets the waiting
    // coroutine go on.
    if (m_onChosen)
        m_onChosen(*m_chosen);
}

// Returns the picked state, or nullopt when the dialog is closed without one. Picking the current
// state cannot end the dialog, because submit refuses it.
QCoro::Task<std::optional<DeliveryStateENUM>> ChangeDeliveryStateDialog::open(QWidget* context,
                                                                              DeliveryStateENUM currentState)
{
    auto result = std::make_shared<std::optional<DeliveryStateENUM>>();
    auto holder = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new ChangeDeliveryStateDialog(currentState, [result, holder](DeliveryStateENUM state) {
        *result = state;
        // Filled in after the dialog is made, and null again if the dialog has been deleted in the
        // meantime.
        if (*holder)
            (*holder)->pop();
    });
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().deliveryChangeDeliveryStatusButtonLabel();
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("changeDeliveryStateFrame"));
    *holder = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
    co_return *result;
}

// ---- The week list of timeslots

namespace {

constexpr char32_t kSlotListCheckGlyph = 0xE5CA;

// Slot names are data, so they are drawn as plain text and not read as markup.
QLabel* slotListText(const QString& text, TextStyleOf style)
{
    auto* label = styledLabel(text, std::move(style));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* slotListGlyph(char32_t glyph, const QColor& color)
{
    auto* label = new QLabel(QString::fromUcs4(&glyph, 1));
    if (const auto font = symbolIconFont(22))
        label->setFont(*font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

QString slotListFullDate(const QDate& day) { return formatFullDate(QDateTime(day, QTime(0, 0))); }

// Asks the clock at each call, so a list left open past midnight goes by the new day when it is
// next drawn.
QDate slotListToday() { return Clock::instance().now().date(); }

} // namespace

// ---- A slot

TimeslotListItemWidget::TimeslotListItemWidget(const DeliveryTimeslot& timeslot, std::function<void()> onChosen,
                                               bool selected, QWidget* parent)
    : QFrame(parent), m_timeslot(timeslot), m_onChosen(std::move(onChosen)), m_selected(selected)
{
    setObjectName(QStringLiteral("timeslotListItem"));
    // Read by the texts it shows; a reader's press chooses it.
    setAccessibleAs(this, {.role = QAccessible::ListItem, .press = [this] { choose(); }});
    // Focus by both click and Tab, as the row answers to keys and shows by its colour that it has
    // the focus.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& c = ThemeManager::instance().palette();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(slotListText(timeslot.name,
                                  [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(500); }));
    texts->addWidget(
        slotListText(timeslot.startTime + QStringLiteral(" - ") + timeslot.endTime,
                     [](const TextTheme& t, const ColorTheme& c) { return t.bodySmall.withColor(c.textHint); }));
    row->addLayout(texts, 1);
    if (selected) {
        auto* check = slotListGlyph(kSlotListCheckGlyph, c.success);
        check->setObjectName(QStringLiteral("timeslotListItemCheck"));
        row->addWidget(check);
    }
    // The singular is for exactly one; 0 takes the plural.
    const QString word = nounInText(timeslot.deliveryCount == 1 ? l.delivery() : l.deliveries());
    auto* count = slotListText(QString::number(timeslot.deliveryCount),
                               [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(700); });
    count->setObjectName(QStringLiteral("timeslotListItemCount"));
    row->addWidget(count);
    row->addWidget(slotListText(word, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; }));
    restyle();
}

void TimeslotListItemWidget::choose()
{
    if (m_onChosen)
        m_onChosen();
}

// Colours the row by focus. It relies on the background being filled automatically, which the
// constructor turns on.
void TimeslotListItemWidget::restyle()
{
    const ColorTheme& c = ThemeManager::instance().palette();
    QPalette p = palette();
    p.setColor(QPalette::Window, hasFocus() ? c.infoBackground : c.tableRowBackground);
    setPalette(p);
}

void TimeslotListItemWidget::keyPressEvent(QKeyEvent* event)
{
    // Return is the main key and Enter the one on the keypad; Qt reports them as different keys.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        choose();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TimeslotListItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Acts on release and within the row, so a press can be called off by dragging the pointer
    // away first. Without a callback the event goes on to the base class.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onChosen) {
        m_onChosen();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void TimeslotListItemWidget::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    // Qt has already moved the focus when this event arrives, so hasFocus() gives the new answer
    // here and in focusOutEvent.
    restyle();
}

void TimeslotListItemWidget::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    restyle();
}

// ---- The week selector

TimeslotDateSelectorWidget::TimeslotDateSelectorWidget(QDate weekStart, bool canGoBack,
                                                       std::function<void(QDate)> onWeekStart, QWidget* parent)
    : QWidget(parent), m_weekStart(weekStart), m_canGoBack(canGoBack), m_onWeekStart(std::move(onWeekStart))
{
    // Shows one fixed week and does not change itself. A click reports the start of the wanted
    // week, and the list then builds a new selector for it.
    setObjectName(QStringLiteral("timeslotDateSelector"));
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& c = ThemeManager::instance().palette();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const QDate previous = timeslotPreviousWeekStart(weekStart);
    const QDate next = timeslotNextWeekStart(weekStart);

    m_previous = new QWidget;
    m_previous->setObjectName(QStringLiteral("timeslotPreviousWeek"));
    // Left out of the focus order, because the list handles the arrow keys for changing weeks.
    m_previous->setFocusPolicy(Qt::NoFocus);
    auto* prevRow = new QHBoxLayout(m_previous);
    prevRow->setContentsMargins(8, 8, 8, 8);
    const QColor prevColor = canGoBack ? c.onSurface : c.textDisabled;
    prevRow->addWidget(slotListGlyph(ViewGlyph::chevronLeft, prevColor));
    // The number is taken from the date of that week, not counted up or down, since it starts
    // again at the turn of the year. QDate numbers weeks by ISO 8601: the week of Monday 29
    // December 2025 is week 1.
    m_previousLabel =
        slotListText(l.week() + u' ' + QString::number(previous.weekNumber()),
                     [prevColor](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withColor(prevColor); });
    prevRow->addWidget(m_previousLabel);
    m_previous->installEventFilter(this);
    if (canGoBack)
        m_previous->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_previous);
    row->addStretch(1);

    m_centre = styledLabel(QString(), [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; });
    m_centre->setObjectName(QStringLiteral("timeslotShownWeek"));
    m_centre->setTextFormat(Qt::RichText);
    // The bold part needs rich text, so the translated words and the dates are escaped before they
    // are put between the tags.
    m_centre->setText(QStringLiteral("<b>")
                      + (l.week() + u' ' + QString::number(weekStart.weekNumber()) + u':').toHtmlEscaped()
                      + QStringLiteral("</b> ")
                      + (slotListFullDate(weekStart) + QStringLiteral(" - ") + slotListFullDate(weekStart.addDays(6)))
                            .toHtmlEscaped());
    row->addWidget(m_centre);
    row->addStretch(1);

    m_next = new QWidget;
    m_next->setObjectName(QStringLiteral("timeslotNextWeek"));
    m_next->setFocusPolicy(Qt::NoFocus);
    m_next->setCursor(Qt::PointingHandCursor);
    auto* nextRow = new QHBoxLayout(m_next);
    nextRow->setContentsMargins(8, 8, 8, 8);
    m_nextLabel = slotListText(l.week() + u' ' + QString::number(next.weekNumber()),
                               [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; });
    nextRow->addWidget(m_nextLabel);
    nextRow->addWidget(slotListGlyph(ViewGlyph::chevronRight, c.onSurface));
    m_next->installEventFilter(this);
    row->addWidget(m_next);
}

// Makes the two plain widgets at the sides work as buttons. A click on the previous week while
// going back is not possible is left to the base class and changes nothing.
bool TimeslotDateSelectorWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && m_onWeekStart) {
        if (watched == m_previous && m_canGoBack) {
            m_onWeekStart(timeslotPreviousWeekStart(m_weekStart));
            return true;
        }
        if (watched == m_next) {
            m_onWeekStart(timeslotNextWeekStart(m_weekStart));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- The week

TimeslotListWidget::TimeslotListWidget(std::shared_ptr<ListTimeslotsCubit> cubit, QString methodUid,
                                       QString providerUid, std::optional<SelectedTimeslot> selected,
                                       std::function<void(SelectedTimeslot)> onChosen, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_methodUid(std::move(methodUid)),
      m_providerUid(std::move(providerUid)), m_selected(std::move(selected)), m_onChosen(std::move(onChosen))
{
    setObjectName(QStringLiteral("timeslotList"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleAs(this,
                    {.role = QAccessible::List, .name = [] { return AppLocalizations::current().selectTimeslot(); }});
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Connected before the first week is asked for, so that no change of state from that read is
    // missed.
    QObject::connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // Opens on the week of the slot chosen earlier, or on the current week when there is none.
    showWeek(timeslotWeekStart(m_selected ? m_selected->date : slotListToday()));
}

TimeslotListWidget::~TimeslotListWidget() = default;

// Going back ends at the current week: with today in week 19, week 20 can go back and week 19
// cannot.
bool TimeslotListWidget::canGoBack() const { return m_weekStart > timeslotWeekStart(slotListToday()); }

// The week is set before the read starts, because render() compares it with the week the state
// holds. The explicit render() makes sure there is a body; if the read has already caused one for
// the same state, it returns at once.
void TimeslotListWidget::showWeek(QDate weekStart)
{
    m_weekStart = weekStart;
    spawn(m_cubit->loadTimeslotsForWeek(m_methodUid, m_providerUid, weekStart),
          QStringLiteral("TimeslotListWidget.showWeek"));
    render();
}

QStringList TimeslotListWidget::dayHeaders() const
{
    QStringList out;
    for (QLabel* h : m_headers)
        out << h->text();
    return out;
}

// Tells whether the key was a week key. Left in the current week does nothing but still counts as
// handled, so it does not scroll the list or move the focus.
bool TimeslotListWidget::handleWeekKey(int key)
{
    if (key == Qt::Key_Right) {
        const QDate next = timeslotNextWeekStart(m_weekStart);
        // Changing the week removes the rows, and one of them may be delivering this very key
        // event. The change therefore waits for the next turn of the event loop, and the timer is
        // dropped if the list is deleted first.
        QTimer::singleShot(0, this, [this, next] { showWeek(next); });
        return true;
    }
    if (key == Qt::Key_Left) {
        if (canGoBack()) {
            const QDate previous = timeslotPreviousWeekStart(m_weekStart);
            QTimer::singleShot(0, this, [this, previous] { showWeek(previous); });
        }
        return true;
    }
    return false;
}

void TimeslotListWidget::keyPressEvent(QKeyEvent* event)
{
    if (handleWeekKey(event->key()))
        return;
    QWidget::keyPressEvent(event);
}

// Handles the keys that reach the list through the shortcut chain: plain arrows for the week, and
// Return or Enter for the row that has the focus.
KeyResult TimeslotListWidget::onChainKey(const QKeyEvent& event)
{
    if (event.modifiers() != Qt::NoModifier)
        return KeyResult::ignored;
    const int key = event.key();
    const bool ours = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!ours)
        return KeyResult::ignored;
    if (event.type() == QEvent::KeyRelease)
        return KeyResult::ignored;
    // A held key is swallowed without acting, so one long press turns one week or chooses once.
    if (event.isAutoRepeat())
        return KeyResult::handled;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        for (TimeslotListItemWidget* item : m_items)
            if (item->hasFocus()) {
                item->choose();
                return KeyResult::handled;
            }
        // No row has the focus, so the key is left to others.
        return KeyResult::ignored;
    }
    handleWeekKey(key);
    return KeyResult::handled;
}

bool TimeslotListWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The rows sit in a scroll area, which would take the arrows for itself.
    if (event->type() == QEvent::KeyPress && handleWeekKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Builds the body anew for each changed state: the selector, then the days with their slots, a
// text when there are none, or empty space while reading. The overlay and the focus are settled in
// the same pass.
void TimeslotListWidget::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ListTimeslotsState& s = m_cubit->state();
    // The state drawn before, kept to tell a new error from one already reported.
    const std::optional<ListTimeslotsState> previous = m_shown;
    if (m_shown == s && m_body)
        return;
    m_shown = s;
    // The loading overlay and the banner follow the week read.
    if (s.timeslots.isInProgress()) {
        // One hold for the length of a read, however many changes arrive meanwhile; the reset
        // below gives it back.
        if (!m_overlay)
            m_overlay = std::make_unique<LoadingOverlayHold>(GlobalLoadingOverlayWidget::of(this)->hold());
    } else {
        m_overlay.reset();
        // The banner appears on the step into the error and is not repeated while the error lasts.
        if (s.timeslots.isError() && !(previous && previous->timeslots.isError()))
            GlobalBanner::showErrorBanner(failureText(s.timeslots.error));
    }

    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    // These pointers refer to widgets inside the old body and have to go with it; onChainKey and
    // dayHeaders walk through the lists.
    m_items.clear();
    m_headers.clear();
    m_empty = nullptr;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_selector = new TimeslotDateSelectorWidget(m_weekStart, canGoBack(), [this](QDate start) {
        // The selector is part of the body that the week change replaces, so the change waits
        // until its event handling is over.
        QTimer::singleShot(0, this, [this, start] { showWeek(start); });
    });
    column->addWidget(m_selector);
    column->addSpacing(16);
    // The state may still hold another week than the one now shown. Without the comparison those
    // slots would stand under the wrong week heading.
    const bool heldWeek = s.timeslots.isComplete() && s.weekStart == m_weekStart;
    if (!s.timeslots.isInProgress()) {
        const QDate today = slotListToday();
        const QTime now = Clock::instance().now().time();
        // Worked out before the rows are made, because the choice of the row to focus depends on
        // whether a selected one is still to come.
        bool anySelected = false;
        struct ShownDay {
            QDate day;
            QList<DeliveryTimeslot> slots;
        };
        QList<ShownDay> days;
        if (heldWeek) {
            const auto& week = *s.timeslots.data;
            for (auto it = week.begin(); it != week.end(); ++it) {
                ShownDay shown{it.key(), {}};
                // Slots that isTimeslotInPast reports as over are left out, and a day with none
                // remaining gets no heading.
                for (const DeliveryTimeslot& slot : it.value())
                    if (!isTimeslotInPast(it.key(), slot.startTime, today, now.hour(), now.minute()))
                        shown.slots << slot;
                if (shown.slots.isEmpty())
                    continue;
                // Day and uid must both match, so a slot with the same uid on another day is not
                // marked.
                for (const DeliveryTimeslot& slot : shown.slots)
                    if (m_selected && m_selected->date == it.key()
                        && m_selected->timeslot.deliveryProviderMethodTimeslotUid
                            == slot.deliveryProviderMethodTimeslotUid)
                        anySelected = true;
                days << shown;
            }
        }
        // Reached for a week without remaining slots, and also after a failed read, next to the
        // error banner.
        if (days.isEmpty()) {
            m_empty = slotListText(l.noTimeslotsAvailable().trimmed(),
                                   [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; });
            m_empty->setObjectName(QStringLiteral("timeslotListEmpty"));
            m_empty->setAlignment(Qt::AlignCenter);
            column->addStretch(1);
            column->addWidget(m_empty);
            column->addStretch(1);
        } else {
            auto* list = new QWidget;
            auto* rows = new QVBoxLayout(list);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(6);
            TimeslotListItemWidget* focusRow = nullptr;
            for (const ShownDay& d : days) {
                auto* header =
                    slotListText(d.day == today ? l.today() : slotListFullDate(d.day),
                                 [](const TextTheme& t, const ColorTheme&) { return t.titleSmall.withWeight(700); });
                header->setObjectName(QStringLiteral("timeslotListDay"));
                rows->addWidget(header);
                m_headers << header;
                for (const DeliveryTimeslot& slot : d.slots) {
                    const bool selected = m_selected && m_selected->date == d.day
                        && m_selected->timeslot.deliveryProviderMethodTimeslotUid
                            == slot.deliveryProviderMethodTimeslotUid;
                    // The row keeps a copy of its day and slot, so the choice does not depend on
                    // the local list or on the cubit's state.
                    const SelectedTimeslot choice{d.day, slot};
                    auto* item = new TimeslotListItemWidget(
                        slot,
                        [this, choice] {
                            if (m_onChosen)
                                m_onChosen(choice);
                        },
                        selected);
                    // Lets the list see the row's keys first and use the arrows for the week.
                    item->installEventFilter(this);
                    rows->addWidget(item);
                    m_items << item;
                    // The selected row gets the focus, or else the first one. With rows A, B and C
                    // and B selected, A is passed over because anySelected is true; with none
                    // selected, A is taken.
                    if (!focusRow && (selected || (!anySelected)))
                        focusRow = item;
                }
                rows->addSpacing(20);
            }
            rows->addStretch(1);
            column->addWidget(new GlobalSingleChildScrollViewWidget(list), 1);
            if (focusRow) {
                // Another render may delete the row before the next turn. The pointer is then null
                // and no widget is named for the focus.
                QPointer<TimeslotListItemWidget> target(focusRow);
                FocusNodeX::requestFocusNextTurn(this, [target]() -> QWidget* {
                    if (target)
                        return target;
                    return nullptr;
                });
            }
        }
    } else {
        column->addStretch(1);
    }
    m_body = content;
    m_column->addWidget(content, 1);
    // With rows, the focus has been requested above. Without them the list takes it itself, so the
    // arrows still change the week while it is reading or empty.
    if (!m_items.isEmpty())
        return;
    FocusNodeX::requestFocus(this);
}

// ---- The dialog and its button

QCoro::Task<std::optional<SelectedTimeslot>> TimeslotListDialog::open(QWidget* context, QString methodUid,
                                                                      QString providerUid,
                                                                      std::optional<SelectedTimeslot> selectedTimeslot,
                                                                      const TimeslotRepository& repository)
{
    // Belongs to this one dialog and is closed below, after the layer has gone.
    auto cubit = ListTimeslotsCubit::create(repository);
    auto result = std::make_shared<std::optional<SelectedTimeslot>>();
    auto holder = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new TimeslotListWidget(cubit, std::move(methodUid), std::move(providerUid),
                                        std::move(selectedTimeslot), [result, holder](SelectedTimeslot chosen) {
                                            *result = std::move(chosen);
                                            if (*holder)
                                                (*holder)->pop();
                                        });
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().timeslot();
    frame.width = 700;
    const QWidget* window = context ? context->window() : nullptr;
    // Four fifths of the window's height, so a window of 900 gives 720; without a window a fixed
    // height is used.
    frame.height = window ? int(window->height() * 0.8) : 576;
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("timeslotListDialog"));
    *holder = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
    cubit->close();
    co_return *result;
}

TimeslotListButton::TimeslotListButton(QString providerUid, QString methodUid,
                                       std::function<void(SelectedTimeslot)> onChosen,
                                       const TimeslotRepository& repository, std::optional<SelectedTimeslot> selected,
                                       QWidget* parent)
    : QWidget(parent), m_providerUid(std::move(providerUid)), m_methodUid(std::move(methodUid)),
      m_onChosen(std::move(onChosen)), m_repository(std::make_unique<TimeslotRepository>(repository)),
      m_selected(std::move(selected))
{
    setObjectName(QStringLiteral("timeslotListButton"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new GlobalButton(GlobalButtonKind::text, AppLocalizations::current().showAvailableTimeslots(), [this] {
        // Both uids are needed to read a week, so without them the press opens nothing.
        if (m_providerUid.isEmpty() || m_methodUid.isEmpty())
            return;
        QPointer<TimeslotListButton> self(this);
        // The lambda captures nothing and takes its data by value. Parameters are kept in the
        // coroutine's own frame, while captures would be lost with the lambda when this click
        // handler returns, long before the dialog closes.
        auto run = [](QPointer<TimeslotListButton> self, QString methodUid, QString providerUid,
                      std::optional<SelectedTimeslot> selected, TimeslotRepository repository,
                      std::function<void(SelectedTimeslot)> onChosen) -> QCoro::Task<void> {
            auto waiting = TimeslotListDialog::open(self, methodUid, providerUid, selected, repository);
            const std::optional<SelectedTimeslot> chosen = co_await std::move(waiting);
            // The button may have been replaced or its form closed while the list was open. The
            // callback can refer to that form, so a choice that arrives after the button is gone
            // is dropped.
            if (chosen && self && onChosen)
                onChosen(*chosen);
        };
        spawn(run(self, m_methodUid, m_providerUid, m_selected, *m_repository, m_onChosen),
              QStringLiteral("TimeslotListButton"));
    });
    m_button->setObjectName(QStringLiteral("timeslotListButtonButton"));
    row->addWidget(m_button, 0, Qt::AlignLeft);
}

TimeslotListButton::~TimeslotListButton() = default;

} // namespace tallyra
