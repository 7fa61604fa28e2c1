/*
 * Builds the parts tab of a service order case: the list of part lines, the total with the add
 * button, and the sales orders made from the case. Data comes in through one inputs value;
 * setInputs replaces it and rebuild then redraws lines, footer, sales orders and column layout in
 * that order. Presses go out as coroutines that may outlive the view, so they hold it weakly and
 * check it again after waiting. Rows and buttons are thrown away freely, while the focus nodes
 * stay in the view and are attached to the new widgets, which lets the keyboard focus return after
 * a rebuild.
 */
#include "service/service_order_case/parts/service_order_case_parts_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "core/diagnostics/failure_text.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "core/ui/reduced_motion.h"
#include "data/device/device_manager.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_case/parts/on_add_service_order_case_part.h"
#include "service/service_order_case/parts/service_order_case_part_dialog.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "service/service_order_case/parts/service_order_case_suggested_products.h"
#include "service/service_order_case/rules/service_order_case_items.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"
#include "service/service_order_case/rules/service_order_part_rules.h"
#include "service/service_order_case/rules/service_order_status_change.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/widgets/service_order_case_section_heading.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/buttons.h"
#include "widgets/elided_label.h"
#include "widgets/touch/touch_controls.h"
#include "widgets/tween.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kAddGlyph = 0xE145;
constexpr char32_t kCartGlyph = 0xE8CC;

const ColorTheme& partsColors() { return ThemeManager::instance().palette(); }
const TextTheme& partsTexts() { return ThemeManager::instance().theme().textTheme; }

// The plain text format keeps names and notes that contain markup characters from being rendered
// as rich text. The other label helpers here set it for the same reason.
QLabel* partsPlainLabel(const QString& text, ControlText role, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    ControlStyles::label(label, role, color);
    return label;
}

GlobalElidedLabel* elided(const QString& text, const TextStyle& style)
{
    auto* label = new GlobalElidedLabel(text, style);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The quantity is a whole number of hundredths, so 150 means one and a half pieces.
QString quantityText(qint64 hundredths) { return serviceOrderCasePartQuantityText(hundredths); }

// The pieces under a line's name, joined by " · ".
QString partDetail(const ServiceOrderItem& line, const std::optional<QList<Order>>& salesOrders,
                   const QString& storeUid, const ServiceOrderCaseStoreNamer& namer)
{
    // Pieces are added in a fixed order: serial number, origin, note, sales order. A piece with
    // nothing to say is left out, so a line with a serial and a note gives two pieces and one
    // separator, and a line with none gives an empty string, which rebuildLines takes as a row
    // without a second text.
    const AppLocalizations& l = AppLocalizations::current();
    QStringList pieces;
    if (!line.serialNumber.isEmpty())
        pieces.append(l.serviceOrderCasePartsSerialFitted(line.serialNumber));
    if (line.fromSupplier) {
        pieces.append(l.serviceOrderCasePartsFromSupplier());
    } else {
        // The warehouse is named only together with its store. If the rule gives no stock store,
        // or the namer has no name for it, both pieces are dropped.
        const QString stockStore = serviceOrderPartStockStoreUid(line, storeUid);
        const QString storeName = stockStore.isEmpty() ? QString() : namer(stockStore);
        if (!storeName.isEmpty()) {
            if (!line.warehouseName.isEmpty())
                pieces.append(l.serviceOrderCasePartsFromWarehouse(line.warehouseName));
            pieces.append(l.serviceOrderCasePartsTakenFor(storeName));
        }
    }
    if (!line.note.trimmed().isEmpty())
        pieces.append(line.note.trimmed());
    if (serviceOrderItemIsBilled(line, salesOrders)) {
        // The number stays empty when the sales orders have not been read or the line's order is
        // not among them. The line is still marked as billed then, with the wording that names no
        // order.
        QString number;
        if (salesOrders)
            for (const Order& order : *salesOrders)
                if (order.orderUid == line.salesOrderUid)
                    number = order.orderNumber;
        pieces.append(number.isEmpty() ? l.serviceOrderCasePartsOnSalesOrderUnknown()
                                       : l.serviceOrderCasePartsOnSalesOrder(number));
    }
    return pieces.join(QStringLiteral(" · "));
}

// A pressable, focusable row.
class PartsPressableRow : public QFrame {
public:
    explicit PartsPressableRow(std::function<void()> onPressed, QWidget* parent = nullptr)
        : QFrame(parent), m_onPressed(std::move(onPressed))
    {
        // Read by the texts it shows; a reader's press presses it.
        setAccessibleAs(this, {.role = QAccessible::Button, .press = [this] {
                                   if (m_onPressed)
                                       m_onPressed();
                               }});
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // Hover tracking makes Qt repaint the row when the pointer enters or leaves. paintEvent
        // needs that, because it decides on the fill by asking underMouse.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The press counts on release and inside the row, so dragging off the row before letting
        // go cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onPressed)
            m_onPressed();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Both Enter keys press the row. Other keys go on to the base class, which leaves them
        // unhandled so that the parents can still act on them.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_onPressed) {
            m_onPressed();
            return;
        }
        QFrame::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QFrame::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QFrame::focusOutEvent(event);
        update();
    }
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> m_onPressed;
};

} // namespace

