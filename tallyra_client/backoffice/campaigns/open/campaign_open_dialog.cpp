/*
 * Builds the campaign dialog and turns its buttons into questions, sub-dialogs and cubit calls.
 * The cubit's state is the single source of what is shown: its change signal runs render(), which
 * compares the state with what was last drawn and replaces the parts that differ. Actions that
 * first open another dialog share one busy flag, so a second cannot start while one is waiting.
 * Their answer becomes a cubit call, and the changed campaign comes back through render(). The
 * code after such a wait runs later, when the dialog may be gone, so it checks its guarded pointer
 * before going on.
 */
#include "backoffice/campaigns/open/campaign_open_dialog.h"

#include <QApplication>
#include <QDate>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/campaigns/discount_and_rules/campaign_discount_and_rules_dialog.h"
#include "backoffice/campaigns/open/campaign_details_dialogs.h"
#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "backoffice/campaigns/open/campaign_open_listeners.h"
#include "backoffice/campaigns/selection/campaign_select_products_button.h"
#include "backoffice/campaigns/selection/campaign_selection_item_list.h"
#include "backoffice/write_dialog_cover.h"
#include "core/enums/product_enums_x.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/date_utils.h"
#include "features/stores/store_selection_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/dialog_load_frames.h"
#include "widgets/error_view.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/tween.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kCampaignOpenLogName = QStringLiteral("CampaignOpenDialog");
// These code points lie in Unicode's private use area, so they show an icon just in the symbol
// font and mean nothing in ordinary label text.
constexpr char32_t kCampaignArrowGlyph = 0xE5C8;
constexpr char32_t kCampaignRuleGlyph = 0xF1C2;
constexpr char32_t kCampaignDateRangeGlyph = 0xE916;
constexpr char32_t kCampaignStoreGlyph = 0xE8D1;
constexpr char32_t kCampaignEventBusyGlyph = 0xE615;
constexpr char32_t kCampaignDeleteGlyph = 0xE872;
constexpr char32_t kCampaignEditGlyph = 0xE3C9;
constexpr char32_t kCampaignOpenInNewGlyph = 0xE89E;

// "dd.MM.yyyy HH:mm" on the local wall clock.
QString campaignUserTime(const api::DateTime& t)
{
    // The conversion comes before any field is read, because it can move the day as well as the
    // hour: 22:30 UTC on 31 March is 00:30 on 1 April where the clock is two hours ahead. Seconds
    // are dropped, so 09:05:59 shows as 09:05.
    const api::DateTime local = toLocalWallClock(t);
    return QDate(local.year(), local.month(), local.day()).toString(QStringLiteral("dd.MM.yyyy")) + u' '
        + QTime(local.hour(), local.minute()).toString(QStringLiteral("HH:mm"));
}

// Returns a widget without a parent; the layout it is added to takes ownership. The value label,
// not the box, carries `name` as its object name.
QWidget* campaignLabelOver(const QString& label, const QString& value, const char* name)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(styledLabel(
        label, [](const TextTheme& t, const ColorTheme& c) { return t.bodySmall.withColor(c.textMedium); }));
    QLabel* v = styledLabel(value, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(600); });
    // A QLabel guesses by default whether its text is rich text; the plain format shows the value
    // character by character.
    v->setTextFormat(Qt::PlainText);
    v->setObjectName(QLatin1String(name));
    column->addWidget(v);
    return box;
}

// Turns label and value pairs into one named block. Names typed by users pass through here, so the
// value labels are set to plain text: a campaign called "<b>Sale</b>" keeps its tags visible
// instead of turning bold. This has to happen before the entries are moved into the widget. An
// entry whose value is not a QLabel is left as it is.
QWidget* campaignFacts(QList<KeyValueEntry> entries, const char* name)
{
    for (const KeyValueEntry& e : entries)
        if (auto* value = qobject_cast<QLabel*>(e.value))
            value->setTextFormat(Qt::PlainText);
    auto* facts = new GlobalIntrinsicKeyValuesWidget({}, std::move(entries));
    facts->setObjectName(QLatin1String(name));
    return facts;
}

} // namespace

// ---- Parts made elsewhere

namespace {

// Supplies the pickers, the list and the two sub-dialogs as replaceable functions. The dialog
// tests each one before calling it, so a set with an empty member still works: the bar leaves out
// the picker, the main area stays blank, and the stores or discount action returns at once.
CampaignOpenDialogParts campaignAppParts()
{
    CampaignOpenDialogParts parts;
    parts.selectProductsButton = [](const std::shared_ptr<CampaignOpenCubit>& cubit,
                                    const CampaignOpenRepositories& repositories,
                                    CampaignSelectProductsButtonArgs args) -> QWidget* {
        // The last argument is the opposite of `enabled`. The action bar passes isNew as
        // `enabled`, so a draft gives false here and an active campaign gives true.
        return new CampaignSelectProductsButtonWidget(cubit, {repositories.pricelists.products, repositories.brands},
                                                      args.inclusion, args.autofocus, !args.enabled);
    };
    // The list shows its own empty state.
    parts.selectionList = [](const std::shared_ptr<CampaignOpenCubit>& cubit, bool) -> QWidget* {
        return new CampaignSelectionItemListWidget(cubit);
    };
    parts.openDiscountAndRules = [](QWidget* context, std::shared_ptr<CampaignOpenCubit> cubit,
                                    CampaignOpenRepositories repositories) {
        return CampaignDiscountAndRulesDialog::open(context, std::move(cubit),
                                                    {repositories.campaigns, repositories.customerGroups});
    };
    parts.openStoreSelection = [](QWidget* context, CampaignStoreSelectionArgs args) {
        return openStoreSelectionDialog(context, std::move(args.selectedStoreUids), std::move(args.stores),
                                        std::move(args.title), args.showCampaignStoreWarning);
    };
    return parts;
}

} // namespace

