#include "features/infinite_pagination_search/models/infinite_pagination_list_data.h"

#include <QLabel>

#include "widgets/styled_text.h"

namespace tallyra {

QWidget* infinitePaginationHeaderTitle(const QString& title)
{
    return styledLabel(title, [](const TextTheme& t, const ColorTheme& c) { return t.tableHeader(c); });
}

} // namespace tallyra