namespace {

void PartsPressableRow::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // The frame itself is already painted, so a row with neither focus nor pointer needs nothing
    // more. With both, the fill goes down first and the focus ring on top of it.
    if (!hasFocus() && !underMouse())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse())
        p.fillRect(rect(), partsColors().focusedBackground());
    if (hasFocus()) {
        p.setPen(QPen(partsColors().focusedBorder(), 2));
        // The pen is 2 wide and centred on its path, so the path is moved in by 1 on each side. In
        // a row of 200 by 40 it runs from 1 to 199 across, and the stroke covers 0 to 2 at the
        // left edge instead of being half cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

// A right-aligned cell of fixed width, used by both the header and the rows. The key becomes the
// object name, by which the cell can be found.
QWidget* cellLabel(const QString& text, int width, const TextStyle& style, const QString& key)
{
    auto* label = new QLabel(text);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(label, style);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(width);
    return label;
}

// The day in the tenant's time zone, the computer's when it is not known.
QDate ordersZoneDate(const QDateTime& at)
{
    // The zone decides which day is shown: 23:30 UTC is already the next day in a zone two hours
    // ahead. Device information is asked for first, since the zone is read from it.
    const DeviceManager& device = DeviceManager::instance();
    const std::optional<QTimeZone> zone = device.hasDeviceInfo() ? device.tenantTimeZone() : std::nullopt;
    return zone ? at.toTimeZone(*zone).date() : at.toLocalTime().date();
}

} // namespace

QString serviceOrderCasePartsMoneyText(qint64 amount) { return Price::fromInt(amount).displayable(); }

QString serviceOrderCasePartAmountText(const ServiceOrderItem& line)
{
    // A line from the supplier shows words in place of its total, and rebuildLines leaves its unit
    // price blank to match.
    return line.fromSupplier ? AppLocalizations::current().serviceOrderCasePartsFromSupplier()
                             : serviceOrderCasePartsMoneyText(line.totalPrice);
}

