#pragma once

// The controls of the sale lookup dialog around its rows: where to search, the filter bar with its
// purchase window, the results area and the bar that uses the ticked lines as units.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/service/service_order.h"
#include "data/models/service/service_settings.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_sale.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalCheckboxWidget;
class GlobalDateFieldWidget;
class ServiceOrderIntakeCautionLineWidget;
class ServiceOrderIntakeOpenCasesNoticeWidget;
class ServiceOrderIntakeSaleLookupCubit;
class ServiceOrderIntakeSaleLookupStoresWidget;
template <class T>
class GlobalSegmentedRadioButtonsWidget;
struct ServiceOrderIntakeSaleLookupState;

// "Search in": Internal or External, on two fifths of the row.
class ServiceOrderIntakeSaleLookupSourceWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeSaleLookupSourceWidget(ServiceIntakeSaleSourceENUM source,
                                             std::function<void(ServiceIntakeSaleSourceENUM)> onChanged,
                                             QWidget* parent = nullptr);
    void setSource(ServiceIntakeSaleSourceENUM source);
    GlobalSegmentedRadioButtonsWidget<ServiceIntakeSaleSourceENUM>* buttons() const { return m_buttons; }

private:
    GlobalSegmentedRadioButtonsWidget<ServiceIntakeSaleSourceENUM>* m_buttons = nullptr;
};

// "Search by" with All and the three roads, the product filter when the form names a product,
// and the purchase window while a product search without text is possible.
class ServiceOrderIntakeSaleLookupFiltersWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeSaleLookupFiltersWidget(std::shared_ptr<ServiceOrderIntakeSaleLookupCubit> cubit,
                                              QList<ServiceStore> stores, QString userStoreUid,
                                              QWidget* parent = nullptr);
    void render(const ServiceOrderIntakeSaleLookupState& state);

    // All is index 0, then the roads in their order.
    GlobalSegmentedRadioButtonsWidget<int>* roads() const { return m_roads; }
    GlobalCheckboxWidget* modelFilter() const { return m_model; }
    QWidget* purchaseWindow() const { return m_window; }
    GlobalDateFieldWidget* purchasedFrom() const { return m_from; }
    GlobalDateFieldWidget* purchasedTo() const { return m_to; }
    ServiceOrderIntakeCautionLineWidget* backwardsLine() const { return m_backwards; }
    ServiceOrderIntakeSaleLookupStoresWidget* storesChoice() const { return m_stores; }

private:
    std::shared_ptr<ServiceOrderIntakeSaleLookupCubit> m_cubit;
    QTimeZone m_zone;
    GlobalSegmentedRadioButtonsWidget<int>* m_roads = nullptr;
    GlobalCheckboxWidget* m_model = nullptr;
    QWidget* m_window = nullptr;
    GlobalDateFieldWidget* m_from = nullptr;
    GlobalDateFieldWidget* m_to = nullptr;
    ServiceOrderIntakeCautionLineWidget* m_backwards = nullptr;
    ServiceOrderIntakeSaleLookupStoresWidget* m_stores = nullptr;
};

struct ServiceOrderIntakeSaleLookupResultsInputs {
    std::shared_ptr<ServiceOrderIntakeSaleLookupCubit> cubit;
    FocusNode* firstRowFocus = nullptr;
    FocusNode* firstNewRowFocus = nullptr;
    std::function<QCoro::Task<void>()> onShowMore{};
    QSet<QString> registeredLineUids{};
    ServiceIntakeSaleLinePick onPicked{};
    int maxUnits = 1;
    QTimeZone zone{};
    bool opensServiceOrdersReadOnly = false;
    // After a case opened from the open cases notice changed.
    std::function<void()> onOpenedCaseChanged{};
};

// Prompts, failures, the open cases notice, the groups of purchases found and the shown-of-total
// line with the show-more button, rebuilt on every lookup state; a state that changes only the
// ticks marks the shown rows in place. Purchases are built as they come near the viewport (half
// its height above and below it); until then each holds its place at its estimated height,
// so the scroll range is right from the start. The purchases of the first row, of the first new row
// and of the focused row are always built.
class ServiceOrderIntakeSaleLookupResultsWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderIntakeSaleLookupResultsWidget(ServiceOrderIntakeSaleLookupResultsInputs inputs,
                                                       QWidget* parent = nullptr);

    // The intake's open cases on the asked text and its service numbers by folded open serial.
    void setIntakeCases(QList<ServiceOrder> openCases, QHash<QString, QString> openSerialNumbers);
    void setFirstNewLineUid(std::optional<QString> uid);
    void render();

    // The purchases built so far, top to bottom.
    QList<ServiceOrderIntakeSaleLookupSaleWidget*> sales() const;
    // Every purchase of the results, built or not.
    int purchaseCount() const { return int(m_slots.size()); }
    // The group headings and the other texts shown, top to bottom.
    QStringList texts() const { return m_texts; }
    GlobalButton* showMoreButton() const { return m_showMore; }
    ServiceOrderIntakeOpenCasesNoticeWidget* openCasesNotice() const { return m_notice; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One purchase of the results: its inputs, and either its widget or a spacer of its estimated
    // height (owned by the content's layout).
    struct Slot {
        ServiceOrderIntakeSaleLookupSaleInputs inputs;
        QSpacerItem* place = nullptr;
        ServiceOrderIntakeSaleLookupSaleWidget* widget = nullptr;
    };
    void buildSlot(qsizetype at);
    void buildNearViewport();
    int estimatedHeight(const Slot& slot) const;

    ServiceOrderIntakeSaleLookupResultsInputs m_inputs;
    QList<ServiceOrder> m_openCases;
    QHash<QString, QString> m_openSerialNumbers;
    std::optional<QString> m_firstNewLineUid;
    QScrollArea* m_scroll = nullptr;
    QList<Slot> m_slots;
    QVBoxLayout* m_content = nullptr;
    // Measured on the first purchase built: its height, its lines and the step of one more line.
    int m_measuredHeight = -1;
    int m_measuredLines = 0;
    int m_lineStep = 0;
    bool m_building = false;
    // What the shown rows were built from; a state that differs only in its ticks ticks them in place.
    std::shared_ptr<const ServiceOrderIntakeSaleLookupState> m_built;
    QStringList m_texts;
    GlobalButton* m_showMore = nullptr;
    ServiceOrderIntakeOpenCasesNoticeWidget* m_notice = nullptr;
};

// The bar under the results while some purchase allows ticking: the cap text at the limit and
// "Select n units".
class ServiceOrderIntakeSaleLookupUseUnitsWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeSaleLookupUseUnitsWidget(QSet<QString> registeredLineUids, int maxUnits,
                                               std::function<void(const QList<ServiceIntakeSaleLine>&)> onUse,
                                               QWidget* parent = nullptr);
    void render(const ServiceOrderIntakeSaleLookupState& state);

    GlobalButton* button() const { return m_button; }
    QLabel* capLabel() const { return m_cap; }
    QList<ServiceIntakeSaleLine> tickedLines() const { return m_ticked; }

private:
    void placeButton(int count);

    QHBoxLayout* m_row = nullptr;
    int m_count = -1;
    QSet<QString> m_registered;
    int m_maxUnits = 1;
    std::function<void(const QList<ServiceIntakeSaleLine>&)> m_onUse;
    QList<ServiceIntakeSaleLine> m_ticked;
    GlobalButton* m_button = nullptr;
    QLabel* m_cap = nullptr;
};

} // namespace tallyra