CampaignOpenDialogParts CampaignOpenDialogParts::defaults() { return campaignAppParts(); }

// ---- Header

CampaignDialogHeaderWidget::CampaignDialogHeaderWidget(std::shared_ptr<CampaignOpenCubit> cubit, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("campaignOpenHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto regular = [](const TextTheme& t, const ColorTheme&) { return t.titleLarge.withWeight(400); };
    const auto semiBold = [](const TextTheme& t, const ColorTheme&) { return t.titleLarge.withWeight(600); };
    row->addWidget(styledLabel(AppLocalizations::current().campaign() + u' ', regular));
    m_name = styledLabel(QString(), semiBold);
    m_name->setObjectName(QStringLiteral("campaignOpenName"));
    m_name->setTextFormat(Qt::PlainText);
    row->addWidget(m_name);
    row->addSpacing(8);
    // The slot keeps the chip's place between the name and the stretch, so render() can replace
    // the chip without knowing its position in the row.
    m_chipSlot = new QWidget;
    auto* slot = new QHBoxLayout(m_chipSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_chipSlot, 0, Qt::AlignVCenter);
    row->addStretch(1);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // The signal reports later changes only, so the state the cubit already has is drawn once by
    // hand.
    render();
}

void CampaignDialogHeaderWidget::render()
{
    // The header is on screen while the campaign is still loading, so the optional is read
    // directly. Without data the name is empty and there is no chip.
    const auto& data = m_cubit->state().campaignData.data;
    m_name->setText(data ? data->name : QString());
    const std::optional<CampaignStatusENUM> status =
        data ? std::optional<CampaignStatusENUM>(data->status) : std::nullopt;
    // The cubit signals for many things that leave the status alone, such as a ticked item; the
    // chip is then kept. Two empty values compare equal too, so nothing is done while the load is
    // running.
    if (status == m_shownStatus)
        return;
    m_shownStatus = status;
    // The old chip goes before the early return below, so a status that disappears takes its chip
    // with it, and the cleared pointer does not lead the next render() to a deleted widget.
    delete m_chip;
    m_chip = nullptr;
    if (!status)
        return;
    const ColorTheme& p = ThemeManager::instance().palette();
    auto* chip = new GlobalChipWidget(
        {.dense = true, .backgroundColor = backgroundColor(*status, p), .textColor = foregroundColor(*status, p)},
        label(*status));
    chip->setObjectName(QStringLiteral("campaignOpenStatus"));
    m_chip = chip;
    m_chipSlot->layout()->addWidget(chip);
}

// ---- Info row

CampaignInfoRowWidget::CampaignInfoRowWidget(const Campaign& campaign, QWidget* parent) : QWidget(parent)
{
    // Shows a snapshot of the campaign it is given. Nothing here listens for changes; the dialog
    // replaces the whole row when the campaign compares unequal to the one last shown.
    setObjectName(QStringLiteral("campaignInfoRow"));
    const AppLocalizations& l = AppLocalizations::current();

    auto* period = new QWidget;
    auto* periodRow = new QHBoxLayout(period);
    periodRow->setContentsMargins(0, 0, 0, 0);
    periodRow->setSpacing(12);
    periodRow->addWidget(
        campaignLabelOver(l.validFrom(), campaignUserTime(campaign.validFrom), "campaignInfoValidFrom"));
    periodRow->addWidget(new SymbolIconView(kCampaignArrowGlyph, 24), 0, Qt::AlignVCenter);
    periodRow->addWidget(campaignLabelOver(l.validTo(), campaignUserTime(campaign.validTo), "campaignInfoValidTo"));
    periodRow->addStretch(1);

    QString type = label(campaign.type);
    // A price-list campaign names its list after the type, in the form "type (list name)"; other
    // types show the bare label.
    if (campaign.type == CampaignTypeENUM::pricelist)
        type += QStringLiteral(" (") + campaign.pricelist.name + u')';
    QWidget* names = campaignFacts({KeyValueEntry::text(l.name(), campaign.name),
                                    KeyValueEntry::text(l.displayName(), campaign.displayName),
                                    KeyValueEntry::text(l.campaignType(), type)},
                                   "campaignInfoNames");
    // The flag says that combining is prevented while the label asks whether it is possible, so
    // the answer is turned round: true shows "no".
    QWidget* limits = campaignFacts({KeyValueEntry::text(l.priority(), QString::number(campaign.priority)),
                                     KeyValueEntry::text(l.campaignMaxUsageText(), QString::number(campaign.maxUsage)),
                                     KeyValueEntry::text(l.campaignCanBeCombinedWithOtherCampaignsText(),
                                                         campaign.preventCombinations ? l.no() : l.yes())},
                                    "campaignInfoLimits");

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new GlobalDialogHeaderBox({{4, period}, {3, names}, {2, limits}}));
}