ServiceOrderCasePartsTotalWidget::ServiceOrderCasePartsTotalWidget(const ServiceOrder& serviceOrder, bool boxed,
                                                                   QWidget* parent)
    : QWidget(parent)
{
    // Shows the grand total as the service order carries it; nothing is added up from the lines
    // here. The boxed form differs only in its padding and its tinted, rounded background.
    setObjectName(QStringLiteral("ServiceOrderCasePartsTotal"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(boxed ? 8 : 0, boxed ? 6 : 0, boxed ? 8 : 0, boxed ? 6 : 0);
    if (boxed) {
        // A plain QWidget subclass does not paint a style sheet background without this attribute.
        setAttribute(Qt::WA_StyledBackground);
        ViewStyles::box(this, QStringLiteral("ServiceOrderCasePartsTotalWidget"),
                        ViewStyles::BoxLook().filled(ViewStyles::translucent(partsColors().tileBackground)).rounded(6));
    }
    row->addWidget(partsPlainLabel(AppLocalizations::current().serviceOrderCasePartsGrandTotal(), ControlText::body,
                                   partsColors().textHigh),
                   1);
    m_amount = new QLabel(serviceOrderCasePartsMoneyText(serviceOrder.totals.grandTotal));
    m_amount->setObjectName(QStringLiteral("ServiceOrderCasePartsTotalAmount"));
    m_amount->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(m_amount, partsTexts().bodyMedium.withWeight(600).withColor(partsColors().textHigh));
    row->addWidget(m_amount);
}

ServiceOrderCaseUnbilledLineWidget::ServiceOrderCaseUnbilledLineWidget(const QList<ServiceOrderItem>& lines,
                                                                       const std::optional<QList<Order>>& salesOrders,
                                                                       int spaceAbove, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderCasePartsUnbilled"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, spaceAbove, 0, 0);
    // Sales orders that are not read yet are passed on as an empty list.
    const std::optional<ServiceOrderFinishMoney> money =
        serviceOrderFinishMoney(lines, salesOrders.value_or(QList<Order>{}));
    // With no result or no unbilled line the widget hides itself and leaves its text empty.
    // rebuildFooter looks at that empty text to drop the widget, so the text must stay unset on
    // this path.
    if (!money || money->noSaleLineCount <= 0) {
        hide();
        return;
    }
    m_text = AppLocalizations::current().serviceOrderFinishMoneyUnbilled(money->noSaleLineCount) + QStringLiteral(" · ")
        + serviceOrderCasePartsMoneyText(money->noSaleTotal);
    column->addWidget(new ServiceOrderIntakeCautionLineWidget(m_text, cautionAmber(), ViewGlyph::warning));
}

ServiceOrderCaseAddPartButtonWidget::ServiceOrderCaseAddPartButtonWidget(
    FocusNode* focusNode, std::function<void()> onPressed, std::shared_ptr<ServiceOrderCasePartsCubit> parts,
    QWidget* parent)
    : QWidget(parent), m_parts(std::move(parts))
{
    setObjectName(QStringLiteral("ServiceOrderCasePartsAdd"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The focus node belongs to the parts view and not to this widget. Each rebuilt footer hands
    // the same node to its new button, so a focus request made before the rebuild still finds a
    // button after it.
    m_button = GlobalButtonSecondary::withShortcutHint(
        AppLocalizations::current().serviceOrderCasePartsAdd(), std::move(onPressed),
        ShortcutConfig(Qt::Key_P, true, true),
        ButtonOptions{.expandWidth = true, .symbol = kAddGlyph, .labelMaxLines = 2, .focusNode = focusNode});
    m_button->setObjectName(QStringLiteral("ServiceOrderCasePartsAddButton"));
    column->addWidget(m_button);
    if (m_parts)
        connect(m_parts.get(), &CubitBase::changed, this, [this] { render(); });
    // The footer can be rebuilt while an operation is running, so the new button takes over the
    // busy state at once and does not wait for the next change.
    render();
}

// Without a parts controller the button is never shown as working.
void ServiceOrderCaseAddPartButtonWidget::render() { m_button->setWorking(m_parts && m_parts->state().isBusy()); }

// A box whose height glides to that of its rows. The rows sit in an inner widget that is placed by
// hand and not by a layout, so the box can be shorter than its content during a run and simply
// clip it. Changes of the content reach follow() through the event filter.
ServiceOrderCasePartsRowsBox::ServiceOrderCasePartsRowsBox(QWidget* parent)
    : QWidget(parent), m_content(new QWidget(this)),
      m_tween(new ClockTween(kDurationMs, QEasingCurve::OutCubic, 0, this))
{
    setObjectName(QStringLiteral("ServiceOrderCasePartsRows"));
    m_rows = new QVBoxLayout(m_content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_content->installEventFilter(this);
    connect(m_tween, &ClockTween::valueChanged, this, [this](double v) { setFixedHeight(int(std::lround(v))); });
    follow();
}

bool ServiceOrderCasePartsRowsBox::isAnimating() const { return m_tween->isRunning(); }

// The height is the one the box has right now, in mid-run too, so the surrounding layout moves
// along with the animation and does not jump to the final height.
QSize ServiceOrderCasePartsRowsBox::sizeHint() const { return QSize(m_rows->totalSizeHint().width(), height()); }

QSize ServiceOrderCasePartsRowsBox::minimumSizeHint() const { return QSize(m_rows->totalMinimumSize().width(), 0); }

int ServiceOrderCasePartsRowsBox::rowsHeight() const
{
    // When a row's height depends on its width, the plain size hint would be wrong for the present
    // width, so the layout is asked for that width.
    return m_rows->hasHeightForWidth() ? m_rows->totalHeightForWidth(width()) : m_rows->totalSizeHint().height();
}

// Takes the new height of the rows as the target and decides between a glide and a jump. The
// content gets its full height at once; only the box around it is animated. With 80 of rows and a
// new one of 60, the content is 140 high immediately while the box runs from 80 to 140.
void ServiceOrderCasePartsRowsBox::follow()
{
    const int target = rowsHeight();
    m_content->setGeometry(0, 0, width(), target);
    updateGeometry();
    // One change can cause several layout requests. Stopping at an unchanged target keeps a run
    // that is already under way from being started again.
    if (target == m_target)
        return;
    m_target = target;
    // Back where it stands (a row made anew is shown a turn later): no run.
    if (appReducedMotion() || !isVisible() || target == int(std::lround(m_tween->value()))) {
        // The tween is moved as well as the height, so that the next run starts from where the box
        // really stands.
        m_tween->jumpTo(target);
        setFixedHeight(target);
        return;
    }
    m_tween->animateTo(target);
}

bool ServiceOrderCasePartsRowsBox::eventFilter(QObject* watched, QEvent* event)
{
    // Rows that came, went or changed their height.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        follow();
    return QWidget::eventFilter(watched, event);
}

void ServiceOrderCasePartsRowsBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The rows may need more height at a new width, so the content gets the larger of the last
    // target and the present need, and no row is cut short.
    m_content->setGeometry(0, 0, width(), std::max(m_target, rowsHeight()));
}

void ServiceOrderCasePartsRowsBox::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown for the first time or again: the rows' height at once.
    if (!m_tween->isRunning()) {
        // While the box is hidden, follow() has no one to animate for, and the width may have
        // changed since. The height is therefore measured afresh, and a run that is already going
        // is left alone.
        m_target = rowsHeight();
        m_tween->jumpTo(m_target);
        setFixedHeight(m_target);
        m_content->setGeometry(0, 0, width(), m_target);
    }
}

ServiceOrderCasePartsWidget::ServiceOrderCasePartsWidget(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                         std::shared_ptr<ServiceOrderCasePartsCubit> parts,
                                                         ServiceOrderCasePartsInputs inputs, QWidget* parent)
    : QWidget(parent), m_caseCubit(std::move(caseCubit)), m_parts(std::move(parts)), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("ServiceOrderCasePartsWidget"));
    // These two nodes live as long as the view, while the buttons they are attached to are made
    // anew by the rebuilds.
    m_addNode = new FocusNode(this);
    m_addNode->setObjectName(QStringLiteral("ServiceOrderCasePartsAdd"));
    m_createNode = new FocusNode(this);
    m_createNode->setObjectName(QStringLiteral("ServiceOrderCaseSalesOrderCreate"));

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_left = new QWidget;
    auto* left = new QVBoxLayout(m_left);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    m_mainScroll = new QScrollArea;
    m_mainScroll->setObjectName(QStringLiteral("ServiceOrderCasePartsMainScroll"));
    m_mainScroll->setWidgetResizable(true);
    m_mainScroll->setFrameShape(QFrame::NoFrame);
    auto* mainContent = new QWidget;
    m_mainColumn = new QVBoxLayout(mainContent);
    m_mainColumn->setContentsMargins(20, 20, 20, 20);
    m_mainColumn->setSpacing(0);
    m_lines = new QWidget;
    m_lines->setObjectName(QStringLiteral("ServiceOrderCasePartsLines"));
    m_linesColumn = new QVBoxLayout(m_lines);
    m_linesColumn->setContentsMargins(0, 0, 0, 0);
    m_linesColumn->setSpacing(0);
    m_mainColumn->addWidget(m_lines);
    // Besides being the space of 20 above the sales orders in the one-column layout, this widget
    // marks the place where arrange() puts them.
    m_gap = new QWidget;
    m_gap->setFixedHeight(20);
    m_mainColumn->addWidget(m_gap);
    m_mainColumn->addStretch(1);
    m_mainScroll->setWidget(mainContent);
    left->addWidget(m_mainScroll, 1);

    m_footer = new QWidget;
    m_footer->setObjectName(QStringLiteral("ServiceOrderCasePartsFooter"));
    m_footer->setAttribute(Qt::WA_StyledBackground);
    ViewStyles::box(m_footer, QStringLiteral("#ServiceOrderCasePartsFooter"),
                    ViewStyles::BoxLook()
                        .filled(ViewStyles::opaque(partsColors().surface))
                        .bordered(ViewStyles::opaque(partsColors().divider), 2)
                        .topBorderOnly());
    m_footerColumn = new QVBoxLayout(m_footer);
    m_footerColumn->setContentsMargins(20, 12, 20, 20);
    m_footerColumn->setSpacing(0);
    // The footer stands below the scroll area and not in it, so the total and the add button stay
    // in view however long the list is.
    left->addWidget(m_footer);
    root->addWidget(m_left, 1);

    m_divider = new QFrame;
    m_divider->setFixedWidth(1);
    m_divider->setAttribute(Qt::WA_StyledBackground);
    ViewStyles::box(m_divider, QString(), ViewStyles::BoxLook().filled(ViewStyles::opaque(partsColors().divider)));
    root->addWidget(m_divider);
    m_rightScroll = new QScrollArea;
    m_rightScroll->setObjectName(QStringLiteral("ServiceOrderCaseSalesOrdersScroll"));
    m_rightScroll->setWidgetResizable(true);
    m_rightScroll->setFrameShape(QFrame::NoFrame);
    // The right column keeps this width; any further width goes to the left side, which alone has
    // a stretch.
    m_rightScroll->setFixedWidth(300);
    m_rightContent = new QWidget;
    auto* right = new QVBoxLayout(m_rightContent);
    right->setContentsMargins(20, 20, 20, 20);
    // The stretch keeps the sales orders at the top. arrange() inserts them at index 0, above it.
    right->addStretch(1);
    m_rightScroll->setWidget(m_rightContent);
    root->addWidget(m_rightScroll);

    // The sales orders section exists once and is moved between the two layouts. It has no parent
    // until the first arrange(), which the rebuild() at the end of this constructor runs.
    m_sales = new QWidget;
    m_sales->setObjectName(QStringLiteral("ServiceOrderCaseSalesOrders"));
    m_salesColumn = new QVBoxLayout(m_sales);
    m_salesColumn->setContentsMargins(0, 0, 0, 0);
    m_salesColumn->setSpacing(8);
    m_salesHeading = new ServiceOrderCaseSectionHeadingWidget(
        kCartGlyph, AppLocalizations::current().serviceOrderCaseSalesOrdersTitle());
    m_salesColumn->addWidget(m_salesHeading);

    // Without a parts controller there are no suggestions, and m_suggestions is tested for null
    // before each later use.
    if (m_parts) {
        QPointer<ServiceOrderCasePartsWidget> self(this);
        m_suggestions = new ServiceOrderCaseSuggestedProductsWidget(
            m_parts,
            [self](QString productUid) -> QCoro::Task<bool> {
                if (!self)
                    co_return false;
                // The captured pointer lives in the closure and not in the coroutine's frame, so
                // it is read only before the wait. The result of the add is passed back to the
                // suggestions widget.
                auto adding = onAddSuggestedServiceOrderCasePart(self.data(), self->m_caseCubit, self->m_parts,
                                                                 std::move(productUid));
                co_return co_await std::move(adding);
            },
            nullptr);
        m_suggestions->setObjectName(QStringLiteral("ServiceOrderCaseSuggestedProducts"));
        m_linesColumn->addWidget(m_suggestions);
    }
    m_empty = partsPlainLabel(AppLocalizations::current().serviceOrderCasePartsEmpty(), ControlText::body,
                              partsColors().textMedium);
    m_empty->setObjectName(QStringLiteral("serviceOrderCasePartsEmpty"));
    m_linesColumn->addWidget(m_empty);
    // Everything the rebuild steps touch must exist by now: the lines column, the empty text, the
    // footer column and the sales heading.
    rebuild();
    // The first focus: the add button, else the first line.
    QPointer<ServiceOrderCasePartsWidget> self(this);
    // Waits a turn of the event loop, and focusAfterFrame waits another, so the owner can finish
    // placing the view first. The inputs are read when the choice is made, not now, so a setInputs
    // in between counts. With no lines the add button's node is chosen even if nothing may be
    // changed.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->focusAfterFrame([self]() -> FocusNode* {
            if (self->m_inputs.canChange || self->m_lineOrder.isEmpty())
                return self->m_addNode;
            return self->lineNode(self->m_lineOrder.first());
        });
    });
}

