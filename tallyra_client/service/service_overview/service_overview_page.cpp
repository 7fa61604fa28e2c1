/*
 * Builds the start screen of the service section: cards of rows with case counts, where a tap
 * opens the matching list of orders. The page creates the counts cubit and hands it to the view,
 * which renders every card again on each change signal. A card keeps its row widgets while the
 * same rows are shown and rebuilds them when the set or order changes. Layout follows the width:
 * resize callbacks move the cards between one and two columns and measure the bars again.
 * Callbacks that may outlive the view hold it, the inbox button or the cubit weakly and do nothing
 * once it is gone.
 */
#include "service/service_overview/service_overview_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/keyboard_traversal.h"
#include "data/device/device_context_helpers.h"
#include "data/device/device_manager.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/app_page_cubit.h"
#include "features/navigation/app_page_widget.h"
#include "l10n/app_localizations.h"
#include "service/service_inbox/service_inbox_buttons.h"
#include "service/service_orders/service_built_in_lists.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "service/service_orders/ui_functions/on_open_service_orders_page.h"
#include "service/service_overview/service_overview_counts.h"
#include "service/service_overview/service_overview_rows.h"
#include "widgets/buttons.h"
#include "widgets/elided_label.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

const QString kServiceOverviewLog = QStringLiteral("ServiceOverview");
constexpr int kServiceOverviewGroupGap = 24;
// Used twice, as the content's maximum width and as the cap in placeGroups(), so both agree on the
// room there is for columns.
constexpr int kServiceOverviewMaxWidth = 1440;
// From this card width on, the completed rows stand beside each other; 540 itself already counts
// as wide enough.
constexpr int kServiceOverviewCompletedSideBySide = 540;
// The object name's key of the open cases in no known state.
const QString kServiceOverviewOtherStatesKey = QStringLiteral("now.other");
constexpr char32_t kServiceOverviewAddGlyph = 0xE145;
constexpr char32_t kServiceOverviewRefreshGlyph = 0xE5D5;
constexpr char32_t kServiceOverviewErrorGlyph = 0xE001;

QString serviceOverviewStoreName()
{
    // Without device info the name is an empty string, so the header still gets its label and
    // keeps its layout.
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? formatStoreName(device.deviceInfo().storeName()) : QString();
}

QTimeZone serviceOverviewZone()
{
    // With no device info the helper receives nullopt and picks the zone itself, so the caller
    // needs no special case.
    const DeviceManager& device = DeviceManager::instance();
    return serviceCalendarZone(device.hasDeviceInfo() ? device.tenantTimeZone() : std::nullopt);
}

// A 1 px line between rows, across or down.
class ServiceOverviewDivider : public QWidget {
public:
    explicit ServiceOverviewDivider(QWidget* parent = nullptr) : QWidget(parent) { setVertical(false); }
    void setVertical(bool vertical)
    {
        // setFixedWidth and setFixedHeight set both the minimum and the maximum, so each direction
        // must also lift the limits the other one left. Without that, a divider turned from across
        // to down would stay 1 px high as well as 1 px wide.
        if (vertical) {
            setFixedWidth(1);
            setMinimumHeight(0);
            setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            setFixedHeight(1);
            setMinimumWidth(0);
            setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), ThemeManager::instance().palette().outlineLight);
    }
};

// The card's rounded outline, drawn above the rows.
class ServiceOverviewCardOutline : public QWidget {
public:
    explicit ServiceOverviewCardOutline(QWidget* parent) : QWidget(parent)
    {
        // The outline covers the whole card, so without this it would take the clicks meant for
        // the rows and the retry button beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        // A 1 px pen is centred on its path, so the path runs half a pixel inside the edge. On a
        // 100 px wide card it goes from 0.5 to 99.5 and fills exactly the first and the last pixel
        // column.
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.setPen(QPen(ThemeManager::instance().palette().outlineLight, 1));
        p.drawPath(card);
    }
};

// The content column, at most 1440 wide and centred at the top.
class ServiceOverviewContent : public QWidget {
public:
    std::function<void()> onResized;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (onResized)
            onResized();
    }
};

// The caption pill: one line on the outline colour (in the chain's theme its dark blue, where the
// outline colour is too light for its white text), 10 px corners.
class ServiceOverviewCaptionLabel : public QLabel {
public:
    ServiceOverviewCaptionLabel() { setContentsMargins(8, 2, 8, 2); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The inner block ends this painter before QLabel paints the text, because Qt allows
            // one active painter on a widget at a time.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            const ColorTheme& c = ThemeManager::instance().palette();
            p.setBrush(c.isChain() ? c.primaryDark : c.outlineLight);
            p.drawRoundedRect(QRectF(rect()), 10, 10);
        }
        QLabel::paintEvent(event);
    }
};

