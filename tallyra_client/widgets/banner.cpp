/*
 * Shows short messages at the bottom of a window, one at a time and for a limited time. The public
 * show functions differ in kind, key, callback and duration and end in one private function, which
 * drops the current banner, makes a new view and hands it to a single host object. The host
 * belongs to the window and holds the view, the dismiss callback and the last key. The view runs
 * its own timers but only signals that it wants to go; the closing goes through the host. Until
 * init() has made the host, a message is silently dropped.
 */
#include "widgets/banner.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {
// Added to the duration for both the line and the closing timer, so a success banner of 3000 ms
// expires after 3300 ms.
constexpr int kLineExtraMs = 300;
constexpr int kWidth = 340;
constexpr int kIconSize = 24;
const QString kAutoLogoutKey = QStringLiteral("autoLogoutWarning");

// The kind's icon: error and info outlines, the check circle outline for a success.
char32_t kindGlyph(BannerType type)
{
    switch (type) {
    case BannerType::error:
        return ViewGlyph::error;
    case BannerType::warning:
    case BannerType::info:
        return ViewGlyph::info;
    case BannerType::success:
        return ViewGlyph::checkCircle;
    }
    return ViewGlyph::info;
}

QToolButton* iconButton(char32_t glyph, const QColor& color, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    ControlStyles::glyphButton(b, color);
    setButtonGlyph(b, glyph, kIconSize);
    return b;
}

// Follows the window's size and keeps the banner at the bottom.
class BannerHost : public QObject {
public:
    // Being a child of the window, the host is deleted with it, and the guarded pointer in
    // instance() turns null.
    explicit BannerHost(QWidget* window) : QObject(window), window(window) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A child added to the window later is stacked above the banner, so that event has to
        // raise the banner again, just as a resize has to move it.
        if (watched == window && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
            place();
        return false;
    }
    // The width is settled first, then the height that width needs. In a 1000 by 700 window a
    // banner 60 high lands at x = (1000 - 340) / 2 = 330 and y = 700 - 60 - 12 = 628.
    void place()
    {
        if (!view)
            return;
        view->adjustSize();
        const int w = std::min(kWidth, window->width());
        view->setFixedWidth(w);
        // A wrapped text needs the height of its lines at this width, which adjustSize does not
        // give.
        if (view->hasHeightForWidth())
            view->setFixedHeight(view->heightForWidth(w));
        else
            view->adjustSize();
        view->move((window->width() - w) / 2, window->height() - view->height() - 12);
        view->raise();
    }
    QPointer<QWidget> window;
    QPointer<BannerView> view;
    // Dropped by clearBanner(), whereas lastKey stays until the next show() overwrites it.
    std::function<void()> onDismiss;
    std::optional<QString> lastKey;
};

QPointer<BannerHost>& instance()
{
    static QPointer<BannerHost> host;
    return host;
}
} // namespace

QString toString(BannerType type)
{
    switch (type) {
    case BannerType::error:
        return QStringLiteral("BannerType.error");
    case BannerType::warning:
        return QStringLiteral("BannerType.warning");
    case BannerType::info:
        return QStringLiteral("BannerType.info");
    case BannerType::success:
        return QStringLiteral("BannerType.success");
    }
    return {};
}

int bannerDurationMs(BannerType type)
{
    switch (type) {
    case BannerType::error:
    case BannerType::warning:
        return 10000;
    case BannerType::info:
        return 5000;
    case BannerType::success:
        return 3000;
    }
    return 5000;
}

// Reads the palette at each call, so the time line follows a theme change at its next paint, while
// the icon keeps the colour it was built with.
QColor bannerAccentColor(BannerType type)
{
    const auto& c = ThemeManager::instance().palette();
    switch (type) {
    case BannerType::error:
        return c.errorForeground;
    case BannerType::warning:
        return c.warningForeground;
    case BannerType::info:
        return c.infoForeground;
    case BannerType::success:
        return c.successForeground;
    }
    return {};
}