ServiceOrderCasePartsWidget::~ServiceOrderCasePartsWidget() = default;

void ServiceOrderCasePartsWidget::setInputs(ServiceOrderCasePartsInputs inputs)
{
    m_inputs = std::move(inputs);
    rebuild();
}

FocusNode* ServiceOrderCasePartsWidget::lineNode(const QString& uid)
{
    // The lookup inserts a null entry for an unknown uid and hands out a reference to it, so the
    // assignment below fills the map itself. Code that must not create a node uses value() on the
    // map instead.
    FocusNode*& node = m_lineNodes[uid];
    if (!node) {
        node = new FocusNode(this);
        node->setObjectName(QStringLiteral("ServiceOrderCasePart") + uid);
    }
    return node;
}

FocusNode* ServiceOrderCasePartsWidget::orderNode(const QString& uid)
{
    // Works like lineNode, with a map of its own, so a line and an order are kept apart even if
    // their uids were equal.
    FocusNode*& node = m_orderNodes[uid];
    if (!node) {
        node = new FocusNode(this);
        node->setObjectName(QStringLiteral("ServiceOrderCaseSalesOrder") + uid);
    }
    return node;
}

// The map holds guarded pointers, so an unknown uid and a row that has been destroyed both give
// null.
QWidget* ServiceOrderCasePartsWidget::lineRow(const QString& uid) const { return m_lineRows.value(uid).data(); }