// ---- Activation

QCoro::Task<void> CampaignActivateDialog::open(QWidget* context, std::shared_ptr<CampaignOpenCubit> cubit)
{
    // campaign() is read right below and needs loaded data, so without it no dialog is opened.
    if (!cubit->state().campaignData.data)
        co_return;
    const AppLocalizations& l = AppLocalizations::current();
    const Campaign& campaign = cubit->state().campaign();
    // Filled by the editor's callbacks and read on confirm. A date the editor has not reported
    // stays empty and is left out of the request: if just the end is reported, validFrom goes out
    // absent and the stored start is kept. It is shared because both sets of callbacks need it for
    // as long as the dialog's widgets live.
    struct Range {
        std::optional<api::DateTime> validFrom;
        std::optional<api::DateTime> validTo;
    };
    auto range = std::make_shared<Range>();
    std::weak_ptr<CampaignOpenCubit> weak = cubit;

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("campaignActivateBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(styledLabel(l.campaignActivateButtonLabel(),
                                  [](const TextTheme& t, const ColorTheme&) { return t.titleMedium.withWeight(600); }));
    auto* editor = new CampaignValidDateRangeWidget(
        campaign.validFrom, campaign.validTo, [range](const api::DateTime& t) { range->validFrom = t; },
        [range](const api::DateTime& t) { range->validTo = t; });
    auto* form = new GlobalFormScope(editor);
    form->setObjectName(QStringLiteral("campaignActivateForm"));
    column->addWidget(form);
    QPointer<GlobalFormScope> formRef(form);

    GlobalConfirmDialogOptions options;
    options.bodyContent = body;
    options.width = 540;
    options.autofocusPrimaryButton = false;
    // Called on each press of the confirm button. A press while the status change is still under
    // way is dropped, so one activation is not sent twice. If the form does not validate, nothing
    // is sent and the dialog stays open with the entered dates. The cubit is held weakly, so the
    // callback does not keep it alive.
    options.onConfirm = [weak, range, formRef] {
        auto c = weak.lock();
        if (!c || !formRef || c->state().campaignUpdateStatusState.isInProgress())
            return false;
        if (formRef->validate())
            spawn(c->onCampaignActivated(range->validFrom, range->validTo), kCampaignOpenLogName);
        // Closed by the listener once activated.
        return false;
    };
    QPointer<QWidget> bodyRef(body);
    // The enclosing dialog is looked up when the listener fires, not here, because the body has no
    // parent until it is handed to the confirm dialog below. The listener belongs to the body and
    // goes away with it.
    new CampaignOpenStateListener(body, cubit, &campaignActivateListenerReaction, [bodyRef] {
        for (QWidget* w = bodyRef; w; w = w->parentWidget())
            if (auto* dialog = qobject_cast<GlobalDialog*>(w)) {
                dialog->pop(true);
                return;
            }
    });
    // A QCoro task starts running when it is called, so the dialog is already open after this line
    // and the cover can be put over the body. Awaiting the task first would add the cover only
    // after the dialog had closed.
    auto asking = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::confirm, std::move(options));
    const auto covering = coverWhileWriting(body, cubit, &CampaignOpenState::campaignUpdateStatusState);
    co_await std::move(asking);
    covering->reset();
}

// ---- Dialog

