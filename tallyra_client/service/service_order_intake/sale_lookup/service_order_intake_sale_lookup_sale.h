#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QWidget>
#include <functional>
#include <optional>

#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalListItem;

using ServiceIntakeSaleLinePick = std::function<void(const ServiceIntakeSaleLine&)>;

struct ServiceOrderIntakeSaleLookupSaleInputs {
    ServiceIntakeSaleLookupSale sale;
    QSet<QString> registeredLineUids{};
    // Service numbers of open cases by folded serial.
    QHash<QString, QString> openSerialNumbers{};
    ServiceIntakeSaleLinePick onPicked{};
    FocusNode* firstRowFocus = nullptr;
    QString firstRowUid{};
    FocusNode* firstNewRowFocus = nullptr;
    QString firstNewRowUid{};
    // The sale with its lines of every group; the tick rules judge this one when given.
    std::optional<ServiceIntakeSaleLookupSale> wholeSale{};
    int maxUnits = 1;
    QList<QString> liveTicks{};
    ServiceIntakeSaleLinePick onTickToggled{};
    std::function<void(const QList<ServiceIntakeSaleLine>&)> onTickAll{};
    // Purchase days are days of this zone.
    QTimeZone zone{};
};

// One purchase of the sale lookup: a header with its numbers, customer, store and day, and one row
// per line; a row picks its line, or ticks it when the purchase holds several like units.
class ServiceOrderIntakeSaleLookupSaleWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderIntakeSaleLookupSaleWidget(ServiceOrderIntakeSaleLookupSaleInputs inputs,
                                                    QWidget* parent = nullptr);

    QString titleText() const;
    QString subtitleText() const;
    QString dayText() const;
    // The line rows in the purchase's order.
    QList<GlobalListItem*> lineRows() const { return m_rows; }
    GlobalButton* tickAllButton() const { return m_tickAll; }
    // The chip texts of the line's row.
    QStringList chipTexts(int row) const;
    // Ticks the rows in place.
    void setLiveTicks(const QList<QString>& liveTicks);

private:
    QWidget* lineBody(const ServiceIntakeSaleLine& line, bool registered, QWidget* parent);

    ServiceOrderIntakeSaleLookupSaleInputs m_inputs;
    QList<GlobalListItem*> m_rows;
    // Per row: its line ticks (tick mode only).
    QList<bool> m_tickable;
    bool m_tickMode = false;
    QList<QStringList> m_chips;
    GlobalButton* m_tickAll = nullptr;
    QString m_title;
    QString m_subtitle;
    QString m_day;
};

} // namespace tallyra
