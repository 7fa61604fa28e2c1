/*
 * Builds the gift card dialog: a query area, a scrolling list of result cards and a second dialog
 * that changes a card's valid-until date. Input from the fields goes to the cubit, and each change
 * of the cubit's state comes back through render(), which compares it with the state rendered
 * before to decide on banners and on rebuilding the cards. Both dialogs work on the same cubit, so
 * the outcome of a date change also reaches the view behind. The view closes that cubit when it is
 * destroyed. GiftcardDialog::open starts onInit after the view has connected to the cubit.
 */
#include "features/payment/giftcard_dialog.h"

#include <algorithm>

#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "core/theme/app_theme.h"
#include "core/theme/painted_box.h"
#include "core/time/date_utils.h"
#include "core/ui/accessible.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/copy_views.h"
#include "widgets/create_dialog.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// As high as the cards it holds, up to its maximum; past that they scroll.
class GiftcardResultsScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // The base hint is capped by Qt at a height derived from the font, so the height is taken from
    // the content instead; the width stays the base's. With no frame and a maximum of 500, content
    // 300 high gives 300 and content 800 high gives 500.
    QSize sizeHint() const override
    {
        QSize hint = QScrollArea::sizeHint();
        if (widget())
            hint.setHeight(std::min(maximumHeight(), widget()->sizeHint().height() + 2 * frameWidth()));
        return hint;
    }

protected:
    // The cards settle their height once polished: ask the dialog for room again then.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // QScrollArea installs itself as event filter on the widget given to setWidget, so these
        // events arrive without a filter being installed here. The base call has to stay, since
        // the scroll area uses the same filter to follow its widget's size.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

using GiftcardColourOf = QColor (*)(const ColorTheme&);

// The style is a function of the themes, not a fixed value. A null colour keeps the one of the
// text style; as the parameter is a plain function pointer, lambdas passed for it cannot capture
// anything.
QLabel* giftcardLabel(const QString& text, int weight = 400, GiftcardColourOf colour = nullptr)
{
    auto* label = styledLabel(text, [weight, colour](const TextTheme& t, const ColorTheme& c) {
        const TextStyle style = t.bodyLarge.withWeight(weight);
        return colour ? style.withColor(colour(c)) : style;
    });
    // Brand names and numbers are data: with Qt's automatic format, a text that looks like markup
    // would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The switch has no default, so compiler warnings can point out an enumerator added later; the
// empty string after it is for a value outside the enum.
QString giftcardTypeLabel(GiftcardTypeSelectedENUM type)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (type) {
    case GiftcardTypeSelectedENUM::tallyra:
        return l.giftcardTallyraLabel();
    case GiftcardTypeSelectedENUM::britannia:
        return l.giftcardBritanniaLabel();
    case GiftcardTypeSelectedENUM::payex:
        return l.giftcardPayExLabel();
    }
    return {};
}

// An unknown mode leaves the switch by break and gets both names, joined by a slash.
QString giftcardTitleKind(GiftcardDialogMode mode)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (mode) {
    case GiftcardDialogMode::giftcard:
        return l.giftcard();
    case GiftcardDialogMode::storeCredit:
        return l.storeCredit();
    case GiftcardDialogMode::unknown:
        break;
    }
    return l.giftcard() + QStringLiteral(" / ") + l.storeCredit();
}

// The equal stretches on both sides keep the number and its copy button centred together. The name
// goes to the row and, with "Text" appended, to the label: "giftcardNumber" also gives
// "giftcardNumberText".
QWidget* giftcardNumberRow(const QString& number, const QString& name, GiftcardColourOf colour, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    QLabel* text = giftcardLabel(number, 400, colour);
    text->setObjectName(name + QStringLiteral("Text"));
    line->addWidget(text);
    line->addWidget(new GlobalCopyToClipboardButton(number, true, nullptr, row));
    line->addStretch(1);
    return row;
}

} // namespace

// The palette is read at each paint, so a repaint after a theme change picks up the new outline.
void GiftcardDetailsCardWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintBoxLook(p, QRectF(rect()), BoxLook{.border = ThemeManager::instance().palette().outlineLight});
}

