#include "widgets/copy_views.h"

#include "core/ui/accessible.h"
#include "widgets/symbol_icon_view.h"

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include "core/enums/customer_enums.h"
#include "core/enums/payment_enums.h"
#include "core/layout/single_child.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/focus_node.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/content_box.h"
#include "widgets/global_assets.h"
#include "widgets/rich_text.h"
#include "widgets/styled_text.h"
#include "widgets/tween.h"

namespace tallyra {

namespace {

QString glyphText(char32_t codePoint) { return QString::fromUcs4(&codePoint, 1); }

} // namespace

// ---- Copying ----

GlobalClipboardCopyWithFeedbackWidget::GlobalClipboardCopyWithFeedbackWidget(
    const std::function<QWidget*(CopyFunction copy)>& builder, QWidget* parent)
    : QWidget(parent)
{
    setSingleChild(this, builder ? builder([](const QString& text) { copyWithFeedback(text); }) : nullptr);
}

void GlobalClipboardCopyWithFeedbackWidget::copyWithFeedback(const QString& text, std::optional<QString> feedbackText)
{
    QApplication::clipboard()->setText(text);
    GlobalBanner::showSuccessBanner(feedbackText.value_or(AppLocalizations::current().copied()));
}

GlobalCopyToClipboardButton::GlobalCopyToClipboardButton(QString text, bool compact, FocusNode* focusNode,
                                                         QWidget* parent)
    : QToolButton(parent), m_text(std::move(text)), m_compact(compact)
{
    setObjectName(QStringLiteral("copyToClipboardButton"));
    // "Kopier, Ordrenummer": by the label of its row, never by what it copies (a revealed secret).
    nameRowButton(this, &AppLocalizations::copySelectedText, [this] { return accessibleLabelBeside(this, m_text); });
    setFocusPolicy(Qt::StrongFocus);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    ControlStyles::symbolButton(this, ThemeManager::instance().palette().textMedium, compact);
    setButtonGlyph(this, ViewGlyph::contentCopy, 14);
    if (focusNode)
        focusNode->attach(this);
    connect(this, &QToolButton::clicked, this,
            [this] { GlobalClipboardCopyWithFeedbackWidget::copyWithFeedback(m_text); });
}

QSize GlobalCopyToClipboardButton::sizeHint() const
{
    // The icon, its padding and the 2 px focus ring; compact keeps only the ring.
    const int side = 14 + 2 * 2 + (m_compact ? 0 : 2 * 4);
    return {side, side};
}

// ---- Tooltip ----

namespace {
QList<GlobalTooltip*>& liveTooltips()
{
    static QList<GlobalTooltip*> all;
    return all;
}
} // namespace

void GlobalTooltip::dismissAll()
{
    for (GlobalTooltip* tip : liveTooltips())
        tip->hidePopup();
}

GlobalTooltip::GlobalTooltip(QWidget* child, QString message, std::optional<QList<SimpleTextSpanItem>> richMessage,
                             QWidget* parent)
    : QWidget(parent), m_anchor(this), m_message(std::move(message)), m_richMessage(std::move(richMessage))
{
    liveTooltips().append(this);
    if (child)
        setSingleChild(this, child);
    setAttribute(Qt::WA_Hover);
    if (child)
        child->installEventFilter(this);
}

GlobalTooltip::GlobalTooltip(QWidget* anchor, QString message, Watching)
    : QWidget(anchor), m_anchor(anchor), m_message(std::move(message))
{
    liveTooltips().append(this);
    // Never shown: only the anchor's events count.
    hide();
    anchor->installEventFilter(this);
    m_wait = appClock().singleShot(kWaitMs, [this] { showPopup(); });
}

GlobalTooltip::~GlobalTooltip()
{
    liveTooltips().removeOne(this);
    hidePopup();
}

GlobalTooltip* GlobalTooltip::custom(QWidget* child, const QString& message,
                                     std::optional<QList<SimpleTextSpanItem>> richMessage)
{
    return new GlobalTooltip(child, message, std::move(richMessage));
}

GlobalTooltip* GlobalTooltip::longPressToCopy(QWidget* child, std::optional<QString> value)
{
    const auto& l = AppLocalizations::current();
    return new GlobalTooltip(child,
                             value ? l.longPressToCopyValueTooltipMessage(*value) : l.longPressToCopyTooltipMessage());
}

GlobalTooltip* GlobalTooltip::longPressToCopyOn(QWidget* anchor, const QString& value)
{
    return new GlobalTooltip(anchor, AppLocalizations::current().longPressToCopyValueTooltipMessage(value), Watching{});
}

GlobalTooltip* GlobalTooltip::pressToCopyOn(QWidget* anchor)
{
    return new GlobalTooltip(anchor, AppLocalizations::current().clickToCopyTooltipMessage(), Watching{});
}

GlobalTooltip* GlobalTooltip::pressToCopy(QWidget* child)
{
    return new GlobalTooltip(child, AppLocalizations::current().clickToCopyTooltipMessage());
}

bool GlobalTooltip::isShowing() const { return m_popup && m_popup->isVisible(); }

QWidget* GlobalTooltip::popup() const { return isShowing() ? m_popup.data() : nullptr; }

void GlobalTooltip::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!isShowing())
        m_wait = appClock().singleShot(kWaitMs, [this] { showPopup(); });
}