// Gives each opener a request of its own, so a field set for one list can't carry over to the next
// one opened.
std::shared_ptr<ServiceOrdersOpenRequest> serviceOverviewRequest()
{
    return std::make_shared<ServiceOrdersOpenRequest>();
}

} // namespace

// ---- Openers

void onOpenServiceBuiltInList(QWidget* context, ServiceBuiltInListENUM list, QList<QString> otherStoreUids)
{
    // The openers differ just in the field they fill: a built-in list with the other stores' uids,
    // an open state, or a saved list. The fields they leave alone keep the defaults of the
    // request.
    auto request = serviceOverviewRequest();
    request->builtInList = list;
    request->otherStoreUids = std::move(otherStoreUids);
    onOpenServiceOrdersPage(context, std::move(request));
}

void onOpenServiceOpenStateList(QWidget* context, ServiceStateENUM state)
{
    auto request = serviceOverviewRequest();
    request->openState = state;
    onOpenServiceOrdersPage(context, std::move(request));
}

void onOpenServiceSavedList(QWidget* context, ServiceSavedList savedList)
{
    auto request = serviceOverviewRequest();
    request->savedList = std::move(savedList);
    onOpenServiceOrdersPage(context, std::move(request));
}

// ---- Header

ServiceOverviewHeaderWidget::ServiceOverviewHeaderWidget(QString storeName, std::function<void()> onNewCase,
                                                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("serviceOverviewHeader"));
    const AppLocalizations& l = AppLocalizations::current();
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    auto* title = styledLabel(l.overview(), [](const TextTheme& t, const ColorTheme& c) {
        return t.titleLarge.withWeight(600).withColor(c.textHigh);
    });
    title->setObjectName(QStringLiteral("serviceOverviewTitle"));
    m_row->addWidget(title);
    m_row->addSpacing(12);
    auto* store = new GlobalElidedLabel(std::move(storeName), [](const TextTheme& t, const ColorTheme& c) {
        return t.bodyLarge.withColor(c.textMedium);
    });
    store->setObjectName(QStringLiteral("serviceOverviewStoreName"));
    // The stretch gives the store name all the width the title and buttons leave, which keeps the
    // buttons at the right edge and lets a long name be cut short instead of pushing them out.
    m_row->addWidget(store, 1);
    // An empty callback means no button at all, and m_newCase is not assigned here. The test has
    // to come before the callback is moved into the button.
    if (onNewCase) {
        m_row->addSpacing(20);
        ButtonOptions o;
        o.symbol = kServiceOverviewAddGlyph;
        m_newCase = GlobalButtonPrimary::createNew(l.serviceOverviewNewServiceOrder(), std::move(onNewCase), o);
        m_newCase->setObjectName(QStringLiteral("serviceOverviewNewCase"));
        m_newCase->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_row->addWidget(m_newCase);
    }
}

// Appends to the right of whatever the row already holds, so the order of calls is the order on
// screen.
void ServiceOverviewHeaderWidget::addButton(QWidget* button)
{
    m_row->addSpacing(12);
    m_row->addWidget(button);
}

// ---- Group card

ServiceOverviewGroupWidget::ServiceOverviewGroupWidget(QString title, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
    m_column = new QVBoxLayout(this);
    // The 1 px margin keeps the rows off the line that the outline draws along the card's edge.
    // renderOpenNow() subtracts the same 2 px from the card's width.
    m_column->setContentsMargins(1, 1, 1, 1);
    m_column->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(20, 14, 20, 14);
    head->setSpacing(0);
    auto* label = styledLabel(std::move(title), [](const TextTheme& t, const ColorTheme& c) {
        return t.titleMedium.withWeight(600).withColor(c.textHigh);
    });
    label->setObjectName(QStringLiteral("serviceOverviewGroupTitle"));
    head->addWidget(label);
    head->addSpacing(8);
    m_captionLabel = new ServiceOverviewCaptionLabel;
    m_captionLabel->setObjectName(QStringLiteral("serviceOverviewGroupCaption"));
    m_captionLabel->setTextFormat(Qt::PlainText);
    followTextStyle(m_captionLabel, [](const TextTheme& t, const ColorTheme& c) {
        return t.labelLarge.withWeight(600).withColor(c.textHigh);
    });
    // Hidden until setCaption() brings a value, so that a card without a caption does not show an
    // empty pill.
    m_captionLabel->hide();
    head->addWidget(m_captionLabel);
    head->addStretch(1);
    m_column->addLayout(head);
    m_rowsHolder = new QWidget;
    m_rowsBox = new QBoxLayout(QBoxLayout::TopToBottom, m_rowsHolder);
    m_rowsBox->setContentsMargins(0, 0, 0, 0);
    m_rowsBox->setSpacing(0);
    m_column->addWidget(m_rowsHolder);
}

