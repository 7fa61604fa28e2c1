/*
 * Builds a confirmation dialog for switching the theme, styled with the chain's fonts and colours
 * whatever theme is active. open() finds the app root and its settings cubit, has makeContent()
 * build the body from labels, a picture and two choice rows, frames it in a GlobalDialog and waits
 * for the layer. The rows know nothing of the dialog: they call back into open(), which changes
 * the theme or just pops. Each row draws its highlight from the focus of its inner button, so
 * arrow-key traversal is what moves the highlight.
 */
#include "app/settings/chain_theme_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/root/tallyra_sales_app.h"
#include "app/settings/app_settings_cubit.h"
#include "core/extensions/focus_extensions.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/text_theme.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {
// The font family comes from the vikmoClassic setting rather than the theme in use, so the dialog
// has the chain's look before the switch is made.
TextStyle chainDialogText(double size, int weight = 400)
{
    TextStyle s;
    s.fontFamily = baseFontFamily(RetailThemeSetting::vikmoClassic);
    s.fontSize = size;
    s.fontWeight = weight;
    s.color = textOnStrongFill();
    return s;
}

QLabel* chainDialogLabel(const QString& text, double size, int weight = 400)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    ControlStyles::textStyle(label, chainDialogText(size, weight));
    return label;
}
} // namespace

ChainThemeChoiceRow::ChainThemeChoiceRow(const QString& text, std::function<void()> onPressed, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    m_before = new SymbolIconView(ViewGlyph::arrowForward, 40, textOnStrongFill());
    m_after = new SymbolIconView(ViewGlyph::arrowBack, 40, textOnStrongFill());
    m_button = new QPushButton(text);
    // Inside a QDialog an auto-default button can be pressed by Enter without having the focus;
    // switched off, Enter cannot pick a choice that is not highlighted.
    m_button->setAutoDefault(false);
    m_button->setFlat(true);
    m_button->setFocusPolicy(Qt::StrongFocus);
    m_button->setCursor(Qt::PointingHandCursor);
    ControlStyles::textStyle(m_button, chainDialogText(18, 500));
    // The callback is copied into the connection, and the check matters because calling an empty
    // std::function throws.
    connect(m_button, &QPushButton::clicked, this, [onPressed] {
        if (onPressed)
            onPressed();
    });
    // The focus lands on the inner button, not on this row, so the row has to watch the button's
    // events to know when to redraw.
    m_button->installEventFilter(this);
    row->addStretch(1);
    row->addWidget(m_before);
    row->addWidget(m_button);
    row->addWidget(m_after);
    row->addStretch(1);
    // Both arrows were just created in the visible colour; this first pass makes them transparent
    // until the button has the focus.
    refresh();
}

bool ChainThemeChoiceRow::isHighlighted() const { return m_button->hasFocus(); }

bool ChainThemeChoiceRow::eventFilter(QObject* watched, QEvent* event)
{
    // Qt moves the focus before it sends these events, so refresh() already reads the new state
    // from hasFocus(). The event is only observed: it goes on to the button afterwards.
    if (watched == m_button && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        refresh();
    return QWidget::eventFilter(watched, event);
}

void ChainThemeChoiceRow::refresh()
{
    const bool on = isHighlighted();
    // Hidden arrows keep their room, so the row does not jump.
    m_before->setColor(on ? textOnStrongFill() : QColor(Qt::transparent));
    m_after->setColor(on ? textOnStrongFill() : QColor(Qt::transparent));
    // The arrows take their colour through setColor(), but the rounded background is painted by
    // this row and needs its own repaint.
    update();
}

// A parent paints before its children, so the filled box ends up behind the text and the arrows.
void ChainThemeChoiceRow::paintEvent(QPaintEvent*)
{
    if (!isHighlighted())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeManager::instance().palette().focusedBackground());
    p.drawRoundedRect(rect(), 6, 6);
}

