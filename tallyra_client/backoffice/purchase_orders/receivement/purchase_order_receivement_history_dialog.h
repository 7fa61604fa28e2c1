#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/purchasing/receivement.h"
#include "data/repository/receivement_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/filter/filter/base_filter.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"

namespace tallyra {

class RichTextView;

// The received receivements of one purchase order that hold one product, newest first, 30 a page.
class ReceivementHistoryCubit final
    : public InfinitePaginationSearchCubit<Receivement, ReceivementListResponse, NoFilter> {
public:
    static constexpr int kPageSize = 30;
    ReceivementHistoryCubit(QString productUid, QString storeUid, QString purchaseOrderUid,
                            ReceivementRepository receivements);

protected:
    QCoro::Task<ReceivementListResponse> fetchQuery(int page, std::optional<QString> query,
                                                    HttpRequestAbortContext abort) override;

private:
    QString m_productUid;
    QString m_storeUid;
    QString m_purchaseOrderUid;
    ReceivementRepository m_receivements;
};

// A leading view and a text of at most three lines on a box of the colour, as wide as its content
// and at most half the screen.
class ReceivementContentBox : public QWidget {
    Q_OBJECT
public:
    ReceivementContentBox(QColor color, QWidget* leading, const QString& text, QWidget* parent = nullptr);
    RichTextView* text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    RichTextView* m_text = nullptr;
};

// One receipt in a line's history: who took how much into which warehouse at what cost, with the
// serial numbers and the note. Its warehouse is read once.
class ReceivementItemListTileBody : public QWidget {
    Q_OBJECT
public:
    ReceivementItemListTileBody(QString storeUid, Receivement receivement, QList<ReceivementItem> items,
                                WarehouseRepository warehouses, QWidget* parent = nullptr);
    // The first line's last editor when it was changed within 2 seconds of the receipt.
    static std::optional<QString> receiverOf(const Receivement& receivement, const QList<ReceivementItem>& items);
    // The lines' quantity in pieces, with decimals only for a fraction.
    static QString quantityText(const QList<ReceivementItem>& items);
};

struct PurchaseOrderReceivementHistoryRepositories {
    ReceivementRepository receivements;
    WarehouseRepository warehouses;
};

// The receipts that brought goods for one line of the purchase order. Completes when closed.
class PurchaseOrderReceivementHistoryDialog {
public:
    static QCoro::Task<void> open(QWidget* context, PurchaseOrder purchaseOrder, PurchaseOrderItem line,
                                  PurchaseOrderReceivementHistoryRepositories repositories);
};

} // namespace tallyra