// The order of the checks matters: it is the order of the selector's segments, and
// defaultGiftcardTypeOf takes the first entry. A tenant with the Britannia and PayEx extensions
// gets those two in that order, and Britannia as default.
QList<GiftcardTypeSelectedENUM> giftcardTypesOf(const DeviceInfo& device)
{
    QList<GiftcardTypeSelectedENUM> out;
    if (device.tenantHasTallyraGiftCardExtension())
        out << GiftcardTypeSelectedENUM::tallyra;
    if (device.tenantHasBritanniaExtension())
        out << GiftcardTypeSelectedENUM::britannia;
    if (device.tenantHasPayExGiftcardExtension())
        out << GiftcardTypeSelectedENUM::payex;
    return out;
}

// The empty list is handled first because first() needs at least one element. Without a type,
// isPayexGiftcard() is false and the cards cannot be edited.
std::optional<GiftcardTypeSelectedENUM> defaultGiftcardTypeOf(const DeviceInfo& device)
{
    const QList<GiftcardTypeSelectedENUM> types = giftcardTypesOf(device);
    if (types.isEmpty())
        return std::nullopt;
    return types.first();
}

// A card is built once from its details and has no way to update itself; the view replaces the
// widget when the data changes.
GiftcardDetailsCardWidget::GiftcardDetailsCardWidget(const GiftcardDetails& details, bool canEdit,
                                                     std::function<void()> onEditDate, QWidget* parent)
    : QFrame(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("giftcardDetailsCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    QLabel* brand = giftcardLabel(details.brandName, 700);
    brand->setObjectName(QStringLiteral("giftcardBrand"));
    brand->setAlignment(Qt::AlignCenter);
    column->addWidget(brand);

    // The status and the balance, in the status's colours: information blue for a card not
    // activated, error red for a blocked one, orange for an expired one.
    GiftcardColourOf text = nullptr;
    GiftcardColourOf background = nullptr;
    // The year is read in UTC: in a zone behind UTC, the first midnight of year 1 would fall on
    // the day before and no longer be in year 1.
    const bool yearOne = details.validTo && details.validTo->toQDateTime().toUTC().date().year() == 1;
    // Whole local days are compared, not times, so a card is still valid throughout its last day
    // and expired from the next. A card without a date does not expire.
    const bool expired =
        details.validTo && details.validTo->toQDateTime().toTimeZone(localTimeZone()).date() < localNow().date();
    // The inactive cases come before the expired one: a blocked card whose date has passed shows
    // as blocked. An active card with no passed date matches no branch, leaving m_status empty and
    // both colours null.
    if (!details.active() && yearOne) {
        m_status = l.giftcardNotActivated().toUpper();
        text = [](const ColorTheme& c) { return c.infoForeground; };
        background = [](const ColorTheme& c) { return c.infoBackground; };
    } else if (!details.active()) {
        m_status = l.blocked().toUpper();
        text = [](const ColorTheme& c) { return c.errorForeground; };
        background = [](const ColorTheme& c) { return c.errorBackground; };
    } else if (expired) {
        m_status = l.expired().toUpper();
        text = [](const ColorTheme& c) { return c.orangeForeground; };
        background = [](const ColorTheme& c) { return c.orangeBackground; };
    }
    // The colour function is captured by value because the box calls the lambda after this
    // constructor has returned. Without a status the fill is an invalid QColor.
    auto* status = new PaintedBox(
        [background](const ColorTheme& c) { return BoxLook{.fill = background ? background(c) : QColor()}; }, this);
    status->setObjectName(QStringLiteral("giftcardStatusBox"));
    auto* statusColumn = new QVBoxLayout(status);
    statusColumn->setContentsMargins(14, 6, 14, 6);
    if (!m_status.isEmpty()) {
        QLabel* label = giftcardLabel(m_status, 700, text);
        label->setObjectName(QStringLiteral("giftcardStatus"));
        label->setAlignment(Qt::AlignCenter);
        statusColumn->addWidget(label);
    }
    // A text without a comma gets two decimals appended, so "50" becomes "50,00" while "12,50"
    // stays as it is.
    QString balanceText = Price::fromInt(details.balance).displayable();
    if (!balanceText.contains(QLatin1Char(',')))
        balanceText += QStringLiteral(",00");
    QLabel* balance = giftcardLabel(balanceText, 600, text);
    balance->setObjectName(QStringLiteral("giftcardBalance"));
    balance->setAlignment(Qt::AlignCenter);
    statusColumn->addWidget(balance);
    column->addWidget(status);

    column->addWidget(giftcardNumberRow(details.cardNumber, QStringLiteral("giftcardNumber"), nullptr, this));
    if (!details.legacyCardNumber.isEmpty())
        column->addWidget(giftcardNumberRow(
            details.legacyCardNumber, QStringLiteral("giftcardLegacyNumber"),
            [](const ColorTheme& c) { return c.orange; }, this));
    // A date before the year 1000 is the backend's "no date" (a card not activated has the year 1).
    if (const std::optional<api::DateTime> validTo = nullIfApiMinDateTime(details.validTo)) {
        // The day is converted to the same local zone as in the expiry check, so the date shown
        // and the status agree. For example, 23:00 UTC on 31 December shows as 1 January in a zone
        // one hour ahead.
        QLabel* valid = giftcardLabel(
            l.validTo() + QLatin1Char(' ')
                + validTo->toQDateTime().toTimeZone(localTimeZone()).toString(QStringLiteral("dd.MM.yyyy")),
            500);
        valid->setObjectName(QStringLiteral("giftcardValidTo"));
        valid->setAlignment(Qt::AlignCenter);
        column->addWidget(valid);
    }
    // Both the caller and the card itself must allow the change. Otherwise m_edit stays null, and
    // so does what editDateButton() returns.
    if (canEdit && details.canEditValidToDate()) {
        ButtonOptions bo;
        m_edit = new GlobalButton(GlobalButtonKind::text, l.editDate(), std::move(onEditDate), bo, this);
        m_edit->setObjectName(QStringLiteral("giftcardEditDate"));
        // The number is copied into the closure, as details is a reference that need not outlive
        // the constructor.
        nameRowButton(m_edit, &AppLocalizations::editDate, [number = details.cardNumber] { return number; });
        column->addWidget(m_edit, 0, Qt::AlignHCenter);
    }
}

GiftcardDialogView::GiftcardDialogView(std::shared_ptr<GiftcardDetailsCubit> cubit,
                                       QList<GiftcardTypeSelectedENUM> types, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_types(std::move(types))
{
    setObjectName(QStringLiteral("giftcardDialogView"));
    const AppLocalizations& l = AppLocalizations::current();
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The callbacks below can be called after the view is gone; the QPointer is null by then and
    // they do nothing.
    QPointer<GiftcardDialogView> self(this);
    // Decided once for the life of the view. When cards were given, the query area is not built
    // and m_query, m_typeSelector, m_number and m_cvc stay null, which is why the other methods
    // check them.
    if (m_cubit->state().initialCardsMetaData.isEmpty()) {
        m_query = new QWidget(this);
        m_query->setObjectName(QStringLiteral("giftcardQuery"));
        auto* query = new QVBoxLayout(m_query);
        query->setContentsMargins(0, 0, 0, 0);
        query->setSpacing(20);
        // With fewer than two systems there is nothing to choose, so no selector is made.
        if (m_types.size() >= 2) {
            GlobalSegmentedRadioButtonsOptions<GiftcardTypeSelectedENUM> o;
            for (GiftcardTypeSelectedENUM type : m_types)
                o.options.append({type, giftcardTypeLabel(type)});
            // This is the selection at construction. GiftcardDialog::open runs onInit afterwards,
            // so the default type reaches the selector through render().
            o.value = m_cubit->state().selectedGiftcardType;
            o.onChanged = [self](const GiftcardTypeSelectedENUM& type) {
                if (self)
                    self->m_cubit->onGiftcardTypeChanged(type);
            };
            auto* selector = new GlobalSegmentedRadioButtonsWidget<GiftcardTypeSelectedENUM>(o, m_query);
            selector->setObjectName(QStringLiteral("giftcardTypeSelector"));
            selector->setFixedWidth(500);
            // Kept as a plain QWidget pointer; render() casts it back to exactly this template
            // type, so the two places must change together.
            m_typeSelector = selector;
            query->addWidget(selector, 0, Qt::AlignHCenter);
        }
        GlobalTextFieldOptions number;
        number.autofocus = true;
        number.hint = l.scanOrTypeGiftcardCodeHintText();
        number.onChanged = [self](const QString& text) {
            if (self)
                self->m_cubit->onGiftcardNumberQueryChanged(text);
        };
        // With PayEx selected, submitting the number moves on to the CVC field, and submitting
        // there starts the look-up. For the other types the look-up starts at once.
        number.onSubmitted = [self](const QString&) {
            if (!self)
                return;
            if (self->m_cubit->state().isPayexGiftcard() && self->m_cvc)
                FocusNodeX::requestFocus(self->m_cvc);
            else
                self->submit();
        };
        m_number = new GlobalTextFieldWidget(number, m_query);
        m_number->setObjectName(QStringLiteral("giftcardNumberField"));
        ScanDetector::takeScansIn(m_number);
        query->addWidget(m_number);
        GlobalTextFieldOptions cvc;
        cvc.label = l.cvc();
        cvc.required = true;
        // No value means valid. Emptiness is tested first, so an empty field gets that message and
        // not the one about numbers.
        cvc.validator = [](const QString& text) -> std::optional<QString> {
            if (const auto empty = FormValidator::ensureNotEmpty(text))
                return empty;
            return FormValidator::ensureNumber(text);
        };
        cvc.onChanged = [self](const QString& text) {
            if (self)
                self->m_cubit->onGiftcardCvcQueryChanged(text);
        };
        cvc.onSubmitted = [self](const QString&) {
            if (self)
                self->submit();
        };
        // Built for every type, since the selection can change while the dialog is open; render()
        // shows or hides it, the first time at the end of this constructor.
        m_cvc = new GlobalTextFieldWidget(cvc, m_query);
        m_cvc->setObjectName(QStringLiteral("giftcardCvcField"));
        query->addWidget(m_cvc);
        ButtonOptions bo;
        bo.preferredWidth = 280;
        auto* get = new GlobalButton(
            GlobalButtonKind::primary, l.get(),
            [self] {
                if (self)
                    self->submit();
            },
            bo, m_query);
        get->setObjectName(QStringLiteral("giftcardGetButton"));
        query->addSpacing(16);
        query->addWidget(get, 0, Qt::AlignHCenter);
        m_column->addWidget(m_query);
        m_column->addSpacing(36);
    }
    auto* scroll = new GiftcardResultsScrollArea(this);
    scroll->setObjectName(QStringLiteral("giftcardResultsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // This maximum is the limit that sizeHint() of the scroll area reads.
    scroll->setMaximumHeight(500);
    m_resultsScroll = scroll;
    // Has no parent here: setWidget() takes ownership. Its layout is set before that call, as
    // QScrollArea requires.
    m_results = new QWidget;
    m_results->setObjectName(QStringLiteral("giftcardResults"));
    new QVBoxLayout(m_results);
    m_results->layout()->setContentsMargins(0, 0, 0, 0);
    m_results->layout()->setSpacing(16);
    scroll->setWidget(m_results);
    m_column->addWidget(scroll, 1);

    FormShortcutCallbacks keys;
    keys.onSubmit = [self] {
        if (self)
            self->submit();
    };
    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor(keys));
    // The signal reports later changes, so the current state is rendered once by hand. In that
    // first call m_previous is empty, which fills the results but shows no banner.
    connect(m_cubit.get(), &CubitBase::changed, this, &GiftcardDialogView::render);
    render();
}

// Releasing the pointer would not be enough: the coroutine of an open edit dialog holds its own
// reference, so the cubit may outlive the view.
GiftcardDialogView::~GiftcardDialogView() { m_cubit->close(); }

// The CVC is checked just for PayEx, as for other types the field is hidden and its content must
// not block a look-up. The look-up is spawned and not awaited; its result comes back through
// render().
void GiftcardDialogView::submit()
{
    bool valid = true;
    if (m_cvc && m_cubit->state().isPayexGiftcard())
        valid = !m_cvc->validate().has_value();
    if (valid)
        spawn(m_cubit->onQuerySubmitted(), QStringLiteral("gift card look-up"));
    if (m_number)
        FocusNodeX::requestFocus(m_number);
}

void GiftcardDialogView::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const GiftcardDetailsState& s = m_cubit->state();
    // The old state is copied and m_previous replaced before anything else happens. Should
    // clearing the fields below lead back into render(), the nested call then finds no change of
    // status and repeats no banner.
    const std::optional<GiftcardDetailsState> before = m_previous;
    m_previous = s;
    if (m_cvc)
        m_cvc->setVisible(s.isPayexGiftcard());
    // m_shownType remembers what the selector was last given, so changes elsewhere in the state,
    // such as typed text, do not set it again.
    if (m_typeSelector && m_shownType != s.selectedGiftcardType) {
        m_shownType = s.selectedGiftcardType;
        static_cast<GlobalSegmentedRadioButtonsWidget<GiftcardTypeSelectedENUM>*>(m_typeSelector)
            ->setValue(s.selectedGiftcardType);
    }
    // The whole value is compared, not just its status, so a new list of cards also triggers a
    // rebuild.
    const bool lookupChanged = !before || before->giftcardDetails != s.giftcardDetails;
    // Banners and clearing follow a change of status. Typing a new number while the state still
    // holds an error does not show that error again, but a second failed look-up that passes
    // through progress does.
    if (before && before->giftcardDetails.status != s.giftcardDetails.status) {
        if (s.giftcardDetails.isError())
            GlobalBanner::showErrorBanner(failureText(s.giftcardDetails.error));
        // Fields are emptied on success, ready for the next card; after a failure the typed number
        // stays for correction.
        if (s.giftcardDetails.isComplete()) {
            if (m_number)
                m_number->setText(QString());
            if (m_cvc)
                m_cvc->setText(QString());
        }
    }
    // A date change is started in the edit dialog but reported here, through the shared cubit. Its
    // status alone does not rebuild the cards; they change once giftcardDetails does.
    if (before && before->giftcardUpdate.status != s.giftcardUpdate.status) {
        if (s.giftcardUpdate.isError())
            GlobalBanner::showErrorBanner(failureText(s.giftcardUpdate.error));
        if (s.giftcardUpdate.isComplete())
            GlobalBanner::showSuccessBanner(l.cardUpdatedBanner());
    }
    // The type counts too because renderResults() derives from it whether cards can be edited:
    // switching from Tallyra to PayEx drops the edit buttons of the cards already shown.
    if (lookupChanged || (before && before->selectedGiftcardType != s.selectedGiftcardType))
        renderResults();
}

void GiftcardDialogView::renderResults()
{
    const GiftcardDetailsState& s = m_cubit->state();
    auto* column = static_cast<QVBoxLayout*>(m_results->layout());
    // takeAt() hands over the item, so it is deleted here, but not its widget. The widget goes
    // through deleteLater() since this may run inside one of its own handlers, and is hidden first
    // so it does not linger on screen. The trailing stretch is an item without a widget.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The old pointers refer to widgets about to be deleted and must not be returned by cards().
    m_cards.clear();
    // The data is dereferenced in the complete state alone. After an error, or before the first
    // look-up, just the stretch is added and the area stays empty.
    if (s.giftcardDetails.isInProgress()) {
        column->addWidget(new GlobalWorkingIndicatorWidget(40), 0, Qt::AlignCenter);
    } else if (s.giftcardDetails.isComplete()) {
        const bool canEdit = s.selectedGiftcardType == GiftcardTypeSelectedENUM::tallyra;
        QPointer<GiftcardDialogView> self(this);
        for (const GiftcardDetails& card : *s.giftcardDetails.data) {
            // The callback holds its own copy of the card, because the list in the cubit's state
            // can be replaced before the button is pressed.
            auto* widget = new GiftcardDetailsCardWidget(
                card, canEdit,
                [self, card] {
                    if (self)
                        spawn(GiftCardEditDialog::open(self, self->m_cubit, card), QStringLiteral("gift card date"));
                },
                m_results);
            m_cards << widget;
            column->addWidget(widget);
        }
    }
    // Takes up the spare height, so a few cards stay at the top instead of spreading out.
    column->addStretch(1);
    // The dialog grows with the cards found, up to the area's 500; past that they scroll.
    m_resultsScroll->updateGeometry();
}

// Completes when the layer has closed. The arguments are taken by value because a coroutine keeps
// its parameters across suspension, while a reference could dangle.
QCoro::Task<void> GiftcardDialog::open(QWidget* context, GiftcardDialogArgs args)
{
    auto cubit = GiftcardDetailsCubit::create(std::move(args.backend), args.initialCardsMetaData);
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().giftcardDetailsDialogTitle(giftcardTitleKind(args.mode));
    frame.width = 600;
    auto* view = new GiftcardDialogView(cubit, args.types);
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("giftcardDialog"));
    // The view has connected to the cubit in its constructor, so it is told of the states onInit
    // goes through.
    spawn(cubit->onInit(args.defaultType), QStringLiteral("gift card dialog"));
    DialogLayer* made = dialog->makeLayer();
    // The number field, not the first control (the type selector), when the query area is shown.
    if (view->numberField())
        made->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->numberField()->editor()));
    auto layer = openLayer(context, made);
    [[maybe_unused]] const auto closed = co_await std::move(layer);
}