void ServiceOverviewGroupWidget::setCaption(std::optional<QString> caption)
{
    m_caption = std::move(caption);
    m_captionLabel->setText(m_caption.value_or(QString()));
    // Visibility follows whether there is a value, not its text: an empty string would still show
    // the pill, nullopt hides it.
    m_captionLabel->setVisible(m_caption.has_value());
}

// Takes over the rows: those missing from the new list are deleted here, those in both lists are
// kept and only placed again. A caller that rebuilds can therefore pass new widgets alone and
// leave the old ones to this method.
void ServiceOverviewGroupWidget::setRows(QList<ServiceOverviewRowWidget*> rows, std::optional<int> sideBySideWidth)
{
    for (ServiceOverviewRowWidget* old : m_rows)
        if (!rows.contains(old))
            delete old;
    qDeleteAll(m_dividers);
    m_dividers.clear();
    m_rows = std::move(rows);
    m_sideBySideWidth = sideBySideWidth;
    placeRows();
}

// Lays the current rows out from scratch for the card's present width. It is called when the rows
// change and when a resize crosses the side-by-side width.
void ServiceOverviewGroupWidget::placeRows()
{
    // Deleting a layout item leaves its widget alive, so the rows survive as children of the
    // holder and can be added again below. Only the dividers are thrown away and made anew.
    while (m_rowsBox->count() > 0)
        delete m_rowsBox->takeAt(0);
    qDeleteAll(m_dividers);
    m_dividers.clear();
    // Without a side-by-side width the rows are stacked at every width. With 540, a card of 539 px
    // stacks them and one of 540 px puts them in a line.
    m_sideBySide = m_sideBySideWidth && width() >= *m_sideBySideWidth;
    m_rowsBox->setDirection(m_sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    auto* column = m_sideBySide ? m_column : nullptr;
    if (m_sideBySide) {
        // One divider above the side-by-side rows, 1 px between them.
        auto* top = new ServiceOverviewDivider(m_rowsHolder);
        m_dividers.append(top);
        m_column->insertWidget(m_column->indexOf(m_rowsHolder), top);
    }
    Q_UNUSED(column);
    for (int i = 0; i < m_rows.size(); ++i) {
        // Stacked rows get a divider above each one, so three rows have three. Side by side the
        // first is skipped, since the line across the card is already there: three rows have that
        // one and two upright ones between them.
        if (!m_sideBySide || i > 0) {
            auto* divider = new ServiceOverviewDivider(m_rowsHolder);
            divider->setVertical(m_sideBySide);
            m_dividers.append(divider);
            m_rowsBox->addWidget(divider);
        }
        m_rowsBox->addWidget(m_rows[i], 1);
        m_rows[i]->show();
    }
}

// Shows, updates or removes the error line under the rows. A nullopt message removes it, and an
// empty retry callback shows the text without a button.
void ServiceOverviewGroupWidget::setFailure(std::optional<QString> message, std::function<void()> onRetry,
                                            bool isReading)
{
    // The line is rebuilt only when its text changes or a button has to come or go. While the same
    // error is being read again, the existing button stays, so it can show that it is working and
    // keep the keyboard focus.
    if (m_failureText != message || !onRetry != !m_retry) {
        delete m_failureLine;
        m_failureLine = nullptr;
        // The button is a child of the failure line and was deleted with it, so the pointer must
        // be cleared before the check at the end of the method.
        m_retry = nullptr;
        m_failureText = message;
        if (message) {
            m_failureLine = new QWidget;
            m_failureLine->setObjectName(QStringLiteral("serviceOverviewFailure"));
            auto* outer = new QVBoxLayout(m_failureLine);
            outer->setContentsMargins(0, 0, 0, 0);
            outer->setSpacing(0);
            outer->addWidget(new ServiceOverviewDivider);
            auto* row = new QHBoxLayout;
            row->setContentsMargins(20, 12, 12, 12);
            row->setSpacing(8);
            auto* icon = new SymbolIconView(kServiceOverviewErrorGlyph, 20, destructiveRed());
            row->addWidget(icon, 0, Qt::AlignVCenter);
            auto* text = styledLabel(
                *message,
                [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withColor(destructiveRed()); }, true);
            text->setObjectName(QStringLiteral("serviceOverviewFailureText"));
            row->addWidget(text, 1);
            if (onRetry) {
                ButtonOptions o;
                o.symbol = kServiceOverviewRefreshGlyph;
                // The callback is copied here, not moved, because it is handed to the button once
                // more below.
                m_retry = new GlobalButton(GlobalButtonKind::text, AppLocalizations::current().retry(), onRetry, o);
                m_retry->setObjectName(QStringLiteral("serviceOverviewRetry"));
                // "Prøv igjen, <the group's title>".
                nameRowButton(m_retry, &AppLocalizations::retry, [this] {
                    // Finds the title by the object name given in the constructor; if the two
                    // names stopped matching, the button would be named without its card.
                    const auto* title = findChild<QLabel*>(QStringLiteral("serviceOverviewGroupTitle"));
                    return title ? title->text() : QString();
                });
                m_retry->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
                row->addWidget(m_retry, 0, Qt::AlignVCenter);
            }
            outer->addLayout(row);
            m_column->addWidget(m_failureLine);
        }
    }
    if (m_retry) {
        // Set on every call, so a button that was kept from an earlier render runs the newest
        // callback.
        m_retry->setOnPressed(std::move(onRetry));
        m_retry->setWorking(isReading);
    }
}

// Fills only the background. The border is a separate widget on top, since anything painted here
// would be covered by the rows.
void ServiceOverviewGroupWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorTheme& c = ThemeManager::instance().palette();
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(card, c.surface);
}

void ServiceOverviewGroupWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The rows are placed again only when the width crosses the limit, not at every step of a
    // resize. Going from 600 to 500 px with a limit of 540 does it, from 600 to 550 does not.
    if (m_sideBySideWidth && (width() >= *m_sideBySideWidth) != m_sideBySide)
        placeRows();
    if (!m_outline)
        m_outline = new ServiceOverviewCardOutline(this);
    m_outline->setGeometry(rect());
    // Children added since the last resize lie above the outline, so it is raised each time to
    // stay the topmost one.
    m_outline->raise();
    m_outline->show();
    // Runs after the rows are placed, so the listener sees the card's new width.
    if (m_onResized)
        m_onResized();
    // The rows stay inside the rounded outline.
    QPainterPath shape;
    // One pixel more: the region of a polygon leaves out its right and bottom edges.
    shape.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1), 8, 8);
    // The mask cuts the children to the card's shape as well, which painting rounded corners on
    // the card alone would not do.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

// ---- View

ServiceOverviewView::ServiceOverviewView(std::shared_ptr<ServiceOverviewCountsCubit> counts, QWidget* parent)
    : QWidget(parent), m_counts(std::move(counts))
{
    setObjectName(QStringLiteral("ServiceOverviewView"));
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<ServiceOverviewView> self(this);
    std::function<void()> newCase;
    // Without a registered intake opener the callback stays empty, and then both the header button
    // and the keyboard shortcut are left out.
    if (openerSet<ServiceOverviewOpeners>().openIntake)
        newCase = [self] {
            if (self)
                self->onNewCase();
        };

    auto* content = new ServiceOverviewContent;
    content->onResized = [self] {
        if (self)
            self->placeGroups();
    };
    m_content = content;
    m_content->setObjectName(QStringLiteral("serviceOverviewContent"));
    m_content->setMaximumWidth(kServiceOverviewMaxWidth);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new ServiceOverviewHeaderWidget(serviceOverviewStoreName(), newCase);
    // The inbox beside "New case"; a case changed from it counts again.
    std::weak_ptr<ServiceOverviewCountsCubit> countsForInbox = m_counts;
    // The button's callback holds the counts weakly, so the header does not keep the cubit alive
    // after the page has let go of it.
    auto* inbox = new ServiceInboxButtonWidget([countsForInbox] {
        if (auto held = countsForInbox.lock())
            spawn(held->onRefreshed(), kServiceOverviewLog);
    });
    m_header->addButton(inbox);
    column->addWidget(m_header);
    column->addSpacing(20);
    m_columns = new QHBoxLayout;
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(kServiceOverviewGroupGap);
    m_left = new QVBoxLayout;
    m_left->setSpacing(kServiceOverviewGroupGap);
    m_right = new QVBoxLayout;
    m_right->setSpacing(kServiceOverviewGroupGap);
    m_columns->addLayout(m_left, 1);
    m_columns->addLayout(m_right, 1);
    column->addLayout(m_columns);
    column->addStretch(1);

    // The cards are made without a parent and get one when placeGroups() adds them to a column,
    // which first happens in the render() at the end of this constructor.
    m_toDo = new ServiceOverviewGroupWidget(l.serviceOverviewToDo());
    m_toDo->setObjectName(QStringLiteral("serviceOverviewToDo"));
    m_openNow = new ServiceOverviewGroupWidget(l.serviceOverviewOpenNow());
    m_openNow->setObjectName(QStringLiteral("serviceOverviewOpenNow"));
    m_completed = new ServiceOverviewGroupWidget(l.serviceOverviewCompleted());
    m_completed->setObjectName(QStringLiteral("serviceOverviewCompleted"));
    // The bars' columns are measured on the card's width.
    m_openNow->setOnResized([self] {
        if (self)
            self->renderOpenNow(self->m_counts->state());
    });

    // Centred at the top, in a scroll view with 20 and 30 px of padding.
    auto* centre = new QWidget;
    auto* centring = new QHBoxLayout(centre);
    centring->setContentsMargins(20, 30, 20, 30);
    centring->addStretch(0);
    // The content grows first, up to its maximum, and what is left goes to the stretches on both
    // sides. In a 2000 px view the padding leaves 1960, the content takes 1440 and 260 px remain
    // on each side, a scroll bar aside.
    centring->addWidget(m_content, 1000);
    centring->addStretch(0);
    KeyboardTraversalOptions traversal;
    // Left and right are handled too, since cards can stand in two columns and the completed rows
    // beside each other.
    traversal.mode = KeyboardTraversalModeENUM::direction;
    traversal.handleArrowLeft = true;
    traversal.handleArrowRight = true;
    auto* keys = new GlobalKeyboardTraversalWidget(traversal, centre);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("serviceOverviewScroll"));
    // The rows take the focus, never the scroll view itself.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the view. The horizontal scroll bar is off, so content
    // of a fixed width would be cut off with no way to reach the rest.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(keys);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    if (newCase)
        GlobalCallbackShortcuts::attach(this, {ShortcutsHelper::defined().createNew.bind(newCase)});
    QPointer<ServiceInboxButtonWidget> inboxGuard(inbox);
    GlobalCallbackShortcuts::attach(this, {ShortcutsHelper::defined().inbox.bind([inboxGuard] {
                                        if (inboxGuard)
                                            inboxGuard->open();
                                    })});
    connect(m_counts.get(), &CubitBase::changed, this, &ServiceOverviewView::render);
    // Must come last: it fills the cards and puts them in the columns, so all of them have to
    // exist by now.
    render();
}