QWidget* ServiceOrderCasePartsWidget::salesOrderRow(const QString& uid) const { return m_orderRows.value(uid).data(); }

// Null whenever the footer has no add button, which is the case when the inputs do not allow
// changes.
QWidget* ServiceOrderCasePartsWidget::addButton() const { return m_add ? m_add->button() : nullptr; }

QWidget* ServiceOrderCasePartsWidget::salesOrdersScroll() const { return m_rightScroll; }

QString ServiceOrderCasePartsWidget::lineDetail(const QString& uid) const { return m_lineDetails.value(uid); }

// The order matters in part: the lines come first because they fill the line order and details
// that focus moves rely on, and arrange() comes last so that it places finished content.
void ServiceOrderCasePartsWidget::rebuild()
{
    rebuildLines();
    rebuildFooter();
    rebuildSalesOrders();
    arrange();
}

// Brings the table in line with the case by reusing rows instead of making all of them anew. Rows
// of lines that are gone are deleted, rows whose shape changed are replaced, and the rest are at
// most moved. This keeps focus and hover on untouched rows and spares the rows box needless runs.
void ServiceOrderCasePartsWidget::rebuildLines()
{
    const AppLocalizations& l = AppLocalizations::current();
    const QList<ServiceOrderItem>& lines = m_inputs.serviceOrder.items;
    if (m_suggestions) {
        // Suggestions are an offer to add, so they are hidden when nothing may be changed, and
        // their groups are then left as they were.
        m_suggestions->setVisible(m_inputs.canChange);
        if (m_inputs.canChange)
            m_suggestions->setGroups(serviceOrderCaseSuggestionGroupsOf(m_inputs.serviceOrder, m_inputs.jobTypes));
    }
    m_lineDetails.clear();
    m_lineOrder.clear();
    m_empty->setVisible(lines.isEmpty());
    // Nodes of lines that are gone are let go after the frame.
    QSet<QString> kept;
    for (const ServiceOrderItem& line : lines)
        kept.insert(line.serviceOrderItemUid);
    for (auto it = m_lineNodes.begin(); it != m_lineNodes.end();) {
        if (!kept.contains(it.key())) {
            it.value()->deleteLater();
            it = m_lineNodes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_lineRows.begin(); it != m_lineRows.end();) {
        if (!kept.contains(it.key())) {
            // Deleting a widget also takes it out of its layout. The shape goes with it, so that
            // the two maps keep the same keys. A pointer that is already null is harmless to
            // delete.
            delete it.value().data();
            m_rowShapes.remove(it.key());
            it = m_lineRows.erase(it);
        } else {
            ++it;
        }
    }
    // The table with its header is made with the first rebuild and kept from then on, empty or
    // not; later rebuilds only show or hide it. The rows box must survive, since it holds the
    // height from which the next run starts.
    if (!m_table) {
        m_table = new QWidget;
        m_table->setObjectName(QStringLiteral("ServiceOrderCasePartsTable"));
        auto* table = new QVBoxLayout(m_table);
        table->setContentsMargins(0, 8, 0, 0);
        table->setSpacing(0);
        const TextStyle header = partsTexts().tableHeader(partsColors());
        auto* head = new QWidget;
        head->setObjectName(QStringLiteral("ServiceOrderCasePartsHeader"));
        head->setAttribute(Qt::WA_StyledBackground);
        ViewStyles::box(head, QStringLiteral("#ServiceOrderCasePartsHeader"),
                        ViewStyles::BoxLook()
                            .filled(ViewStyles::translucent(partsColors().tableHeaderBackgroundColor()))
                            .rounded(4));
        auto* headRow = new QHBoxLayout(head);
        headRow->setContentsMargins(8, 4, 8, 4);
        headRow->addWidget(elided(l.serviceOrderCasePartsProduct(), header), 1);
        // The rows below use the same fixed widths of 72, 112 and 112 for these three columns, so
        // header and rows have to be changed together.
        headRow->addWidget(
            cellLabel(l.serviceOrderCasePartsQuantity(), 72, header, QStringLiteral("serviceOrderCasePartsQuantity")));
        headRow->addWidget(cellLabel(l.serviceOrderCasePartsUnitPrice(), 112, header,
                                     QStringLiteral("serviceOrderCasePartsUnitPrice")));
        headRow->addWidget(cellLabel(l.serviceOrderCasePartsLineTotal(), 112, header,
                                     QStringLiteral("serviceOrderCasePartsLineTotal")));
        table->addWidget(head);
        m_rowsBox = new ServiceOrderCasePartsRowsBox;
        table->addWidget(m_rowsBox);
        m_linesColumn->addWidget(m_table);
    }
    m_table->setVisible(!lines.isEmpty());
    // For an empty case the old rows are already gone, because no uid was kept, and the line order
    // is empty too.
    if (lines.isEmpty())
        return;
    QVBoxLayout* table = m_rowsBox->rows();

    const std::optional<QList<Order>> orders = m_inputs.salesOrders.data;
    const ServiceOrderCaseStoreNamer namer = serviceOrderCaseStoreNamer(m_inputs.stores);
    const TextStyle cell = partsTexts().bodyMedium.withColor(partsColors().textHigh);
    const TextStyle secondary = partsTexts().bodySmall.withColor(partsColors().textMedium);
    QPointer<ServiceOrderCasePartsWidget> self(this);
    int position = 0;
    for (const ServiceOrderItem& line : lines) {
        const QString uid = line.serviceOrderItemUid;
        const QString detail = partDetail(line, orders, m_inputs.storeUid, namer);
        m_lineDetails.insert(uid, detail);
        // The order gets one entry per line in the order of the items, so an index in it is also
        // an index into the items. pressLine depends on that.
        m_lineOrder.append(uid);
        // A row whose texts are the same stays as it is.
        const QString shape = QStringList{line.name,
                                          detail,
                                          quantityText(line.quantity),
                                          line.fromSupplier ? QString() : serviceOrderCasePartsMoneyText(line.price),
                                          serviceOrderCasePartAmountText(line),
                                          QString::number(line.fromSupplier)}
                                  .join(QChar(0x1F));
        // The shape joins all texts of the row with a control character unlikely to occur in them,
        // so a name "A" with detail "B" differs from a name "AB" with no detail. The supplier flag
        // is part of it because it also changes the text style of the amount.
        QWidget* row = m_lineRows.value(uid).data();
        if (row && m_rowShapes.value(uid) != shape) {
            delete row;
            row = nullptr;
        }
        if (!row) {
            // The row keeps the uid and not the line, so a press looks up the line as it is at
            // that moment, even if the row was reused through several rebuilds.
            auto* made = new PartsPressableRow([self, uid] {
                if (self)
                    self->pressLine(uid);
            });
            made->setObjectName(uid);
            auto* cells = new QHBoxLayout(made);
            cells->setContentsMargins(8, 4, 8, 4);
            cells->setSpacing(8);
            auto* nameColumn = new QVBoxLayout;
            nameColumn->setSpacing(0);
            nameColumn->addWidget(elided(line.name, cell));
            if (!detail.isEmpty()) {
                auto* detailLabel = elided(detail, secondary);
                detailLabel->setObjectName(QStringLiteral("ServiceOrderCasePartDetail"));
                nameColumn->addWidget(detailLabel);
                // Two texts get a fixed height of 60, a single one at least 40. The detail is part
                // of the shape, so a line that gains or loses it gets a new row and never keeps
                // the wrong height.
                made->setFixedHeight(48 + 12);
            } else {
                made->setMinimumHeight(40);
            }
            cells->addLayout(nameColumn, 1);
            cells->addWidget(
                cellLabel(quantityText(line.quantity), 72, cell, QStringLiteral("ServiceOrderCasePartQuantity")));
            cells->addWidget(cellLabel(line.fromSupplier ? QString() : serviceOrderCasePartsMoneyText(line.price), 112,
                                       cell, QStringLiteral("ServiceOrderCasePartUnitPrice")));
            cells->addWidget(cellLabel(serviceOrderCasePartAmountText(line), 112, line.fromSupplier ? secondary : cell,
                                       QStringLiteral("ServiceOrderCasePartLineTotal")));
            row = made;
            m_lineRows.insert(uid, row);
            m_rowShapes.insert(uid, shape);
            // The node may have served an earlier row of the same line. Attaching it here lets a
            // focus request by uid reach the new row.
            lineNode(uid)->attach(row);
        }
        // In the case's order.
        if (table->indexOf(row) != position) {
            table->removeWidget(row);
            table->insertWidget(position, row);
        }
        ++position;
    }
}

void ServiceOrderCasePartsWidget::rebuildFooter()
{
    const QList<ServiceOrderItem>& lines = m_inputs.serviceOrder.items;
    // An empty case that may be changed still needs its add button. An empty case that may not be
    // changed has nothing to show, so the footer disappears with its border.
    const bool shown = !lines.isEmpty() || m_inputs.canChange;
    m_footer->setVisible(shown);
    // The add button is a child of the body and dies with it, so both pointers are cleared before
    // the early return.
    delete m_footerBody;
    m_footerBody = nullptr;
    m_add = nullptr;
    if (!shown)
        return;
    m_footerBody = new QWidget;
    auto* column = new QVBoxLayout(m_footerBody);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!lines.isEmpty()) {
        column->addWidget(new ServiceOrderCasePartsTotalWidget(m_inputs.serviceOrder, true));
        if (m_inputs.canChange) {
            // Built first and asked afterwards, because the widget itself works out whether there
            // is anything unbilled. It has no parent yet, so it is deleted by hand when its text
            // is empty.
            auto* unbilled = new ServiceOrderCaseUnbilledLineWidget(lines, m_inputs.salesOrders.data, 8);
            if (!unbilled->text().isEmpty())
                column->addWidget(unbilled);
            else
                delete unbilled;
        }
    }
    if (m_inputs.canChange) {
        if (!lines.isEmpty())
            column->addSpacing(12);
        QPointer<ServiceOrderCasePartsWidget> self(this);
        m_add = new ServiceOrderCaseAddPartButtonWidget(
            m_addNode,
            [self] {
                if (!self)
                    return;
                // The view is handed over as a parameter and not captured: parameters are copied
                // into the coroutine's frame, while captures would be gone with the closure at the
                // first wait. After the wait the view may have been closed, hence the second
                // check. Focus goes to the node, since the footer may have been rebuilt with
                // another button meanwhile.
                spawn(
                    [](QPointer<ServiceOrderCasePartsWidget> view) -> QCoro::Task<void> {
                        auto adding = onAddServiceOrderCasePart(view.data(), view->m_caseCubit, view->m_parts);
                        co_await std::move(adding);
                        if (view)
                            view->focusAfterFrame([view] { return view->m_addNode; });
                    }(self),
                    QStringLiteral("ServiceOrderCasePartsAdd"));
            },
            m_parts);
        column->addWidget(m_add);
    }
    m_footerColumn->addWidget(m_footerBody);
}