// Edits a copy of the card's values and leaves the card shown behind untouched until the cubit's
// state changes.
QCoro::Task<void> GiftCardEditDialog::open(QWidget* context, std::shared_ptr<GiftcardDetailsCubit> cubit,
                                           GiftcardDetails details)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Shared by two closures that outlive this setup code: the date field's callback writes the
    // chosen day into it and submit reads it.
    auto form = std::make_shared<GiftCardFormData>(GiftCardFormData::fromGiftCardDetails(details));
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("giftCardEditForm"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    GlobalDateFieldOptions date;
    date.label = l.validTo();
    date.isRequired = true;
    date.autofocus = true;
    // Shown as the local day, matching the date on the card.
    if (form->validTo)
        date.initialDate = form->validTo->toTimeZone(localTimeZone()).date();
    // Noon is used because a clock change can skip midnight in some zones, while the day stays the
    // chosen one. A cleared field leaves the previous date in the form, so submit has to consult
    // the field's own validation and not just the form.
    date.onChanged = [form](std::optional<QDate> day) {
        if (day)
            form->validTo = endOfDateUtc(QDateTime(*day, QTime(12, 0), localTimeZone()));
    };
    auto* field = new GlobalDateFieldWidget(date, body);
    field->setObjectName(QStringLiteral("giftCardEditDate"));
    field->setFixedWidth(150);
    column->addWidget(field, 0, Qt::AlignHCenter);
    // The closure below is stored in the dialog's widgets; a weak reference there does not prolong
    // the cubit's life.
    std::weak_ptr<GiftcardDetailsCubit> weak = cubit;
    // The write frame closes the dialog once the card has its new date, and keeps it open (with
    // the failure) while the change runs and when it is refused.
    auto submit = [weak, form, field] {
        // A second press while a change is running is ignored. Validation comes last, and a value
        // returned from it is an error that stops the change.
        auto c = weak.lock();
        if (!c || c->state().giftcardUpdate.isInProgress() || field->validate())
            return;
        // The form is passed by value, so editing the date afterwards does not alter the change
        // already under way.
        spawn(c->onEditValidTo(*form), QStringLiteral("gift card date change"));
    };
    ButtonOptions bo;
    bo.preferredWidth = 280;
    auto* confirm = new GlobalButton(GlobalButtonKind::primary, l.confirm(), submit, bo, body);
    confirm->setObjectName(QStringLiteral("giftCardEditConfirm"));
    column->addWidget(confirm, 0, Qt::AlignHCenter);
    FormShortcutCallbacks keys;
    // The keyboard uses the same closure as the button, so both pass the same checks.
    keys.onSubmit = submit;
    GlobalCallbackShortcuts::attach(body, GlobalFormShortcuts::bindingsFor(keys));
    WriteDialogOptions options;
    options.frame.dialogTitle = l.editDate();
    options.frame.width = 400;
    options.objectName = QStringLiteral("giftCardEditDialog");
    // The cubit is the gift card dialog's, which stays open behind.
    options.closeCubit = false;
    // The member pointer makes the frame follow the date change and not the look-up, which lives
    // in the same state.
    auto writing = openWriteDialog(context, cubit, body, &GiftcardDetailsState::giftcardUpdate, std::move(options));
    [[maybe_unused]] const auto written = co_await std::move(writing);
}

} // namespace tallyra