ServiceOverviewView::~ServiceOverviewView() = default;

// Makes the callback for the failure lines. It holds the cubit weakly and not the view, because
// the buttons store it for as long as they live.
std::function<void()> ServiceOverviewView::retry()
{
    std::weak_ptr<ServiceOverviewCountsCubit> counts = m_counts;
    return [counts] {
        if (auto held = counts.lock())
            spawn(held->onRetried(), kServiceOverviewLog);
    };
}

void ServiceOverviewView::onNewCase()
{
    const auto& open = openerSet<ServiceOverviewOpeners>().openIntake;
    if (!open)
        return;
    QPointer<ServiceOverviewView> self(this);
    std::weak_ptr<ServiceOverviewCountsCubit> counts = m_counts;
    auto opening = open(this);
    // The coroutine takes what it needs as parameters, not as captures. The lambda object is gone
    // once this statement ends, while the coroutine may still wait for the intake; parameters live
    // in the coroutine's own frame.
    spawn(
        [](QCoro::Task<bool> opening, std::weak_ptr<ServiceOverviewCountsCubit> counts) -> QCoro::Task<void> {
            const bool completed = co_await std::move(opening);
            // An intake that ends with false changes nothing here, so the counts are not read
            // again.
            if (!completed)
                co_return;
            // The page may have been closed while the intake was open. If the cubit still exists,
            // this strong reference keeps it alive until the reading is done.
            if (auto held = counts.lock()) {
                auto reading = held->onRefreshed();
                co_await std::move(reading);
            }
        }(std::move(opening), counts),
        kServiceOverviewLog);
}

