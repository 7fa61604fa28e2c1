/*
 * Draws the sale part of the intake: a search box while no sale is attached, or a card for the
 * attached sale, with warnings, failures and a foldable notice of open cases below. The band
 * listens to the intake cubit, condenses its state into a comparable view and replaces its whole
 * content when that view differs from the last one drawn. Clicks go the other way, through guarded
 * callbacks that open the lookup, remove the sale or open an order. What they change comes back to
 * the band as a new state. Widgets inside the content live until the next redraw, so code that
 * runs later must check that they still exist.
 */
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_band.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "data/device/device_context_helpers.h"
#include "data/models/service/service_order.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_dialog.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_search_box.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_order_intake/widgets/service_order_intake_compact.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "widgets/buttons.h"
#include "widgets/content_box.h"
#include "widgets/flow_layout.h"
#include "widgets/info_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

const QColor kSaleBandNoticeInk = stateChipColors(StateTone::amber).text;
const QColor kSaleBandNoticeFill = stateChipColors(StateTone::amber).fill;
const QColor kSaleBandWarning = cautionBrown();
constexpr char32_t kSaleBandNoticeIcon = 63693;
constexpr char32_t kSaleBandExpandMore = 0xE5CF;
constexpr char32_t kSaleBandExpandLess = 0xE5CE;

TextStyle saleBandSecondary(const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textMedium); }

// What the band last drew, so that a state change that touches none of it draws nothing.
struct SaleBandView {
    // Whatever the band draws from the state needs a field here that render() fills; otherwise a
    // change to it compares as equal and the old drawing stays.
    std::optional<ServiceIntakeSaleLine> sale;
    QList<QString> serials;
    // Stays 0 without a sale, as does the disconnected count, so changes to those numbers cause no
    // redraw while the search box is showing.
    int registered = 0;
    bool locked = false;
    int disconnected = 0;
    std::optional<QString> customerProblem;
    std::optional<QString> checkFailure;
    QList<ServiceOrder> openCases;

    // Compares field by field, including the full sale line and the open orders, so a changed
    // title or status of a listed order also triggers a redraw.
    bool operator==(const SaleBandView&) const = default;
};

} // namespace

// Wraps the last drawn view. A null m_shown means that nothing has been drawn yet, which makes the
// first render() draw even if its view is empty.
struct ServiceOrderIntakeSaleWidget::Shown {
    SaleBandView view;
};

