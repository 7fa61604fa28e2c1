#include "widgets/global_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/callback_shortcuts.h"
#include "core/theme/app_theme.h"
#include "widgets/buttons.h"

namespace tallyra {

QString toString(GlobalDialogType type)
{
    switch (type) {
    case GlobalDialogType::regular:
        return QStringLiteral("GlobalDialogType.regular");
    case GlobalDialogType::info:
        return QStringLiteral("GlobalDialogType.info");
    case GlobalDialogType::warning:
        return QStringLiteral("GlobalDialogType.warning");
    }
    return {};
}

QColor headerBackgroundColor(GlobalDialogType type)
{
    if (type == GlobalDialogType::warning)
        return QColor(0xF7, 0xE8, 0xD3);
    return QColor(0xE6, 0xEB, 0xF1);
}

QColor headerForegroundColor(GlobalDialogType type)
{
    const auto& c = ThemeManager::instance().palette();
    switch (type) {
    case GlobalDialogType::regular:
        return c.headerForegroundHigh();
    case GlobalDialogType::info:
        return c.headerForegroundMedium();
    case GlobalDialogType::warning:
        return QColor(0x8F, 0x66, 0x00);
    }
    return {};
}

GlobalDialog::GlobalDialog(GlobalDialogOptions options, QWidget* content)
    : m_options(std::move(options)), m_content(content)
{
    if (!m_options.dialogTitle && !m_options.header)
        throw std::logic_error("a dialog needs a title or a header");
    if (!content)
        throw std::logic_error("a dialog needs content");
    setObjectName(QStringLiteral("globalDialog"));
    setProperty("tallyraInset", QVariant::fromValue(effectiveInsetPadding()));
    setProperty("tallyraFullHeight", m_options.fullHeight);
    const QColor fg = headerForegroundColor(m_options.type);
    const QColor bg = headerBackgroundColor(m_options.type);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("globalDialogHeader"));
    header->setAutoFillBackground(true);
    QPalette hp = header->palette();
    hp.setColor(QPalette::Window, bg);
    hp.setColor(QPalette::WindowText, fg);
    header->setPalette(hp);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 8, 8, 8);
    row->setSpacing(0);
    const bool showClose = m_options.dialogTitle ? m_options.canClose : true;
    if (m_options.dialogTitle) {
        if (m_options.type != GlobalDialogType::regular) {
            auto* icon = new QLabel(QStringLiteral("ℹ"));
            icon->setStyleSheet(QStringLiteral("color: %1; font-size: 18pt;").arg(fg.name()));
            row->addWidget(icon);
            row->addSpacing(16);
        }
        auto* title = new QLabel(*m_options.dialogTitle);
        title->setObjectName(QStringLiteral("globalDialogTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setTextInteractionFlags(Qt::TextSelectableByMouse);
        title->setStyleSheet(QStringLiteral("color: %1; font-size: 15pt; font-weight: 600;").arg(fg.name()));
        title->setMinimumHeight(32);
        row->addWidget(title, 1);
        if (m_options.dialogSubtitle) {
            row->addSpacing(16);
            auto* subtitle = new QLabel(*m_options.dialogSubtitle);
            subtitle->setTextFormat(Qt::PlainText);
            subtitle->setWordWrap(true);
            subtitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 11pt;").arg(fg.name()));
            row->addWidget(subtitle, 1);
            row->addSpacing(4);
        }
    } else {
        row->addWidget(m_options.header, 1);
    }
    if (showClose) {
        auto* close = new QToolButton;
        close->setObjectName(QStringLiteral("globalDialogClose"));
        close->setText(QStringLiteral("✕"));
        close->setFixedSize(32, 32);
        close->setFocusPolicy(Qt::NoFocus);
        close->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0,0,0,31); border: none; border-radius: 16px;"
                                            " color: #212121; font-size: 12pt; }"));
        connect(close, &QToolButton::clicked, this, &GlobalDialog::requestClose);
        row->addWidget(close, 0, Qt::AlignVCenter);
        m_closeButton = close;
    }

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("globalDialogContent"));
    body->setAutoFillBackground(true);
    QPalette bp = body->palette();
    bp.setColor(QPalette::Window, m_options.fullHeight ? QColor(0xFA, 0xFA, 0xFA) : ThemeManager::instance().palette().surface);
    body->setPalette(bp);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(m_options.contentPadding);
    bodyColumn->addWidget(content);
    if (m_options.height)
        body->setFixedHeight(*m_options.height + m_options.contentPadding.top() + m_options.contentPadding.bottom());

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(body, m_options.fullHeight ? 1 : 0);
    setLayout(column);
    // F1 and Escape close through the frame, whatever inside it has the focus (the frame itself
    // when the content has no control); bindings of the content are nearer and win.
    GlobalCallbackShortcuts::attach(this, {ShortcutConfig(Qt::Key_F1, false).bind([this] { requestClose(); }),
                                           ShortcutConfig(Qt::Key_Escape, false).bind([this] { requestClose(); })});
    if (!m_options.intrinsicWidth || m_options.width || m_options.fullWidth) {
        if (m_options.fullWidth)
            setMaximumWidth(QWIDGETSIZE_MAX);
        else
            setFixedWidth(m_options.width.value_or(500));
    } else {
        setMinimumWidth(500);
    }
    setFocusPolicy(Qt::NoFocus);
}