// Unlike the part lines, the order rows are all made anew on each rebuild. Only their focus nodes
// carry over.
void ServiceOrderCasePartsWidget::rebuildSalesOrders()
{
    const AsyncData<QList<Order>>& read = m_inputs.salesOrders;
    // The count appears once a list has been read, with 0 for an empty one. Without a list the
    // heading has no number, so that unread is not taken for none.
    m_salesHeading->setTrailing(read.data ? std::optional<QString>(QString::number(read.data->size())) : std::nullopt);
    delete m_createButton;
    m_createButton = nullptr;
    if (m_inputs.canChange && m_inputs.salesOrderActions.createButton) {
        QPointer<ServiceOrderCasePartsWidget> self(this);
        // The button comes from an action in the inputs and may be null. Its callback puts the
        // focus on the order with the given uid if that order has a node by then, and otherwise
        // back on the create button's node.
        m_createButton = m_inputs.salesOrderActions.createButton(
            m_sales, m_inputs.serviceOrder, read, m_createNode, [self](std::optional<QString> orderUid) {
                if (!self)
                    return;
                self->focusAfterFrame([self, orderUid]() -> FocusNode* {
                    if (orderUid && self->m_orderNodes.contains(*orderUid))
                        return self->m_orderNodes.value(*orderUid);
                    return self->m_createNode;
                });
            });
        if (m_createButton)
            m_salesColumn->insertWidget(1, m_createButton);
    }
    delete m_salesBody;
    m_salesBody = new QWidget;
    m_salesBody->setObjectName(QStringLiteral("ServiceOrderCaseSalesOrdersBody"));
    auto* body = new QVBoxLayout(m_salesBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    // The rows were children of the deleted body, so the map is emptied before one of the cases
    // below fills it or leaves it empty.
    m_orderRows.clear();
    // An error wins over a list that may still be there from before, and without either the
    // section shows that it is working. Both cases leave the focus nodes alone, so they are still
    // there when the next list arrives.
    if (read.isError()) {
        body->addWidget(
            new ServiceOrderIntakeCautionLineWidget(failureText(read.error), destructiveRed(), ViewGlyph::warning));
    } else if (!read.data) {
        auto* working = new GlobalWorkingIndicatorWidget(20);
        working->setObjectName(QStringLiteral("ServiceOrderCaseSalesOrdersWorking"));
        body->addWidget(working, 0, Qt::AlignLeft);
    } else {
        QSet<QString> kept;
        const ServiceOrderCaseStoreNamer namer = serviceOrderCaseStoreNamer(m_inputs.stores);
        QPointer<ServiceOrderCasePartsWidget> self(this);
        for (const Order& order : *read.data) {
            kept.insert(order.orderUid);
            // The order is copied into the closure, because the list it comes from is replaced by
            // the next setInputs.
            auto* row = new PartsPressableRow([self, order] {
                if (self && self->m_inputs.salesOrderActions.open)
                    self->m_inputs.salesOrderActions.open(self.data(), order);
            });
            row->setObjectName(order.orderUid);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(8, 6, 8, 6);
            line->setSpacing(4);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(0);
            texts->addWidget(elided(order.orderNumber,
                                    tallyra::texts().bodyMedium.withWeight(500).withColor(partsColors().textHigh)));
            QStringList under;
            // The day is worked out in the tenant's zone and then passed on at noon, far from
            // midnight on both sides, so that the formatted text shows that same day. An invalid
            // time gives no date piece.
            const QDateTime created = order.createdAt().toQDateTime();
            if (created.isValid())
                under.append(formatDate(QDateTime(ordersZoneDate(created), QTime(12, 0))));
            // The name stored on the order comes first; the namer is asked only when that is
            // blank. If both are empty the store piece is left out.
            QString storeName = order.storeName.trimmed();
            if (storeName.isEmpty())
                storeName = namer(order.storeUid);
            if (!storeName.isEmpty())
                under.append(storeName);
            texts->addWidget(elided(under.join(QStringLiteral(" · ")),
                                    tallyra::texts().bodySmall.withColor(partsColors().textMedium)));
            line->addLayout(texts, 1);
            auto* total = new QLabel(serviceOrderCasePartsMoneyText(order.orderTotals.grandTotal));
            total->setTextFormat(Qt::PlainText);
            ControlStyles::textStyle(total, tallyra::texts().bodyMedium.withColor(partsColors().textHigh));
            line->addWidget(total);
            // For a canceled order its state is shown, for the others how far they are settled.
            if (order.orderState == OrderOrderStateENUM::canceled)
                line->addWidget(new GlobalTouchOrderStateChipWidget(order.orderState, order.orderNumber, false, true));
            else
                line->addWidget(new GlobalTouchOrderSettleStateChipWidget(order.settleState, false));
            // The pay button needs all four: paying allowed here, a pay action, an order that
            // counts as paid at this store, and one that is still payable. The press tests the
            // action again, since the inputs may have changed since the row was made.
            if (m_inputs.canPayHere && m_inputs.salesOrderActions.pay
                && serviceOrderSalesOrderIsPaidHere(order, m_inputs.storeUid, m_inputs.serviceOrder)
                && serviceOrderSalesOrderIsPayable(order)) {
                auto* pay = new GlobalButtonIcon(QStringLiteral("\u2192"), [self, order] {
                    if (self && self->m_inputs.salesOrderActions.pay)
                        self->m_inputs.salesOrderActions.pay(self.data(), order);
                });
                pay->setObjectName(QStringLiteral("ServiceOrderCaseSalesOrderPay"));
                line->addWidget(pay);
            }
            orderNode(order.orderUid)->attach(row);
            m_orderRows.insert(order.orderUid, row);
            body->addWidget(row);
        }
        // Nodes of orders missing from the new list are dropped only after the rows are made,
        // since kept is filled by that loop. Deletion is deferred for those that may still be in
        // use in the current event.
        for (auto it = m_orderNodes.begin(); it != m_orderNodes.end();) {
            if (!kept.contains(it.key())) {
                it.value()->deleteLater();
                it = m_orderNodes.erase(it);
            } else {
                ++it;
            }
        }
    }
    m_salesColumn->addWidget(m_salesBody);
}

// Puts the sales orders into the right column when the view is wide enough, and below the lines
// when it is not.
void ServiceOrderCasePartsWidget::arrange()
{
    const bool two = width() >= kTwoColumnsFrom;
    // A resize that stays on the same side of the limit costs nothing. The extra flag forces the
    // first run, when the section has no place yet and the column value cannot be relied on.
    if (m_arranged && two == m_twoColumns)
        return;
    m_arranged = true;
    m_twoColumns = two;
    if (two) {
        m_gap->hide();
        // Inserting a widget into a layout takes it out of its former one, so the section is never
        // in both. The gap is hidden here, as it would only add empty space below the lines.
        static_cast<QVBoxLayout*>(m_rightContent->layout())->insertWidget(0, m_sales);
    } else {
        m_gap->show();
        m_mainColumn->insertWidget(m_mainColumn->indexOf(m_gap) + 1, m_sales);
    }
    // A change of parent hides a widget in Qt, so the section is shown explicitly after the move.
    m_sales->show();
    m_divider->setVisible(two);
    m_rightScroll->setVisible(two);
}

void ServiceOrderCasePartsWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ServiceOrderCasePartsWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Tells a view that has not been shown yet from one that was shown and hidden again.
    // focusAfterFrame treats the two differently.
    m_shown = true;
}