// Builds a heading with a fold button and a body with one row per open case. The case list is
// fixed for the widget's life; when the cases change, the band creates a new notice.
ServiceOrderIntakeOpenCasesNoticeWidget::ServiceOrderIntakeOpenCasesNoticeWidget(QList<ServiceOrder> cases,
                                                                                 bool opensReadOnly,
                                                                                 std::function<void()> onChanged,
                                                                                 QWidget* parent)
    : QWidget(parent), m_cases(std::move(cases)), m_readOnly(opensReadOnly), m_onChanged(std::move(onChanged))
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("ServiceIntakeOpenCasesNotice"));
    QPointer<ServiceOrderIntakeOpenCasesNoticeWidget> self(this);
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* icon = new SymbolIconView(kSaleBandNoticeIcon, 20, kSaleBandNoticeInk, inner);
    icon->setRounded(true);
    heading->addWidget(icon, 0, Qt::AlignVCenter);
    auto* title = styledLabel(
        l.serviceIntakeOpenCasesTitle(),
        [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge.withWeight(600).withColor(kSaleBandNoticeInk); },
        true, inner);
    title->setObjectName(QStringLiteral("ServiceIntakeOpenCasesTitle"));
    heading->addWidget(title, 1, Qt::AlignVCenter);
    // The button starts with the arrow and the name of the unfolded state, matching the body,
    // which is not hidden here. toggle() later changes body, arrow and name together.
    ButtonOptions fold;
    fold.symbol = kSaleBandExpandLess;
    fold.compact = true;
    fold.foregroundColor = kSaleBandNoticeInk;
    auto* foldButton = new GlobalButton(
        GlobalButtonKind::text, QString(),
        [self] {
            if (self)
                self->toggle();
        },
        fold, inner);
    foldButton->setObjectName(QStringLiteral("ServiceIntakeOpenCasesFold"));
    nameByCatalogue(foldButton, &AppLocalizations::close);
    heading->addWidget(foldButton, 0, Qt::AlignVCenter);
    column->addLayout(heading);

    m_body = new QWidget(inner);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(28, 4, 0, 0);
    body->setSpacing(4);
    body->addWidget(styledLabel(
        l.serviceIntakeOpenCasesBody(), [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; }, true,
        m_body));
    for (const ServiceOrder& order : m_cases) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        const bool readOnly = m_readOnly;
        auto* open = new GlobalButton(
            GlobalButtonKind::text, l.serviceIntakeOpenCase(order.serviceNumber),
            [self, order, readOnly] {
                if (!self)
                    return;
                // This coroutine lambda captures nothing and takes what it needs as parameters.
                // Parameters are copied into the coroutine's frame and survive suspension, while
                // captures live in the lambda object, which is destroyed when the click handler
                // returns.
                auto run = [](QPointer<ServiceOrderIntakeOpenCasesNoticeWidget> notice, ServiceOrder o,
                              bool ro) -> QCoro::Task<void> {
                    auto opening = onOpenServiceOrderFromList(notice, o, ro);
                    const auto result = co_await std::move(opening);
                    // The notice is tested again because a redraw of the band may have deleted it
                    // while the order was open. The callback runs just for a result that reports a
                    // change, so viewing an order without changing it triggers nothing.
                    if (notice && result && result->changed && notice->m_onChanged)
                        notice->m_onChanged();
                };
                spawn(run(self, order, readOnly), QStringLiteral("ServiceIntakeOpenCasesNotice.open"));
            },
            ButtonOptions{.compact = true}, m_body);
        open->setObjectName(QStringLiteral("ServiceIntakeOpenCase-") + order.serviceOrderUid);
        m_openButtons.append(open);
        row->addWidget(open, 0, Qt::AlignVCenter);
        // Blank parts are dropped before joining, so no stray separator appears: title " Leak "
        // and status "Open" give "Leak · Open", and a blank title gives "Open".
        QStringList parts;
        if (!order.title.trimmed().isEmpty())
            parts << order.title.trimmed();
        if (!order.serviceStatusName.trimmed().isEmpty())
            parts << order.serviceStatusName.trimmed();
        // Appended even when both parts are blank, so that positions in this list keep matching
        // positions in m_cases.
        m_caseLines << parts.join(QStringLiteral(" · "));
        row->addWidget(styledLabel(
                           m_caseLines.last(),
                           [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textMedium); },
                           false, m_body),
                       1, Qt::AlignVCenter);
        body->addLayout(row);
    }
    column->addWidget(m_body);
    m_fold = foldButton;
    auto* box = new GlobalContentBoxWidget(inner, GlobalContentBoxWidget::Options{.color = kSaleBandNoticeFill}, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
}

// Flips the fold state and brings the body, the arrow and the button's accessible name in line
// with it. The symbol is looked up by object name inside the button and skipped if not found.
void ServiceOrderIntakeOpenCasesNoticeWidget::toggle()
{
    m_unfolded = !m_unfolded;
    m_body->setVisible(m_unfolded);
    // The arrow points up while the notice is unfolded.
    if (auto* symbol = m_fold ? m_fold->findChild<SymbolIconView*>(QStringLiteral("buttonSymbol")) : nullptr)
        symbol->setCodePoint(m_unfolded ? kSaleBandExpandLess : kSaleBandExpandMore);
    if (m_fold)
        nameByCatalogue(m_fold, m_unfolded ? &AppLocalizations::close : &AppLocalizations::openAsVerb);
}

// A position outside the list gives an empty string instead of failing.
QString ServiceOrderIntakeOpenCasesNoticeWidget::caseLine(int position) const { return m_caseLines.value(position); }

