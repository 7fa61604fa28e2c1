#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/repository/price_repository.h"
#include "data/repository/product_repository.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalFormScope;
class PricelistOpenCubit;
class PricelistPriceInfinitePaginationCubit;
class PricelistPricesListWidget;
struct PricelistOpenState;
struct PricelistPrice;
struct Product;

// What the pricelist views read and write.
struct PricelistRepositories {
    PriceRepository prices;
    ProductRepository products;
};

// The handle of the first row's new price, so that field can be focused.
class PricelistFocusManager : public QObject {
    Q_OBJECT
public:
    explicit PricelistFocusManager(QObject* parent = nullptr);
    FocusNode* firstPriceFocusNode() const { return m_firstPrice; }

private:
    FocusNode* m_firstPrice = nullptr;
};

// "Price-list" and the name on the left, "Created" and the time of creation on the right.
class PricelistOpenDialogHeader : public QWidget {
    Q_OBJECT
public:
    explicit PricelistOpenDialogHeader(std::shared_ptr<PricelistOpenCubit> cubit, QWidget* parent = nullptr);

private:
    std::shared_ptr<PricelistOpenCubit> m_cubit;
    QLabel* m_name = nullptr;
    QLabel* m_created = nullptr;
};

// The open pricelist: its prices in a table edited in place, adding products by search or scan,
// renaming, deleting, and saving every edited row at once. It turns the outcomes of the
// pricelist's operations into the overlay, banners, table refreshes and closing.
class PricelistOpenDialog : public QWidget {
    Q_OBJECT
public:
    // Completes when the dialog has closed.
    static QCoro::Task<void> open(QWidget* context, PricelistRepositories repositories, QString pricelistUid);

    PricelistOpenDialog(PricelistRepositories repositories, std::shared_ptr<PricelistOpenCubit> cubit,
                        std::shared_ptr<PricelistPriceInfinitePaginationCubit> prices, std::function<void()> close,
                        QWidget* parent = nullptr);
    ~PricelistOpenDialog() override;

    const std::shared_ptr<PricelistOpenCubit>& cubit() const { return m_cubit; }
    GlobalButton* saveAndCloseButton() const { return m_saveAndClose; }
    PricelistPricesListWidget* table() const { return m_table; }
    PricelistFocusManager* focusManager() const { return m_focus; }

    // Checks every cell, then saves.
    void onSave();
    // Closes at once without changes, else asks whether to save first.
    void onCloseRequested();
    void onDeletePricelist();
    void onSearchProduct();
    void onScanProduct();
    void onEditName();

private:
    void render();
    void rebuild();
    QWidget* loadedContent();
    void follow(const PricelistOpenState& previous, const PricelistOpenState& current);
    void refreshPrices();
    void addProductWithChecks(QWidget* context, const Product& product, std::function<void(bool)> refresh);
    QCoro::Task<void> searchVariants(QWidget* context, Product product);

    static QCoro::Task<void> closeSequence(QPointer<PricelistOpenDialog> self);
    static QCoro::Task<void> deleteSequence(QPointer<PricelistOpenDialog> self);
    static QCoro::Task<void> searchSequence(QPointer<PricelistOpenDialog> self);
    static QCoro::Task<void> scanSequence(QPointer<PricelistOpenDialog> self);
    static QCoro::Task<void> runSubDialog(QPointer<PricelistOpenDialog> self, QCoro::Task<void> dialog);

    PricelistRepositories m_repositories;
    std::shared_ptr<PricelistOpenCubit> m_cubit;
    std::shared_ptr<PricelistPriceInfinitePaginationCubit> m_prices;
    std::function<void()> m_close;
    PricelistFocusManager* m_focus = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    GlobalFormScope* m_form = nullptr;
    GlobalButton* m_saveAndClose = nullptr;
    PricelistPricesListWidget* m_table = nullptr;
    std::unique_ptr<PricelistOpenState> m_shown;
    bool m_busy = false;
};

} // namespace tallyra