CampaignOpenDialog::CampaignOpenDialog(CampaignOpenRepositories repositories, std::shared_ptr<CampaignOpenCubit> cubit,
                                       std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_repositories(std::move(repositories)), m_cubit(std::move(cubit)), m_close(std::move(close))
{
    setObjectName(QStringLiteral("campaignOpenDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_barFade = new ClockTween(200, QEasingCurve::Linear, 1, this);
    // Ctrl+Enter only while "Activate campaign" shows and can be pressed.
    const CommonShortcuts keys;
    // m_activate is set just while the bar of a draft is shown. For any other status, and while
    // items are ticked, it is null and the keys do nothing.
    const auto activate = [this] {
        if (m_activate && m_activate->isVisibleTo(this) && m_activate->isEnabled())
            onActivate();
    };
    GlobalCallbackShortcuts::attach(this,
                                    ShortcutBindings{keys.submit.bind(activate), keys.submitNumpad.bind(activate)});
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // The dialog's listener comes before those of its sub-dialogs, so theirs run after it.
    new CampaignOpenStateListener(this, m_cubit, &campaignOpenListenerReaction, [this] {
        if (m_close)
            m_close();
    });
    // Draws whatever load status the cubit has at this moment; later ones arrive through render().
    rebuild();
}

CampaignOpenDialog::~CampaignOpenDialog()
{
    // The children call back into this object's members; they go before the members do.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Collects the values the action bar is built from; equal keys mean that the bar can stay. A
// control that depends on a further value needs that value in here, or it keeps showing the old
// one. The store count is included because it is part of a menu label: adding a fourth store turns
// "(3)" into "(4)". Before the load is complete the key has its default values.
CampaignOpenDialog::BarKey CampaignOpenDialog::barKey() const
{
    const CampaignOpenState& s = m_cubit->state();
    if (!s.campaignData.isComplete())
        return {};
    return {true,
            s.campaign().status,
            s.campaign().type,
            s.canContinue(),
            s.isAnyCampaignSelectionItemSelected(),
            s.campaign().stores.size()};
}

// Compares the state with what each part last showed and replaces the parts that differ, so an
// unrelated change leaves focus and widgets alone. The load status comes first, because the
// comparisons after it read campaign() and need a complete load.
void CampaignOpenDialog::render()
{
    const CampaignOpenState& s = m_cubit->state();
    if (s.campaignData.status != m_shownLoad) {
        rebuild();
        return;
    }
    if (!s.campaignData.isComplete())
        return;
    if (m_shownCampaign != s.campaign())
        rebuildInfoRow();
    if (m_shownBar != barKey())
        rebuildActionBar();
    // Only the type and the step between no items and some items replace the area. The list is
    // given the cubit itself, so going from two items to three does not rebuild anything here.
    if (m_shownMain != std::pair(s.campaign().type, s.hasCampaginSelectionItems()))
        rebuildMainArea();
}

void CampaignOpenDialog::rebuild()
{
    // These widgets belong to the body that is about to be replaced. The pointers are cleared
    // first because loadedContent() calls the rebuild methods, which would otherwise delete the
    // same widgets a second time.
    m_info = m_bar = m_main = nullptr;
    m_activate = nullptr;
    // With no shown key, rebuildActionBar() treats the next bar as the first one: it gives it the
    // focus and does not fade it in.
    m_shownBar.reset();
    m_shownCampaign.reset();
    m_shownMain.reset();
    const AsyncData<Campaign>& data = m_cubit->state().campaignData;
    m_shownLoad = data.status;
    // The loaded content is passed as a function, not as a finished widget, because building it
    // reads campaign(), which a running or failed load cannot supply.
    replaceDialogBody(
        m_column, m_body,
        [&] {
            return recordLoadBody(data.status, data.error, retryInit(m_cubit, kCampaignOpenLogName),
                                  {.objectName = QStringLiteral("campaignOpen")}, [this] { return loadedContent(); });
        },
        1);
}

// Gives each of the three parts a layout of its own, so one can be replaced without moving the
// others. The slots must exist before the rebuild calls, which add their widgets to them. The main
// slot has the stretch and takes the remaining height.
QWidget* CampaignOpenDialog::loadedContent()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    m_infoSlot = new QVBoxLayout;
    m_barSlot = new QVBoxLayout;
    m_mainSlot = new QVBoxLayout;
    for (QVBoxLayout* slot : {m_infoSlot, m_barSlot, m_mainSlot})
        slot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_infoSlot);
    column->addLayout(m_barSlot);
    column->addLayout(m_mainSlot, 1);
    rebuildInfoRow();
    rebuildActionBar();
    rebuildMainArea();
    return box;
}

void CampaignOpenDialog::rebuildInfoRow()
{
    // On the first build the pointer is null and the delete does nothing.
    delete m_info;
    m_shownCampaign = m_cubit->state().campaign();
    m_info = new CampaignInfoRowWidget(*m_shownCampaign);
    m_infoSlot->addWidget(m_info);
}

void CampaignOpenDialog::rebuildActionBar()
{
    // These three values describe the old bar and must be read before m_bar and m_shownBar are
    // overwritten below. `formChanged` is true just when the bar switches between the status
    // actions and "delete selected", not when, say, the store count changes.
    const bool hadFocus = m_bar && m_bar->isAncestorOf(QApplication::focusWidget());
    const bool formChanged = m_shownBar && m_shownBar->anySelected != barKey().anySelected;
    const bool shownBefore = m_shownBar.has_value();
    if (m_bar) {
        // The rebuild may run inside the click of a button on this very bar, when its call changes
        // the state at once. Deleting the bar here would destroy that button during its own
        // signal, so it is hidden now and deleted from the event loop.
        m_bar->hide();
        m_bar->deleteLater();
    }
    // The button belongs to the old bar. statusActionBar() sets the pointer again for a draft;
    // otherwise it stays null.
    m_activate = nullptr;
    m_shownBar = barKey();
    m_bar = m_shownBar->anySelected ? deleteSelectedBar() : statusActionBar();
    m_barSlot->addWidget(m_bar);
    // The other form fades in.
    if (formChanged) {
        auto* fade = new QGraphicsOpacityEffect(m_bar);
        fade->setOpacity(0);
        m_bar->setGraphicsEffect(fade);
        QPointer<QGraphicsOpacityEffect> fadeRef(fade);
        // One tween serves every bar, so the connections of the previous fade are removed first;
        // otherwise they would pile up with each switch.
        disconnect(m_barFade, nullptr, this, nullptr);
        connect(m_barFade, &ClockTween::valueChanged, this, [fadeRef](double v) {
            if (fadeRef)
                fadeRef->setOpacity(v);
        });
        // The effect is removed at the end, so the bar is painted directly again. The comparison
        // makes sure that it is still this fade's effect, as the bar may have been replaced
        // meanwhile.
        connect(m_barFade, &ClockTween::finished, this, [this, fadeRef] {
            if (fadeRef && m_bar && m_bar->graphicsEffect() == fadeRef)
                m_bar->setGraphicsEffect(nullptr);
        });
        // The tween rests at 1 after a fade, so it must go back to 0 to have a way to run. A
        // switch in the middle of a fade, at 0.4 for example, also starts over from 0.
        m_barFade->jumpTo(0);
        m_barFade->animateTo(1);
    }
    // The bar's first control takes the focus when the campaign is first shown and when the bar
    // it had the focus in is replaced; the layer goes back to it when its focus is lost.
    QWidget* first = m_bar->property("tallyraFirstFocus").value<QWidget*>();
    // The layer is searched for on each rebuild, because the dialog may have no parent yet while
    // it is being constructed. Without a layer, the stored first focus and the check for a lost
    // focus are skipped.
    DialogLayer* layer = nullptr;
    for (QWidget* w = parentWidget(); w && !layer; w = w->parentWidget())
        layer = qobject_cast<DialogLayer*>(w);
    if (layer)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(first));
    if (!first)
        return;
    // Also when the focus left the dialog: the loading overlay gives it back to the control it had
    // before, which this rebuild may have removed.
    QPointer<QWidget> target(first);
    QPointer<DialogLayer> layerRef(layer);
    const bool take = hadFocus || !shownBefore;
    // Qt shows a widget that was added to a visible parent's layout through a queued call, so the
    // new control is not visible until the event loop runs. By then a further rebuild may have
    // removed it, hence the guarded pointers; with `this` as context the call is dropped when the
    // dialog goes.
    QTimer::singleShot(0, this, [target, layerRef, take] {
        if (!target || !target->isVisible() || !target->isEnabled())
            return;
        QWidget* focused = QApplication::focusWidget();
        // The focus counts as lost only while this layer is the top one. With a sub-dialog open
        // above it, the focus is rightly outside and must not be pulled back.
        const bool lost =
            layerRef && DialogHost::of(layerRef)->top() == layerRef && !(focused && layerRef->isAncestorOf(focused));
        if (take || lost)
            FocusNodeX::requestFocus(target);
    });
}

// Takes the place of the status actions while at least one item is ticked. The button calls the
// cubit without a question and without the busy flag. A successful removal clears the ticks, which
// changes the bar key and brings the status actions back.
QWidget* CampaignOpenDialog::deleteSelectedBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("campaignDeleteSelectedBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    std::weak_ptr<CampaignOpenCubit> weak = m_cubit;
    auto* remove = new GlobalButton(GlobalButtonKind::secondary, AppLocalizations::current().deleteSelected(),
                                    [weak] {
                                        if (auto c = weak.lock())
                                            spawn(c->onDeleteSelectedItemsFromSelection(), kCampaignOpenLogName);
                                    },
                                    {.destructive = true, .symbol = kCampaignDeleteGlyph});
    remove->setObjectName(QStringLiteral("campaignDeleteSelected"));
    row->addWidget(remove);
    row->addStretch(1);
    // Both bar builders leave their first control in this property, where rebuildActionBar() picks
    // it up without knowing which bar it got.
    bar->setProperty("tallyraFirstFocus", QVariant::fromValue<QWidget*>(remove));
    return bar;
}

// Builds the bar for the current status and type. It reads the state once and does not follow it,
// so what it depends on has to be part of barKey().
QWidget* CampaignOpenDialog::statusActionBar()
{
    const AppLocalizations& l = AppLocalizations::current();
    const CampaignOpenState& s = m_cubit->state();
    const Campaign& campaign = s.campaign();
    const bool isNew = campaign.status == CampaignStatusENUM::new_;
    const bool isActive = campaign.status == CampaignStatusENUM::active;
    const bool isOwnDiscount = campaign.type == CampaignTypeENUM::campaign;
    // One control takes the first focus: the include picker of a draft, else the status change of
    // an active campaign, else "Open price-list", else "Discount and rules".
    enum class First { include, changeStatus, pricelist, discount };
    // The order of the tests decides. An active price-list campaign gives changeStatus, a
    // price-list draft gives pricelist, and an own-discount campaign that is neither new nor
    // active gives discount.
    const First first = isOwnDiscount && isNew ? First::include
        : isActive                             ? First::changeStatus
        : !isOwnDiscount                       ? First::pricelist
                                               : First::discount;

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("campaignActionBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    QWidget* firstFocus = nullptr;
    const auto take = [&firstFocus](QWidget* w, bool isFirst) {
        if (isFirst && !firstFocus)
            firstFocus = w;
    };

    if (isOwnDiscount) {
        const auto& pickers = openerSet<CampaignOpenDialogParts>().selectProductsButton;
        for (const auto inclusion :
             {CampaignSelectionItemInclusionENUM::include, CampaignSelectionItemInclusionENUM::exclude}) {
            const bool isInclude = inclusion == CampaignSelectionItemInclusionENUM::include;
            // Both pickers are shown for every status of an own-discount campaign, but they are
            // enabled for a draft alone. A missing picker is left out of the row.
            QWidget* picker = pickers
                ? pickers(m_cubit, m_repositories, {inclusion, isNew, isInclude && first == First::include})
                : nullptr;
            if (!picker)
                continue;
            // A picker that brings its own object name keeps it; the name here is for one that has
            // none.
            if (picker->objectName().isEmpty())
                picker->setObjectName(isInclude ? QStringLiteral("campaignIncludeButton")
                                                : QStringLiteral("campaignExcludeButton"));
            row->addWidget(picker);
            take(picker, isInclude && first == First::include);
        }
    } else {
        auto* open = new GlobalButton(GlobalButtonKind::secondary, l.openPricelist(), [this] { onOpenPricelist(); },
                                      {.autofocus = first == First::pricelist, .symbol = kCampaignOpenInNewGlyph});
        open->setObjectName(QStringLiteral("campaignOpenPricelist"));
        row->addWidget(open);
        take(open, first == First::pricelist);
    }
    auto* discount = new GlobalButton(GlobalButtonKind::secondary, l.campaignDiscountAndRulesButtonLabel(),
                                      [this] { onDiscountAndRules(); },
                                      {.autofocus = first == First::discount, .symbol = kCampaignRuleGlyph});
    discount->setObjectName(QStringLiteral("campaignDiscountAndRules"));
    row->addWidget(discount);
    take(discount, first == First::discount);

    // Name and deletion depend on the campaign being a draft through `!isNew`; period and stores
    // get fixed values and are offered alike for each status.
    GlobalButtonOptionsItem editName = GlobalButtonOptionsItem::edit(
        l.campaignEditNameButtonLabel(), [this] { onEditName(); }, !isNew);
    GlobalButtonOptionsItem period{l.campaignEditTimePeriodButtonLabel(), [this] { onEditTimePeriod(); }, false, false,
                                   SymbolIcon{kCampaignDateRangeGlyph}};
    GlobalButtonOptionsItem stores{l.stores() + QStringLiteral(" (") + QString::number(campaign.stores.size()) + u')',
                                   [this] { onStores(); }, false, false, SymbolIcon{kCampaignStoreGlyph}};
    GlobalButtonOptionsItem remove = GlobalButtonOptionsItem::delete_([this] { onDelete(); }, !isNew);
    auto* options = new GlobalButtonOptions(QString(), {editName, period, stores, remove});
    options->setObjectName(QStringLiteral("campaignOptions"));
    row->addWidget(options);
    row->addStretch(1);

    // A draft can be activated, and an active campaign can be closed or deactivated. With any
    // other status neither group is added. The disabled flag is fixed when the button is made; it
    // follows canContinue() because that value is in the bar key.
    if (isNew) {
        m_activate = GlobalButtonPrimary::submit([this] { onActivate(); }, {.disabled = !s.canContinue()},
                                                 l.campaignActivateButtonLabel());
        m_activate->setObjectName(QStringLiteral("campaignActivate"));
        row->addWidget(m_activate);
    } else if (isActive) {
        auto* close = new GlobalButton(GlobalButtonKind::secondary, l.campaignCloseButtonLabel(), [this] { onClose(); },
                                       {.destructive = true, .symbol = kCampaignEventBusyGlyph});
        close->setObjectName(QStringLiteral("campaignClose"));
        row->addWidget(close);
        auto* change = new GlobalButtonOptions(
            l.campaignChangeStatusButtonLabel(),
            {GlobalButtonOptionsItem{l.campaignDeactivateButtonLabel(), [this] { onDeactivate(); }}}, Qt::BottomEdge,
            {.autofocus = first == First::changeStatus, .symbol = kCampaignEditGlyph});
        change->setObjectName(QStringLiteral("campaignChangeStatus"));
        row->addWidget(change);
        take(change, first == First::changeStatus);
    }
    // Without the pickers' views "Discount and rules" comes first.
    if (!firstFocus)
        firstFocus = discount;
    bar->setProperty("tallyraFirstFocus", QVariant::fromValue<QWidget*>(firstFocus));
    return bar;
}

void CampaignOpenDialog::rebuildMainArea()
{
    delete m_main;
    const CampaignOpenState& s = m_cubit->state();
    m_shownMain = std::pair(s.campaign().type, s.hasCampaginSelectionItems());
    if (s.campaign().type == CampaignTypeENUM::campaign) {
        const auto& list = openerSet<CampaignOpenDialogParts>().selectionList;
        // An empty widget stands in for a missing list, so the slot is filled and the lines below
        // have a widget to name and size.
        m_main = list ? list(m_cubit, s.hasCampaginSelectionItems()) : nullptr;
        if (!m_main)
            m_main = new QWidget;
    } else {
        // A price-list campaign has no selection of its own to list, so the area holds a centred
        // hint instead.
        m_main = new QWidget;
        auto* center = new QVBoxLayout(m_main);
        QLabel* hint =
            styledLabel(AppLocalizations::current().campaignOpenPricelistHintText(),
                        [](const TextTheme& t, const ColorTheme& c) { return t.bodyLarge.withColor(c.textMedium); });
        hint->setObjectName(QStringLiteral("campaignOpenPricelistHint"));
        hint->setAlignment(Qt::AlignCenter);
        center->addWidget(hint, 0, Qt::AlignCenter);
    }
    if (m_main->objectName().isEmpty())
        m_main->setObjectName(QStringLiteral("campaignMainArea"));
    // The area takes the height left under the bar, however long the list; the list scrolls.
    m_main->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_mainSlot->addWidget(m_main, 1);
}

// ---- Actions

void CampaignOpenDialog::runSequence(std::function<QCoro::Task<void>(QPointer<CampaignOpenDialog>)> sequence)
{
    // Calls made while a sequence is running are dropped, not queued. The loaded campaign is
    // required here once, so the sequences can read campaign() at their start without a check of
    // their own.
    if (m_busy || !m_cubit->state().campaignData.isComplete())
        return;
    m_busy = true;
    // The lambda captures nothing and takes what it needs as parameters. A coroutine copies its
    // parameters into its frame, while captures stay in the lambda object, which is gone when this
    // method returns. The frame thus also keeps `sequence` alive while the task made from it is
    // suspended.
    auto run = [](QPointer<CampaignOpenDialog> self,
                  std::function<QCoro::Task<void>(QPointer<CampaignOpenDialog>)> sequence) -> QCoro::Task<void> {
        auto running = sequence(self);
        co_await std::move(running);
        // The flag is released when the sequence ends, whether the user confirmed or cancelled. If
        // the dialog was destroyed meanwhile, there is no flag left to reset.
        if (self)
            self->m_busy = false;
    };
    spawn(run(this, std::move(sequence)), kCampaignOpenLogName);
}

void CampaignOpenDialog::onCloseRequested()
{
    // Shares the busy flag with runSequence(), so the question is not put over an open sub-dialog
    // or asked twice. Unlike there, no loaded campaign is required: the dialog can also be left
    // while the load is running or after it failed.
    if (m_busy)
        return;
    m_busy = true;
    auto asking = [](QPointer<CampaignOpenDialog> self) -> QCoro::Task<void> {
        GlobalConfirmDialogOptions question;
        question.title = AppLocalizations::current().campaignDialogLeaveConfirmTitle();
        auto confirm = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::saveAndClose, std::move(question));
        const std::optional<bool> answer = co_await std::move(confirm);
        if (!self)
            co_return;
        self->m_busy = false;
        // A question dismissed without an answer gives an empty optional, which counts as "no" and
        // keeps the dialog open.
        if (answer.value_or(false) && self->m_close)
            self->m_close();
    };
    spawn(asking(this), kCampaignOpenLogName);
}

void CampaignOpenDialog::onActivate()
{
    // The sequence starts before runSequence() returns, so `self` is still set here. Code that
    // follows a co_await has to test it.
    runSequence([](QPointer<CampaignOpenDialog> self) { return CampaignActivateDialog::open(self, self->m_cubit); });
}

void CampaignOpenDialog::onDeactivate()
{
    runSequence([](QPointer<CampaignOpenDialog> self) -> QCoro::Task<void> {
        GlobalConfirmDialogOptions options;
        options.bodyText = AppLocalizations::current().campaignMakeInactiveConfirmDialogText();
        auto confirm = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::confirm, options);
        const std::optional<bool> answer = co_await std::move(confirm);
        // The request is started on its own and not awaited, so the busy flag ends with the
        // question. From there the progress in the cubit's state puts the overlay over the dialog.
        if (self && answer.value_or(false))
            spawn(self->m_cubit->onCampaignDeactivated(), kCampaignOpenLogName);
    });
}

