#include "app/login/view/login_small_views.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "app/login/cubit/login_cubit.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/display_helpers.h"
#include "l10n/app_localizations.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/image_network_client.h"
#include "widgets/notes.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

void ForgotLoginDetailsDialog::open(const QWidget* context, const QString& helpText, const QString& title)
{
    spawn(show(context, helpText, title), QStringLiteral("ForgotLoginDetailsDialog"));
}

QCoro::Task<void> ForgotLoginDetailsDialog::show(const QWidget* context, QString helpText, QString title)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("forgotLoginDetails"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* text = new QLabel(helpText);
    text->setObjectName(QStringLiteral("forgotLoginDetailsText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    ControlStyles::label(text, ControlText::body);
    column->addWidget(text);
    column->addSpacing(20);

    GlobalDialogOptions frame;
    frame.dialogTitle = title;
    frame.contentPadding = QMargins(20, 20, 20, 20);
    auto* dialog = new GlobalDialog(frame, content);
    QPointer<GlobalDialog> guard(dialog);
    auto* close = new GlobalButton(GlobalButtonKind::primary, AppLocalizations::current().close(),
                                   [guard] {
                                       if (guard)
                                           guard->pop();
                                   },
                                   {.autofocus = true});
    close->setObjectName(QStringLiteral("forgotLoginDetailsClose"));
    column->addWidget(close, 0, Qt::AlignLeft);
    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(close));
    auto shown = openLayer(context, layer);
    co_await std::move(shown);
}

LoginForgotButton::LoginForgotButton(const QString& label, const QString& helpText, QWidget* parent)
    : GlobalButton(GlobalButtonKind::text, label, {},
                   {.compact = true, .foregroundColor = ThemeManager::instance().palette().accent}, parent)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    connect(this, &QPushButton::clicked, this,
            [this, label, helpText] { ForgotLoginDetailsDialog::open(this, helpText, label); });
}

LoginForgotUserCodeButton::LoginForgotUserCodeButton(QWidget* parent)
    : LoginForgotButton(AppLocalizations::current().loginForgotUsernameText(),
                        AppLocalizations::current().forgotLoginUsernameHelpTip(), parent)
{
    setObjectName(QStringLiteral("loginForgotUserCode"));
}

LoginForgotPinCodeButton::LoginForgotPinCodeButton(QWidget* parent)
    : LoginForgotButton(AppLocalizations::current().loginForgotPincodeText(),
                        AppLocalizations::current().forgotLoginPinHelpTip(), parent)
{
    setObjectName(QStringLiteral("loginForgotPinCode"));
}

GlobalPinLockNoticeWidget::GlobalPinLockNoticeWidget(PinHold hold, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pinLockNotice"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* iconBox = new QWidget;
    auto* iconColumn = new QVBoxLayout(iconBox);
    iconColumn->setContentsMargins(0, 2, 0, 0);
    iconColumn->addWidget(new SymbolIconView(ViewGlyph::warning, 16, noticeColor()));
    iconColumn->addStretch();
    row->addWidget(iconBox, 0, Qt::AlignTop);
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("pinLockNoticeText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    ControlStyles::label(m_text, ControlText::small, noticeColor());
    row->addWidget(m_text, 1, Qt::AlignTop);
    setHold(hold);
}

void GlobalPinLockNoticeWidget::setHold(PinHold hold)
{
    m_hold = hold;
    const AppLocalizations& l = AppLocalizations::current();
    switch (hold.kind) {
    case PinHoldENUM::none:
        m_text->clear();
        break;
    case PinHoldENUM::locked:
        m_text->setText(l.pinLockedNotice());
        break;
    case PinHoldENUM::wait:
        m_text->setText(l.pinWaitNotice(hold.waitLabel()));
        break;
    }
    // Shown again only inside a parent: a widget without one would open as a window.
    if (!hold.isHeld())
        hide();
    else if (isHidden() && parentWidget())
        show();
}

QString GlobalPinLockNoticeWidget::text() const { return m_hold.isHeld() ? m_text->text() : QString(); }

LoginImageWidget::LoginImageWidget(const QString& url, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginImage"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QPointer<LoginImageWidget> self(this);
    ImageNetworkClient::instance().load(url, this, [self](std::optional<QImage> image) {
        if (!self)
            return;
        if (!image || image->isNull()) {
            self->showFallback();
            return;
        }
        self->setPicture(*image);
    });
}

void LoginImageWidget::setPicture(QImage image)
{
    m_image = std::move(image);
    m_scaled = QImage();
    update();
    Q_EMIT pictureChanged();
}

void LoginImageWidget::showFallback()
{
    const QStringList photos = loginBackgroundImages();
    m_fallback = photos.value(int(QRandomGenerator::global()->bounded(qsizetype(photos.size()))));
    setPicture(QImage(QStringLiteral(":/") + m_fallback));
}

void LoginImageWidget::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    // Cover the whole widget, cutting what lies outside.
    const QSize cover = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(cover) * ratio).toSize();
    if (m_scaled.size() != pixels || m_scaled.devicePixelRatio() != ratio) {
        m_scaled = m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(ratio);
    }
    QPainter p(this);
    // A painter of another pixel ratio (the frosted box's) still scales it smoothly.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint((width() - cover.width()) / 2, (height() - cover.height()) / 2), cover), m_scaled);
}

