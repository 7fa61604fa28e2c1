#include "service/service_inbox/service_inbox_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/enums/service_enums_x.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "core/ui/accessible.h"
#include "data/device/device_manager.h"
#include "data/user/user_manager.h"
#include "features/exclude_focus/exclude_focus.h"
#include "features/navigation/app_page_widget.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_inbox/service_inbox_count_cubit.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr int kInboxScrollMs = 100;
constexpr int kInboxLineSpacing = 4;

const ColorTheme& inboxColors() { return ThemeManager::instance().palette(); }

QColor inboxAccentSoft()
{
    QColor c = inboxColors().primary;
    c.setAlphaF(0.2);
    return c;
}

// The fill and the ink of a line's type square.
std::pair<QColor, QColor> inboxTypeColors(ServiceUserNotificationTypeENUM type)
{
    switch (type) {
    case ServiceUserNotificationTypeENUM::overdue: {
        const auto chip = stateChipColors(StateTone::red, inboxColors());
        return {chip.fill, chip.text};
    }
    case ServiceUserNotificationTypeENUM::dueToday:
    case ServiceUserNotificationTypeENUM::priorityRaised: {
        const auto chip = stateChipColors(StateTone::amber, inboxColors());
        return {chip.fill, chip.text};
    }
    case ServiceUserNotificationTypeENUM::customerMessage:
    case ServiceUserNotificationTypeENUM::assignedToYou:
    case ServiceUserNotificationTypeENUM::quoteAnswered:
        return {inboxAccentSoft(), inboxColors().primary};
    default:
        return {inboxColors().tileBackground, inboxColors().textMedium};
    }
}

QLabel* inboxLabel(const QString& text, ControlText role, std::optional<QColor> color = std::nullopt)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    ControlStyles::label(label, role, color);
    return label;
}

// The lines: as high as they are, up to the most the dialog may take.
class InboxLinesScroll : public QScrollArea {
public:
    explicit InboxLinesScroll(int maxHeight, QWidget* parent) : QScrollArea(parent), m_maxHeight(maxHeight)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const int content = widget() ? widget()->sizeHint().height() : 0;
        return {QScrollArea::sizeHint().width(), std::min(std::max(content, 1), m_maxHeight)};
    }

private:
    int m_maxHeight;
};

// A view that can hold the focus but is left out of Tab.
class InboxFocusHolder : public QWidget {
public:
    explicit InboxFocusHolder(QWidget* parent = nullptr) : QWidget(parent) { setFocusPolicy(Qt::ClickFocus); }
};

// Arrow keys of a button: up and down, each consumed only when the callback takes it.
class InboxArrowKeys : public KeyChainAttachment {
public:
    InboxArrowKeys(QWidget* host, std::function<bool(bool down)> onArrow)
        : KeyChainAttachment(host), m_onArrow(std::move(onArrow))
    {}
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        if (event.type() == QEvent::KeyRelease || event.modifiers() != Qt::NoModifier)
            return KeyResult::ignored;
        if (event.key() != Qt::Key_Up && event.key() != Qt::Key_Down)
            return KeyResult::ignored;
        return m_onArrow(event.key() == Qt::Key_Down) ? KeyResult::handled : KeyResult::ignored;
    }

private:
    std::function<bool(bool)> m_onArrow;
};

QTimeZone inboxTenantZone()
{
    const DeviceManager& device = DeviceManager::instance();
    const std::optional<QTimeZone> zone = device.hasDeviceInfo() ? device.tenantTimeZone() : std::nullopt;
    return zone.value_or(QTimeZone::systemTimeZone());
}

void showInboxFailure(const QPointer<QWidget>& context, const std::optional<QString>& text)
{
    if (!context || !text)
        return;
    GlobalBanner::showErrorBanner(failureText(text));
}

} // namespace

// ---- The type square

ServiceInboxLineTypeSquare::ServiceInboxLineTypeSquare(ServiceUserNotificationTypeENUM type, QWidget* parent)
    : QWidget(parent), m_type(type)
{
    const bool touch = AppSizesScaler::instance().factor() > 1.0;
    const int side = touch ? 40 : 32;
    setFixedSize(side, side);
    setObjectName(QStringLiteral("ServiceInboxLineTypeSquare"));
    const EnumIcon icon = iconData(type);
    auto* glyph = new SymbolIconView(icon.symbol.codePoint, touch ? 20 : 16, iconColor(), this);
    glyph->setRounded(icon.rounded);
    glyph->setGeometry((side - glyph->sizeHint().width()) / 2, (side - glyph->sizeHint().height()) / 2,
                       glyph->sizeHint().width(), glyph->sizeHint().height());
}

QColor ServiceInboxLineTypeSquare::backgroundColor() const { return inboxTypeColors(m_type).first; }

QColor ServiceInboxLineTypeSquare::iconColor() const { return inboxTypeColors(m_type).second; }

void ServiceInboxLineTypeSquare::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(backgroundColor());
    p.drawRoundedRect(rect(), 6, 6);
}

// ---- One line

namespace {

class InboxUnreadDot : public QWidget {
public:
    explicit InboxUnreadDot(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(inboxColors().primary);
        p.drawEllipse(rect());
    }
};

} // namespace

namespace {

constexpr int kInboxLineTop = 8;
constexpr int kInboxLineBottom = 8;
constexpr int kInboxLineLeft = 8;
constexpr int kInboxLineRight = 12;
constexpr int kInboxTickGap = 8;
constexpr int kInboxSquareGap = 12;
constexpr int kInboxTextGap = 4;
constexpr int kInboxDotSlot = 8;
constexpr int kInboxDotTop = 4;

int inboxSquareSide() { return AppSizesScaler::instance().factor() > 1.0 ? 40 : 32; }

QString inboxElided(const QString& text, const QFont& font, int width)
{
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(width, 1));
}

} // namespace

