/*
 * Builds the whole body in the constructor, top to bottom in one column. The body sentence and the
 * reason lines come from one label helper, so they wrap and align alike and differ in colour,
 * while the caution line is a widget of its own. The layout makes this widget the parent of each
 * piece, so the pointers kept for the accessors live as long as it does.
 */
#include "service/service_order_case/widgets/service_order_case_disconnect_body.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"

namespace tallyra {

namespace {

// The symbols font's broken link.
constexpr char32_t kDisconnectLinkOff = 0xE16F;

QLabel* disconnectBodyLabel(const QString& text, const QColor& color)
{
    auto* label = new QLabel(text);
    // Plain text shows a sale number with a character such as < as typed instead of reading it as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ControlStyles::label(label, ControlText::body, color);
    return label;
}

} // namespace

ServiceOrderCaseDisconnectBodyWidget::ServiceOrderCaseDisconnectBodyWidget(
    const QString& saleNumber, const QList<ServiceIntakeSaleDisconnectReasonENUM>& reasons, bool returnFirst,
    QWidget* parent)
    : QWidget(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& colors = ThemeManager::instance().palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_body = disconnectBodyLabel(saleNumber.isEmpty() ? l.serviceOrderCaseDisconnectBodyUnknown()
                                                      : l.serviceOrderCaseDisconnectBody(saleNumber),
                                 colors.textHigh);
    m_body->setObjectName(QStringLiteral("serviceOrderCaseDisconnectBody"));
    column->addWidget(m_body);

    for (ServiceIntakeSaleDisconnectReasonENUM reason : reasons) {
        // Any reason other than productChanged gets the serial wording, so a further enum value
        // needs its own branch here.
        const QString text = reason == ServiceIntakeSaleDisconnectReasonENUM::productChanged
            ? l.serviceOrderCaseDisconnectProductChanged()
            : l.serviceOrderCaseDisconnectSerialChanged();
        QLabel* line = disconnectBodyLabel(QStringLiteral("• ") + text, colors.textMedium);
        m_reasons.append(line);
        column->addWidget(line);
    }

    // Without a returned item m_returnFirst keeps the null set in its declaration.
    if (returnFirst) {
        m_returnFirst = new ServiceOrderIntakeCautionLineWidget(l.serviceOrderCaseReturnFirst(), cautionAmber(),
                                                                kDisconnectLinkOff);
        column->addWidget(m_returnFirst);
    }
}

} // namespace tallyra
