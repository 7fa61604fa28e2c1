/*
 * Builds the parts card of a service order case and the wide panel that opens from its heading.
 * Both draw from the same ServiceOrderCasePartsInputs, derived from the case state: the card is
 * handed new inputs from outside, while the panel listens to the case and checklist cubits and
 * derives its own. The card throws its body away on each update and keeps its heading, suggestions
 * and focus nodes, which is how focus finds its way back after a dialog. A static registry allows
 * one panel per parts cubit, and its entry lasts until the closing animation is over. Callbacks
 * hold widgets and cubits weakly and check them again when they run.
 */
#include "service/service_order_case/parts/service_order_case_parts_card.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/view_styles.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "core/ui/reduced_motion.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/checklist/service_order_checklist_card_cubit.h"
#include "service/service_order_case/parts/on_add_service_order_case_part.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "service/service_order_case/parts/service_order_case_parts_holder.h"
#include "service/service_order_case/parts/service_order_case_suggested_products.h"
#include "service/service_order_case/rules/service_order_case_items.h"
#include "service/service_order_case/sales/service_order_case_sales_orders.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/state/service_order_case_state.h"
#include "service/service_order_case/state/service_order_case_stores.h"
#include "service/service_order_case/widgets/service_order_case_section_heading.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/global_dialog.h"
#include "widgets/shortcut_hint.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/tween.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kPartsGlyph = 0xE869;
constexpr char32_t kChevronRight = 0xE5CC;

// Asks the theme manager on each call, so code that runs at paint time follows a change of theme;
// styles set in a constructor keep the colours of that moment.
const ColorTheme& colors() { return ThemeManager::instance().palette(); }
const TextTheme& texts() { return ThemeManager::instance().theme().textTheme; }

// The heading row of the card: pressable, focusable, a hover colour and a border while focused.
class CardHeadingRow : public QWidget {
public:
    explicit CardHeadingRow(std::function<void()> onPressed) : m_onPressed(std::move(onPressed))
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(isTouchModeActive() ? 48 : 40);
        // A button to a reader, named by its heading.
        setAccessibleAs(this,
                        {.role = QAccessible::Button,
                         .press =
                             [this] {
                                 // A screen reader's press runs the same callback as the mouse and
                                 // the Enter key.
                                 if (m_onPressed)
                                     m_onPressed();
                             },
                         .leaf = true});
    }

protected:
    // Acts on release and only inside the row, so a press can be taken back by dragging off it
    // before letting go.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onPressed)
            m_onPressed();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Key_Return is the main key and Key_Enter the one on the keypad. Other keys go to the
        // base class, which lets them travel on to the parents.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_onPressed) {
            m_onPressed();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    // Hover and focus are drawn by hand in paintEvent, so each change of either must ask for a
    // repaint. The event still goes on to QWidget for its normal handling.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave || e->type() == QEvent::FocusIn
            || e->type() == QEvent::FocusOut)
            update();
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of 1 leaves room for the focus border: a pen of width 2 reaches 1 pixel
        // outside its rectangle. In a row of 200 by 40 the rectangle is 198 by 38 at (1, 1), and
        // the border just touches the row's edge instead of being cut off.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(colors().focusedBackground());
            p.drawRoundedRect(r, 6, 6);
        }
        if (hasFocus()) {
            p.setPen(QPen(colors().focusedBorder(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r, 6, 6);
        }
    }

private:
    std::function<void()> m_onPressed;
};

// Takes every pointer event over the window while a closing panel slides out, drawing the panel's
// last picture on its way.
class PanelLeavingLayer : public QWidget {
public:
    // Child of the window and not of the dialog, so it outlives the dialog that is closed beneath
    // it. It covers the whole window, while from is the panel's place in window coordinates.
    PanelLeavingLayer(QWidget* window, QPixmap picture, QRect from, bool fade)
        : QWidget(window), m_picture(std::move(picture)), m_from(from), m_fade(fade)
    {
        setObjectName(QStringLiteral("ServiceOrderCasePartsPanelLeaving"));
        // Keeps mouse events from passing to the window, in addition to the handlers below that
        // accept them.
        setAttribute(Qt::WA_NoMousePropagation);
        setGeometry(window->rect());
        raise();
        show();
    }
    void setProgress(double progress)
    {
        m_progress = progress;
        update();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
    // Progress runs from 0 to 1. A fading picture stays in place and loses opacity; a sliding one
    // moves right by that share of its own width, so a panel 400 wide stands 100 pixels to the
    // right at 0.25.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (m_fade) {
            p.setOpacity(1.0 - m_progress);
            p.drawPixmap(m_from.topLeft(), m_picture);
            return;
        }
        p.drawPixmap(m_from.topLeft() + QPoint(int(m_from.width() * m_progress), 0), m_picture);
    }