// Moves the focus one turn of the event loop later, when the rebuild that replaced the rows is
// through. The choice is passed as a function for that reason: it runs late and sees the present
// nodes, not those that existed at the call.
void ServiceOrderCasePartsWidget::focusAfterFrame(std::function<FocusNode*()> choose)
{
    QPointer<ServiceOrderCasePartsWidget> self(this);
    QTimer::singleShot(0, this, [self, choose] {
        // A view shown once and gone since (its panel closed for the sale, say) leaves the keys
        // where they are.
        if (!self || (self->m_shown && !self->isVisible()))
            return;
        // A missing node, one with no widget, or one that refuses the focus all lead to the add
        // button, so the keyboard user is not left without a place while that button exists.
        FocusNode* node = choose ? choose() : nullptr;
        if (node && node->isAttached() && node->requestFocus())
            return;
        if (self->m_addNode->isAttached())
            self->m_addNode->requestFocus();
    });
}

// Gives the line that takes the focus if this one goes: the next one, or the previous one for the
// last. In A, B, C the neighbour of B is C and that of C is B; a single line and an unknown uid
// give an empty string.
QString ServiceOrderCasePartsWidget::neighbourOf(const QString& uid) const
{
    const int at = m_lineOrder.indexOf(uid);
    if (at < 0)
        return QString();
    if (at + 1 < m_lineOrder.size())
        return m_lineOrder.at(at + 1);
    return at > 0 ? m_lineOrder.at(at - 1) : QString();
}

