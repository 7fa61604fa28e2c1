/*
 * Shows the address of the terms as a button that opens it, as plain selectable text, or as
 * nothing. serviceOrderTermsLinkUri makes that choice, and the widget builds its content once, in
 * its constructor. Clicks go to a launcher shared by the whole process, with the system browser as
 * the fallback when none is installed.
 */
#include "service/service_order_case/terms/service_order_terms_link.h"

#include <QDesktopServices>
#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"

namespace tallyra {

namespace {

ServiceOrderTermsUrlLauncher& termsUrlLauncher()
{
    static ServiceOrderTermsUrlLauncher launcher;
    return launcher;
}

} // namespace

// Strict parsing refuses malformed input instead of repairing it. A bare domain name without a
// scheme parses as a path with an empty host, so it yields nullopt and the widget shows it as
// text.
std::optional<QUrl> serviceOrderTermsLinkUri(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

void setServiceOrderTermsUrlLauncher(ServiceOrderTermsUrlLauncher launcher)
{
    termsUrlLauncher() = std::move(launcher);
}

ServiceOrderTermsLinkWidget::ServiceOrderTermsLinkWidget(const QString& termsUrl, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const QString trimmed = termsUrl.trimmed();
    // The blank case is the one path that leaves m_empty true; the owner can then drop the widget
    // instead of giving it space.
    if (trimmed.isEmpty()) {
        hide();
        return;
    }
    m_empty = false;
    const std::optional<QUrl> link = serviceOrderTermsLinkUri(trimmed);
    if (!link) {
        auto* text = new QLabel(trimmed);
        text->setObjectName(QStringLiteral("serviceOrderTermsLinkText"));
        // Keeps the label from interpreting markup in the address.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        ControlStyles::label(text, ControlText::body, ThemeManager::instance().palette().textMedium);
        column->addWidget(text);
        return;
    }
    ButtonOptions options;
    options.leftAligned = true;
    options.symbol = ViewGlyph::openInNew;
    const QUrl url = *link;
    auto* button = new GlobalButton(
        GlobalButtonKind::text, AppLocalizations::current().serviceOrderTermsLink(),
        [url] {
            // Looked up at the click, so a launcher installed after the button was built still
            // applies. Its result is not used.
            const ServiceOrderTermsUrlLauncher& launcher = termsUrlLauncher();
            if (launcher)
                launcher(url);
            else
                QDesktopServices::openUrl(url);
        },
        options);
    button->setObjectName(QStringLiteral("serviceOrderTermsLink"));
    column->addWidget(button, 0, Qt::AlignLeft);
}

} // namespace tallyra