private:
    QPixmap m_picture;
    QRect m_from;
    bool m_fade;
    double m_progress = 0;
};

// One panel per parts holder, held weakly; the entry goes when its panel has finished closing.
struct PanelEntry {
    // The weak pointer tells whether the cubit still lives, and key is its address for comparing,
    // never for dereferencing. Both are needed because a later cubit may be allocated at the
    // address of a destroyed one.
    std::weak_ptr<ServiceOrderCasePartsCubit> parts;
    const ServiceOrderCasePartsCubit* key = nullptr;
    // Tells two openings for the same cubit apart, so that a late clean-up of the first leaves the
    // second alone.
    int route = 0;
};
// One list for the whole process, created on first use. It has no lock, so it belongs to the
// thread of the widgets.
std::vector<PanelEntry>& shownFor()
{
    static std::vector<PanelEntry> entries;
    return entries;
}
int nextRoute()
{
    static int route = 0;
    return ++route;
}
// Removes the entry of this one opening and, in passing, those whose cubit is gone. If opening 1
// was closed and the panel reopened as 2, a delayed call with route 1 matches nothing and the new
// entry stays. Calling it twice for the same route is harmless.
void dropEntry(const ServiceOrderCasePartsCubit* key, int route)
{
    auto& entries = shownFor();
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [&](const PanelEntry& e) { return e.parts.expired() || (e.key == key && e.route == route); }),
        entries.end());
}

} // namespace

// The returned functions are stored in widget inputs and may be called much later, so they hold
// both cubits weakly and do not prolong the life of a closed case.
ServiceOrderCaseSalesOrderActions
serviceOrderCaseSalesOrderActions(const std::shared_ptr<ServiceOrderCaseCubit>& caseCubit,
                                  const std::shared_ptr<ServiceOrderCasePartsCubit>& parts)
{
    std::weak_ptr<ServiceOrderCaseCubit> weakCase = caseCubit;
    std::weak_ptr<ServiceOrderCasePartsCubit> weakParts = parts;
    ServiceOrderCaseSalesOrderActions actions;
    actions.createButton = [weakCase, weakParts](QWidget* parent, const ServiceOrder& serviceOrder,
                                                 const AsyncData<QList<Order>>& orders, FocusNode* node,
                                                 std::function<void(std::optional<QString>)> after) -> QWidget* {
        const auto c = weakCase.lock();
        const auto p = weakParts.lock();
        // Callers have to expect null here; the card then simply leaves the button out.
        if (!c || !p)
            return nullptr;
        // The button's constructor already needs the callback, which in turn needs the button. The
        // shared holder breaks the circle: it is empty at first and filled once the button exists.
        auto holder = std::make_shared<QPointer<QWidget>>();
        auto onPressed = [holder, weakCase, weakParts, after] {
            // The window outlives the button, which goes with every new read of the case.
            QPointer<QWidget> at = *holder ? (*holder)->window() : nullptr;
            // The coroutine lambda captures nothing and takes everything as parameters. Parameters
            // are copied into the coroutine frame, whereas captures would die with the temporary
            // lambda at the first suspension.
            spawn(
                [](QPointer<QWidget> at, std::weak_ptr<ServiceOrderCaseCubit> weakCase,
                   std::weak_ptr<ServiceOrderCasePartsCubit> weakParts,
                   std::function<void(std::optional<QString>)> after) -> QCoro::Task<void> {
                    // Locked afresh for each press, since the button may have been built long
                    // before. From here on the two strong pointers keep the cubits alive until the
                    // sale has been created or given up.
                    const auto c = weakCase.lock();
                    const auto p = weakParts.lock();
                    if (!at || !c || !p)
                        co_return;
                    auto creating = onCreateServiceOrderCaseSalesOrder(at, c, p);
                    const std::optional<Order> made = co_await std::move(creating);
                    // Called on both endings, with none when no order was made, so the caller can
                    // restore the focus either way.
                    if (after)
                        after(made ? std::optional<QString>(made->orderUid) : std::nullopt);
                }(at, weakCase, weakParts, after),
                QStringLiteral("ServiceOrderCaseSalesOrderCreate"));
        };
        auto* button =
            new ServiceOrderCaseCreateSaleButtonWidget(c, p, serviceOrder.items, orders, node, onPressed, parent);
        button->setObjectName(QStringLiteral("ServiceOrderCaseSalesOrderCreate"));
        *holder = button;
        return button;
    };
    // Opening and paying need just the case cubit; once it is gone a press does nothing.
    actions.open = [weakCase](QWidget* context, Order order) {
        if (const auto c = weakCase.lock())
            spawn(onOpenServiceOrderCaseSalesOrder(context, c, std::move(order)),
                  QStringLiteral("ServiceOrderCaseSalesOrderOpen"));
    };
    actions.pay = [weakCase](QWidget* context, Order order) {
        if (const auto c = weakCase.lock())
            spawn(onPayServiceOrderCaseSalesOrder(context, c, std::move(order)),
                  QStringLiteral("ServiceOrderCaseSalesOrderPay"));
    };
    return actions;
}