void CampaignOpenDialog::onClose()
{
    runSequence([](QPointer<CampaignOpenDialog> self) -> QCoro::Task<void> {
        const AppLocalizations& l = AppLocalizations::current();
        GlobalConfirmDialogOptions options;
        options.bodyText = l.campaignCloseConfirmDialogText();
        options.confirmLabel = l.campaignCloseButtonLabel();
        // Closing asks for a ticked box besides the button, one step more than deactivating does.
        options.confirmCheckBox = l.iAmSure();
        auto confirm = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::continueWarning, options);
        const std::optional<bool> answer = co_await std::move(confirm);
        if (self && answer.value_or(false))
            spawn(self->m_cubit->onCampaignClosed(), kCampaignOpenLogName);
    });
}

void CampaignOpenDialog::onDelete()
{
    runSequence([](QPointer<CampaignOpenDialog> self) -> QCoro::Task<void> {
        GlobalConfirmDialogOptions options;
        options.bodyText = AppLocalizations::current().campaignDeleteButtonLabel();
        auto confirm = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::delete_, options);
        const std::optional<bool> answer = co_await std::move(confirm);
        if (self && answer.value_or(false))
            spawn(self->m_cubit->onCampaignDeleted(), kCampaignOpenLogName);
    });
}

void CampaignOpenDialog::onEditName()
{
    runSequence([](QPointer<CampaignOpenDialog> self) { return CampaignChangeNameDialog::open(self, self->m_cubit); });
}

