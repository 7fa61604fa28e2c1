#pragma once

#include <QString>
#include <functional>

#include "l10n/app_localizations.h"
#include "widgets/text_field.h"

namespace tallyra {

// The search field at the top of one of the case's searchable menus, named name: it has the focus,
// and each change or clear of the text sets query and runs rebuild. query lives as long as the menu.
inline GlobalTextFieldSearchWidget* serviceOrderCaseMenuSearch(QString* query, std::function<void()> rebuild,
                                                               const QString& name)
{
    GlobalTextFieldSearchOptions search;
    search.hint = AppLocalizations::current().search();
    search.autofocus = true;
    search.onChanged = [query, rebuild](const QString& text) {
        *query = text;
        rebuild();
    };
    search.onCleared = [query, rebuild] {
        query->clear();
        rebuild();
    };
    auto* field = new GlobalTextFieldSearchWidget(search);
    field->setObjectName(name);
    return field;
}

} // namespace tallyra