void GlobalTooltip::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hidePopup();
}

bool GlobalTooltip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_anchor && m_anchor != this) {
        if (event->type() == QEvent::Enter && !isShowing())
            m_wait = appClock().singleShot(kWaitMs, [this] { showPopup(); });
        else if (event->type() == QEvent::Leave)
            hidePopup();
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
        hidePopup();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void GlobalTooltip::showPopup()
{
    QWidget* top = m_anchor->window();
    if (!top || !m_anchor->isVisible())
        return;
    if (!m_popup) {
        auto* frame = new QFrame(top);
        frame->setObjectName(QStringLiteral("globalTooltip"));
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        frame->setAttribute(Qt::WA_StyledBackground);
        frame->setFocusPolicy(Qt::NoFocus);
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(8, 4, 8, 4);
        const TextStyleOf style = [](const TextTheme& t, const ColorTheme& c) {
            return t.bodySmall.withColor(c.white);
        };
        if (m_richMessage) {
            RichTextBuilder builder;
            builder.parts = *m_richMessage;
            builder.widthBasis = TextWidthBasis::longestLine;
            RichTextView* view = builder.build(frame);
            view->setDefaultStyle(style);
            row->addWidget(view);
        } else {
            row->addWidget(styledLabel(m_message, style, false, frame));
        }
        ControlStyles::tooltipPopup(frame);
        m_popup = frame;
    }
    m_popup->adjustSize();
    // Centred under the child, kept inside the window; above it when there is no room below.
    const QPoint origin = m_anchor->mapTo(top, QPoint(0, 0));
    int x = origin.x() + (m_anchor->width() - m_popup->width()) / 2;
    int y = origin.y() + m_anchor->height() + 4;
    if (y + m_popup->height() > top->height())
        y = origin.y() - m_popup->height() - 4;
    x = std::clamp(x, 0, std::max(0, top->width() - m_popup->width()));
    m_popup->move(x, std::max(0, y));
    m_popup->show();
    m_popup->raise();
}

void GlobalTooltip::hidePopup()
{
    m_wait.cancel();
    if (m_popup)
        m_popup->hide();
}

// ---- Chips ----

GlobalNotificationStateChipWidget::Look GlobalNotificationStateChipWidget::lookOf(NotificationStateENUM state,
                                                                                  const std::optional<QString>& message)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    if (state == NotificationStateENUM::inProgress && message && !message->trimmed().isEmpty())
        return {AppLocalizations::current().notificationStateUncertain(), c.warningBackground, c.warningForeground};
    switch (state) {
    case NotificationStateENUM::notStarted:
        return {label(state), c.infoBackground, c.infoForeground};
    case NotificationStateENUM::inProgress:
        return {label(state), c.orangeBackground, c.orangeForeground};
    case NotificationStateENUM::complete:
        return {label(state), c.successBackground(), c.successForeground};
    case NotificationStateENUM::failed:
        return {label(state), c.errorBackground, c.errorForeground};
    case NotificationStateENUM::unknown:
        break;
    }
    return {label(state), c.divider, c.onSurface};
}

GlobalNotificationStateChipWidget::GlobalNotificationStateChipWidget(NotificationStateENUM state,
                                                                     std::optional<QString> message, QWidget* parent)
    : GlobalNotificationStateChipWidget(lookOf(state, message), parent)
{}