void CampaignOpenDialog::onEditTimePeriod()
{
    runSequence([](QPointer<CampaignOpenDialog> self) {
        return CampaignChangeValidDateRangeDialog::open(self, self->m_cubit);
    });
}

void CampaignOpenDialog::onStores()
{
    if (!openerSet<CampaignOpenDialogParts>().openStoreSelection)
        return;
    runSequence([](QPointer<CampaignOpenDialog> self) -> QCoro::Task<void> {
        // The reference into the state is used only up to the wait below; after it the state may
        // have changed, so nothing is read through it there.
        const CampaignOpenState& s = self->m_cubit->state();
        CampaignStoreSelectionArgs args;
        for (const CampaignStore& store : s.campaign().stores)
            args.selectedStoreUids.append(store.storeUid);
        // When the stores have not been loaded, the selection opens with an empty list.
        args.stores = s.storesData.data.value_or(QList<Store>{});
        args.title = AppLocalizations::current().stores();
        args.showCampaignStoreWarning = true;
        auto choosing = openerSet<CampaignOpenDialogParts>().openStoreSelection(self, std::move(args));
        const std::optional<QList<Store>> chosen = co_await std::move(choosing);
        // No result means that the selection was cancelled, and nothing is sent. An empty list is
        // a result: it is sent and stands for a campaign without stores.
        if (!self || !chosen)
            co_return;
        // The whole new set is sent, not the difference: with stores A and B selected before,
        // choosing B and C sends B and C.
        QList<QString> uids;
        for (const Store& store : *chosen)
            uids.append(store.storeUid);
        spawn(self->m_cubit->onStoreUidsChanged(std::move(uids)), kCampaignOpenLogName);
    });
}