ServiceInboxLineWidget::ServiceInboxLineWidget(ServiceUserNotification line, bool ticked, Actions actions,
                                               QWidget* parent)
    : QFrame(parent), m_line(std::move(line)), m_ticked(ticked), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("ServiceInboxLine-") + m_line.serviceUserNotificationUid);
    setFocusPolicy(Qt::StrongFocus);
    m_tick = new QCheckBox(this);
    m_tick->setFocusPolicy(Qt::NoFocus);
    m_tick->setObjectName(QStringLiteral("ServiceInboxLineTick-") + m_line.serviceUserNotificationUid);
    connect(m_tick, &QCheckBox::clicked, this, [this] {
        // The box shows the state; only the controller changes it.
        m_tick->setChecked(m_ticked);
        if (m_actions.onTickToggled)
            m_actions.onTickToggled();
    });
    m_unread = new InboxUnreadDot(this);
    m_unread->setObjectName(QStringLiteral("ServiceInboxUnreadMark-") + m_line.serviceUserNotificationUid);
    nameByCatalogue(m_unread, &AppLocalizations::serviceInboxUnread);
    for (QStaticText* text : {&m_shownTitle, &m_shownBody, &m_shownTime})
        text->setTextFormat(Qt::PlainText);
    takeFonts();
    render();
}

void ServiceInboxLineWidget::takeFonts()
{
    m_titleFont = font();
    m_titleFont.setPointSizeF(controlTextSizes().body);
    m_smallFont = font();
    m_smallFont.setPointSizeF(controlTextSizes().small);
    QFont unread = m_titleFont;
    unread.setWeight(QFont::DemiBold);
    m_titleFont.setWeight(QFont::Medium);
    m_titleHeight = std::max(QFontMetrics(m_titleFont).height(), QFontMetrics(unread).height());
    m_smallHeight = QFontMetrics(m_smallFont).height();
    m_fittedWidth = -1;
}

int ServiceInboxLineWidget::lineHeight() const
{
    int texts = m_titleHeight + kInboxTextGap + m_smallHeight;
    if (!m_line.body.isEmpty())
        texts += kInboxTextGap + m_smallHeight;
    const int tallest = std::max({texts, inboxSquareSide(), m_tick->sizeHint().height()});
    return kInboxLineTop + tallest + kInboxLineBottom;
}

QSize ServiceInboxLineWidget::sizeHint() const { return {320, lineHeight()}; }

int ServiceInboxLineWidget::textLeft() const
{
    return kInboxLineLeft + m_tick->sizeHint().width() + kInboxTickGap + inboxSquareSide() + kInboxSquareGap;
}

int ServiceInboxLineWidget::textRight() const { return width() - kInboxLineRight - kInboxDotSlot - kInboxSquareGap; }

void ServiceInboxLineWidget::placeChildren()
{
    const QSize tick = m_tick->sizeHint();
    m_tick->setGeometry(kInboxLineLeft, kInboxLineTop, tick.width(), tick.height());
    if (m_square)
        m_square->move(kInboxLineLeft + tick.width() + kInboxTickGap, kInboxLineTop);
    m_unread->move(width() - kInboxLineRight - kInboxDotSlot, kInboxLineTop + kInboxDotTop);
}

void ServiceInboxLineWidget::update(const ServiceUserNotification& line, bool ticked, Actions actions)
{
    const bool tickable = bool(actions.onTickToggled);
    const bool unchanged = line == m_line && ticked == m_ticked && tickable == m_tick->isEnabled();
    m_actions = std::move(actions);
    // A reread gives every line again; only the ones that changed are drawn again.
    if (unchanged)
        return;
    const bool typeChanged = line.type != m_line.type;
    const bool heightChanged = line.body.isEmpty() != m_line.body.isEmpty();
    m_line = line;
    m_ticked = ticked;
    if (typeChanged && m_square) {
        delete m_square;
        m_square = nullptr;
    }
    render();
    if (heightChanged)
        updateGeometry();
}

void ServiceInboxLineWidget::render()
{
    if (!m_square) {
        m_square = new ServiceInboxLineTypeSquare(m_line.type, this);
        m_square->setObjectName(QStringLiteral("ServiceInboxLineTypeSquare-") + m_line.serviceUserNotificationUid);
        m_square->show();
    }
    m_tick->setChecked(m_ticked);
    m_tick->setEnabled(bool(m_actions.onTickToggled));
    m_tick->setAccessibleName(m_line.title);
    setAccessibleName(m_line.title);
    setAccessibleDescription(m_line.body);
    setToolTip(m_line.body.isEmpty() ? m_line.title : m_line.title + u'\n' + m_line.body);
    m_timeText = formatServiceOrderCaseEventAt(m_line.createdAt.toQDateTime(), intlLocale(),
                                               AppLocalizations::current(), appClock().now(), inboxTenantZone());
    m_unread->setVisible(!m_line.readAt);
    placeChildren();
    m_fittedWidth = -1;
    QWidget::update();
}

QString ServiceInboxLineWidget::shownTitle() const
{
    fitTexts();
    return m_shownTitle.text();
}