GlobalNotificationStateChipWidget::GlobalNotificationStateChipWidget(Look look, QWidget* parent)
    : GlobalChipWidget({.backgroundColor = look.fill, .textColor = look.textColor}, look.text, parent),
      m_text(look.text)
{}

GlobalVatFreeChipWidget::GlobalVatFreeChipWidget(std::function<void()> onRemove, bool removable, QWidget* parent)
    : GlobalVatFreeChipWidget(new QWidget, std::move(onRemove), removable, parent)
{}

GlobalVatFreeChipWidget::GlobalVatFreeChipWidget(QWidget* content, std::function<void()> onRemove, bool removable,
                                                 QWidget* parent)
    : GlobalChipWidget({.backgroundColor = ThemeManager::instance().palette().infoBackground,
                        .textColor = ThemeManager::instance().palette().infoForeground},
                       content, parent)
{
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(styledLabel(AppLocalizations::current().vatFreeSale(), [](const TextTheme& t, const ColorTheme& c) {
        return t.bodyLarge.withColor(c.infoForeground);
    }));
    if (removable && onRemove) {
        m_remove = new QToolButton(content);
        m_remove->setObjectName(QStringLiteral("vatFreeRemove"));
        nameByCatalogue(m_remove, &AppLocalizations::remove);
        m_remove->setAutoRaise(true);
        m_remove->setCursor(Qt::PointingHandCursor);
        ControlStyles::symbolButton(m_remove, ThemeManager::instance().palette().infoForeground, true);
        setButtonGlyph(m_remove, ViewGlyph::close, 16);
        connect(m_remove, &QToolButton::clicked, this, [onRemove = std::move(onRemove)] { onRemove(); });
        row->addWidget(m_remove);
    }
}

// ---- Inter-store link ----

QString toString(GlobalInterStoreConnectionInfoShownOnENUM member)
{
    switch (member) {
    case GlobalInterStoreConnectionInfoShownOnENUM::purchaseOrder:
        return QStringLiteral("GlobalInterStoreConnectionInfoShownOnENUM.purchaseOrder");
    case GlobalInterStoreConnectionInfoShownOnENUM::salesOrder:
        return QStringLiteral("GlobalInterStoreConnectionInfoShownOnENUM.salesOrder");
    }
    return {};
}

GlobalInterStoreIconWidget::GlobalInterStoreIconWidget(QWidget* parent)
    : SymbolIconView(ViewGlyph::swapHorizontal, 24, ThemeManager::instance().palette().infoForeground, parent)
{
    setRounded(true);
}

GlobalInterStoreConnectionInfoWidget::GlobalInterStoreConnectionInfoWidget(
    GlobalInterStoreConnectionInfoShownOnENUM shownOn, QString orderNumber, QString storeName, QWidget* parent)
    : QWidget(parent), m_orderNumber(std::move(orderNumber))
{
    const auto& l = AppLocalizations::current();
    m_text = shownOn == GlobalInterStoreConnectionInfoShownOnENUM::salesOrder
        ? l.interStoreConnectionInfoSalesOrder(m_orderNumber, storeName)
        : l.interStoreConnectionInfoPurchaseOrder(m_orderNumber, storeName);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(new GlobalInterStoreIconWidget);
    // One line while it fits, wrapped when it does not.
    RichTextBuilder builder;
    builder.style = ThemeManager::instance().theme().textTheme.bodyMedium.withColor(
        ThemeManager::instance().palette().infoForeground);
    builder.parts = {SimpleRichTextX::normal(m_text)};
    builder.widthBasis = TextWidthBasis::longestLine;
    RichTextView* label = builder.build();
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label, 1);
    row->addStretch(1);
    setSingleChild(this,
                   new GlobalContentBoxWidget(
                       content, {.color = ThemeManager::instance().palette().infoBackground, .dense = true}));
    setCursor(Qt::PointingHandCursor);
}

void GlobalInterStoreConnectionInfoWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        GlobalClipboardCopyWithFeedbackWidget::copyWithFeedback(
            m_orderNumber, AppLocalizations::current().copiedFeedbackText(m_orderNumber));
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// ---- Payment method logo ----

