/*
 * Builds the search row for finding a sale: a text field and a search button that share one rule
 * for when a search may start. The constructor sets up both from the options once and wires their
 * callbacks back to the options the widget keeps. Later changes of state come through
 * setSearchState(), which updates those kept options, so Enter and the button read the same
 * current answer. The callbacks hold a guarded pointer and do nothing once the widget is gone.
 */
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_search_box.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

#include "core/keyboard/scan_detector.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"

namespace tallyra {

ServiceOrderIntakeSaleSearchBoxWidget::ServiceOrderIntakeSaleSearchBoxWidget(
    ServiceOrderIntakeSaleSearchBoxOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<ServiceOrderIntakeSaleSearchBoxWidget> self(this);
    GlobalTextFieldOptions f;
    f.initialText = m_options.initialText;
    f.hint = m_options.hint.value_or(l.serviceSaleLookupPlaceholder());
    f.prefixIcon = new SymbolIconView(ViewGlyph::search, 20, ThemeManager::instance().palette().textMedium);
    f.autofocus = m_options.autofocus;
    f.selectAllOnFocus = m_options.autofocus;
    f.enabled = m_options.enabled;
    f.onChanged = [self](const QString& text) {
        if (self && self->m_options.onChanged)
            self->m_options.onChanged(text);
    };
    // Checked again on each Enter, because the field stays usable while no search is possible. The
    // true says that Enter asked for the search; the button passes false.
    f.onSubmitted = [self](const QString&) {
        if (self && self->searchAllowed() && self->m_options.onSearch)
            self->m_options.onSearch(true);
    };
    f.downTraversal = true;
    f.downOverride = [self] {
        if (self && self->m_options.onArrowDown)
            self->m_options.onArrowDown();
    };
    f.upTraversal = m_options.arrowUpLeaves;
    f.rightTraversal = true;
    m_field = new GlobalTextFieldWidget(std::move(f), this);
    m_field->setObjectName(QStringLiteral("ServiceSaleSearchBoxField"));
    // The serial label on the unit is scanned here.
    ScanDetector::takeScansIn(m_field);

    ButtonOptions b;
    b.symbol = ViewGlyph::search;
    b.working = m_options.isSearching;
    b.disabled = !searchAllowed();
    m_button = new GlobalButton(
        GlobalButtonKind::secondary, l.search(),
        [self] {
            if (self && self->searchAllowed() && self->m_options.onSearch)
                self->m_options.onSearch(false);
        },
        b, this);
    m_button->setObjectName(QStringLiteral("ServiceSaleSearchBoxButton"));
    if (m_options.buttonHeight)
        m_button->setFixedHeight(*m_options.buttonHeight);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(m_field, 1);
    // Top alignment holds the button at the field's upper edge when the two differ in height.
    row->addWidget(m_button, 0, Qt::AlignTop);
}

QLineEdit* ServiceOrderIntakeSaleSearchBoxWidget::lineEdit() const { return m_field->lineEdit(); }

// Leaves enabled as it was given at construction: on a box built with enabled false, passing
// canSearch true still keeps the button disabled.
void ServiceOrderIntakeSaleSearchBoxWidget::setSearchState(bool canSearch, bool isSearching)
{
    m_options.canSearch = canSearch;
    m_options.isSearching = isSearching;
    m_button->setWorking(isSearching);
    m_button->setButtonDisabled(!searchAllowed());
}

} // namespace tallyra
