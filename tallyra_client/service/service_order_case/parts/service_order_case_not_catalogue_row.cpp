/*
 * Lays out one list row, an icon slot beside two lines of plain text, and hands the caller's
 * callback to the row's select action.
 */
#include "service/service_order_case/parts/service_order_case_not_catalogue_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "l10n/app_localizations.h"
#include "widgets/list/list_item.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kRemoveCircleGlyph = 0xE15C;

} // namespace

// Everything is built once here: the texts and colours are read at construction, and nothing in
// the class refreshes them later.
ServiceOrderCaseNotCatalogueProductRowWidget::ServiceOrderCaseNotCatalogueProductRowWidget(
    std::function<void()> onChosen, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderCaseNotCatalogueProduct"));
    const AppLocalizations& l = AppLocalizations::current();
    const auto& palette = ThemeManager::instance().palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);

    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* icon = new SymbolIconView(kRemoveCircleGlyph, 30, palette.textHint);
    auto* iconSlot = new QWidget;
    // The slot is wider than the icon, 72 against 30, and centres it, so the texts begin at a
    // fixed distance from the row's edge.
    iconSlot->setFixedWidth(72);
    auto* slotLayout = new QHBoxLayout(iconSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->addWidget(icon, 0, Qt::AlignCenter);
    row->addWidget(iconSlot);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(l.serviceOrderCaseNotCatalogueProduct());
    title->setTextFormat(Qt::PlainText);
    ControlStyles::label(title, ControlText::body, palette.onSurface);
    texts->addWidget(title);
    auto* info = new QLabel(l.serviceOrderCaseNotCatalogueProductInfo());
    info->setTextFormat(Qt::PlainText);
    ControlStyles::label(info, ControlText::small, palette.textHint);
    texts->addWidget(info);
    row->addLayout(texts, 1);

    GlobalListItemOptions options;
    options.body = body;
    // Only the action chooses; a press on the row itself does nothing.
    options.onTap = [] {};
    // The callback is moved into the action, so onChosen must not be used below this line.
    options.actions = QList<GlobalListItemAction>{GlobalListItemAction::select(std::move(onChosen))};
    m_item = new GlobalListItem(std::move(options));
    // Adding the item to the layout makes this widget its parent, so item() stays valid as long as
    // the row itself lives.
    column->addWidget(m_item);
}

} // namespace tallyra