void ServiceOverviewView::render()
{
    const ServiceOverviewCountsState& s = m_counts->state();
    const bool showsSaved = s.showsSavedLists();
    // The saved lists' card exists only while the state asks for it. Creating or deleting it
    // clears m_placed, which makes placeGroups() lay out the cards even though the width is the
    // same.
    if (showsSaved != bool(m_saved) || !m_placed) {
        if (showsSaved && !m_saved) {
            m_saved = new ServiceOverviewGroupWidget(AppLocalizations::current().serviceOverviewMyLists());
            m_saved->setObjectName(QStringLiteral("serviceOverviewMyLists"));
            // The new card has no rows yet. If the uids of an earlier card were kept,
            // renderSavedLists() could take its rows as still shown and index into an empty list.
            m_savedShown.clear();
        } else if (!showsSaved && m_saved) {
            // Deleting the card resets the guarded pointer, so placeGroups() and the check at the
            // end of render() both see that there is no such card.
            delete m_saved.data();
        }
        m_placed = false;
        placeGroups();
    }
    renderToDo(s);
    renderOpenNow(s);
    renderCompleted(s);
    if (m_saved)
        renderSavedLists(s);
}

void ServiceOverviewView::renderToDo(const ServiceOverviewCountsState& s)
{
    const QList<ServiceBuiltInListENUM> lists = s.toDoLists();
    // Means that there are no counts at all yet, which is not the same as a reading in progress;
    // that one goes to the failure line as isReading.
    const bool waiting = !s.counts.data.has_value();
    const QList<QString> others = s.otherStoreUids.data.value_or(QList<QString>());
    QPointer<ServiceOverviewView> self(this);
    QList<ServiceOverviewRowWidget*> rows = m_toDo->rows();
    // The shown lists are compared in order. While they match, each row is updated in place and
    // keeps its focus; m_toDoShown is set together with the rows, so the index i fits both.
    const bool rebuilt = lists != m_toDoShown;
    // Clears the local copy only. The card still holds the old widgets, and setRows() deletes them
    // because they are not in the new list.
    if (rebuilt)
        rows.clear();
    for (int i = 0; i < lists.size(); ++i) {
        const ServiceBuiltInListENUM list = lists[i];
        ServiceOverviewRowOptions o;
        o.label = label(list);
        o.count = s.countFor(serviceOverviewCountKey(list));
        o.waiting = waiting;
        // The warning colours need a known count above zero; a missing count is taken as 0 and
        // leaves the row in its normal tone.
        if (list == ServiceBuiltInListENUM::pastReady && o.count.value_or(0) > 0)
            o.tone = ServiceOverviewToneENUM::danger;
        if (list == ServiceBuiltInListENUM::receivedNotReady && o.count.value_or(0) > 0)
            o.tone = ServiceOverviewToneENUM::warning;
        o.autofocus = i == 0;
        // The other stores' uids are captured by value as of this render. Later renders set the
        // callback again, so a tap uses the latest ones.
        o.onTap = [self, list, others] {
            if (self)
                onOpenServiceBuiltInList(self, list, others);
        };
        if (rebuilt)
            rows.append(new ServiceOverviewRowWidget(serviceOverviewCountKey(list), o));
        else
            rows[i]->setOptions(o);
    }
    if (rebuilt) {
        m_toDoShown = lists;
        m_toDo->setRows(rows);
    }
    m_toDo->setFailure(s.builtInsFailureMessage(), retry(), s.isReading);
}

