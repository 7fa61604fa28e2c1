/*
 * Builds the campaign creation dialog and keeps its widgets in step with the cubit. open() makes
 * the cubit and the content and passes both to the common create dialog, which follows the create
 * state. Input goes from a field's callback to the cubit; the cubit's change signal brings it back
 * to render(), which swaps the body only when a load status changes and otherwise adjusts the
 * fields in place. Field callbacks hold the cubit weakly, while the content itself owns a share.
 * Customer groups and the pricelist field are put into empty slots after the form is built, so
 * their Tab order is mended by hand.
 */
#include "backoffice/campaigns/create/campaign_create_dialog.h"

#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/campaigns/create/campaign_create_cubit.h"
#include "backoffice/pricelists/pricelist_dropdown.h"
#include "core/enums/product_enums_x.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/submit_keys.h"
#include "core/state/spawn.h"
#include "core/ui/application_focus.h"
#include "core/ui/display_helpers.h"
#include "features/stores/store_selection_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/error_view.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/scrolling.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"
#include "widgets/time_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kCampaignCreateLogName = QStringLiteral("CampaignCreateDialog");

// The Tab-focusable controls inside area (itself included), in Tab order.
QList<QWidget*> campaignCreateTabControls(QWidget* area)
{
    QList<QWidget*> out;
    QWidget* w = area;
    // The focus chain is a ring through the window's widgets, so the walk starts at area and stops
    // on coming back to it, skipping what lies outside. A widget with a focus proxy is left out
    // because its focus goes to the proxy.
    do {
        if ((w == area || area->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            out.append(w);
        w = w->nextInFocusChain();
    } while (w && w != area);
    return out;
}

// A view put into its slot after the form was built comes last in the Tab order: its controls
// move to right after those of the field above it.
void campaignCreateTabAfter(QWidget* above, QWidget* inserted)
{
    const QList<QWidget*> before = campaignCreateTabControls(above);
    if (before.isEmpty())
        return;
    QWidget* previous = before.last();
    // The list is gathered once, before the order changes. With A1 and A2 above and B1 and B2
    // inserted, this links A2 to B1 and then B1 to B2.
    for (QWidget* c : campaignCreateTabControls(inserted)) {
        QWidget::setTabOrder(previous, c);
        previous = c;
    }
}
constexpr char32_t kCampaignCreateArrowGlyph = 0xE5C8;

QDate campaignCreateDate(const api::DateTime& t) { return QDate(t.year(), t.month(), t.day()); }
TimeOfDay campaignCreateTime(const api::DateTime& t) { return TimeOfDay{t.hour(), t.minute()}; }
// Midnight is only a filler: the cubit's date handlers read year, month and day and keep the hour
// and minute they already have.
api::DateTime campaignCreateDay(const QDate& d) { return api::DateTime::local(d.year(), d.month(), d.day()); }

QWidget* campaignCreateCentred(QWidget* child, int minimumHeight)
{
    auto* box = new QWidget;
    auto* center = new QHBoxLayout(box);
    center->setContentsMargins(0, 0, 0, 0);
    center->addStretch(1);
    center->addWidget(child);
    center->addStretch(1);
    box->setMinimumHeight(minimumHeight);
    return box;
}

// While `data` is not read: its failure with a retry (<name>Error) or the working indicator of
// `indicator` pixels in a box of `height` (<name>Loading); none once it is read.
template <class Data>
QWidget* campaignCreateWaiting(std::weak_ptr<CampaignCreateCubit> weak, const AsyncData<Data>& data,
                               const QString& name, int indicator, int height)
{
    // Stays null when the data is complete, which tells the caller to build the real content.
    QWidget* body = nullptr;
    if (data.isError()) {
        // The retry holds the cubit weakly, so the error view does not keep it alive and a press
        // after its end does nothing. It loads both lists again, whichever of them shows the
        // error.
        body = GlobalErrorWidget::retry(
            [weak] {
                if (auto c = weak.lock())
                    spawn(c->onInit(), kCampaignCreateLogName);
            },
            AppLocalizations::current().somethingWentWrong(), true, data.error.value_or(QString()));
        body->setObjectName(name + QStringLiteral("Error"));
    } else if (!data.isComplete()) {
        // Any status that is neither error nor complete lands here, so a load that has not begun
        // looks the same as a running one.
        body = campaignCreateCentred(new GlobalWorkingIndicatorWidget(indicator), height);
        body->setObjectName(name + QStringLiteral("Loading"));
    }
    return body;
}

// The dialog's body: the working indicator, the error view or the form, following the store load.
class CampaignCreateContent : public QWidget {
public:
    CampaignCreateContent(std::shared_ptr<CampaignCreateCubit> cubit, PriceRepository prices)
        : m_cubit(std::move(cubit)), m_prices(std::move(prices))
    {
        setObjectName(QStringLiteral("campaignCreateContent"));
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        // With this as the context object, the connection ends when the content is destroyed.
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
        // The load was started before this widget existed, so the first picture is drawn from the
        // state as it is now, without waiting for a signal.
        render();
    }

    // Checks the form and creates; failing fields show their messages and nothing is sent.
    void submit()
    {
        const CampaignCreateState& s = m_cubit->state();
        // Submitting can come from the keyboard as well as the button, so the state is checked
        // here: there must be a form, loaded stores and no create under way.
        if (!m_form || !s.storesData.isComplete() || s.createCampaignState.isInProgress())
            return;
        bool valid = m_form->validate();
        // The validate() call stands before "&& valid" on purpose: the other way round, a failed
        // check would skip it and a wrong time would show no message until the rest was right.
        for (GlobalTimeFormFieldWidget* time : {m_fromTime, m_toTime})
            valid = !time->validate().has_value() && valid;
        if (!valid)
            return;
        spawn(m_cubit->onSubmitted(), kCampaignCreateLogName);
    }

private:
    // Runs on every state change, typing included. Bodies are therefore rebuilt only when their
    // load status differs from the one shown; rebuilding more often would destroy the field being
    // typed in.
    void render()
    {
        const CampaignCreateState& s = m_cubit->state();
        // The test for a missing body forces the first build even if the status equals the initial
        // value of m_shownStores.
        if (!m_body || s.storesData.status != m_shownStores) {
            m_shownStores = s.storesData.status;
            rebuild();
        }
        // Without a form, m_stores, m_discountType and the slots are unset or belong to a body
        // that was thrown away, so nothing below may run.
        if (!m_form)
            return;
        if (s.customerGroupsData.status != m_shownGroups) {
            m_shownGroups = s.customerGroupsData.status;
            rebuildGroups();
        }
        // The button shows how many stores are chosen, not which: two chosen stores add " (2)" to
        // the label.
        m_stores->setValueText(AppLocalizations::current().stores()
                               + QStringLiteral(" (%1)").arg(s.formData.storeUids.size()));
        const bool isCampaign = s.formData.campaignType == CampaignTypeENUM::campaign;
        const bool isPricelist = s.formData.campaignType == CampaignTypeENUM::pricelist;
        m_discountType->setVisible(isCampaign);
        // The pricelist field is made the first time this type is chosen and afterwards only
        // hidden and shown, so it is not built again when the user switches between types.
        if (isPricelist && !m_pricelist) {
            std::weak_ptr<CampaignCreateCubit> weak = m_cubit;
            m_pricelist = new FuturePricelistDropdownWidget(m_prices, [weak](const Pricelist& p) {
                if (auto c = weak.lock())
                    c->onPricelistChanged(p);
            });
            m_pricelist->setObjectName(QStringLiteral("campaignCreatePricelist"));
            m_pricelistSlot->addWidget(m_pricelist);
            // The discount type field has just been hidden, but it keeps its place in the focus
            // chain and still serves as the anchor.
            campaignCreateTabAfter(m_discountType, m_pricelist);
        }
        if (m_pricelist)
            m_pricelist->setVisible(isPricelist);
    }

    void rebuild()
    {
        // Hidden at once so that old and new body are not seen together, but deleted later,
        // because a rebuild may be set off from a callback of a widget inside the old body.
        if (m_body) {
            m_body->hide();
            m_body->deleteLater();
        }
        // These pointed into the old body. Clearing them, with m_shownGroups back at idle, makes
        // render() create the pricelist field and the groups again in the new form.
        m_form = nullptr;
        m_pricelist = nullptr;
        m_groupsBody = nullptr;
        m_shownGroups = AsyncStatus::idle;
        const CampaignCreateState& s = m_cubit->state();
        std::weak_ptr<CampaignCreateCubit> weak = m_cubit;
        m_body = campaignCreateWaiting(weak, s.storesData, QStringLiteral("campaignCreate"), 50, 120);
        if (!m_body) {
            // The only place that sets m_form to a widget, so a non-null m_form means that the
            // stores are loaded and the form is on show.
            m_form = new GlobalFormScope(buildForm());
            m_body = m_form;
        }
        m_column->addWidget(m_body);
    }

    // Initial values are taken from the cubit's state, so a form rebuilt after a failed load and a
    // retry shows what was entered before.
    QWidget* buildForm()
    {
        const AppLocalizations& l = AppLocalizations::current();
        const CampaignCreateState& s = m_cubit->state();
        std::weak_ptr<CampaignCreateCubit> weak = m_cubit;
        auto* fields = new QWidget;
        auto* form = new QVBoxLayout(fields);
        // Clear of the scroll bar.
        form->setContentsMargins(0, 0, 16, 0);
        form->setSpacing(20);

        const auto textField = [&](const QString& label, const QString& helper, bool required, const QString& text,
                                   std::function<void(CampaignCreateCubit&, const QString&)> changed,
                                   bool autofocus = false) {
            GlobalTextFieldOptions o;
            o.autofocus = autofocus;
            // Falls back to the plain label if no marked one is returned.
            o.label = required ? requiredFieldLabel(label).value_or(label) : label;
            o.helper = helper;
            o.required = required;
            o.requiredMessage = l.fieldIsRequired();
            o.validationMode = FieldValidationMode::onUserInteraction;
            o.initialText = text;
            // This callback outlives buildForm(), so it copies weak and changed; the locals that
            // textField captures by reference are gone by then.
            o.onChanged = [weak, changed](const QString& typed) {
                if (auto c = weak.lock())
                    changed(*c, typed);
            };
            return new GlobalTextFieldWidget(o);
        };

        auto* name = textField(
            l.name(), l.campaignNameInputHelperText(), true, s.formData.name,
            [](CampaignCreateCubit& c, const QString& t) { c.onNameChanged(t); }, true);
        name->setObjectName(QStringLiteral("campaignCreateName"));
        m_name = name;
        form->addWidget(name);
        auto* displayName =
            textField(l.displayName(), l.campaignDisplayNameInputHelperText(), true, s.formData.displayName,
                      [](CampaignCreateCubit& c, const QString& t) { c.onDisplayNameChanged(t); });
        displayName->setObjectName(QStringLiteral("campaignCreateDisplayName"));
        form->addWidget(displayName);

        GlobalDropdownButtonWithoutItems::Options stores;
        stores.label = l.stores();
        // The pointer turns into a QPointer in the call, which lets the coroutine notice that the
        // content was destroyed while it waited.
        stores.onTap = [this] { spawn(chooseStores(this), kCampaignCreateLogName); };
        m_stores = new GlobalDropdownButtonWithoutItems(stores);
        m_stores->setObjectName(QStringLiteral("campaignCreateStores"));
        form->addWidget(m_stores);

        GlobalDropDownButtonOptions<CampaignTypeENUM> type;
        type.label = requiredFieldLabel(l.campaignType()).value_or(QString());
        type.searchHintText = l.search();
        type.isRequired = true;
        type.items = CampaignTypeENUMX::validValues();
        type.itemLabel = [](const CampaignTypeENUM& t) { return label(t); };
        type.value = s.formData.campaignType;
        // An empty selection is not passed on, so the cubit keeps the last type chosen.
        type.onChanged = [weak](const std::optional<CampaignTypeENUM>& t) {
            auto c = weak.lock();
            if (c && t)
                c->onCampaignTypeChanged(*t);
        };
        auto* typeField = new GlobalDropDownButtonWidget<CampaignTypeENUM>(type);
        typeField->setObjectName(QStringLiteral("campaignCreateType"));
        form->addWidget(typeField);

        GlobalDropDownButtonOptions<CampaignDiscountTypeENUM> discount;
        discount.label = requiredFieldLabel(l.discountType()).value_or(QString());
        discount.searchHintText = l.search();
        discount.isRequired = true;
        discount.items = CampaignDiscountTypeENUMX::validValues();
        discount.itemLabel = [](const CampaignDiscountTypeENUM& t) { return label(t); };
        discount.value = s.formData.discountType;
        discount.onChanged = [weak](const std::optional<CampaignDiscountTypeENUM>& t) {
            auto c = weak.lock();
            if (c && t)
                c->onDiscountTypeChanged(*t);
        };
        m_discountType = new GlobalDropDownButtonWidget<CampaignDiscountTypeENUM>(discount);
        m_discountType->setObjectName(QStringLiteral("campaignCreateDiscountType"));
        form->addWidget(m_discountType);

        // An empty box that holds the place between discount type and campaign code until render()
        // puts the pricelist field in.
        auto* pricelistBox = new QWidget;
        m_pricelistSlot = new QVBoxLayout(pricelistBox);
        m_pricelistSlot->setContentsMargins(0, 0, 0, 0);
        form->addWidget(pricelistBox);

        auto* code = textField(l.campaignCode(), l.campaignCodeOptionalHelperText(), false,
                               s.formData.campaignCode.value_or(QString()),
                               [](CampaignCreateCubit& c, const QString& t) { c.onCampaignCodeChanged(t); });
        code->setObjectName(QStringLiteral("campaignCreateCode"));
        form->addWidget(code);
        m_code = code;

        // Filled by rebuildGroups(), perhaps long after the form is shown, since the groups have a
        // load status of their own.
        auto* groups = new QWidget;
        m_groupsSlot = new QVBoxLayout(groups);
        m_groupsSlot->setContentsMargins(0, 0, 0, 0);
        form->addWidget(groups);

        form->addSpacing(16);
        form->addWidget(buildValidityRow());

        // The fields scroll in a short window; the button stays under them.
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(36);
        auto* scroll = new GlobalSingleChildScrollViewWidget(fields);
        column->addWidget(scroll, 1);
        // The form row (label, field, help text) of a field that Tab or the arrows reach outside
        // the visible part scrolls into view, also when the focus change sets off a new layout.
        const auto follow = [fields, scroll] {
            // Not while the area is taken apart (its scroll bar's range changes then too).
            if (!qobject_cast<GlobalSingleChildScrollViewWidget*>(static_cast<QObject*>(scroll)))
                return;
            QWidget* row = QApplication::focusWidget();
            if (!row || !fields->isAncestorOf(row))
                return;
            // Climbs to the direct child of fields, so that focus in the line edit of a date
            // brings the whole validity row into view. The ancestor check above guarantees that
            // the climb ends.
            while (row->parentWidget() != fields)
                row = row->parentWidget();
            scroll->scrollArea()->ensureWidgetVisible(row, 0, 0);
        };
        // The zero timer puts the scrolling off until the event loop runs again, after the focus
        // change has been dealt with. With scroll as its context, the call is dropped if the area
        // is destroyed first.
        onApplicationFocusChange(scroll, [scroll, follow] { QTimer::singleShot(0, scroll, follow); });
        // This signal can still come while scroll is being destroyed. By then the object counts
        // only as its base class, so the qobject_cast in follow gives null and nothing is touched.
        connect(scroll->scrollArea()->verticalScrollBar(), &QScrollBar::rangeChanged, scroll, follow);
        auto* create =
            GlobalButtonPrimary::submit([this] { submit(); }, {.expandWidth = true}, l.campaignCreateButtonLabel());
        create->setObjectName(QStringLiteral("campaignCreateConfirm"));
        // Set after buildValidityRow() has run, which is why the row's callback reads the member
        // only when it is needed.
        m_create = create;
        column->addWidget(create);
        return body;
    }

    QWidget* buildValidityRow()
    {
        const AppLocalizations& l = AppLocalizations::current();
        const CampaignCreateInitialValidity& initial = CampaignCreateInitialValidity::get();
        const CampaignCreateState& s = m_cubit->state();
        std::weak_ptr<CampaignCreateCubit> weak = m_cubit;
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("campaignCreateValidity"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);

        GlobalDateFieldOptions from;
        from.label = requiredFieldLabel(l.validFromDate()).value_or(QString());
        from.isRequired = true;
        from.initialDate = campaignCreateDate(s.validFrom());
        // Taken from the initial validity and not from the form, so the bound does not move along
        // when the form is rebuilt with a later date.
        from.firstDate = campaignCreateDate(initial.validFrom);
        from.onChanged = [weak](std::optional<QDate> date) {
            auto c = weak.lock();
            // An empty date is ignored here: the cubit keeps the last full one, and submit()
            // leaves it to the form's check to stop the sending.
            if (c && date)
                c->onValidFromDateChanged(campaignCreateDay(*date));
        };
        auto* fromDate = new GlobalDateFieldWidget(from);
        fromDate->setObjectName(QStringLiteral("campaignCreateValidFromDate"));

        // Enter in a time field goes on to the next field.
        auto toDateRef = std::make_shared<QPointer<GlobalDateFieldWidget>>();
        GlobalTimeFormFieldOptions fromTimeOptions;
        fromTimeOptions.initialTime = campaignCreateTime(s.validFrom());
        // The to-date field does not exist yet, so the callback captures a shared holder that is
        // filled further down. The QPointer inside turns null when the field is destroyed, and
        // Enter then does nothing.
        fromTimeOptions.onSubmitted = [toDateRef] {
            if (*toDateRef)
                FocusNodeX::requestFocus((*toDateRef)->dayPart()->lineEdit(), Qt::TabFocusReason);
        };
        fromTimeOptions.onChanged = [weak](std::optional<TimeOfDay> time) {
            auto c = weak.lock();
            if (c && time)
                c->onValidFromTimeOfDayChanged(*time);
        };
        m_fromTime = new GlobalTimeFormFieldWidget(fromTimeOptions);
        m_fromTime->setObjectName(QStringLiteral("campaignCreateValidFromTime"));
        m_fromTime->setFixedWidth(66);

        GlobalDateFieldOptions to;
        to.label = requiredFieldLabel(l.validToDate()).value_or(QString());
        to.isRequired = true;
        to.initialDate = campaignCreateDate(s.validTo());
        to.onChanged = [weak](std::optional<QDate> date) {
            auto c = weak.lock();
            if (c && date)
                c->onValidToDateChanged(campaignCreateDay(*date));
        };
        auto* toDate = new GlobalDateFieldWidget(to);
        toDate->setObjectName(QStringLiteral("campaignCreateValidToDate"));
        *toDateRef = toDate;

        GlobalTimeFormFieldOptions toTimeOptions;
        toTimeOptions.initialTime = campaignCreateTime(s.validTo());
        toTimeOptions.onChanged = [weak](std::optional<TimeOfDay> time) {
            auto c = weak.lock();
            if (c && time)
                c->onValidToTimeOfDayChanged(*time);
        };
        // Enter in the last field moves to the create button and does not press it. The button is
        // looked up through m_create at that moment, because it is made after this row.
        toTimeOptions.onSubmitted = [this] {
            if (m_create)
                FocusNodeX::requestFocus(m_create, Qt::TabFocusReason);
        };
        m_toTime = new GlobalTimeFormFieldWidget(toTimeOptions);
        m_toTime->setObjectName(QStringLiteral("campaignCreateValidToTime"));
        m_toTime->setFixedWidth(66);

        auto* arrowBox = new QWidget;
        arrowBox->setFixedHeight(48);
        auto* arrowLine = new QHBoxLayout(arrowBox);
        arrowLine->setContentsMargins(0, 0, 0, 0);
        arrowLine->addWidget(new SymbolIconView(kCampaignCreateArrowGlyph, 20), 0, Qt::AlignCenter);

        // The two date fields share the spare width equally, while the time fields keep their
        // fixed one. Top alignment keeps the parts on one upper edge when their heights differ.
        line->addWidget(fromDate, 1, Qt::AlignTop);
        line->addSpacing(8);
        line->addWidget(m_fromTime, 0, Qt::AlignTop);
        line->addSpacing(12);
        line->addWidget(arrowBox, 0, Qt::AlignTop);
        line->addSpacing(12);
        line->addWidget(toDate, 1, Qt::AlignTop);
        line->addSpacing(8);
        line->addWidget(m_toTime, 0, Qt::AlignTop);
        return row;
    }

    // Called from render() when the groups' status changes, and replaces only this slot, so the
    // other fields keep their text and focus.
    void rebuildGroups()
    {
        if (m_groupsBody) {
            m_groupsBody->hide();
            m_groupsBody->deleteLater();
        }
        const AppLocalizations& l = AppLocalizations::current();
        const CampaignCreateState& s = m_cubit->state();
        std::weak_ptr<CampaignCreateCubit> weak = m_cubit;
        m_groupsBody =
            campaignCreateWaiting(weak, s.customerGroupsData, QStringLiteral("campaignCreateGroups"), 24, 48);
        if (!m_groupsBody) {
            GlobalDropDownButtonOptions<CustomerGroup> o;
            o.label = l.customerGroup();
            o.searchHintText = l.searchCustomerGroups();
            // The data may be dereferenced because campaignCreateWaiting() returned null, which it
            // does only for a completed load.
            o.items = *s.customerGroupsData.data;
            o.itemLabel = [](const CustomerGroup& g) { return g.name; };
            // The earlier choice is found again by uid, so it survives a new load. If the list no
            // longer has that uid, the field starts empty.
            for (const CustomerGroup& g : o.items)
                if (s.formData.customerGroupUid && g.customerGroupUid == *s.formData.customerGroupUid)
                    o.value = g;
            o.onChanged = [weak](const std::optional<CustomerGroup>& g) {
                if (auto c = weak.lock())
                    c->onCustomerGroupChanged(g);
            };
            m_groupsBody = new GlobalDropDownButtonWidget<CustomerGroup>(o);
            m_groupsBody->setObjectName(QStringLiteral("campaignCreateCustomerGroup"));
        }
        m_groupsSlot->addWidget(m_groupsBody);
        // The groups arrive after the form was built and would otherwise come last, behind the
        // create button; this puts them right after the campaign code.
        if (m_code)
            campaignCreateTabAfter(m_code, m_groupsBody);
    }

    // Static, with a guarded pointer in place of this: the content can be destroyed while the
    // selection dialog is open.
    static QCoro::Task<void> chooseStores(QPointer<CampaignCreateContent> self)
    {
        // A copy in the coroutine's frame, so the lists handed to the selection dialog stay valid
        // and unchanged while the cubit goes on emitting.
        const CampaignCreateState s = self->m_cubit->state();
        if (!s.storesData.isComplete() || !s.storesData.data)
            co_return;
        auto choosing = openStoreSelectionDialog(self, s.formData.storeUids, *s.storesData.data,
                                                 AppLocalizations::current().stores());
        const std::optional<QList<Store>> chosen = co_await std::move(choosing);
        // No answer leaves the stores as they were. An empty list is an answer and clears them.
        if (!self || !chosen)
            co_return;
        QList<QString> uids;
        for (const Store& store : *chosen)
            uids.append(store.storeUid);
        self->m_cubit->onStoreUidsChanged(uids);
    }

    // Shared with the dialog. The field callbacks take weak pointers, so a widget that is still
    // waiting for its deletion does not prolong the cubit's life.
    std::shared_ptr<CampaignCreateCubit> m_cubit;
    PriceRepository m_prices;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    GlobalFormScope* m_form = nullptr;
    GlobalTextFieldWidget* m_name = nullptr;
    GlobalDropdownButtonWithoutItems* m_stores = nullptr;
    GlobalDropDownButtonWidget<CampaignDiscountTypeENUM>* m_discountType = nullptr;
    QVBoxLayout* m_pricelistSlot = nullptr;
    QWidget* m_code = nullptr;
    FuturePricelistDropdownWidget* m_pricelist = nullptr;
    QVBoxLayout* m_groupsSlot = nullptr;
    QWidget* m_groupsBody = nullptr;
    GlobalTimeFormFieldWidget* m_fromTime = nullptr;
    GlobalTimeFormFieldWidget* m_toTime = nullptr;
    // Guarded, because the button goes with the body it was built in and this member is not
    // cleared in rebuild().
    QPointer<GlobalButton> m_create;
    // The status that the present body was built for; render() compares it with the state to
    // decide on a rebuild.
    AsyncStatus m_shownStores = AsyncStatus::idle;
    AsyncStatus m_shownGroups = AsyncStatus::idle;
};

} // namespace

QCoro::Task<std::optional<Campaign>> CampaignCreateDialog::open(QWidget* context, CampaignRepositories repositories)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto cubit = CampaignCreateCubit::create(repositories.campaigns, repositories.stores, repositories.customerGroups);
    // Takes its own share of the cubit, which leaves the local one free to be moved into the
    // dialog below.
    auto* content = new CampaignCreateContent(cubit, repositories.prices);
    attachSubmitKeys(content);
    CreateDialogOptions options;
    options.frame.dialogTitle = l.campaignCreateButtonLabel();
    // 520 cuts the to-time field of the kit's date and time fields off behind the scroll bar.
    options.frame.width = 560;
    options.frame.flexibleContent = true;
    options.objectName = QStringLiteral("campaignCreateDialog");
    // The member pointer names the part of the state that tells the dialog how the create stands;
    // the campaign it ends with is what open() gives back, or nullopt.
    return openCreateDialog(context, std::move(cubit), content, &CampaignCreateState::createCampaignState,
                            std::move(options));
}

} // namespace tallyra