void CampaignOpenDialog::onDiscountAndRules()
{
    if (!openerSet<CampaignOpenDialogParts>().openDiscountAndRules)
        return;
    runSequence([](QPointer<CampaignOpenDialog> self) -> QCoro::Task<void> {
        auto editing =
            openerSet<CampaignOpenDialogParts>().openDiscountAndRules(self, self->m_cubit, self->m_repositories);
        const std::optional<Campaign> changed = co_await std::move(editing);
        // The sub-dialog hands back the changed campaign, which goes to the cubit by a plain call
        // and not as a spawned request. Without a result the shown campaign stays.
        if (self && changed)
            self->m_cubit->onCampaignUpdated(*changed);
    });
}

void CampaignOpenDialog::onOpenPricelist()
{
    runSequence([](QPointer<CampaignOpenDialog> self) {
        // The button for this exists just for campaigns that are not of the own-discount type, so
        // the campaign refers to a price list here.
        return PricelistOpenDialog::open(self, self->m_repositories.pricelists,
                                         self->m_cubit->state().campaign().pricelist.pricelistUid);
    });
}

QCoro::Task<void> CampaignOpenDialog::open(QWidget* context, CampaignOpenRepositories repositories, QString campaignUid)
{
    // The cubit starts loading as soon as it is created, and the header, the content and the frame
    // share it. The repositories are copied from here before the content takes them over by move.
    auto cubit = CampaignOpenCubit::create(std::move(campaignUid), repositories.campaigns, repositories.productGroups,
                                           repositories.stores);
    // The close callback needs the content, which does not exist until its constructor returns, so
    // it gets a shared slot that is filled right after. While the slot is empty, or once the
    // content is deleted, the callback does nothing.
    auto contentAt = std::make_shared<QPointer<QWidget>>();
    auto* content = new CampaignOpenDialog(std::move(repositories), cubit, [contentAt] {
        if (GlobalDialog* dialog = *contentAt ? dialogAround(*contentAt) : nullptr)
            dialog->pop(true);
    });
    *contentAt = content;
    QPointer<CampaignOpenDialog> contentRef(content);
    using S = CampaignOpenState;
    // The dialog's listeners show every outcome, the deletion's close included.
    WriteDialogOptions write =
        orderDialogOptions(new CampaignDialogHeaderWidget(cubit), QStringLiteral("campaignOpenDialogFrame"));
    // The selections, the details (the name and period dialogs') and the status under the overlay.
    write.furtherWrites = coveredWrites(cubit, &S::productCreateSelectionState, &S::productDeleteIncludeSelectionState,
                                        &S::campaignDetailsUpdateState, &S::campaignUpdateStatusState);
    // Requests to close the frame lead to the dialog's own question, and returning true reports
    // them as handled. The frame therefore closes through the callback above, once the user has
    // agreed.
    write.closeTakenOver = [contentRef] {
        if (contentRef)
            contentRef->onCloseRequested();
        return true;
    };
    // The deletion is the frame's main write; the other changes were added above as further ones.
    // The await holds this task, and with it the cubit, until the dialog is closed.
    auto writing = openWriteDialog(context, cubit, content, &S::campaignDeleteState, std::move(write));
    co_await std::move(writing);
}

} // namespace tallyra
