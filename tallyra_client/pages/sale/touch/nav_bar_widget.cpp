#include "pages/sale/touch/nav_bar_widget.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/painted_box.h"
#include "features/sale/nav_bar/nav_bar_cubit.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/cubit/till_state.h"
#include "l10n/app_localizations.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kRailParkedGlyph = 0xE54F;
constexpr char32_t kRailConfirmedGlyph = 0xE86C;
constexpr char32_t kRailSettledGlyph = 0xE877;
constexpr char32_t kRailCustomersGlyph = 0xE7FB;
constexpr char32_t kRailTillGlyph = 0xF17E;
constexpr char32_t kRailLogOutGlyph = 0xE9BA;
constexpr char32_t kRailMoreGlyph = 0xE5D3;

QColor railDestructive() { return QColor::fromRgba(0xFFC20A0A); }

QWidget* railDivider(QColor color)
{
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("navBarDivider"));
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, color);
    line->setPalette(p);
    return line;
}

QColor railTillColor(const std::shared_ptr<TillCubit>& till)
{
    return till ? tillStatusDotColor(till->state()) : tillStatusColor(std::nullopt);
}

} // namespace

// ---- Badge and dot ----

QString NavBarButtonNotificationWidget::textFor(qint64 count)
{
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

NavBarButtonNotificationWidget::NavBarButtonNotificationWidget(NavBarButtonNotificationTypeENUM, qint64 count,
                                                               QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navBarNotification"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    m_label = styledLabel(textFor(count), [](const TextTheme& t, const ColorTheme& c) {
        return t.bodyMedium.withSize(11.5).withColor(c.white);
    });
    m_label->setAlignment(Qt::AlignCenter);
    row->addWidget(m_label);
    setFixedHeight(24);
    setMinimumWidth(24);
    adjustSize();
}

QString NavBarButtonNotificationWidget::text() const { return m_label->text(); }

void NavBarButtonNotificationWidget::paintEvent(QPaintEvent*)
{
    // The dark pill behind the count.
    QPainter p(this);
    paintBoxLook(p, QRectF(rect()), BoxLook{.fill = ThemeManager::instance().palette().ink, .radius = height() / 2.0});
}