void ServiceInboxLineWidget::fitTexts() const
{
    const int room = textRight() - textLeft();
    if (room == m_fittedWidth)
        return;
    m_fittedWidth = room;
    QFont title = m_titleFont;
    title.setWeight(m_line.readAt ? QFont::Medium : QFont::DemiBold);
    m_shownTitle.setText(inboxElided(m_line.title, title, room));
    m_shownBody.setText(inboxElided(m_line.body, m_smallFont, room));
    m_shownTime.setText(inboxElided(m_timeText, m_smallFont, room));
}

void ServiceInboxLineWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    placeChildren();
}

void ServiceInboxLineWidget::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        takeFonts();
        updateGeometry();
    }
}

KeyResult ServiceInboxLineWidget::onChainKey(const QKeyEvent& event)
{
    if (event.modifiers() & ~Qt::KeypadModifier)
        return KeyResult::ignored;
    // A key-down is decided when Qt asks whether a shortcut may take it.
    const bool down = event.type() != QEvent::KeyRelease;
    switch (event.key()) {
    case Qt::Key_Space:
        if (!down)
            return KeyResult::ignored;
        if (!event.isAutoRepeat() && m_actions.onTickToggled)
            m_actions.onTickToggled();
        return KeyResult::handled;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!down)
            return KeyResult::ignored;
        if (m_actions.onArrow)
            m_actions.onArrow(event.key() == Qt::Key_Down);
        return KeyResult::handled;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!down)
            return KeyResult::ignored;
        if (!event.isAutoRepeat() && m_actions.onPressed)
            m_actions.onPressed();
        return KeyResult::handled;
    default:
        return KeyResult::ignored;
    }
}

void ServiceInboxLineWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        FocusNodeX::requestFocus(this, Qt::MouseFocusReason);
        if (m_actions.onPressed)
            m_actions.onPressed();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void ServiceInboxLineWidget::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    QWidget::update();
}

void ServiceInboxLineWidget::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    QWidget::update();
}

void ServiceInboxLineWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorTheme& c = inboxColors();
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(hasFocus() ? QPen(c.focusedBorder(), 2) : Qt::NoPen);
    p.setBrush(hasFocus() ? c.focusedBackground() : c.surface);
    p.drawRoundedRect(box, 6, 6);
    fitTexts();
    const int x = textLeft();
    int y = kInboxLineTop;
    QFont title = m_titleFont;
    title.setWeight(m_line.readAt ? QFont::Medium : QFont::DemiBold);
    p.setFont(title);
    p.setPen(c.textHigh);
    p.drawStaticText(x, y, m_shownTitle);
    y += m_titleHeight + kInboxTextGap;
    p.setFont(m_smallFont);
    p.setPen(c.textMedium);
    if (!m_line.body.isEmpty()) {
        p.drawStaticText(x, y, m_shownBody);
        y += m_smallHeight + kInboxTextGap;
    }
    p.drawStaticText(x, y, m_shownTime);
}

// ---- The column of lines

ServiceInboxLinesColumn::ServiceInboxLinesColumn(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ServiceInboxLinesColumn::setLines(QList<ServiceInboxLineWidget*> lines)
{
    m_lines = std::move(lines);
    place();
}

void ServiceInboxLinesColumn::setFooters(QList<QWidget*> footers)
{
    m_footers = std::move(footers);
    place();
}

void ServiceInboxLinesColumn::place()
{
    const int w = width();
    int y = 0;
    bool first = true;
    const auto put = [&](QWidget* item, int h) {
        if (!first)
            y += kInboxLineSpacing;
        first = false;
        const QRect box(0, y, w, h);
        if (item->geometry() != box)
            item->setGeometry(box);
        y += h;
    };
    for (ServiceInboxLineWidget* line : m_lines)
        put(line, line->lineHeight());
    for (QWidget* footer : m_footers)
        if (!footer->isHidden())
            put(footer, footer->hasHeightForWidth() ? footer->heightForWidth(w) : footer->sizeHint().height());
    if (y != m_height) {
        m_height = y;
        updateGeometry();
    }
}

QSize ServiceInboxLinesColumn::sizeHint() const { return {320, m_height}; }

QSize ServiceInboxLinesColumn::minimumSizeHint() const { return {0, m_height}; }

bool ServiceInboxLinesColumn::event(QEvent* event)
{
    // A line or a footer changed its height, or a footer showed or hid.
    if (event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::event(event);
}

void ServiceInboxLinesColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->oldSize().width() != width())
        place();
}

// ---- The view

