#pragma once

#include <QDate>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/time/time_of_day.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

class CampaignOpenCubit;
class GlobalDateFieldWidget;
class GlobalTimeFormFieldWidget;

// The start and end of a campaign's validity, each a date and a time of day, in local time. Every
// change of a field that holds a valid value reports both ends (seconds zero); nothing is
// reported before the first change, and an emptied or invalid field keeps the value it had.
class CampaignValidDateRangeWidget : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const api::DateTime&)>;
    CampaignValidDateRangeWidget(const api::DateTime& validFrom, const api::DateTime& validTo,
                                 OnChanged onValidFromChanged, OnChanged onValidToChanged, QWidget* parent = nullptr);

    GlobalDateFieldWidget* fromDateField() const { return m_fromDateField; }
    GlobalTimeFormFieldWidget* fromTimeField() const { return m_fromTimeField; }
    GlobalDateFieldWidget* toDateField() const { return m_toDateField; }
    GlobalTimeFormFieldWidget* toTimeField() const { return m_toTimeField; }

private:
    void report();
    std::optional<QDate> m_fromDate;
    std::optional<TimeOfDay> m_fromTime;
    std::optional<QDate> m_toDate;
    std::optional<TimeOfDay> m_toTime;
    OnChanged m_onValidFromChanged;
    OnChanged m_onValidToChanged;
    GlobalDateFieldWidget* m_fromDateField = nullptr;
    GlobalTimeFormFieldWidget* m_fromTimeField = nullptr;
    GlobalDateFieldWidget* m_toDateField = nullptr;
    GlobalTimeFormFieldWidget* m_toTimeField = nullptr;
};

// The campaign's name (shown only internally) and display name (on receipts), saved as typed.
class CampaignChangeNameDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<CampaignOpenCubit> cubit);
};

// The campaign's validity period; confirming sends both ends, the stored ones when nothing changed.
class CampaignChangeValidDateRangeDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<CampaignOpenCubit> cubit);
};

} // namespace tallyra