// The one place where card and panel get their rights from, so that both offer the same actions
// for the same state. The sale actions are left unset and must be added by the caller.
ServiceOrderCasePartsInputs serviceOrderCasePartsInputs(const ServiceOrderCaseState& s,
                                                        const AsyncData<QList<ServiceJobType>>& jobTypes)
{
    ServiceOrderCasePartsInputs inputs;
    // While the case is unread, inputs.serviceOrder stays default-constructed and the rights below
    // come out false.
    if (s.serviceOrder.data)
        inputs.serviceOrder = *s.serviceOrder.data;
    inputs.salesOrders = s.salesOrders;
    inputs.jobTypes = jobTypes;
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    // Changing needs a read case, a known reach and a case that does not belong to another store.
    // An unknown reach counts as no right.
    inputs.canChange = s.serviceOrder.data && reach && reach->caseStore != ServiceOrderCaseStoreENUM::other;
    // Narrower than canChange: whoever may not change the lines may not take payment here either.
    inputs.canPayHere =
        inputs.canChange && s.serviceOrder.data && serviceOrderSalesOrdersArePaidHere(*s.serviceOrder.data, s.storeUid);
    inputs.storeUid = s.storeUid;
    inputs.stores = serviceOrderCaseStores(s);
    return inputs;
}

ServiceOrderCasePartsCardWidget::ServiceOrderCasePartsCardWidget(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                                 std::shared_ptr<ServiceOrderCasePartsCubit> parts,
                                                                 ServiceOrderCasePartsInputs inputs,
                                                                 std::function<QCoro::Task<void>()> onOpenPanel,
                                                                 QWidget* parent)
    : QWidget(parent), m_caseCubit(std::move(caseCubit)), m_parts(std::move(parts)), m_inputs(std::move(inputs)),
      m_onOpenPanel(std::move(onOpenPanel))
{
    setObjectName(QStringLiteral("ServiceOrderCasePartsCard"));
    setAttribute(Qt::WA_StyledBackground);
    ViewStyles::box(this, QStringLiteral("#ServiceOrderCasePartsCard"),
                    ViewStyles::BoxLook()
                        .filled(ViewStyles::opaque(colors().surface))
                        .bordered(ViewStyles::opaque(colors().divider), 2)
                        .rounded(6));
    // The nodes belong to the card and not to the buttons they are attached to. rebuild deletes
    // the buttons, and a node that survives can be attached to the next one and receive the focus
    // again.
    m_headingNode = new FocusNode(this);
    m_headingNode->setObjectName(QStringLiteral("ServiceOrderCasePartsCardHeading"));
    m_addNode = new FocusNode(this);
    m_addNode->setObjectName(QStringLiteral("ServiceOrderCasePartsCardAdd"));
    m_createNode = new FocusNode(this);
    m_createNode->setObjectName(QStringLiteral("ServiceOrderCasePartsCardSalesOrderCreate"));

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(6, 6, 6, 6);
    m_column->setSpacing(0);
    QPointer<ServiceOrderCasePartsCardWidget> self(this);
    m_heading = new CardHeadingRow([self] {
        if (self)
            self->pressHeading();
    });
    m_heading->setObjectName(QStringLiteral("ServiceOrderCasePartsCardHeading"));
    auto* headingRow = new QHBoxLayout(m_heading);
    headingRow->setContentsMargins(8, 4, 8, 4);
    m_headingTitle =
        new ServiceOrderCaseSectionHeadingWidget(kPartsGlyph, AppLocalizations::current().serviceOrderCasePartsTitle());
    headingRow->addWidget(m_headingTitle, 1);
    headingRow->addWidget(new SymbolIconView(kChevronRight, 20, colors().textMedium));
    m_headingNode->attach(m_heading);
    m_column->addWidget(m_heading);
    // Created once and placed outside m_body, so rebuild updates the suggestions through setGroups
    // instead of deleting them. Without a parts cubit the card has no suggestions, which is why
    // m_suggestions is tested before use.
    if (m_parts) {
        m_suggestions = new ServiceOrderCaseSuggestedProductsWidget(
            m_parts,
            [self](QString productUid) -> QCoro::Task<bool> {
                // False tells the suggestions widget that nothing was added, here because the card
                // is already gone.
                if (!self)
                    co_return false;
                auto adding = onAddSuggestedServiceOrderCasePart(self.data(), self->m_caseCubit, self->m_parts,
                                                                 std::move(productUid));
                co_return co_await std::move(adding);
            },
            nullptr);
        m_suggestions->setObjectName(QStringLiteral("ServiceOrderCasePartsCardSuggestions"));
        m_suggestions->setContentsMargins(0, 4, 0, 0);
        m_column->addWidget(m_suggestions);
    }
    rebuild();
}

