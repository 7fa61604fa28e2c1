#pragma once

// The cells that show one case in the workshop's list, the week cards and the case views. Each is
// a view of the values it is given and reads nothing; backend texts are shown as plain text.

#include <QColor>
#include <QDateTime>
#include <QMargins>
#include <QString>
#include <QTimeZone>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/enums/service_enums.h"
#include "core/lists/list_column_config.h"
#include "core/theme/text_theme.h"

namespace tallyra {

struct GlobalPaintedTableCell;
struct ServiceOrder;
struct ServiceStore;

// "—" in the muted text colour.
class ServiceOrderEmptyValueWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderEmptyValueWidget(QWidget* parent = nullptr);
};

// The text in at most two lines, or the empty value.
class ServiceOrderTextCellWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderTextCellWidget(const QString& text, QWidget* parent = nullptr);
};

// The service type's icon in the text colour and its name; the name alone without an icon name.
class ServiceOrderServiceTypeCellWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderServiceTypeCellWidget(const std::optional<QString>& iconName, const QString& name,
                                      QWidget* parent = nullptr);
};

// The service number, with the priority's label under it in its colour for highest, high and unknown.
class ServiceOrderNumberCellWidget : public QWidget {
    Q_OBJECT
public:
    // numberColor: the number's own colour (a muted number), else the cell's.
    ServiceOrderNumberCellWidget(const QString& serviceNumber, PriorityENUM priority, QWidget* parent = nullptr,
                                 std::optional<QColor> numberColor = std::nullopt);
    // None for low and none: the number alone.
    static std::optional<QColor> priorityColor(PriorityENUM priority);
};

// The payment state's chip: its colours and label, "Prepaid" (with the amount when given) for a
// prepaid case, and the amount still due after " · ".
class ServiceOrderPaymentChipWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderPaymentChipWidget(ServiceOrderPaymentStateENUM state, std::optional<qint64> amountDue, bool prepaid,
                                  std::optional<qint64> prepaidAmount, bool showIcon, QWidget* parent = nullptr);

    struct Look {
        QColor background;
        QColor foreground;
        char32_t icon = 0;
    };
    static Look lookOf(ServiceOrderPaymentStateENUM state);
    static QString labelOf(ServiceOrderPaymentStateENUM state, std::optional<qint64> amountDue, bool prepaid,
                           std::optional<qint64> prepaidAmount);
};

// The status name in a chip of the status colour, with the payment chip under it when given.
class ServiceOrderStatusCellWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderStatusCellWidget(const QString& name, std::optional<QColor> color, bool disabled, int maxLines,
                                 std::optional<ServiceOrderPaymentStateENUM> paymentState, bool prepaid,
                                 QWidget* parent = nullptr);
};

using ServiceStoreLookup = std::function<std::optional<ServiceStore>(const QString& storeUid)>;

// The case store's line and, when the work is done elsewhere, the workshop's line; the marks of
// where the unit is sit on the last line.
class ServiceOrderStoresCellWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderStoresCellWidget(const ServiceOrder& serviceOrder, const ServiceStoreLookup& storeFor,
                                 const QString& tenantName, QWidget* parent = nullptr);
};

// The ready estimate's day ("Today", "Tomorrow", the date) in the urgency's colour.
class ServiceOrderReadyDayLineWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderReadyDayLineWidget(const ServiceOrder& serviceOrder, const TextStyle& style, const QDateTime& now,
                                   const QTimeZone& zone, QWidget* parent = nullptr);
};

// A clock (a warning sign once overdue) and the ready time, or "End of day".
class ServiceOrderReadyTimeLineWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderReadyTimeLineWidget(const ServiceOrder& serviceOrder, const TextStyle& style, bool iconOnly,
                                    const QDateTime& now, const QTimeZone& zone, QWidget* parent = nullptr);
};

// The day line over the time line, or the empty value without an estimate.
class ServiceOrderReadyDateCellWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderReadyDateCellWidget(const ServiceOrder& serviceOrder, const QDateTime& now, const QTimeZone& zone,
                                    QWidget* parent = nullptr);
};

// Overdue red, soon amber, else the muted text colour.
QColor serviceUrgencyColor(ServiceReadyUrgencyENUM urgency);

// The cells above drawn by a painted table row: the same texts, chips, glyphs and colours, their
// parts named as the widgets' pieces are. Each is placed in its column with the padding given. Their
// texts break only between words, and a text cut short reads whole in its tool tip.
namespace ServiceOrderPaintedCells {
struct Place {
    ListColumnConfig column;
    QMargins padding;
};
// The text in at most maxLines lines in the style (the row's), or the empty value ("emptyValue").
GlobalPaintedTableCell text(const Place& place, const QString& name, const QString& text, const TextStyle& style,
                            int maxLines = 2);
// "serviceNumber" and, for highest, high and unknown, "priority" under it.
GlobalPaintedTableCell number(const Place& place, const QString& serviceNumber, PriorityENUM priority);
// The type's icon ("serviceTypeIcon", its picture or symbol) and its name ("serviceTypeName").
GlobalPaintedTableCell serviceType(const Place& place, const std::optional<QString>& iconName, const QString& name,
                                   const TextStyle& style);
// The "statusName" chip, and the "paymentLabel" chip under it when given.
GlobalPaintedTableCell status(const Place& place, const QString& name, std::optional<QColor> color, bool disabled,
                              int maxLines, std::optional<ServiceOrderPaymentStateENUM> paymentState, bool prepaid);
// The store lines with their marks ("caseIsHere", "inTransit", "atExternalWorkshop"); the marks'
// tool tips are the widget's.
GlobalPaintedTableCell stores(const Place& place, const ServiceOrder& serviceOrder, const ServiceStoreLookup& storeFor,
                              const QString& tenantName);
// "readyDay" over the clock and "readyTime", or the empty value.
GlobalPaintedTableCell readyDate(const Place& place, const ServiceOrder& serviceOrder, const QDateTime& now,
                                 const QTimeZone& zone);
} // namespace ServiceOrderPaintedCells

} // namespace tallyra