// Also runs when the card is resized, as the columns for label and figure depend on its width. The
// states are then unchanged, so only the options of the existing rows are set.
void ServiceOverviewView::renderOpenNow(const ServiceOverviewCountsState& s)
{
    const QList<ServiceOverviewOpenStateRow> openRows = s.openStateRows();
    QList<ServiceStateENUM> states;
    QList<std::optional<qint64>> counts;
    QStringList labels;
    for (const ServiceOverviewOpenStateRow& r : openRows) {
        states.append(r.state);
        counts.append(r.count);
        labels.append(r.state == ServiceStateENUM::unknown ? AppLocalizations::current().serviceOverviewOtherStates()
                                                           : label(r.state));
    }
    // Takes off the card's two 1 px margins, uses 400 when the card has no width yet and never
    // goes below zero: 702 gives 700, 0 gives 398 and 1 gives 0.
    const int available = std::max(0, (m_openNow->width() > 0 ? m_openNow->width() : 400) - 2);
    // Measured over all rows at once, so that every bar in the card starts and ends at the same
    // place.
    const ServiceOverviewBarColumns columns = ServiceOverviewRowWidget::barColumns(counts, labels, available);
    const bool waiting = !s.counts.data.has_value();
    QPointer<ServiceOverviewView> self(this);
    QList<ServiceOverviewRowWidget*> rows = m_openNow->rows();
    const bool rebuilt = states != m_openShown;
    if (rebuilt)
        rows.clear();
    for (int i = 0; i < openRows.size(); ++i) {
        const ServiceStateENUM state = openRows[i].state;
        ServiceOverviewRowOptions o;
        o.label = labels[i];
        o.count = openRows[i].count;
        o.waiting = waiting;
        o.bar = ServiceOverviewRowBar{serviceOverviewOpenStateBarFraction(openRows[i], openRows),
                                      columns.labelColumnWidth, columns.figureColumnWidth};
        // The other states have no list of their own to open.
        if (state != ServiceStateENUM::unknown)
            o.onTap = [self, state] {
                if (self)
                    onOpenServiceOpenStateList(self, state);
            };
        if (rebuilt)
            rows.append(new ServiceOverviewRowWidget(state == ServiceStateENUM::unknown
                                                         ? kServiceOverviewOtherStatesKey
                                                         : serviceOverviewOpenStateCountKey(state),
                                                     o));
        else
            rows[i]->setOptions(o);
    }
    if (rebuilt) {
        m_openShown = states;
        m_openNow->setRows(rows);
    }
    const std::optional<qint64> total = serviceOverviewOpenStatesTotal(s.counts.data);
    // Without a total the caption is nullopt, which hides the pill instead of showing a zero.
    m_openNow->setCaption(total ? std::optional<QString>(ServiceOverviewRowWidget::figureText(total)) : std::nullopt);
    m_openNow->setFailure(s.openStatesFailureMessage(), retry(), s.isReading);
}

void ServiceOverviewView::renderCompleted(const ServiceOverviewCountsState& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    using L = ServiceBuiltInListENUM;
    const QList<std::pair<L, QString>> lists{{L::completedToday, l.serviceOverviewCompletedToday()},
                                             {L::completed7Days, l.serviceOverviewCompletedLast7Days()},
                                             {L::completed30Days, l.serviceOverviewCompletedLast30Days()}};
    const bool waiting = !s.counts.data.has_value();
    const QList<QString> others = s.otherStoreUids.data.value_or(QList<QString>());
    QPointer<ServiceOverviewView> self(this);
    QList<ServiceOverviewRowWidget*> rows = m_completed->rows();
    // These three rows never change, so they are built once, while the card is empty, and only
    // updated afterwards. This card sets no failure line of its own; the message for the built-in
    // lists is on the to-do card.
    const bool rebuilt = rows.isEmpty();
    for (int i = 0; i < lists.size(); ++i) {
        const L list = lists[i].first;
        ServiceOverviewRowOptions o;
        o.label = lists[i].second;
        o.count = s.countFor(serviceOverviewCountKey(list));
        o.waiting = waiting;
        o.onTap = [self, list, others] {
            if (self)
                onOpenServiceBuiltInList(self, list, others);
        };
        if (rebuilt)
            rows.append(new ServiceOverviewRowWidget(serviceOverviewCountKey(list), o));
        else
            rows[i]->setOptions(o);
    }
    if (rebuilt)
        m_completed->setRows(rows, kServiceOverviewCompletedSideBySide);
}

void ServiceOverviewView::renderSavedLists(const ServiceOverviewCountsState& s)
{
    const QList<ServiceSavedList> cards = s.savedListCards();
    QList<QString> uids;
    for (const ServiceSavedList& card : cards)
        uids.append(card.savedListUid);
    const bool waiting = !s.counts.data.has_value();
    QPointer<ServiceOverviewView> self(this);
    QList<ServiceOverviewRowWidget*> rows = m_saved->rows();
    // Only the uids and their order decide on a rebuild. A list that was merely renamed keeps its
    // row and gets the new label through setOptions().
    const bool rebuilt = uids != m_savedShown;
    if (rebuilt)
        rows.clear();
    for (int i = 0; i < cards.size(); ++i) {
        const ServiceSavedList card = cards[i];
        ServiceOverviewRowOptions o;
        o.label = card.name;
        o.maxLabelLines = 1;
        o.count = s.countFor(card.savedListUid);
        o.waiting = waiting;
        // A broken list keeps its row and its tap; the extra line is the only difference.
        if (s.brokenSavedLists.contains(card.savedListUid))
            o.warningLine = AppLocalizations::current().serviceOrdersSavedListBroken();
        o.onTap = [self, card] {
            if (self)
                onOpenServiceSavedList(self, card);
        };
        if (rebuilt)
            rows.append(new ServiceOverviewRowWidget(card.savedListUid, o));
        else
            rows[i]->setOptions(o);
    }
    if (rebuilt) {
        m_savedShown = uids;
        m_saved->setRows(rows);
    }
    m_saved->setFailure(s.savedListsFailureMessage(), retry(), s.isReading);
}