PaymentMethodLogoConfig GlobalPaymentMethodLogoWidget::configOf(PaymentMethodCodeENUM code)
{
    switch (code) {
    case PaymentMethodCodeENUM::cash:
        return {std::nullopt, ViewGlyph::payments};
    case PaymentMethodCodeENUM::invoice:
    case PaymentMethodCodeENUM::twoInvoice:
        return {std::nullopt, ViewGlyph::receipt};
    case PaymentMethodCodeENUM::vipps:
        return {std::nullopt, ViewGlyph::smartphone};
    case PaymentMethodCodeENUM::tallyragiftcard:
        return {std::nullopt, ViewGlyph::giftCard};
    case PaymentMethodCodeENUM::foreignCash:
        return {std::nullopt, ViewGlyph::foreignCash};
    case PaymentMethodCodeENUM::dinteroPaymentLink:
    case PaymentMethodCodeENUM::dinteroCheckout:
        return {PaymentMethodLogoAssetConfig{GlobalAssets::dinteroLogoBlue()}, std::nullopt};
    default:
        break;
    }
    return {std::nullopt, ViewGlyph::creditCard};
}

GlobalPaymentMethodLogoWidget::GlobalPaymentMethodLogoWidget(PaymentMethodCodeENUM code, Qt::Alignment alignment,
                                                             QWidget* parent)
    : QWidget(parent), m_alignment(alignment)
{
    const PaymentMethodLogoConfig config = configOf(code);
    if (config.asset) {
        QFile file(GlobalAssets::resourcePath(config.asset->path));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray svg = file.readAll();
            if (QSvgRenderer(svg).isValid()) {
                m_svg = svg;
                m_assetPath = config.asset->path;
            }
        }
    }
    // A picture the program does not carry shows the card icon.
    if (!m_assetPath)
        m_icon = config.icon.value_or(ViewGlyph::creditCard);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumHeight(32);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, qOverload<>(&QWidget::update));
}

void GlobalPaymentMethodLogoWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorTheme& c = ThemeManager::instance().palette();
    if (m_assetPath) {
        QSvgRenderer renderer(m_svg);
        QSizeF size = renderer.defaultSize();
        if (size.height() <= 0)
            size = QSizeF(24, 24);
        const QSizeF fitted(size.width() * 24 / size.height(), 24);
        QRectF box(QPointF(0, 0), fitted);
        box.moveCenter(QPointF(width() / 2.0, height() / 2.0));
        if (m_alignment & Qt::AlignLeft)
            box.moveLeft(0);
        else if (m_alignment & Qt::AlignRight)
            box.moveRight(width());
        renderer.render(&p, box);
        return;
    }
    // The icon in a filled circle at the start of the row.
    const qreal side = 32;
    QRectF circle(0, (height() - side) / 2, side, side);
    if (m_alignment & Qt::AlignHCenter)
        circle.moveLeft((width() - side) / 2);
    else if (m_alignment & Qt::AlignRight)
        circle.moveRight(width());
    p.setPen(Qt::NoPen);
    p.setBrush(c.textMedium);
    p.drawEllipse(circle);
    if (const std::optional<QFont> font = symbolIconFont(24)) {
        p.setFont(*font);
        p.setPen(c.surface);
        p.drawText(circle, Qt::AlignCenter, glyphText(m_icon));
    }
}

// ---- Progress line ----

GlobalProgressLineWidget::GlobalProgressLineWidget(double progress, QWidget* parent)
    : QWidget(parent), m_progress(std::clamp(progress, 0.0, 1.0)),
      m_tween(new ClockTween(300, QEasingCurve::Linear, m_progress, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(4);
    connect(m_tween, &ClockTween::valueChanged, this, qOverload<>(&QWidget::update));
}

void GlobalProgressLineWidget::setProgress(double progress)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
    m_tween->animateTo(m_progress);
}

double GlobalProgressLineWidget::shownProgress() const { return m_tween->value(); }

void GlobalProgressLineWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor success = ThemeManager::instance().palette().success;
    QColor track = success;
    track.setAlphaF(0.3f);
    p.fillRect(rect(), track);
    const double shown = shownProgress();
    if (shown <= 0)
        return;
    QColor bar = success;
    bar.setAlphaF(0.5f);
    p.fillRect(QRectF(0, 0, width() * shown, height()), bar);
}

} // namespace tallyra
