/*
 * Builds an error column in one pass: optional icon, message, optional subtitle, then one button
 * for each action, held in the middle by equal stretches above and below. The constructor does all
 * the work; retry() calls it with a single action, and asDialog() hands the finished view to a
 * dialog as its content. The first action is treated apart from the rest, since it gets both the
 * primary button and the view-wide submit shortcut.
 */
#include "widgets/error_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {
constexpr int kIconSize = 48;
} // namespace

GlobalErrorWidget::GlobalErrorWidget(const QString& message, std::optional<QString> subtitle,
                                     QList<GlobalErrorActionItem> actions, bool showIcon, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    // Centred between stretches: an aligned layout would give every row only its size hint.
    column->addStretch(1);
    if (showIcon) {
        auto* icon = new SymbolIconView(ViewGlyph::error, kIconSize, ThemeManager::instance().palette().error);
        icon->setObjectName(QStringLiteral("errorIcon"));
        column->addWidget(icon, 0, Qt::AlignHCenter);
        column->addSpacing(20);
    }
    auto* text = new QLabel(message);
    text->setObjectName(QStringLiteral("errorMessage"));
    // Plain text keeps angle brackets in a message visible as typed; Qt's automatic format
    // detection could read them as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    ControlStyles::label(text, ControlText::errorMessage);
    // Wrapped texts take the whole width (centred in it), so their height follows their lines.
    column->addWidget(text);
    // Tests whether a subtitle was passed, not whether it has text: an empty string still adds the
    // 4 of spacing and a label.
    if (subtitle) {
        column->addSpacing(4);
        auto* sub = new QLabel(*subtitle);
        sub->setObjectName(QStringLiteral("errorSubtitle"));
        sub->setTextFormat(Qt::PlainText);
        sub->setWordWrap(true);
        sub->setAlignment(Qt::AlignCenter);
        ControlStyles::label(sub, ControlText::body);
        column->addWidget(sub);
    }
    // The first button shows Ctrl+Enter: the view takes it.
    if (!actions.isEmpty() && actions.first().onPressed && !actions.first().working)
        GlobalCallbackShortcuts::attach(this,
                                        GlobalFormShortcuts::bindingsFor({.onSubmit = actions.first().onPressed}));
    // The spacing comes before each button, so it also parts the first one from the text above.
    for (int i = 0; i < actions.size(); ++i) {
        column->addSpacing(20);
        const auto& a = actions[i];
        // 200 wide, wider when the label and its hint need it.
        GlobalButton* b = i == 0
            ? GlobalButtonPrimary::submit(a.onPressed, {.autofocus = true, .working = a.working, .minimumWidth = 200},
                                          a.label)
            : new GlobalButton(GlobalButtonKind::secondary, a.label, a.onPressed, {.minimumWidth = 200});
        column->addWidget(b, 0, Qt::AlignHCenter);
        // Kept in action order, so buttons().at(i) belongs to actions[i].
        m_buttons.append(b);
    }
    column->addStretch(1);
}

GlobalErrorWidget* GlobalErrorWidget::retry(std::function<void()> onRetry, const QString& message, bool showIcon,
                                            std::optional<QString> subtitle)
{
    // The view is returned without a parent, so whoever calls this has to place or delete it.
    return new GlobalErrorWidget(message, std::move(subtitle),
                                 {{AppLocalizations::current().retry(), std::move(onRetry)}}, showIcon);
}

GlobalDialog* GlobalErrorWidget::asDialog()
{
    return new GlobalDialog({.dialogTitle = QString(), .contentPadding = QMargins(20, 20, 20, 20)}, this);
}

} // namespace tallyra