BannerView::BannerView(const QString& text, BannerType type, int durationMs, QWidget* parent)
    : QWidget(parent), m_type(type), m_totalMs(durationMs + kLineExtraMs),
      m_startedAt(appClock().now().toMSecsSinceEpoch())
{
    setObjectName(QStringLiteral("globalBanner"));
    // Dialogs opened later open beneath it.
    setProperty("tallyraAboveDialogs", true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    const QColor accent = bannerAccentColor(type);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 12, 12, 12);
    row->setSpacing(0);
    auto* icon = new SymbolIconView(kindGlyph(type), kIconSize, accent, this);
    icon->setObjectName(QStringLiteral("bannerIcon"));
    row->addWidget(icon);
    row->addSpacing(16);
    if (type == BannerType::error || type == BannerType::warning) {
        // Copies the text without a banner of its own (which would replace this one).
        auto* copy = new GlobalAnimatedCopyIconButton(text, true, this);
        copy->setObjectName(QStringLiteral("bannerCopy"));
        // The message is the row: "Kopier meldingen".
        nameRowButton(copy, &AppLocalizations::bannerCopyButtonName, {});
        row->addWidget(copy);
        row->addSpacing(16);
        m_copy = copy;
    }
    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("bannerText"));
    // Markup in a message is shown as typed instead of being rendered.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setFocusPolicy(Qt::NoFocus);
    const QColor ink = ThemeManager::instance().palette().ink;
    ControlStyles::label(m_text, ControlText::bannerText, ink);
    row->addWidget(m_text, 1);
    auto* close = iconButton(ViewGlyph::close, ink, this);
    close->setObjectName(QStringLiteral("bannerClose"));
    nameByCatalogue(close, &AppLocalizations::bannerCloseButtonName);
    connect(close, &QToolButton::clicked, this, &BannerView::closeRequested);
    row->addWidget(close);
    m_close = close;
    column->addLayout(row);
    // Room for the 4 px time line that paintEvent() draws along the bottom edge.
    column->addSpacing(4);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(36);
    shadow->setOffset(0, 4);
    shadow->setColor(bannerShadow());
    setGraphicsEffect(shadow);
    // The share is worked out from the start time instead of being counted down, so late ticks do
    // not add up to an error. For an error banner the total is 10300 ms: after 5150 ms the share
    // is 0.5 and a 340 px banner shows a line of 170 px.
    m_tick = appClock().periodic(50, [this] {
        const qint64 elapsed = appClock().now().toMSecsSinceEpoch() - m_startedAt;
        m_remaining = std::max(0.0, 1.0 - double(elapsed) / m_totalMs);
        update();
    });
    m_end = appClock().singleShot(m_totalMs, [this] {
        m_remaining = 0;
        m_tick.cancel();
        Q_EMIT expired();
    });
}

QString BannerView::text() const { return m_text->text(); }

void BannerView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeManager::instance().palette().surface);
    p.drawRoundedRect(rect(), 6, 6);
    p.setClipRect(rect());
    p.setBrush(bannerAccentColor(m_type));
    p.drawRect(QRectF(0, height() - 4, width() * m_remaining, 4));
}

// Any widget inside the window will do as context. After the window is destroyed the pointer is
// null again, so a new call can make a new host.
void GlobalBanner::init(QWidget* context)
{
    if (instance() || !context)
        return;
    instance() = new BannerHost(context->window());
}

// The banner goes first, because clearBanner() finds it through the instance that is deleted next.
void GlobalBanner::reset()
{
    clearBanner();
    delete instance().data();
    instance() = nullptr;
}

bool GlobalBanner::isInitialized() { return !instance().isNull(); }

void GlobalBanner::showErrorBanner(const QString& text)
{
    show(text, BannerType::error, std::nullopt, {}, std::nullopt);
}

void GlobalBanner::showWarningBanner(const QString& text, std::optional<QString> key, std::function<void()> onDismiss,
                                     std::optional<int> overrideDurationSeconds)
{
    show(text, BannerType::warning, std::move(key), std::move(onDismiss), overrideDurationSeconds);
}

void GlobalBanner::showInfoBanner(const QString& text, std::optional<int> overrideDurationSeconds)
{
    show(text, BannerType::info, std::nullopt, {}, overrideDurationSeconds);
}

void GlobalBanner::showSuccessBanner(const QString& text)
{
    show(text, BannerType::success, std::nullopt, {}, std::nullopt);
}

// Drops the callback without calling it, which is what keeps a replaced banner silent. The view is
// deleted later, not at once, because this also runs from a slot of the view's own signals.
void GlobalBanner::clearBanner()
{
    auto* host = instance().data();
    if (!host || !host->view)
        return;
    BannerView* view = host->view;
    host->view = nullptr;
    host->onDismiss = {};
    view->hide();
    view->deleteLater();
}

bool GlobalBanner::isShowingOverlayWithKey()
{
    auto* host = instance().data();
    return host && host->lastKey == kAutoLogoutKey;
}

BannerView* GlobalBanner::current()
{
    auto* host = instance().data();
    return host ? host->view.data() : nullptr;
}

void GlobalBanner::show(const QString& text, BannerType type, std::optional<QString> key,
                        std::function<void()> onDismiss, std::optional<int> overrideDurationSeconds)
{
    auto* host = instance().data();
    if (!host || !host->window)
        return;
    clearBanner();
    const int duration = overrideDurationSeconds ? *overrideDurationSeconds * 1000 : bannerDurationMs(type);
    auto* view = new BannerView(text, type, duration, host->window);
    host->view = view;
    host->onDismiss = std::move(onDismiss);
    host->lastKey = std::move(key);
    // A banner that is no longer the current one is ignored here. The callback is moved out before
    // clearBanner() would drop it, and runs last, so it can show a new banner without having that
    // one cleared.
    auto close = [view] {
        auto* h = instance().data();
        if (!h || h->view != view)
            return;
        auto dismiss = std::move(h->onDismiss);
        clearBanner();
        if (dismiss)
            dismiss();
    };
    QObject::connect(view, &BannerView::closeRequested, view, close);
    QObject::connect(view, &BannerView::expired, view, close);
    host->place();
    view->show();
    view->raise();
}

} // namespace tallyra