ServiceOrderCasePartsCardWidget::~ServiceOrderCasePartsCardWidget() = default;

// Replaces the inputs as a whole; nothing of the previous ones is merged, the sale actions
// included.
void ServiceOrderCasePartsCardWidget::setInputs(ServiceOrderCasePartsInputs inputs)
{
    m_inputs = std::move(inputs);
    rebuild();
}

QString ServiceOrderCasePartsCardWidget::headingCount() const { return m_headingTitle->trailing().value_or(QString()); }

// Null while the user may not change the lines, as rebuild then creates no add button. The pointer
// is good until the next rebuild.
QWidget* ServiceOrderCasePartsCardWidget::addButton() const { return m_add ? m_add->button() : nullptr; }

// Gives the focus to the node, or to the add button when the node is null, detached or refuses it.
// Waiting one turn of the event loop lets a rebuild triggered by the same action attach its new
// buttons first. The node is a child of the card, and the timer has the card as its context, so a
// destroyed card never reaches the lambda with a dangling node.
void ServiceOrderCasePartsCardWidget::refocusAfterFrame(FocusNode* node)
{
    QPointer<ServiceOrderCasePartsCardWidget> self(this);
    QTimer::singleShot(0, this, [self, node] {
        // A card no longer shown (its case closed for the sale, say) leaves the keys where they are.
        if (!self || !self->isVisible())
            return;
        if (node && node->isAttached() && node->requestFocus())
            return;
        if (self->m_addNode->isAttached())
            self->m_addNode->requestFocus();
    });
}

// Waits until the panel has closed and then returns the focus to the heading it was opened from.
// Without a panel callback the press does nothing.
void ServiceOrderCasePartsCardWidget::pressHeading()
{
    if (!m_onOpenPanel)
        return;
    spawn(
        [](QPointer<ServiceOrderCasePartsCardWidget> self) -> QCoro::Task<void> {
            auto opening = self->m_onOpenPanel();
            co_await std::move(opening);
            if (self)
                self->refocusAfterFrame(self->m_headingNode);
        }(QPointer<ServiceOrderCasePartsCardWidget>(this)),
        QStringLiteral("ServiceOrderCasePartsPanel"));
}

