#pragma once

#include <QDate>
#include <QWidget>
#include <functional>
#include <memory>

#include "data/models/store.h"
#include "data/models/tallyra_user.h"
#include "data/repository/store_repository.h"

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalDateFieldWidget;
class ListSearchPageLayoutFrame;

// From-date, to-date and Update in one row. A changed date is only reported; Update (or Ctrl+Enter)
// checks both fields and then submits.
class ReportsDateRangeFormWidget : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QDate fromDate;
        QDate toDate;
        std::function<void(QDate)> onFromDateChanged;
        std::function<void(QDate)> onToDateChanged;
        std::function<void()> onArrowDown;
        std::function<void()> onSubmitted;
    };
    explicit ReportsDateRangeFormWidget(Options options, QWidget* parent = nullptr);

    GlobalDateFieldWidget* fromDateField() const { return m_from; }
    GlobalDateFieldWidget* toDateField() const { return m_to; }
    GlobalButton* updateButton() const { return m_update; }
    // Moving the focus into the form lands on the day of the from-date.
    void focusForm();
    // The to-date the parent holds now; the from-date may not lie after it.
    void setToDate(QDate toDate);

private:
    void onSubmitted();

    Options m_options;
    FocusNode* m_fromDateDayFocusNode;
    GlobalDateFieldWidget* m_from = nullptr;
    GlobalDateFieldWidget* m_to = nullptr;
    GlobalButton* m_update = nullptr;
};

// The stores of the device store's organisation, page by page; Enter or a click chooses one.
class ReportsSelectStoreWidget : public QWidget {
    Q_OBJECT
public:
    ReportsSelectStoreWidget(TallyraUser user, StoreRepository stores, std::function<void(Store)> onSelected,
                             QWidget* parent = nullptr);
    ListSearchPageLayoutFrame* table() const { return m_table; }

private:
    ListSearchPageLayoutFrame* m_table = nullptr;
};

} // namespace tallyra
