#include "features/infinite_pagination_search/models/infinite_pagination_list_data.h"

#include <QLabel>

#include "widgets/styled_text.h"

namespace tallyra {

// The list header is the light row above the rows, not the dark table header: its titles take the
// rows' secondary text colour.
QWidget* infinitePaginationHeaderTitle(const QString& title)
{
    return styledLabel(title, [](const TextTheme& t, const ColorTheme& c) {
        return t.titleTiny().withColor(c.textMedium).withWeight(500);
    });
}

} // namespace tallyra