void ServiceOverviewView::placeGroups()
{
    // The room inside the padding, a scroll bar aside, so that a bar that comes with one column
    // does not keep the view there.
    const bool wide = std::min(kServiceOverviewMaxWidth, width() - 40) >= kTwoColumnsFrom;
    // Most resizes leave the number of columns as it is and end here. render() clears m_placed to
    // get past this when the saved lists' card came or went.
    if (m_placed && wide == m_twoColumns)
        return;
    m_placed = true;
    m_twoColumns = wide;
    QList<QWidget*> groups{m_toDo, m_openNow, m_completed};
    if (m_saved)
        groups.append(m_saved);
    // A card may be in either column from the last placing, so it is taken out of both; removing
    // it from a layout that does not hold it has no effect.
    for (QWidget* g : groups) {
        m_left->removeWidget(g);
        m_right->removeWidget(g);
    }
    // With the cards gone, only stretches are left. They are deleted from the end so that the
    // remaining indexes stay valid.
    for (int i = m_left->count() - 1; i >= 0; --i)
        delete m_left->takeAt(i);
    for (int i = m_right->count() - 1; i >= 0; --i)
        delete m_right->takeAt(i);
    if (wide) {
        // With two columns the to-do card stands alone on the left and the others follow on the
        // right. The stretch below each keeps the cards at the top when the columns differ in
        // height.
        m_left->addWidget(m_toDo);
        m_left->addStretch(1);
        for (int i = 1; i < groups.size(); ++i)
            m_right->addWidget(groups[i]);
        m_right->addStretch(1);
    } else {
        for (QWidget* g : groups)
            m_left->addWidget(g);
    }
    // In one column the empty right side gets no stretch, so the left one takes the full width;
    // otherwise both share it equally.
    m_columns->setStretch(1, wide ? 1 : 0);
    for (QWidget* g : groups)
        g->show();
}

void ServiceOverviewView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    listenToPages();
}

void ServiceOverviewView::listenToPages()
{
    if (m_listening)
        return;
    AppNavigation* navigation = AppNavigation::of(this);
    // With no navigation found, m_listening stays false and the next show event tries again. Once
    // connected, later show events return early, so there is a single connection.
    if (!navigation)
        return;
    m_listening = true;
    const std::shared_ptr<AppPageCubit> pages = navigation->pagesPtr();
    // Remembers the page that is active now, so that the first signal is compared with a real
    // starting point.
    if (const auto active = pages->activePageValue())
        m_lastPage = int(*active);
    std::weak_ptr<AppPageCubit> weakPages = pages;
    // The lambda is stored with the connection on the page cubit. A strong pointer in it would
    // make the cubit keep itself alive, so it captures a weak one; the view as context ends the
    // connection when it is destroyed.
    connect(pages.get(), &CubitBase::changed, this, [this, weakPages] {
        auto held = weakPages.lock();
        if (!held)
            return;
        const std::optional<AppPageENUM> now = held->activePageValue();
        const std::optional<int> previous =
            std::exchange(m_lastPage, now ? std::optional<int>(int(*now)) : std::nullopt);
        // Reads the counts again only on arriving here from another page. Another page followed by
        // the overview does it; a signal that leaves the overview active does not, and leaving it
        // just updates m_lastPage.
        if (previous != m_lastPage && now == AppPageENUM::serviceOverview) {
            ++m_rereads;
            spawn(m_counts->onRefreshed(), kServiceOverviewLog);
        }
    });
}

// ---- Page

ServiceOverviewPage::ServiceOverviewPage(ServiceRepository service, ProductRepository products, TallyraUser user,
                                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOverviewPage"));
    // The product repository is moved because this is its last use; the service repository and the
    // user are needed again for the counts below.
    m_options = ServiceOrdersOptionsCubit::create(std::move(products), service, user);
    // The time zone is read once here, so a page that is already open keeps the one it was built
    // with.
    m_counts = ServiceOverviewCountsCubit::create(ServiceOverviewCountsBackend::of(service), user.storeUid,
                                                  serviceOverviewZone(), user);
    m_view = new ServiceOverviewView(m_counts);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new AppPageWidget(m_view));
}

ServiceOverviewPage::~ServiceOverviewPage()
{
    // The view is a child widget and is destroyed only after this body, so it still holds the
    // counts cubit here. Closing is therefore done explicitly and does not wait for the last
    // reference to go.
    m_counts->close();
    m_options->close();
}

} // namespace tallyra