QMargins GlobalDialog::effectiveInsetPadding() const
{
    if (m_options.insetPadding)
        return *m_options.insetPadding;
    const int inset = m_options.largeInsetPadding ? 48 : 24;
    return {inset, inset, inset, inset};
}

QSize GlobalDialog::sizeHint() const
{
    QSize s = QFrame::sizeHint();
    if (m_options.fullWidth)
        s.setWidth(QWIDGETSIZE_MAX / 2);
    return s;
}

bool GlobalDialog::overlayShown() const
{
    return BusyFlag::isBusyAt(this);
}

void GlobalDialog::requestClose()
{
    if (!m_options.canClose || overlayShown())
        return;
    if (m_options.onClose) {
        m_options.onClose();
        return;
    }
    pop();
}

void GlobalDialog::pop(std::optional<QVariant> result)
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* layer = qobject_cast<DialogLayer*>(w)) {
            layer->finish(std::move(result));
            return;
        }
}

DialogLayer* GlobalDialog::makeLayer(bool barrierDismissible)
{
    auto* layer = new DialogLayer;
    layer->barrierDismissible = barrierDismissible;
    layer->setDialog(this, m_options.alignment);
    // A press outside pops only what may be popped directly; otherwise it runs the close procedure.
    layer->setBarrierHandler([this] {
        if (overlayShown())
            return;
        requestClose();
    });
    return layer;
}

void GlobalDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect(), 6, 6);
    p.fillPath(path, ThemeManager::instance().palette().surface);
}

void GlobalDialog::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Header and content are clipped to the rounded corners.
    QPainterPath path;
    path.addRoundedRect(rect(), 6, 6);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

QWidget* globalDialogFooter(const GlobalDialogFooterButtonArgs& primary,
                            const std::optional<GlobalDialogFooterButtonArgs>& secondary)
{
    auto* footer = new QFrame;
    footer->setObjectName(QStringLiteral("globalDialogFooter"));
    footer->setStyleSheet(QStringLiteral("#globalDialogFooter { border-top: 1px solid #E6EBF1; }"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(20, 20, 20, 20);
    row->addStretch();
    if (secondary) {
        row->addWidget(new GlobalButton(GlobalButtonKind::secondary, secondary->label, secondary->onPressed,
                                        {.autofocus = secondary->autofocus, .working = secondary->working,
                                         .disabled = secondary->disabled}));
        row->addSpacing(16);
    }
    auto* main = new GlobalButton(primary.primary ? GlobalButtonKind::primary : GlobalButtonKind::outline, primary.label,
                                  primary.onPressed,
                                  {.autofocus = primary.autofocus, .working = primary.working, .fixedWidth = 280,
                                   .disabled = primary.disabled, .shortcut = ShortcutsHelper::defined().submit});
    row->addWidget(main);
    row->addStretch();
    return footer;
}

} // namespace tallyra
