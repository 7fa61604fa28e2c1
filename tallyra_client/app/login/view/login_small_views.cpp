#include "app/login/view/login_small_views.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/display_helpers.h"
#include "l10n/app_localizations.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/image_network_client.h"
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
    : GlobalButton(GlobalButtonKind::text, label, {}, {.compact = true, .foregroundColor = ThemeManager::instance().palette().accent},
                   parent)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    connect(this, &QPushButton::clicked, this, [this, label, helpText] { ForgotLoginDetailsDialog::open(this, helpText, label); });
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
        self->m_image = *image;
        self->update();
    });
}

void LoginImageWidget::showFallback()
{
    const QStringList photos = loginBackgroundImages();
    m_fallback = photos.value(int(QRandomGenerator::global()->bounded(qsizetype(photos.size()))));
    m_image = QImage(QStringLiteral(":/") + m_fallback);
    update();
}

void LoginImageWidget::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Cover the whole widget, cutting what lies outside.
    const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    p.drawImage(target, m_image);
}

LoginContentBoxWidget::LoginContentBoxWidget(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content)
{
    setObjectName(QStringLiteral("loginContentBox"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(36 + 36, 36 + 36, 36 + 36, 36 + 36);
    column->addWidget(content);
}

void LoginContentBoxWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(36, 36, -36, -36);
    QPainterPath clip;
    clip.addRoundedRect(panel, 6, 6);
    QColor surface = ThemeManager::instance().palette().surface;
    surface.setAlphaF(0.9f);
    p.fillPath(clip, surface);
}

} // namespace tallyra
