/*
 * Builds the notice row and picks its sentence. The constructor calls message() once in its
 * initializer list, and the label keeps that text; nothing here updates it when the stores are
 * read later, so a new notice needs a new widget.
 */
#include "service/service_order_case/widgets/service_order_case_reach_line.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

ServiceOrderCaseReachLineWidget::ServiceOrderCaseReachLineWidget(const std::optional<ServiceStore>& caseStore,
                                                                 const std::optional<ServiceStore>& workshopStore,
                                                                 bool readOnly, QWidget* parent)
    : QWidget(parent), m_text(new QLabel(message(caseStore, workshopStore, readOnly)))
{
    const QColor color = ThemeManager::instance().palette().textMedium;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Ties the widget's size to the layout's size hint, so a parent layout cannot stretch or
    // squeeze the row.
    row->setSizeConstraint(QLayout::SetFixedSize);
    row->addWidget(new SymbolIconView(ViewGlyph::lock, 16, color), 0, Qt::AlignVCenter);
    m_text->setObjectName(QStringLiteral("serviceOrderCaseReachText"));
    // Store names are data, so a name holding markup characters is shown literally.
    m_text->setTextFormat(Qt::PlainText);
    ControlStyles::label(m_text, ControlText::body, color);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
}

QString ServiceOrderCaseReachLineWidget::message(const std::optional<ServiceStore>& caseStore,
                                                 const std::optional<ServiceStore>& workshopStore, bool readOnly)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The read-only reason wins over both stores, even when they are known.
    if (readOnly)
        return l.serviceOrderCaseReadOnlyFromSale();
    const QString storeName = caseStore ? formatStoreName(caseStore->name) : QString();
    if (storeName.isEmpty())
        return l.serviceOrderCaseBelongsToAnotherStore();
    const QString workshopName = workshopStore ? formatStoreName(workshopStore->name) : QString();
    // A non-empty storeName implies that caseStore holds a value, so it can be dereferenced here.
    // With case store uid 1 and workshop uid 2, both names appear; with uid 1 for both, or a
    // workshop whose formatted name is empty, the text falls back to the case store alone.
    if (workshopStore && workshopStore->storeUid != caseStore->storeUid && !workshopName.isEmpty())
        return l.serviceOrderCaseReadOnlyOtherStoreAndWorkshop(storeName, workshopName);
    return l.serviceOrderCaseReadOnlyOtherStore(storeName);
}

} // namespace tallyra