void ServiceOrderCasePartsWidget::focusAfterRemoval(const QString& neighbour)
{
    QPointer<ServiceOrderCasePartsWidget> self(this);
    focusAfterFrame([self, neighbour]() -> FocusNode* {
        // The map is read with value(), which does not create a node. If the neighbour has gone
        // too, the result is null and the focus goes to the add button.
        return neighbour.isEmpty() || !self ? nullptr : self->m_lineNodes.value(neighbour);
    });
}

void ServiceOrderCasePartsWidget::pressLine(const QString& uid)
{
    // Presses are ignored while the controller reads a product, so no second dialog is opened on
    // top of that.
    if (m_parts && m_parts->state().isReadingProduct())
        return;
    const int at = m_lineOrder.indexOf(uid);
    if (at < 0)
        return;
    // Line and neighbour are taken as copies before the dialog opens. A rebuild during the wait
    // replaces the items, and once the line is removed its place in the order can no longer be
    // looked up.
    const ServiceOrderItem line = m_inputs.serviceOrder.items.value(at);
    const QString neighbour = neighbourOf(uid);
    // The coroutine gets its values as parameters, which are copied into its frame and outlast
    // this call. Outcomes other than the two handled below leave the focus where it is.
    spawn(
        [](QPointer<ServiceOrderCasePartsWidget> self, ServiceOrderItem line, QString neighbour) -> QCoro::Task<void> {
            auto opening = onOpenServiceOrderCasePart(self.data(), self->m_caseCubit, self->m_parts, line);
            const ServiceOrderCasePartOutcomeENUM outcome = co_await std::move(opening);
            if (!self)
                co_return;
            if (outcome == ServiceOrderCasePartOutcomeENUM::removed) {
                self->focusAfterRemoval(neighbour);
            } else if (outcome == ServiceOrderCasePartOutcomeENUM::replaceFittedSerial) {
                // Replacing the serial is a second flow that starts once the first has ended,
                // again with a wait in it, so the view has to be checked once more afterwards.
                auto replacing =
                    onReplaceServiceOrderCasePartSerial(self.data(), self->m_caseCubit, self->m_parts, line);
                const std::optional<ServiceOrderPartReplaceOutcome> replaced = co_await std::move(replacing);
                if (!self)
                    co_return;
                // A replacement can end in a line with another uid: if line P1 is replaced by P2,
                // the focus goes to P2. If there is no outcome or it names no line, the pressed
                // line gets it back.
                const QString target = replaced && !replaced->serviceOrderItemUid.isEmpty()
                    ? replaced->serviceOrderItemUid
                    : line.serviceOrderItemUid;
                self->focusAfterFrame([self, target] { return self->m_lineNodes.value(target); });
            }
        }(QPointer<ServiceOrderCasePartsWidget>(this), line, neighbour),
        QStringLiteral("ServiceOrderCasePart"));
}

} // namespace tallyra