void ServiceOrderCasePartsCardWidget::rebuild()
{
    const AppLocalizations& l = AppLocalizations::current();
    const QList<ServiceOrderItem>& lines = m_inputs.serviceOrder.items;
    // Counts all lines of the case, also those the card leaves out below.
    m_headingTitle->setTrailing(QString::number(lines.size()));
    if (m_suggestions) {
        // Hidden suggestions keep their old groups; they are brought up to date as soon as the
        // right to change is there.
        m_suggestions->setVisible(m_inputs.canChange);
        if (m_inputs.canChange)
            m_suggestions->setGroups(serviceOrderCaseSuggestionGroupsOf(m_inputs.serviceOrder, m_inputs.jobTypes));
    }
    // Takes all rows and buttons with it, so m_add and m_shown must be reset before anything reads
    // them. On the first call m_body is null and the delete does nothing.
    delete m_body;
    m_add = nullptr;
    m_shown.clear();
    m_body = new QWidget;
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(8, 4, 8, 8);
    body->setSpacing(4);
    if (lines.isEmpty()) {
        auto* empty = new QLabel(l.serviceOrderCasePartsEmpty());
        empty->setObjectName(QStringLiteral("serviceOrderCasePartsEmpty"));
        empty->setTextFormat(Qt::PlainText);
        empty->setWordWrap(true);
        ControlStyles::label(empty, ControlText::body, colors().textMedium);
        body->addWidget(empty);
    } else {
        const TextStyle cell = texts().bodyMedium.withColor(colors().textHigh);
        // The card stops after kShownLines rows, but the total further down is given the whole
        // service order. m_shown records the lines that did get a row, in their order.
        for (int i = 0; i < std::min<int>(kShownLines, int(lines.size())); ++i) {
            const ServiceOrderItem& line = lines.at(i);
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("ServiceOrderCasePartsCardLine-") + line.serviceOrderItemUid);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(8);
            auto* name = new GlobalElidedLabel(line.name, cell);
            h->addWidget(name, 1);
            auto* amount = new QLabel(serviceOrderCasePartAmountText(line));
            amount->setTextFormat(Qt::PlainText);
            // Lines marked fromSupplier show their amount in the weaker text colour.
            ControlStyles::textStyle(amount, line.fromSupplier ? cell.withColor(colors().textMedium) : cell);
            h->addWidget(amount);
            body->addWidget(row);
            m_shown.append(line.serviceOrderItemUid);
        }
        body->addSpacing(4);
        body->addWidget(new ServiceOrderCasePartsTotalWidget(m_inputs.serviceOrder, false));
        if (m_inputs.canChange) {
            // The widget works out its own text, so it is built first and asked afterwards. An
            // empty text means there is nothing to show; the widget has no parent yet at that
            // point and must be deleted by hand.
            auto* unbilled = new ServiceOrderCaseUnbilledLineWidget(lines, m_inputs.salesOrders.data, 4);
            if (!unbilled->text().isEmpty())
                body->addWidget(unbilled);
            else
                delete unbilled;
        }
    }
    // Outside the branch for existing lines, so that the first part can be added to an empty case
    // too.
    if (m_inputs.canChange) {
        body->addSpacing(8);
        QPointer<ServiceOrderCasePartsCardWidget> self(this);
        m_add = new ServiceOrderCaseAddPartButtonWidget(
            m_addNode,
            [self] {
                if (!self)
                    return;
                // As a parameter the guarded pointer lives in the coroutine frame and can be
                // tested again after the dialog, during which the card may have been destroyed.
                spawn(
                    [](QPointer<ServiceOrderCasePartsCardWidget> card) -> QCoro::Task<void> {
                        auto adding = onAddServiceOrderCasePart(card.data(), card->m_caseCubit, card->m_parts);
                        co_await std::move(adding);
                        if (card)
                            card->refocusAfterFrame(card->m_addNode);
                    }(self),
                    QStringLiteral("ServiceOrderCasePartsCardAdd"));
            },
            m_parts);
        body->addWidget(m_add);
        // The action may be unset, and it returns null when a cubit is gone; in both cases the
        // body just ends with the add button.
        if (m_inputs.salesOrderActions.createButton) {
            // The created order's uid is ignored: whatever the outcome, the card returns the focus
            // to the create button, or to the add button if that one is no longer attached.
            QWidget* create = m_inputs.salesOrderActions.createButton(
                m_body, m_inputs.serviceOrder, m_inputs.salesOrders, m_createNode, [self](std::optional<QString>) {
                    if (self)
                        self->refocusAfterFrame(self->m_createNode);
                });
            if (create) {
                body->addSpacing(4);
                body->addWidget(create);
            }
        }
    }
    m_column->addWidget(m_body);
}