LoginContentBoxWidget::LoginContentBoxWidget(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content)
{
    setObjectName(QStringLiteral("loginContentBox"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(36 + 36, 36 + 36, 36 + 36, 36 + 36);
    column->addWidget(content);
}

QRect LoginContentBoxWidget::panelRect() const { return rect().adjusted(36, 36, -36, -36); }

void LoginContentBoxWidget::setBackdrop(QWidget* backdrop)
{
    m_backdrop = backdrop;
    invalidateBackdrop();
}

void LoginContentBoxWidget::invalidateBackdrop()
{
    m_blurredFrom = QRect();
    m_blurred = QImage();
    update();
}

void LoginContentBoxWidget::updateBlurredBackdrop()
{
    if (!m_backdrop || !window()) {
        m_blurred = QImage();
        return;
    }
    // The backdrop's part behind the panel, with a margin so that the blur has no fading edge.
    const QRect panel = panelRect();
    const QPoint inWindow = mapTo(window(), panel.topLeft());
    const QPoint inBackdrop = m_backdrop->mapFrom(window(), inWindow);
    const QRect from(inBackdrop, panel.size());
    if (from == m_blurredFrom && !m_blurred.isNull())
        return;
    m_blurredFrom = from;
    const int margin = int(kBlurRadius) * 2;
    const QRect source = from.adjusted(-margin, -margin, margin, margin);
    QImage sharp(source.size(), QImage::Format_ARGB32_Premultiplied);
    sharp.fill(ThemeManager::instance().palette().background);
    {
        QPainter p(&sharp);
        m_backdrop->render(&p, QPoint(), QRegion(source), QWidget::DrawChildren);
    }
    QGraphicsScene scene;
    auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(sharp));
    auto* blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(kBlurRadius);
    blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(blur);
    scene.addItem(item);
    QImage soft(sharp.size(), QImage::Format_ARGB32_Premultiplied);
    soft.fill(Qt::transparent);
    {
        QPainter p(&soft);
        scene.render(&p, QRectF(soft.rect()), QRectF(sharp.rect()));
    }
    m_blurred = soft.copy(QRect(QPoint(margin, margin), from.size()));
}

void LoginContentBoxWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = panelRect();
    QPainterPath clip;
    clip.addRoundedRect(panel, 6, 6);
    updateBlurredBackdrop();
    if (!m_blurred.isNull()) {
        p.save();
        p.setClipPath(clip);
        p.drawImage(panel.topLeft(), m_blurred);
        p.restore();
    }
    QColor surface = ThemeManager::instance().palette().surface;
    surface.setAlphaF(0.9f);
    p.fillPath(clip, surface);
}

LoginSignedOutNoticeWidget::LoginSignedOutNoticeWidget(std::shared_ptr<LoginCubit> cubit, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("loginSignedOutNotice"));
    // In a row, so that the wrapped texts get their height for the 300 they are given.
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addStretch();
    connect(m_cubit.get(), &CubitBase::changed, this, &LoginSignedOutNoticeWidget::render);
    render();
}

void LoginSignedOutNoticeWidget::render()
{
    const std::optional<DeviceUser> user = m_cubit->state().signedOutDeviceUser();
    const std::optional<TenantUserPinLock> lock = user ? std::optional(user->pinLock()) : std::nullopt;
    if (m_builder && user == m_user) {
        m_builder->setLock(lock);
        return;
    }
    m_user = user;
    if (m_builder) {
        m_layout->removeWidget(m_builder);
        m_builder->deleteLater();
        m_builder = nullptr;
    }
    if (!user)
        return;
    const QString name = user->name();
    m_builder = new GlobalPinHoldBuilder(lock, [name](const PinHold& hold) -> QWidget* {
        auto* box = new QWidget;
        if (!hold.isHeld())
            return box;
        box->setFixedWidth(300);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 12, 0, 0);
        column->setSpacing(4);
        auto* text = new QLabel(AppLocalizations::current().loginSignedOutNotice(name));
        text->setObjectName(QStringLiteral("loginSignedOutText"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        ControlStyles::label(text, ControlText::body);
        column->addWidget(text);
        column->addWidget(new GlobalPinLockNoticeWidget(hold, box));
        return box;
    });
    m_builder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_layout->insertWidget(0, m_builder);
}

bool LoginSignedOutNoticeWidget::isShowing() const { return m_builder && m_builder->hold().isHeld(); }

QString LoginSignedOutNoticeWidget::text() const
{
    if (!isShowing() || !m_builder->child())
        return {};
    auto* label = m_builder->child()->findChild<QLabel*>(QStringLiteral("loginSignedOutText"));
    auto* notice = m_builder->child()->findChild<GlobalPinLockNoticeWidget*>();
    return (label ? label->text() : QString()) + u' ' + (notice ? notice->text() : QString());
}

} // namespace tallyra
