/*
 * Puts the label and the name into one rich text, so that they wrap as a unit, and lays it out
 * without margins.
 */
#include "features/orders/widgets/seller_name_widget.h"

#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "widgets/rich_text.h"

namespace tallyra {

SellerNameWidget::SellerNameWidget(QString name, bool settled, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sellerName"));
    const AppLocalizations& l = AppLocalizations::current();
    RichTextBuilder b;
    b.spacing = true;
    b.widthBasis = TextWidthBasis::longestLine;
    b.parts = {SimpleRichTextX::normal((settled ? l.settledBy() : l.seller()) + QLatin1Char(':')),
               SimpleRichTextX::semiBold(name)};
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_text = b.build();
    column->addWidget(m_text);
}

// Reads back from the view that the constructor built, so no second copy of the text is kept.
QString SellerNameWidget::text() const { return m_text->text(); }

} // namespace tallyra