NavBarButtonIndicatorWidget::NavBarButtonIndicatorWidget(QColor color, QWidget* parent)
    : QWidget(parent), m_color(color)
{
    setObjectName(QStringLiteral("navBarIndicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(16, 16);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(3);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);
}

void NavBarButtonIndicatorWidget::setColor(QColor color)
{
    m_color = color;
    update();
}

void NavBarButtonIndicatorWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(rect());
}

// ---- Button ----

NavBarButtonWidget::NavBarButtonWidget(NavBarButtonOptions options, QWidget* parent)
    : QAbstractButton(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("navBarButton"));
    setText(m_options.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    const ColorTheme& palette = ThemeManager::instance().palette();
    const QColor color = m_options.destructive ? railDestructive() : palette.textHigh;
    m_box = new QWidget(this);
    m_box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(m_box);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    column->addStretch(1);
    column->addWidget(new SymbolIconView(m_options.icon, 24, color), 0, Qt::AlignHCenter);
    auto* label = new QLabel(m_options.label);
    label->setObjectName(QStringLiteral("navBarButtonLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setWeight(QFont::Medium);
    label->setFont(f);
    const QFontMetrics fm(f);
    label->setMaximumHeight(fm.height() * 2);
    QPalette lp = label->palette();
    lp.setColor(QPalette::WindowText, color);
    label->setPalette(lp);
    column->addWidget(label);
    column->addStretch(1);
    if (m_options.indicatorColor)
        m_dot = new NavBarButtonIndicatorWidget(*m_options.indicatorColor, this);
    if (m_options.notificationCount)
        setNotificationCount(*m_options.notificationCount);
    if (m_options.onTap)
        connect(this, &QAbstractButton::clicked, this, [this] { m_options.onTap(); });
}

QSize NavBarButtonWidget::sizeHint() const
{
    // Margins of 8 left and right, the content in a 4:3 box.
    const int width = NavBarWidget::kWidth;
    return {width, 8 + (width - 16) * 3 / 4};
}

void NavBarButtonWidget::setNotificationCount(qint64 count)
{
    delete m_badge;
    m_badge = nullptr;
    if (count > 0) {
        m_badge = new NavBarButtonNotificationWidget(NavBarButtonNotificationTypeENUM::info, count, this);
        m_badge->show();
    }
    placeMarks();
}

void NavBarButtonWidget::setIndicatorColor(QColor color)
{
    if (m_dot)
        m_dot->setColor(color);
}

void NavBarButtonWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    m_box->setGeometry(8, 8, width() - 16, height() - 8);
    placeMarks();
}

void NavBarButtonWidget::placeMarks()
{
    const QRect box(8, 8, width() - 16, height() - 8);
    if (m_dot)
        m_dot->move(box.right() - 14 - m_dot->width() + 1, box.top() + 14);
    if (m_badge) {
        m_badge->adjustSize();
        m_badge->move(box.right() - 4 - m_badge->width() + 1, box.top() + 4);
        m_badge->raise();
    }
}

void NavBarButtonWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect box(8, 8, width() - 16, height() - 8);
    const ColorTheme& palette = ThemeManager::instance().palette();
    if (isDown())
        p.fillRect(box, palette.outlineLight);
    else if (underMouse() || hasFocus())
        p.fillRect(box, palette.focusedBackground());
}

// ---- Rail ----

NavBarWidget::NavBarWidget(std::shared_ptr<NavBarCubit> navBar, std::shared_ptr<TillCubit> till, NavBarActions actions,
                           QWidget* parent)
    : QWidget(parent), m_navBar(std::move(navBar)), m_tillCubit(std::move(till))
{
    setObjectName(QStringLiteral("navBar"));
    setFixedWidth(kWidth);
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto bind = [this](const NavBarActions::ContextAction& action) -> std::function<void()> {
        if (!action)
            return {};
        return [this, action] { action(this); };
    };
    auto add = [column](NavBarButtonWidget* button, const char* name, bool divider) {
        button->setObjectName(QLatin1String(name));
        if (divider)
            column->addWidget(railDivider(ThemeManager::instance().palette().divider));
        column->addWidget(button);
        return button;
    };
    m_parked = add(
        new NavBarButtonWidget({l.touchModeNavBarButtonParkedOrders(), kRailParkedGlyph, bind(actions.openParkedOrders),
                                false, m_navBar ? m_navBar->state().parkedOrdersCount() : 0, std::nullopt}),
        "navBarParked", false);
    add(new NavBarButtonWidget(
            {l.touchModeNavBarButtonConfirmedOrders(), kRailConfirmedGlyph, bind(actions.openConfirmedOrders)}),
        "navBarConfirmed", true);
    add(new NavBarButtonWidget(
            {l.touchModeNavBarButtonSettledOrders(), kRailSettledGlyph, bind(actions.openSettledOrders)}),
        "navBarSettled", true);
    add(new NavBarButtonWidget({l.customers(), kRailCustomersGlyph, bind(actions.openCustomers)}), "navBarCustomers",
        true);
    m_till = add(new NavBarButtonWidget({l.touchModeNavBarButtonTill(), kRailTillGlyph, bind(actions.openTillStatus),
                                         false, std::nullopt, railTillColor(m_tillCubit)}),
                 "navBarTill", true);
    add(new NavBarButtonWidget({l.touchModeNavBarButtonMore(), kRailMoreGlyph, bind(actions.openMore)}), "navBarMore",
        true);
    column->addStretch(1);
    QColor red = railDestructive();
    red.setAlphaF(0.3);
    column->addWidget(railDivider(red));
    NavBarButtonOptions logOut{l.logOut(), kRailLogOutGlyph, bind(actions.logOut), true};
    add(new NavBarButtonWidget(logOut), "navBarLogOut", false);
    column->addSpacing(8);

    if (m_navBar)
        connect(m_navBar.get(), &CubitBase::changed, this,
                [this] { m_parked->setNotificationCount(m_navBar->state().parkedOrdersCount()); });
    if (m_tillCubit)
        connect(m_tillCubit.get(), &CubitBase::changed, this,
                [this] { m_till->setIndicatorColor(railTillColor(m_tillCubit)); });
}

QList<NavBarButtonWidget*> NavBarWidget::buttons() const { return findChildren<NavBarButtonWidget*>(); }

void NavBarWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ThemeManager::instance().palette().white);
}

} // namespace tallyra