// Works out the card's texts without any widget. An empty number leaves its text empty, and the
// steps must keep this order: both number texts first, then the link picked from them, then the
// remaining papers without the link.
ServiceOrderIntakeSaleCardTexts ServiceOrderIntakeSaleCardTexts::of(const ServiceIntakeSaleLine& line,
                                                                    const QTimeZone& zone)
{
    const AppLocalizations& l = AppLocalizations::current();
    const bool external = line.source == ServiceIntakeSaleSourceENUM::external;
    ServiceOrderIntakeSaleCardTexts out;
    if (!line.orderNumber.isEmpty())
        out.orderNumber = external ? l.serviceSaleLookupExternalOrderNumber(line.orderNumber)
                                   : l.serviceSaleLookupOrderNumber(line.orderNumber);
    if (!line.voucherNumber.isEmpty())
        out.receipt = l.serviceSaleLookupVoucherNumber(line.voucherNumber);
    // The order number is preferred as link text and the receipt stands in when there is none. An
    // external sale, or one without an order uid, gets no link, so its numbers all stay among the
    // papers.
    if (!external && !line.orderUid.isEmpty())
        out.orderLink = out.orderNumber.isEmpty() ? out.receipt : out.orderNumber;
    QStringList papers;
    // Skips the text already used as the link, so it is not shown twice. With order text O1,
    // receipt text R5 and store North, a linked sale gives link O1 and papers "R5 · North"; an
    // external one gives no link and "O1 · R5 · North".
    auto add = [&](const QString& text) {
        if (!text.isEmpty() && text != out.orderLink)
            papers << text;
    };
    add(out.orderNumber);
    add(out.receipt);
    if (line.purchasedAt) {
        // The zone can change the calendar day: 23:30 UTC on 1 May is 2 May at UTC+2. With an
        // invalid zone the time is formatted as it stands.
        const QDateTime at = line.purchasedAt->toQDateTime();
        add(formatDate(zone.isValid() ? at.toTimeZone(zone) : at));
    }
    if (!line.storeName.isEmpty())
        add(formatStoreName(line.storeName));
    out.papers = papers.join(QStringLiteral(" · "));
    return out;
}