ServiceInboxView::ServiceInboxView(std::shared_ptr<ServiceInboxCubit> cubit, int maxLinesHeight, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_maxLinesHeight(maxLinesHeight)
{
    setObjectName(QStringLiteral("ServiceInboxView"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(16);

    auto* topBar = new QHBoxLayout;
    topBar->setContentsMargins(0, 0, 0, 0);
    topBar->setSpacing(12);
    topBar->addStretch(1);
    ButtonOptions markAll;
    markAll.symbol = ViewGlyph::doneAll;
    markAll.shortcut = ShortcutConfig(Qt::Key_A, true);
    m_markAll = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceInboxMarkAllRead(), [this] { onMarkAllPressed(); }, markAll, this);
    m_markAll->setObjectName(QStringLiteral("ServiceInboxMarkAllRead"));
    topBar->addWidget(m_markAll);
    m_tickedBar = new QWidget(this);
    m_tickedBar->setObjectName(QStringLiteral("ServiceInboxTickedBar"));
    auto* ticked = new QHBoxLayout(m_tickedBar);
    ticked->setContentsMargins(0, 0, 0, 0);
    ticked->setSpacing(12);
    ButtonOptions unreadOptions;
    unreadOptions.symbol = ViewGlyph::markEmailUnread;
    QPointer<QWidget> self(this);
    m_markUnread = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceInboxMarkUnread(),
        [this, self] {
            if (self && markUnreadEnabled(m_cubit->state()) && !m_cubit->state().isMarkingTickedUnread)
                spawn(onMarkTickedServiceInboxLines(self, m_cubit, false), QStringLiteral("ServiceInbox.markUnread"));
        },
        unreadOptions, m_tickedBar);
    m_markUnread->setObjectName(QStringLiteral("ServiceInboxMarkTickedUnread"));
    ButtonOptions readOptions;
    readOptions.symbol = ViewGlyph::markEmailRead;
    m_markRead = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceInboxMarkRead(),
        [this, self] {
            if (self && markReadEnabled(m_cubit->state()) && !m_cubit->state().isMarkingTickedRead)
                spawn(onMarkTickedServiceInboxLines(self, m_cubit, true), QStringLiteral("ServiceInbox.markRead"));
        },
        readOptions, m_tickedBar);
    m_markRead->setObjectName(QStringLiteral("ServiceInboxMarkTickedRead"));
    ticked->addWidget(m_markUnread);
    ticked->addWidget(m_markRead);
    topBar->addWidget(m_tickedBar);
    outer->addLayout(topBar);
    for (GlobalButton* button : {m_markAll, m_markUnread, m_markRead})
        new InboxArrowKeys(button, [this](bool down) {
            const QList<ServiceUserNotification> lines = listedLines();
            if (!down || lines.isEmpty())
                return false;
            moveFocus(m_lines.value(lines.first().serviceUserNotificationUid), true);
            return true;
        });

    m_area = new QVBoxLayout;
    m_area->setContentsMargins(0, 0, 0, 0);
    m_area->setSpacing(8);
    outer->addLayout(m_area);

    m_loading = new InboxFocusHolder(this);
    m_loading->setObjectName(QStringLiteral("ServiceInboxLoading"));
    setAccessibleHolder(m_loading);
    m_loading->setFixedHeight(160);
    {
        auto* column = new QVBoxLayout(m_loading);
        column->addWidget(new GlobalWorkingIndicatorWidget(32, std::nullopt, m_loading), 0, Qt::AlignCenter);
    }
    m_area->addWidget(m_loading);

    m_error = new QWidget(this);
    m_error->setObjectName(QStringLiteral("ServiceInboxError"));
    {
        auto* row = new QHBoxLayout(m_error);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        auto* caution =
            new ServiceOrderIntakeCautionLineWidget(QString(), destructiveRed(), ViewGlyph::warning, m_error);
        m_errorText = caution->textLabel();
        row->addWidget(caution, 1);
        ButtonOptions retry;
        retry.symbol = ViewGlyph::refresh;
        m_retry = new GlobalButton(
            GlobalButtonKind::text, l.tryAgain(),
            [this] { spawn(m_cubit->onRetried(), QStringLiteral("ServiceInbox.retry")); }, retry, m_error);
        m_retry->setObjectName(QStringLiteral("ServiceInboxRetry"));
        row->addWidget(m_retry, 0, Qt::AlignVCenter);
    }
    m_area->addWidget(m_error);

    m_empty = new InboxFocusHolder(this);
    m_empty->setObjectName(QStringLiteral("ServiceInboxEmpty"));
    setAccessibleHolder(m_empty);
    {
        auto* column = new QVBoxLayout(m_empty);
        column->setContentsMargins(0, 24, 0, 24);
        column->setSpacing(8);
        column->addWidget(new SymbolIconView(ViewGlyph::notificationsOff, 40, inboxColors().textMedium), 0,
                          Qt::AlignHCenter);
        column->addWidget(inboxLabel(l.serviceInboxEmpty(), ControlText::body, inboxColors().textMedium), 0,
                          Qt::AlignHCenter);
    }
    m_area->addWidget(m_empty);

    m_scroll = new InboxLinesScroll(m_maxLinesHeight, this);
    m_scroll->setObjectName(QStringLiteral("ServiceInboxLines"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* rows = new ServiceInboxLinesColumn;
    rows->setAutoFillBackground(false);
    m_column = rows;
    m_laterError = new QWidget(rows);
    {
        auto* row = new QVBoxLayout(m_laterError);
        row->setContentsMargins(0, 8, 0, 0);
        auto* caution =
            new ServiceOrderIntakeCautionLineWidget(QString(), destructiveRed(), ViewGlyph::error, m_laterError);
        m_laterErrorText = caution->textLabel();
        row->addWidget(caution);
    }
    m_laterError->setObjectName(QStringLiteral("ServiceInboxLaterReadError"));
    m_showOlderRow = new QWidget(rows);
    {
        auto* row = new QHBoxLayout(m_showOlderRow);
        row->setContentsMargins(0, 8, 0, 0);
        ButtonOptions older;
        older.symbol = ViewGlyph::expandMore;
        m_showOlder = new GlobalButton(
            GlobalButtonKind::text, l.serviceInboxShowOlder(), [this] { onShowOlderPressed(); }, older, m_showOlderRow);
        m_showOlder->setObjectName(QStringLiteral("ServiceInboxShowOlder"));
        row->addStretch(1);
        row->addWidget(m_showOlder);
        row->addStretch(1);
        new InboxArrowKeys(m_showOlder, [this](bool down) {
            if (!down) {
                const QList<ServiceUserNotification> lines = listedLines();
                if (!lines.isEmpty())
                    moveFocus(m_lines.value(lines.last().serviceUserNotificationUid), false);
            }
            return true;
        });
    }
    m_column->setFooters({m_laterError, m_showOlderRow});
    m_scroll->setWidget(rows);
    // The scroll area gives its widget a background of its own; the lines lie on the dialog's.
    rows->setAutoFillBackground(false);
    m_area->addWidget(m_scroll);

    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

ServiceInboxView::~ServiceInboxView() = default;

void ServiceInboxView::setFrame(GlobalDialog* dialog, std::function<void(ServiceInboxDialogResult)> close)
{
    m_dialog = dialog;
    m_close = std::move(close);
    render();
}

QList<ServiceInboxLineWidget*> ServiceInboxView::lineWidgets() const
{
    QList<ServiceInboxLineWidget*> out;
    for (const auto& line : listedLines())
        if (auto* w = m_lines.value(line.serviceUserNotificationUid))
            out.append(w);
    return out;
}

QList<ServiceUserNotification> ServiceInboxView::listedLines() const
{
    return m_cubit->state().lines.data.value_or(QList<ServiceUserNotification>{});
}

QString ServiceInboxView::title() const
{
    const ServiceInboxState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    return s.tickedLineUids.isEmpty() ? l.serviceInbox() : l.serviceInboxSelectedCount(int(s.tickedLineUids.size()));
}

QWidget* ServiceInboxView::initialFocus() const
{
    const ServiceInboxState& s = m_cubit->state();
    if (s.lines.isInProgress())
        return m_loading;
    if (s.lines.isError())
        return m_retry;
    return restingTarget();
}

bool ServiceInboxView::markAllEnabled(const ServiceInboxState& s) const
{
    return s.hasUnread() && !s.lines.isInProgress() && !s.isReadingOlder && !s.isMarkingTickedRead
        && !s.isMarkingTickedUnread;
}

bool ServiceInboxView::markReadEnabled(const ServiceInboxState& s) const
{
    return s.isMarkingTickedRead || s.canMarkTickedRead();
}

bool ServiceInboxView::markUnreadEnabled(const ServiceInboxState& s) const
{
    return s.isMarkingTickedUnread || s.canMarkTickedUnread();
}

bool ServiceInboxView::showOlderEnabled(const ServiceInboxState& s) const { return s.isReadingOlder || !s.isWriting(); }

QWidget* ServiceInboxView::topBarTarget() const
{
    const ServiceInboxState& s = m_cubit->state();
    if (!s.tickedLineUids.isEmpty()) {
        if (s.canMarkTickedUnread())
            return m_markUnread;
        if (s.canMarkTickedRead())
            return m_markRead;
        return nullptr;
    }
    return markAllEnabled(s) ? m_markAll : nullptr;
}

QWidget* ServiceInboxView::restingTarget() const
{
    const QList<ServiceUserNotification> lines = listedLines();
    if (lines.isEmpty())
        return m_empty;
    return m_lines.value(lines.first().serviceUserNotificationUid);
}

void ServiceInboxView::render()
{
    const ServiceInboxState& s = m_cubit->state();
    if (m_dialog && m_dialog->header()) {
        if (auto* header = qobject_cast<GlobalModalHeaderWidget*>(m_dialog->header()))
            if (header->titleLabel())
                header->titleLabel()->setText(title());
    }
    renderTopBar(s);
    const bool linesChanged =
        !m_seenFirstState || s.lines.data != m_lastLines || s.lines.status != AsyncStatus::complete;
    // Which line had the focus before lines that went are taken out.
    QWidget* focused = QApplication::focusWidget();
    QString focusedLine;
    if (auto* line = qobject_cast<ServiceInboxLineWidget*>(focused);
        line && m_lines.value(line->line().serviceUserNotificationUid) == line)
        focusedLine = line->line().serviceUserNotificationUid;
    const bool emptyFocused = focused == m_empty;
    renderLines(s);
    if (linesChanged)
        onLinesChanged(s, focusedLine, emptyFocused);
    m_seenFirstState = true;
    scheduleButtonCheck();
}

void ServiceInboxView::renderTopBar(const ServiceInboxState& s)
{
    const bool ticked = !s.tickedLineUids.isEmpty();
    m_markAll->setVisible(!ticked);
    m_tickedBar->setVisible(ticked);
    m_markAll->setWorking(s.isMarkingAllRead);
    m_markAll->setButtonDisabled(!markAllEnabled(s));
    m_markRead->setWorking(s.isMarkingTickedRead);
    m_markRead->setButtonDisabled(!markReadEnabled(s));
    m_markUnread->setWorking(s.isMarkingTickedUnread);
    m_markUnread->setButtonDisabled(!markUnreadEnabled(s));
}

void ServiceInboxView::renderLines(const ServiceInboxState& s)
{
    m_loading->setVisible(s.lines.isInProgress());
    m_error->setVisible(s.lines.isError());
    if (s.lines.isError()) {
        m_errorText->setText(failureText(s.lines.error));
    }
    const QList<ServiceUserNotification> lines =
        s.lines.isComplete() ? listedLines() : QList<ServiceUserNotification>{};
    m_empty->setVisible(s.lines.isComplete() && lines.isEmpty());
    m_scroll->setVisible(s.lines.isComplete() && !lines.isEmpty());
    const bool marking = s.isMarkingAllRead || s.isMarkingTickedRead || s.isMarkingTickedUnread;
    QSet<QString> listed;
    QList<ServiceInboxLineWidget*> ordered;
    QPointer<QWidget> self(this);
    for (const auto& line : lines) {
        listed.insert(line.serviceUserNotificationUid);
        ServiceInboxLineWidget::Actions actions;
        actions.onPressed = [this, self, line] {
            if (self)
                onLinePressed(line);
        };
        if (!marking)
            actions.onTickToggled = [this, self, line] {
                if (self)
                    m_cubit->onLineTickToggled(line);
            };
        const QString uid = line.serviceUserNotificationUid;
        actions.onArrow = [this, self, uid](bool down) {
            if (self)
                moveFromLine(uid, down);
        };
        const bool ticked = s.tickedLineUids.contains(uid);
        ServiceInboxLineWidget* w = m_lines.value(uid);
        if (!w) {
            w = new ServiceInboxLineWidget(line, ticked, std::move(actions), m_column);
            m_lines.insert(uid, w);
        } else {
            w->update(line, ticked, std::move(actions));
        }
        ordered.append(w);
    }
    // Lines no longer listed leave after the frame, so a key being handled on one ends first.
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        ServiceInboxLineWidget* gone = it.value();
        it = m_lines.erase(it);
        gone->hide();
        gone->deleteLater();
    }
    m_laterError->setVisible(s.laterReadError.has_value());
    if (s.laterReadError)
        m_laterErrorText->setText(*s.laterReadError);
    m_showOlderRow->setVisible(s.hasOlder);
    m_showOlder->setWorking(s.isReadingOlder);
    m_showOlder->setButtonDisabled(!showOlderEnabled(s));
    // Placed before they show, so a new line appears where it belongs.
    m_column->setLines(std::move(ordered));
    for (ServiceInboxLineWidget* w : m_column->lines())
        w->show();
    m_scroll->widget()->updateGeometry();
    m_scroll->updateGeometry();
}

void ServiceInboxView::onLinesChanged(const ServiceInboxState& s, const QString& focusedLine, bool emptyFocused)
{
    const std::optional<QList<ServiceUserNotification>> previous = m_lastLines;
    m_lastLines = s.lines.isComplete() ? s.lines.data : std::nullopt;
    if (s.lines.isError()) {
        QPointer<QWidget> target(m_retry);
        FocusNodeX::requestFocusNextTurn(this, [target]() -> QWidget* {
            if (target && target->isVisible())
                return target;
            return nullptr;
        });
        return;
    }
    if (!s.lines.isComplete() || !s.lines.data)
        return;
    QPointer<QWidget> target;
    if (!previous) {
        target = restingTarget();
    } else if (emptyFocused && !s.lines.data->isEmpty()) {
        target = restingTarget();
    } else if (!focusedLine.isEmpty()) {
        const QString uid = focusedLine;
        if (!m_lines.contains(uid)) {
            qsizetype oldIndex = 0;
            for (qsizetype i = 0; i < previous->size(); ++i)
                if ((*previous)[i].serviceUserNotificationUid == uid)
                    oldIndex = i;
            const QList<ServiceUserNotification>& now = *s.lines.data;
            if (now.isEmpty())
                target = m_empty;
            else
                target = m_lines.value(now[std::min(oldIndex, now.size() - 1)].serviceUserNotificationUid);
        }
    }
    if (!target)
        return;
    QTimer::singleShot(0, this, [this, target] {
        if (target && target->isVisible())
            moveFocus(target, true);
    });
}

void ServiceInboxView::scheduleButtonCheck()
{
    QWidget* focused = QApplication::focusWidget();
    if (m_buttonCheckScheduled)
        return;
    if (focused != m_markUnread && focused != m_markRead && focused != m_markAll && focused != m_showOlder)
        return;
    m_buttonCheckScheduled = true;
    QTimer::singleShot(0, this, [this] { checkButtonFocus(); });
}

bool ServiceInboxView::isShownInFront() const { return isVisible(); }

void ServiceInboxView::checkButtonFocus()
{
    m_buttonCheckScheduled = false;
    if (!isShownInFront())
        return;
    const ServiceInboxState& s = m_cubit->state();
    QWidget* focused = QApplication::focusWidget();
    const bool ticked = !s.tickedLineUids.isEmpty();
    bool keeps = false;
    if (focused == m_markUnread)
        keeps = ticked && markUnreadEnabled(s);
    else if (focused == m_markRead)
        keeps = ticked && markReadEnabled(s);
    else if (focused == m_markAll)
        keeps = !ticked && markAllEnabled(s);
    else if (focused == m_showOlder)
        keeps = s.hasOlder && showOlderEnabled(s);
    else
        return;
    if (keeps)
        return;
    QWidget* target = nullptr;
    const QList<ServiceUserNotification> lines = listedLines();
    if (focused == m_showOlder) {
        target = lines.isEmpty() ? restingTarget() : m_lines.value(lines.last().serviceUserNotificationUid);
    } else if (ticked) {
        target = topBarTarget();
        if (!target) {
            const QList<ServiceUserNotification> tickedLines = s.tickedLines();
            if (!tickedLines.isEmpty())
                target = m_lines.value(tickedLines.first().serviceUserNotificationUid);
        }
    } else if (markAllEnabled(s)) {
        target = m_markAll;
    } else {
        target = restingTarget();
    }
    if (target && target->isVisible())
        FocusNodeX::requestFocus(target);
}

void ServiceInboxView::moveFocus(QWidget* target, bool down)
{
    if (!target)
        return;
    FocusNodeX::requestFocus(target);
    if (!m_scroll->widget() || !m_scroll->widget()->isAncestorOf(target))
        return;
    // Into view in 100 ms: its start when moving up, its end when moving down.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const QPoint top = target->mapTo(m_scroll->widget(), QPoint(0, 0));
    const int viewport = m_scroll->viewport()->height();
    int value = bar->value();
    if (top.y() < value)
        value = top.y();
    else if (top.y() + target->height() > value + viewport)
        value = top.y() + target->height() - viewport;
    if (!down && top.y() < bar->value())
        value = top.y();
    // The first line shows the list from its top (the area may still be growing to its height).
    const QList<ServiceUserNotification> lines = listedLines();
    if (!lines.isEmpty() && target == m_lines.value(lines.first().serviceUserNotificationUid))
        value = 0;
    if (value == bar->value())
        return;
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(kInboxScrollMs);
    animation->setEndValue(value);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ServiceInboxView::moveFromLine(const QString& uid, bool down)
{
    const QList<ServiceUserNotification> lines = listedLines();
    qsizetype index = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].serviceUserNotificationUid == uid)
            index = i;
    if (index < 0)
        return;
    if (down) {
        if (index + 1 < lines.size())
            moveFocus(m_lines.value(lines[index + 1].serviceUserNotificationUid), true);
        else if (m_cubit->state().hasOlder)
            moveFocus(m_showOlder, true);
        return;
    }
    if (index > 0)
        moveFocus(m_lines.value(lines[index - 1].serviceUserNotificationUid), false);
    else if (QWidget* top = topBarTarget())
        FocusNodeX::requestFocus(top);
}

void ServiceInboxView::closeDialog(bool opensIncomingShipments)
{
    if (m_close)
        m_close({m_caseChanged, opensIncomingShipments});
}

void ServiceInboxView::onMarkAllPressed()
{
    const ServiceInboxState& s = m_cubit->state();
    if (!s.tickedLineUids.isEmpty() || !markAllEnabled(s) || s.isMarkingAllRead)
        return;
    spawn(onMarkAllServiceInboxLinesRead(QPointer<QWidget>(this), m_cubit), QStringLiteral("ServiceInbox.markAll"));
}

void ServiceInboxView::onShowOlderPressed()
{
    if (!showOlderEnabled(m_cubit->state()) || m_cubit->state().isReadingOlder)
        return;
    spawn(showOlder(), QStringLiteral("ServiceInbox.showOlder"));
}

QCoro::Task<void> ServiceInboxView::showOlder()
{
    QPointer<ServiceInboxView> self(this);
    const bool held = QApplication::focusWidget() == m_showOlder;
    const qsizetype before = listedLines().size();
    auto cubit = m_cubit;
    auto reading = cubit->onOlderShown();
    co_await std::move(reading);
    if (!self || !held)
        co_return;
    // The button hides with the last older page, and its focus goes with it: that still counts.
    if (QApplication::focusWidget() != m_showOlder && m_showOlder->isVisibleTo(this))
        co_return;
    const QList<ServiceUserNotification> lines = listedLines();
    QPointer<QWidget> target;
    if (lines.size() > before)
        target = m_lines.value(lines[before].serviceUserNotificationUid);
    else if (!m_cubit->state().hasOlder && !lines.isEmpty())
        target = m_lines.value(lines.last().serviceUserNotificationUid);
    if (!target)
        co_return;
    QTimer::singleShot(0, this, [this, target] {
        if (target)
            moveFocus(target, true);
    });
}

void ServiceInboxView::onLinePressed(const ServiceUserNotification& line)
{
    if (m_pressing)
        return;
    m_pressing = true;
    spawn(pressLine(line), QStringLiteral("ServiceInbox.line"));
}

QCoro::Task<void> ServiceInboxView::pressLine(ServiceUserNotification line)
{
    QPointer<ServiceInboxView> self(this);
    qsizetype index = 0;
    const QList<ServiceUserNotification> before = listedLines();
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before[i].serviceUserNotificationUid == line.serviceUserNotificationUid)
            index = i;
    auto cubit = m_cubit;
    bool changed = false;
    std::exception_ptr failure;
    try {
        auto opening = onOpenServiceInboxLine(QPointer<QWidget>(this), cubit, line);
        changed = co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_pressing = false;
    if (failure)
        std::rethrow_exception(failure);
    if (changed)
        m_caseChanged = true;
    if (line.type == ServiceUserNotificationTypeENUM::shipmentIncoming) {
        closeDialog(true);
        co_return;
    }
    const QList<ServiceUserNotification> now = listedLines();
    QWidget* focused = QApplication::focusWidget();
    ServiceInboxLineWidget* pressed = m_lines.value(line.serviceUserNotificationUid);
    if (!pressed) {
        QWidget* target = now.isEmpty()
            ? restingTarget()
            : m_lines.value(now[std::min(index, now.size() - 1)].serviceUserNotificationUid);
        if (target)
            FocusNodeX::requestFocus(target);
    } else if (!focused || !isAncestorOf(focused)) {
        FocusNodeX::requestFocus(pressed);
    }
}

// ---- The ui functions

QCoro::Task<void> onMarkAllServiceInboxLinesRead(QPointer<QWidget> context, std::shared_ptr<ServiceInboxCubit> cubit)
{
    auto marking = cubit->onAllMarkedRead();
    const AsyncState<> answer = co_await std::move(marking);
    if (answer.isError())
        showInboxFailure(context, answer.error.value_or(QString()));
}

QCoro::Task<void> onMarkTickedServiceInboxLines(QPointer<QWidget> context, std::shared_ptr<ServiceInboxCubit> cubit,
                                                bool read)
{
    auto marking = read ? cubit->onTickedMarkedRead() : cubit->onTickedMarkedUnread();
    const std::optional<QString> failure = co_await std::move(marking);
    showInboxFailure(context, failure);
}

namespace {

QCoro::Task<void> markInboxLineRead(QPointer<QWidget> context, std::shared_ptr<ServiceInboxCubit> cubit,
                                    ServiceUserNotification line)
{
    auto marking = cubit->onLineRead(std::move(line));
    const std::optional<QString> failure = co_await std::move(marking);
    showInboxFailure(context, failure);
}

} // namespace

QCoro::Task<bool> onOpenServiceInboxLine(QPointer<QWidget> context, std::shared_ptr<ServiceInboxCubit> cubit,
                                         ServiceUserNotification line)
{
    if (!line.readAt)
        spawn(markInboxLineRead(context, cubit, line), QStringLiteral("ServiceInbox.lineRead"));
    if (line.type == ServiceUserNotificationTypeENUM::shipmentIncoming || line.serviceOrderUid.isEmpty() || !context)
        co_return false;
    auto opening = onOpenServiceOrder(context, line.serviceOrderUid);
    co_return co_await std::move(opening);
}

// ---- Opening

namespace {

std::shared_ptr<ExcludeFocusCubit> inboxPageExclusion(QWidget* context)
{
    for (QWidget* w = context; w; w = w->parentWidget()) {
        auto* page = qobject_cast<AppPageWidget*>(w);
        if (!page)
            continue;
        auto* exclusion = page->findChild<ExcludeFocusWidget*>(QString(), Qt::FindDirectChildrenOnly);
        return exclusion ? exclusion->cubit() : nullptr;
    }
    return nullptr;
}

bool inboxOpenerShown(const QPointer<QWidget>& context) { return context && context->isVisible(); }

QCoro::Task<void> afterFrame()
{
    Completer<bool> frameEnded;
    QTimer::singleShot(0, QCoreApplication::instance(), [frameEnded] { frameEnded.complete(true); });
    co_await frameEnded;
}

} // namespace

QCoro::Task<void> ServiceInboxDialog::open(QWidget* context, std::function<void()> onCaseChanged)
{
    const auto& source = openerSet<ServiceInboxOpeners>().context;
    std::optional<ServiceInboxContext> inbox = source ? source() : std::nullopt;
    if (!inbox)
        co_return;
    auto opening = open(context, std::move(*inbox), std::move(onCaseChanged));
    co_await std::move(opening);
}

QCoro::Task<void> ServiceInboxDialog::open(QWidget* context, ServiceInboxContext inbox,
                                           std::function<void()> onCaseChanged)
{
    QPointer<QWidget> opener(context);
    QPointer<QWidget> remembered(QApplication::focusWidget());
    std::shared_ptr<ExcludeFocusCubit> exclusion = inboxPageExclusion(context);
    if (exclusion)
        exclusion->onExcludeFocus();

    auto cubit = ServiceInboxCubit::create(inbox.count, std::move(inbox.backend), std::move(inbox.user));
    const int windowHeight = context && context->window() ? context->window()->height() : 720;
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().serviceInbox();
    frame.width = 640;
    auto* view = new ServiceInboxView(cubit, windowHeight * 6 / 10);
    QPointer<ServiceInboxView> viewGuard(view);
    // The close button, Escape and F1 close with what happened so far, once no line is being marked.
    frame.onClose = [viewGuard] {
        if (viewGuard && !viewGuard->cubit().state().isWriting())
            viewGuard->closeDialog();
    };
    auto* content = new GlobalCallbackShortcuts(
        ShortcutBindings{{ShortcutConfig(Qt::Key_A, true), [view] { view->onMarkAllPressed(); }}}, view);
    auto* dialog = new GlobalDialog(frame, content);
    auto result = std::make_shared<ServiceInboxDialogResult>();
    QPointer<GlobalDialog> dialogGuard(dialog);
    view->setFrame(dialog, [dialogGuard, result](ServiceInboxDialogResult r) {
        *result = r;
        if (dialogGuard)
            dialogGuard->pop(QVariant(true));
    });
    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->initialFocus()));
    std::exception_ptr failure;
    bool closedWithResult = false;
    try {
        auto shown = openLayer(context, layer);
        closedWithResult = (co_await std::move(shown)).has_value();
    } catch (...) {
        failure = std::current_exception();
    }
    cubit->close();
    if (exclusion && !exclusion->isClosed())
        exclusion->onIncludeFocus();
    if (failure)
        std::rethrow_exception(failure);
    // Closed otherwise: nothing changed and no shipments asked for, unless a case reported one.
    const ServiceInboxDialogResult r = closedWithResult ? *result : ServiceInboxDialogResult{};
    if (!inboxOpenerShown(opener))
        co_return;
    if (r.opensIncomingShipments) {
        if (r.caseChanged && onCaseChanged)
            onCaseChanged();
        const auto& shipments = openerSet<ServiceInboxOpeners>().onOpenServiceShipments;
        if (inboxOpenerShown(opener) && shipments) {
            auto opening = shipments(opener);
            co_await std::move(opening);
        }
        co_return;
    }
    auto frameEnd = afterFrame();
    co_await std::move(frameEnd);
    if (!inboxOpenerShown(opener))
        co_return;
    if (remembered && remembered->isVisible())
        FocusNodeX::requestFocus(remembered);
    if (r.caseChanged && onCaseChanged)
        onCaseChanged();
}

} // namespace tallyra
