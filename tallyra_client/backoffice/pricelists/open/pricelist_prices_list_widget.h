#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace tallyra {

class FocusNode;
class InfinitePaginationListFrame;
class PricelistOpenCubit;
class PricelistPriceInfinitePaginationCubit;
struct PricelistPrice;

// The prices of the open pricelist: searchable, paged and selectable one by one, with the new
// price, the from date and the time of day edited in place (the edits go to the pricelist's
// state). Selected rows get one price or start at once, or are deleted.
class PricelistPricesListWidget : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(QList<PricelistPrice>)> setPrice;
        std::function<void(QList<PricelistPrice>)> setFromDate;
        std::function<void(QList<QString>)> deletePrices;
    };

    PricelistPricesListWidget(std::shared_ptr<PricelistOpenCubit> pricelist,
                              std::shared_ptr<PricelistPriceInfinitePaginationCubit> prices, FocusNode* firstPriceFocus,
                              Actions actions, QWidget* parent = nullptr);
    ~PricelistPricesListWidget() override;

    InfinitePaginationListFrame* list() const { return m_list; }

private:
    QWidget* makeRow(QWidget* context, const PricelistPrice& price, int index, bool selected);
    QWidget* makeHeader();

    std::shared_ptr<PricelistOpenCubit> m_pricelist;
    std::shared_ptr<PricelistPriceInfinitePaginationCubit> m_prices;
    FocusNode* m_firstPriceFocus = nullptr;
    Actions m_actions;
    InfinitePaginationListFrame* m_list = nullptr;
};

} // namespace tallyra