// Lays out image, texts and the two buttons in one row. m_texts collects the shown texts in
// drawing order, so a new label has to be added there too if it is to be found among them.
ServiceOrderIntakeSaleCardWidget::ServiceOrderIntakeSaleCardWidget(Inputs inputs, QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("ServiceIntakeSaleCard"));
    const ServiceIntakeSaleLine& line = inputs.line;
    const ServiceOrderIntakeSaleCardTexts texts = ServiceOrderIntakeSaleCardTexts::of(line, inputs.zone);
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new GlobalImageWidget(line.imageUrl, 40, inner), 0, Qt::AlignVCenter);
    row->addSpacing(16);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* nameBox = new QWidget(inner);
    auto* names = new FlowLayout(nameBox, 16, 2);
    names->setContentsMargins(0, 0, 0, 0);
    auto* name = styledLabel(
        line.productName, [](const TextTheme& t, const ColorTheme&) { return t.titleMedium.withWeight(600); }, false,
        nameBox);
    name->setObjectName(QStringLiteral("ServiceIntakeSaleCardName"));
    names->addWidget(name);
    m_texts << line.productName;
    // A single serial is shown as such, while several are summed up further down as a count:
    // ["S1"] shows S1, three serials show the count 3. One empty serial shows neither.
    if (inputs.attachedSerials.size() == 1 && !inputs.attachedSerials.first().isEmpty()) {
        auto* serial = styledLabel(
            inputs.attachedSerials.first(), [](const TextTheme& t, const ColorTheme&) { return t.bodySmall; }, false,
            nameBox);
        serial->setObjectName(QStringLiteral("ServiceIntakeSaleCardSerial"));
        names->addWidget(serial);
        m_texts << inputs.attachedSerials.first();
    }
    column->addWidget(nameBox);
    if (!texts.orderLink.isEmpty() || !texts.papers.isEmpty()) {
        auto* papersBox = new QWidget(inner);
        auto* papers = new FlowLayout(papersBox, 4, 2);
        papers->setContentsMargins(0, 0, 0, 0);
        if (!texts.orderLink.isEmpty()) {
            // Copied out of the inputs because the click comes long after this constructor's
            // parameter is gone. An empty callback leaves the link without effect.
            auto onLink = inputs.onOrderLink;
            m_link = new GlobalButton(
                GlobalButtonKind::text, texts.orderLink,
                [onLink] {
                    if (onLink)
                        onLink();
                },
                ButtonOptions{.compact = true}, papersBox);
            m_link->setObjectName(QStringLiteral("ServiceIntakeSaleCardOrderLink"));
            papers->addWidget(m_link);
            m_texts << texts.orderLink;
        }
        if (!texts.papers.isEmpty()) {
            // The leading dot separates the papers from the link beside them: "R5 · North" becomes
            // "· R5 · North". Without a link the dot would stand alone at the start, so it is left
            // off.
            const QString shown = m_link ? QStringLiteral("· ") + texts.papers : texts.papers;
            auto* label = styledLabel(shown, saleBandSecondary, false, papersBox);
            label->setObjectName(QStringLiteral("ServiceIntakeSaleCardPapers"));
            papers->addWidget(label);
            m_texts << shown;
        }
        column->addWidget(papersBox);
    }
    if (inputs.attachedSerials.size() > 1) {
        const QString text = l.serviceIntakeSaleAttached(int(inputs.attachedSerials.size()));
        column->addWidget(styledLabel(text, saleBandSecondary, true, inner));
        m_texts << text;
    }
    // An external sale never shows this count, even when one is passed in.
    if (inputs.registeredCount > 0 && line.source != ServiceIntakeSaleSourceENUM::external) {
        const QString text = l.serviceIntakeSaleRegisteredCount(inputs.registeredCount);
        column->addWidget(styledLabel(text, saleBandSecondary, true, inner));
        m_texts << text;
    }
    row->addLayout(column, 1);
    row->addSpacing(16);
    ButtonOptions change;
    // Lends the caller's focus node to the button; the band passes the same node to the lookup
    // opened from here.
    change.focusNode = inputs.changeFocus;
    // A locked intake disables both changing and removing the sale. The order link is not affected
    // and can still be opened.
    change.disabled = inputs.locked;
    m_change = new GlobalButton(GlobalButtonKind::outline, l.serviceIntakeSaleChange(), inputs.onChange, change, inner);
    m_change->setObjectName(QStringLiteral("ServiceIntakeSaleChange"));
    row->addWidget(m_change, 0, Qt::AlignVCenter);
    row->addSpacing(12);
    m_remove = new GlobalButton(GlobalButtonKind::outline, l.serviceIntakeSaleRemove(), inputs.onRemove,
                                ButtonOptions{.disabled = inputs.locked}, inner);
    m_remove->setObjectName(QStringLiteral("ServiceIntakeSaleRemove"));
    row->addWidget(m_remove, 0, Qt::AlignVCenter);
    auto* box = new GlobalContentBoxWidget(inner, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
}