QWidget* ChangeToVikmoThemeDialog::makeContent(std::function<void()> onYes, std::function<void()> onCancel)
{
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("chainThemeContent"));
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(chainDialogLabel(QStringLiteral("Enable Vikmo-mode?"), 20, 600));
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("chainThemePicture"));
    picture->setPixmap(QPixmap(QStringLiteral(":/assets/images/vikmo_rip.png")));
    picture->setAlignment(Qt::AlignCenter);
    column->addWidget(picture);
    auto* yes = new ChainThemeChoiceRow(QStringLiteral("Yes, please!"), std::move(onYes));
    yes->setObjectName(QStringLiteral("chainThemeYes"));
    auto* cancel = new ChainThemeChoiceRow(AppLocalizations::current().cancel(), std::move(onCancel));
    cancel->setObjectName(QStringLiteral("chainThemeCancel"));
    column->addWidget(yes);
    column->addWidget(cancel);
    column->addWidget(
        chainDialogLabel(QStringLiteral("Just log out and back in to return back to the future (Tallyra)"), 12));
    column->addWidget(chainDialogLabel(QStringLiteral("Heads up that Vikmo-mode is optimized for... nothing."), 12));
    KeyboardTraversalOptions keys;
    keys.mode = KeyboardTraversalModeENUM::direction;
    keys.handleArrowLeft = true;
    keys.handleArrowRight = true;
    auto* content = new GlobalKeyboardTraversalWidget(keys, inner);
    // The focus is requested later, when the content may already be gone; the QPointer then yields
    // null instead of a dangling button.
    QPointer<QPushButton> first(yes->button());
    FocusNodeX::requestFocusNextTurn(content, [first]() -> QWidget* {
        if (first)
            return first;
        return nullptr;
    });
    return content;
}

QCoro::Task<void> ChangeToVikmoThemeDialog::open(const QWidget* context)
{
    // Without an app root no dialog is made and the task completes at once.
    TallyraSalesApp* root = TallyraSalesApp::of(context);
    if (!root)
        co_return;
    // The callbacks share ownership of the cubit, so it lives at least as long as they do. The
    // cubit must already be held by a shared_ptr, as shared_from_this() requires.
    auto settings = std::static_pointer_cast<AppSettingsCubit>(root->lookup<AppSettingsCubit>().shared_from_this());
    // The callbacks need the dialog, but the dialog needs the finished content first. This shared
    // slot breaks the circle: it is captured empty and filled once the dialog exists.
    auto frame = std::make_shared<QPointer<GlobalDialog>>();
    QWidget* content = makeContent(
        [frame, settings] {
            // The theme changes before the dialog closes. The slot is read after that, so a dialog
            // that has gone in the meantime is not popped.
            settings->onChangeThemeToVikmo();
            if (*frame)
                (*frame)->pop();
        },
        [frame] {
            if (*frame)
                (*frame)->pop();
        });
    GlobalDialogOptions options;
    options.dialogTitle = QStringLiteral("Vikmo Mode");
    options.width = 560;
    options.backgroundColor = chainThemeDialogBackground();
    auto* dialog = new GlobalDialog(options, content);
    dialog->setObjectName(QStringLiteral("chainThemeDialog"));
    // The header in the chain's colours too.
    if (auto* header = qobject_cast<GlobalModalHeaderWidget*>(dialog->header())) {
        QPalette hp = header->palette();
        hp.setColor(QPalette::Window, chainThemeDialogBackground());
        hp.setColor(QPalette::WindowText, textOnStrongFill());
        header->setPalette(hp);
        ControlStyles::textStyle(header->titleLabel(), chainDialogText(20, 600));
        if (header->closeButton())
            ControlStyles::dialogCloseButton(header->closeButton(), textOnStrongFill());
    }
    *frame = dialog;
    // The coroutine stays suspended here until the layer is done, and it does not use context or
    // dialog afterwards.
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
}

} // namespace tallyra