ServiceOrderCasePartsPanelDialog::ServiceOrderCasePartsPanelDialog(
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit, std::shared_ptr<ServiceOrderCasePartsCubit> parts,
    std::shared_ptr<ServiceOrderChecklistCardCubit> checklist, ServiceOrderCaseSalesOrderActions actions,
    QWidget* parent)
    : QWidget(parent), m_caseCubit(std::move(caseCubit)), m_parts(std::move(parts)), m_checklist(std::move(checklist)),
      m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("ServiceOrderCasePartsPanelDialog"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget;
    // Not added to the panel's own column: open passes it to the dialog frame, which places it.
    // The panel keeps the pointer to hand it out and updates the count label inside it.
    m_header = header;
    header->setObjectName(QStringLiteral("ServiceOrderCasePartsPanelHeader"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    headerRow->addWidget(
        new GlobalElidedLabel(l.serviceOrderCasePartsTitle(), texts().titleMedium.withColor(colors().textHigh)), 1);
    m_count = new QLabel(QStringLiteral("0"));
    m_count->setObjectName(QStringLiteral("ServiceOrderCasePartsPanelCount"));
    m_count->setTextFormat(Qt::PlainText);
    ControlStyles::label(m_count, ControlText::body, colors().textMedium);
    headerRow->addWidget(m_count);
    headerRow->addStretch(0);
    headerRow->addWidget(GlobalShortcutHintTextWidget::close());
    auto* body = new QWidget;
    m_bodyColumn = new QVBoxLayout(body);
    m_bodyColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body, 1);
    // With the panel as context the connections end with it, so a cubit that lives on does not
    // call into a deleted panel.
    if (m_caseCubit)
        connect(m_caseCubit.get(), &CubitBase::changed, this, [this] { rebuild(); });
    // The checklist supplies the job types, which can arrive after the case itself; the panel then
    // has to be filled again.
    if (m_checklist)
        connect(m_checklist.get(), &CubitBase::changed, this, [this] { rebuild(); });
    rebuild();
}

ServiceOrderCasePartsPanelDialog::~ServiceOrderCasePartsPanelDialog() = default;

// Runs on every change of either cubit and so must be repeatable: the indicator, the parts column
// and the shortcuts are each created once and then updated or removed, never stacked.
void ServiceOrderCasePartsPanelDialog::rebuild()
{
    if (!m_caseCubit)
        return;
    const ServiceOrderCaseState& s = m_caseCubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    m_count->setText(QString::number(s.serviceOrder.data ? s.serviceOrder.data->items.size() : 0));
    // Both the case and its reach are needed to decide the rights, so the working indicator stays
    // until both are known.
    if (!s.serviceOrder.data || !reach) {
        if (!m_working) {
            m_working = new GlobalWorkingIndicatorWidget(50);
            m_bodyColumn->addWidget(m_working, 1, Qt::AlignCenter);
        }
        return;
    }
    // Deleting takes the indicator out of the layout as well; the null afterwards allows it to be
    // created again.
    delete m_working;
    m_working = nullptr;
    const AsyncData<QList<ServiceJobType>> jobTypes =
        m_checklist ? m_checklist->state().jobTypes : AsyncData<QList<ServiceJobType>>{};
    // Without a checklist the job types are an empty, unread value. The sale actions handed to the
    // panel win when they can create a button; otherwise a set is built from the panel's own
    // cubits.
    ServiceOrderCasePartsInputs inputs = serviceOrderCasePartsInputs(s, jobTypes);
    inputs.salesOrderActions =
        m_actions.createButton ? m_actions : serviceOrderCaseSalesOrderActions(m_caseCubit, m_parts);
    // Read before inputs is moved into the column, after which its contents can no longer be
    // relied on.
    const bool canChange = inputs.canChange;
    // The column is kept across changes and given new inputs, so a change of the case does not
    // replace the widget the user is working in.
    if (!m_column) {
        m_column = new ServiceOrderCasePartsWidget(m_caseCubit, m_parts, std::move(inputs));
        m_bodyColumn->addWidget(m_column, 1);
    } else {
        m_column->setInputs(std::move(inputs));
    }
    // Ctrl+Shift+P adds a line within the panel, only for a user who may change the lines.
    const bool bound = m_keys != nullptr;
    // Acts only when the right has flipped. Repeated rebuilds with the same right leave the
    // binding as it is and do not attach the shortcut a second time.
    if (bound != canChange) {
        delete m_keys;
        m_keys = nullptr;
        if (canChange) {
            QPointer<ServiceOrderCasePartsPanelDialog> self(this);
            ShortcutBindings keys;
            keys.append(ShortcutConfig(Qt::Key_P, true, true).bind([self] {
                if (self)
                    spawn(onAddServiceOrderCasePart(self.data(), self->m_caseCubit, self->m_parts),
                          QStringLiteral("ServiceOrderCasePartsPanelAdd"));
            }));
            m_keys = GlobalCallbackShortcuts::attach(this, keys);
        }
    }
}

// Margins around the panel. From 960 of usable width the left margin leaves the rail and 25 more
// free; below that it is 24. A window 1000 wide gives 952 and a left margin of 24; one 1400 wide
// gives 1352, and with a rail of 300 the left margin is 325. Without a known body top the panel
// starts 24 from the top.
QMargins ServiceOrderCasePartsPanelDialog::insetFor(QSize screen, std::optional<int> bodyTop)
{
    const double w = screen.width() - 48;
    const int left = w >= 960 ? int(std::lround(ServiceOrderCaseView::railWidthFor(w))) + 25 : 24;
    return QMargins(left, bodyTop.value_or(24), 24, 24);
}

// Also true while a closed panel is still sliding out, since its entry goes at the end of the
// slide. An entry with an expired cubit does not count, even if its address matches that of a new
// one.
bool ServiceOrderCasePartsPanelDialog::isShownFor(const ServiceOrderCasePartsCubit* parts)
{
    for (const PanelEntry& e : shownFor())
        if (e.key == parts && !e.parts.expired())
            return true;
    return false;
}

// Completes when the dialog layer has ended, or at once when there is no context, no parts cubit
// or already a panel for it. The first await is at the very end, so all of the set-up runs in one
// go.
QCoro::Task<void> ServiceOrderCasePartsPanelDialog::open(QWidget* context,
                                                         std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                         std::shared_ptr<ServiceOrderCasePartsCubit> parts,
                                                         std::shared_ptr<ServiceOrderChecklistCardCubit> checklist,
                                                         ServiceOrderCaseSalesOrderActions actions)
{
    if (!context || !parts || isShownFor(parts.get()))
        co_return;
    QWidget* window = context->window();
    std::optional<int> bodyTop;
    // The body's top comes as a global screen position, while the insets are measured within the
    // window, hence the mapping.
    if (const std::optional<int> globalTop = ServiceOrderCaseView::bodyTopOf(context))
        bodyTop = window->mapFromGlobal(QPoint(0, *globalTop)).y();
    const QMargins inset = insetFor(window->size(), bodyTop);
    const bool reduced = appReducedMotion();
    const int route = nextRoute();
    const ServiceOrderCasePartsCubit* key = parts.get();
    // Registered before anything is shown, so a second request during the opening finds the entry
    // and returns.
    shownFor().push_back(PanelEntry{parts, key, route});

    auto* panel = new ServiceOrderCasePartsPanelDialog(caseCubit, parts, checklist, std::move(actions));
    GlobalDialogOptions frame;
    // The panel's own title row, count and close hint head the dialog.
    frame.header = panel->header();
    frame.alignment = Qt::AlignRight | Qt::AlignTop;
    frame.insetPadding = inset;
    frame.contentPadding = QMargins(0, 0, 0, 0);
    frame.fullHeight = true;
    // Fills what the margins leave: a window 1400 wide with margins of 325 and 24 gives 1051. The
    // lower bound of 320 takes over in very narrow windows, as at 340, where only 292 would
    // remain.
    frame.width = std::max(320, window->width() - inset.left() - inset.right());
    frame.backgroundColor = colors().surface;
    // Every way of closing (Escape, a press beside the panel) slides it out first.
    auto leaveFn = std::make_shared<std::function<void()>>();
    // The frame options need the closing function before the dialog and layer it works on exist.
    // The shared function is empty until it is assigned further down, and a close before that does
    // nothing. It refers to the dialog through guarded pointers, so dialog and function do not
    // keep each other alive.
    frame.onClose = [leaveFn] {
        if (*leaveFn)
            (*leaveFn)();
    };
    auto* dialog = new GlobalDialog(frame, panel);
    dialog->setObjectName(QStringLiteral("ServiceOrderCasePartsPanel"));
    QPointer<GlobalDialog> guard(dialog);
    DialogLayer* layer = dialog->makeLayer(true);
    QPointer<DialogLayer> layerGuard(layer);

    // Coming in: a fade, or a slide from one panel width to the right.
    auto* effect = reduced ? new QGraphicsOpacityEffect(dialog) : nullptr;
    // Starts fully transparent, otherwise the panel would flash at full strength before the fade
    // begins. The dialog takes ownership of the effect.
    if (effect) {
        effect->setOpacity(0);
        dialog->setGraphicsEffect(effect);
    }
    // Child of the dialog, so the animation stops with it.
    auto* in = new ClockTween(reduced ? 120 : 280, reduced ? QEasingCurve::Linear : QEasingCurve::OutCubic, 0, dialog);
    QObject::connect(in, &ClockTween::valueChanged, dialog, [guard, layerGuard, effect, reduced](double v) {
        if (!guard || !layerGuard)
            return;
        // effect exists exactly when reduced is true, which is why it is used without a null
        // check.
        if (reduced) {
            effect->setOpacity(v);
            return;
        }
        // The resting place is worked out on each step, so a resized window is followed during the
        // slide. With a layer 1400 wide, a right margin of 24 and a panel 1051 wide, home is 325;
        // the panel starts at 1376, stands at 851 halfway and ends at 325.
        const int home = layerGuard->width() - guard->effectiveInsetPadding().right() - guard->width();
        guard->move(home + int(std::lround(guard->width() * (1.0 - v))), guard->y());
    });
    // Starts on the next turn of the event loop, after openLayer below has been called.
    QTimer::singleShot(0, dialog, [in] { in->animateTo(1); });

    // Going out: the panel's picture leaves on a layer that takes every click until it is gone.
    *leaveFn = [guard, layerGuard, reduced, key, route] {
        // A second close, such as Escape pressed twice, must not start another slide once the
        // layer has finished.
        if (!guard || !layerGuard || layerGuard->isFinished())
            return;
        QWidget* host = layerGuard->window();
        // Position and picture have to be taken while the dialog is still on screen, before the
        // pop at the end.
        const QRect at(guard->mapTo(host, QPoint(0, 0)), guard->size());
        auto* leaving = new PanelLeavingLayer(host, guard->grab(), at, reduced);
        auto* out =
            new ClockTween(reduced ? 120 : 200, reduced ? QEasingCurve::Linear : QEasingCurve::InCubic, 0, leaving);
        QObject::connect(out, &ClockTween::valueChanged, leaving, [leaving](double v) { leaving->setProgress(v); });
        // The entry goes only now, which keeps the panel from being reopened under its own leaving
        // picture. deleteLater is needed because the tween sending this signal is a child of the
        // layer and must not be destroyed in the middle of it.
        QObject::connect(out, &ClockTween::finished, leaving, [leaving, key, route] {
            dropEntry(key, route);
            leaving->deleteLater();
        });
        out->animateTo(1);
        // The real dialog ends at once, beneath the layer that is already showing its picture;
        // what the user sees leaving is the picture alone.
        guard->pop();
    };
    // No context object is given, since the panel and dialog may be gone by then; the lambda
    // carries just the address and the route, both plain values. If the slide has already dropped
    // the entry, this finds nothing to remove.
    QObject::connect(layer, &QObject::destroyed, [key, route] {
        // A layer ended without its slide (the window closing) drops its entry too.
        QTimer::singleShot(1000, [key, route] { dropEntry(key, route); });
    });
    auto shown = openLayer(context, layer);
    co_await std::move(shown);
}

// Can be called again with each new state of the case: the card is created the first time and
// updated after that, and each call puts it at the front of the parts sections. Until the case has
// been read no card is placed.
void serviceOrderCasePlacePartsCard(QWidget* dialog, const std::shared_ptr<ServiceOrderCaseCubit>& caseCubit,
                                    const std::shared_ptr<ServiceOrderChecklistCardCubit>& checklist,
                                    const ServiceOrderCaseState& s, ServiceOrderCaseViewPieces& pieces)
{
    if (!dialog || !caseCubit || !s.serviceOrder.data)
        return;
    ServiceOrderCasePartsHolder* holder = ServiceOrderCasePartsHolder::of(dialog, caseCubit, caseCubit->user());
    const AsyncData<QList<ServiceJobType>> jobTypes =
        checklist ? checklist->state().jobTypes : AsyncData<QList<ServiceJobType>>{};
    ServiceOrderCasePartsInputs inputs = serviceOrderCasePartsInputs(s, jobTypes);
    inputs.salesOrderActions = serviceOrderCaseSalesOrderActions(caseCubit, holder->cubit());
    // Finds the card by the object name its constructor sets. The two names must stay equal, or
    // each call would create another card.
    auto* card = dialog->findChild<ServiceOrderCasePartsCardWidget*>(QStringLiteral("ServiceOrderCasePartsCard"));
    if (!card) {
        std::weak_ptr<ServiceOrderCaseCubit> weakCase = caseCubit;
        std::weak_ptr<ServiceOrderChecklistCardCubit> weakChecklist = checklist;
        std::weak_ptr<ServiceOrderCasePartsCubit> weakParts = holder->cubit();
        QPointer<QWidget> at(dialog);
        card = new ServiceOrderCasePartsCardWidget(caseCubit, holder->cubit(), std::move(inputs),
                                                   [at, weakCase, weakParts, weakChecklist]() -> QCoro::Task<void> {
                                                       const auto c = weakCase.lock();
                                                       const auto p = weakParts.lock();
                                                       if (!at || !c || !p)
                                                           co_return;
                                                       auto opening = ServiceOrderCasePartsPanelDialog::open(
                                                           at.data(), c, p, weakChecklist.lock());
                                                       co_await std::move(opening);
                                                   });
        // Parented at once, so the next call finds the card among the dialog's children even if no
        // layout has taken it yet.
        card->setParent(dialog);
    } else {
        card->setInputs(std::move(inputs));
    }
    pieces.partsSections.prepend(card);
}

} // namespace tallyra