// Creates an outer column that stays for the band's life, while render() swaps the single content
// widget inside it. The first render() is called directly, since no change signal has arrived yet.
ServiceOrderIntakeSaleWidget::ServiceOrderIntakeSaleWidget(std::shared_ptr<ServiceOrderIntakeCubit> intake,
                                                           std::shared_ptr<ServiceOrdersOptionsCubit> options,
                                                           ServiceOrderIntakeSaleBandFocus focus, QWidget* parent)
    : QWidget(parent), m_intake(std::move(intake)), m_options(std::move(options)), m_focus(focus)
{
    setObjectName(QStringLiteral("ServiceIntakeSaleBand"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    connect(m_intake.get(), &CubitBase::changed, this, &ServiceOrderIntakeSaleWidget::render);
    render();
}

ServiceOrderIntakeSaleWidget::~ServiceOrderIntakeSaleWidget() = default;

// Fills a complete view first, compares it with the last one, and only then touches widgets.
// Everything from the comparison on works from that view, except the callbacks, which read the
// state again when clicked.
void ServiceOrderIntakeSaleWidget::render()
{
    const ServiceOrderIntakeState& s = m_intake->state();
    SaleBandView view;
    view.sale = s.attachedSale;
    view.serials = s.attachedSerials();
    view.locked = s.isLookupLocked();
    view.disconnected = s.attachedSale ? s.disconnectedUnits() : 0;
    view.customerProblem = s.saleCustomerProblem;
    view.checkFailure = s.openCaseCheckFailure();
    view.openCases = s.openCasesOnSale();
    if (s.attachedSale) {
        // The lines of this purchase already registered in this run.
        const QString key = s.attachedSale->saleKey();
        const QList<QString>& registered = s.batch.registeredLineUids;
        view.registered = s.batch.registeredSaleKey == key ? int(registered.size()) : 0;
    }
    // Leaving the widgets alone on an equal view keeps the typed text, the cursor and the focus in
    // the search box while unrelated parts of the intake change.
    if (m_shown && m_shown->view == view) {
        if (m_scanBox)
            m_scanBox->setEnabled(!view.locked);
        return;
    }
    // Both values come from the old drawing, so they must be read before m_shown is replaced and
    // m_scanBox is cleared below.
    const bool hadSale = m_shown && m_shown->view.sale.has_value();
    const QString scanText = m_scanBox ? m_scanBox->lineEdit()->text() : QString();
    m_shown = std::make_unique<Shown>(Shown{view});

    const AppLocalizations& l = AppLocalizations::current();
    QPointer<ServiceOrderIntakeSaleWidget> self(this);
    if (m_content) {
        // A redraw can be started by a click on a button inside this very content, so deleting it
        // at once could destroy a widget still handling its event. deleteLater() waits for the
        // event loop, and hiding keeps the old content from showing or taking up room beside the
        // new one until then.
        m_content->hide();
        m_content->deleteLater();
    }
    // These point into the content being dropped. Cleared here, a pointer whose part is not drawn
    // this time stays null instead of referring to a widget about to be deleted.
    m_scanBox = nullptr;
    m_card = nullptr;
    m_notice = nullptr;
    m_noticeTexts.clear();
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Shared by the search box and the card's change button, which differ in the text they start
    // with and in the focus node they pass as returnTo.
    auto openLookup = [self](QString text, FocusNode* returnTo) {
        if (!self)
            return;
        ServiceOrderIntakeSaleLookupFocus focus{self->m_focus.customer, returnTo, self->m_focus.afterCustomer};
        spawn(onOpenServiceOrderIntakeSaleLookup(self, self->m_intake, self->m_options, focus, std::move(text)),
              QStringLiteral("ServiceIntakeSaleBand.lookup"));
    };

    if (!view.sale) {
        ServiceOrderIntakeSaleSearchBoxOptions b;
        // Text typed so far moves into the new box when the band redraws without a sale, for
        // example when the lock changes: "10042" stays. After a sale has been removed the box
        // starts empty.
        b.initialText = hadSale ? QString() : scanText;
        b.canSearch = true;
        b.arrowUpLeaves = true;
        b.autofocus = true;
        b.enabled = !view.locked;
        b.buttonHeight = ServiceOrderIntakeCompact::controlHeight();
        // Reads the box through the band at the time of the search. The check covers a redraw that
        // has since put the card in the box's place.
        b.onSearch = [self, openLookup](bool) {
            if (self && self->m_scanBox)
                openLookup(self->m_scanBox->lineEdit()->text().trimmed(), self->m_focus.scanBox);
        };
        m_scanBox = new ServiceOrderIntakeSaleSearchBoxWidget(std::move(b), m_content);
        m_scanBox->setObjectName(QStringLiteral("ServiceIntakeScanBox"));
        // The field's box takes the control height with its editor inside, as the form's fields do.
        m_scanBox->setProperty("tallyraCompactFieldHeight", ServiceOrderIntakeCompact::controlHeight());
        // The node outlives the boxes, so it has to be attached to each new editor; otherwise it
        // would still refer to the one going away with the old content.
        if (m_focus.scanBox)
            m_focus.scanBox->attach(m_scanBox->lineEdit());
        column->addWidget(m_scanBox);
    } else {
        ServiceOrderIntakeSaleCardWidget::Inputs in;
        in.line = *view.sale;
        in.attachedSerials = view.serials;
        in.registeredCount = view.registered;
        in.locked = view.locked;
        in.changeFocus = m_focus.change;
        in.zone = m_intake->zone();
        // Opens the lookup with the text last asked for, read from the state at the click, or with
        // an empty text if there was none.
        in.onChange = [self, openLookup] {
            if (self)
                openLookup(self->m_intake->state().askedSaleText.value_or(QString()), self->m_focus.change);
        };
        in.onRemove = [self] {
            if (self)
                onRemoveServiceOrderIntakeSale(self, self->m_intake, self->m_focus.scanBox);
        };
        in.onOrderLink = [self] {
            // The sale can be gone from the state while the card is still there, so the optional
            // is checked before it is dereferenced.
            if (self && self->m_intake->state().attachedSale)
                spawn(onOpenServiceOrderIntakeSaleOrder(self, self->m_intake, *self->m_intake->state().attachedSale),
                      QStringLiteral("ServiceIntakeSaleBand.order"));
        };
        m_card = new ServiceOrderIntakeSaleCardWidget(std::move(in), m_content);
        column->addWidget(m_card);
        // Belongs to the branch with a sale, while the three parts after it are drawn whether or
        // not one is attached.
        if (view.disconnected > 0) {
            column->addSpacing(8);
            const QString text = l.serviceIntakeSaleDisconnected(view.disconnected);
            column->addWidget(new ServiceOrderIntakeCautionLineWidget(text, kSaleBandWarning, ViewGlyph::warning));
            m_noticeTexts << text;
        }
    }
    if (view.customerProblem) {
        column->addSpacing(8);
        column->addWidget(
            new ServiceOrderIntakeCautionLineWidget(*view.customerProblem, destructiveRed(), ViewGlyph::error));
        // Like the other caution lines, this text is recorded in the order drawn; the list was
        // emptied at the start of the redraw.
        m_noticeTexts << *view.customerProblem;
    }
    if (view.checkFailure) {
        column->addSpacing(8);
        // Puts the general sentence first and the specific failure after it, so the line names
        // what failed and not just the error.
        const QString text = l.serviceIntakeOpenCasesFailed() + QLatin1Char(' ') + *view.checkFailure;
        column->addWidget(new ServiceOrderIntakeCautionLineWidget(text, destructiveRed(), ViewGlyph::error));
        m_noticeTexts << text;
    }
    if (!view.openCases.isEmpty()) {
        column->addSpacing(12);
        // A weak pointer keeps the notice's callback from holding the intake alive. An opened
        // order may be closed after the intake has ended, in which case the callback finds it gone
        // or closed and does nothing.
        std::weak_ptr<ServiceOrderIntakeCubit> weak = m_intake;
        m_notice = new ServiceOrderIntakeOpenCasesNoticeWidget(
            view.openCases, m_intake->opensServiceOrdersReadOnly(),
            [weak] {
                if (auto i = weak.lock(); i && !i->isClosed())
                    i->onOpenedCaseChanged();
            },
            m_content);
        column->addWidget(m_notice);
    }
    m_column->addWidget(m_content);
    // The content was created as a child of a band that may already be visible, and such a child
    // starts hidden, so it is shown explicitly.
    m_content->show();
}

} // namespace tallyra
