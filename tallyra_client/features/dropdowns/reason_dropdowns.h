#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/enums/tenant_enums.h"
#include "data/models/device_info.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/reasons/reason.h"
#include "widgets/dropdown_button.h"

namespace tallyra {

class ReasonsRepository;

// The field label of a reason type: "Discount reason", "Return reason", "RMA-reason".
QString reasonTypeLabel(ReasonTypeENUM type);

struct FutureReasonDropdownOptions {
    const ReasonsRepository* repository = nullptr;
    ReasonTypeENUM reasonType = ReasonTypeENUM::rma;
    std::optional<QString> selectedDescription;
    bool autofocus = false;
    bool isRequired = false;
    std::function<void(const std::optional<Reason>&)> onChanged;
};

// The tenant's reasons of one type, by code.
class FutureReasonDropdownWidget : public GlobalFutureDropDownButtonWidget<Reason> {
public:
    explicit FutureReasonDropdownWidget(FutureReasonDropdownOptions options, QWidget* parent = nullptr);
};

struct ReasonDropdownOptions {
    QList<Reason> reasons;
    ReasonTypeENUM reasonType = ReasonTypeENUM::unknown;
    std::optional<QString> selectedCode;
    bool autofocus = false;
    FocusNode* focusNode = nullptr;
    std::optional<int> width{};
    int menuMaxHeight = 240;
    std::function<void(const std::optional<Reason>&)> onChanged{};
};

// The given reasons sorted by code (plain text order); required.
class ReasonDropdownWidget : public GlobalDropDownButtonWidget<Reason> {
public:
    explicit ReasonDropdownWidget(ReasonDropdownOptions options, QWidget* parent = nullptr);
};

struct DeviceReasonDropdownOptions {
    QList<DeviceReason> reasons;
    std::optional<QString> selectedCode;
    bool isRequired = false;
    bool autofocus = false;
    FocusNode* focusNode = nullptr;
    int menuMaxHeight = 240;
    std::function<void(const std::optional<DeviceReason>&)> onChanged;
};

// The device's discount reasons sorted by code.
class DeviceReasonDropdownWidget : public GlobalDropDownButtonWidget<DeviceReason> {
public:
    explicit DeviceReasonDropdownWidget(DeviceReasonDropdownOptions options, QWidget* parent = nullptr);
};

struct TimeslotDropdownOptions {
    QList<DeliveryProviderMethodTimeslotResponseSchema> timeslots;
    std::optional<QString> selectedTimeslotUid;
    std::function<void(const std::optional<DeliveryProviderMethodTimeslotResponseSchema>&)> onChanged;
};

// A delivery method's timeslots with their delivery counts; not required.
class TimeslotDropdownWidget : public GlobalDropDownButtonWidget<DeliveryProviderMethodTimeslotResponseSchema> {
public:
    explicit TimeslotDropdownWidget(TimeslotDropdownOptions options, QWidget* parent = nullptr);
    static QString timeslotLabel(const DeliveryProviderMethodTimeslotResponseSchema& slot);
};

struct DeliveryProviderDropdownOptions {
    QList<DeliveryProviderWithMethod> providers;
    std::optional<DeliveryProviderWithMethod> value{};
    std::optional<QString> selectedMethodUid;
    std::optional<QString> selectedProviderUid{};
    bool autofocus = false;
    bool openOnAutofocus = false;
    std::function<void(const std::optional<DeliveryProviderWithMethod>&)> onChanged{};
};

// Pairs of provider and method as "Provider - Method"; required.
class DeliveryProviderDropdownWidget : public GlobalDropDownButtonWidget<DeliveryProviderWithMethod> {
public:
    explicit DeliveryProviderDropdownWidget(DeliveryProviderDropdownOptions options, QWidget* parent = nullptr);
    // The value, else the first pair of the method (and of the provider when one is given).
    static std::optional<DeliveryProviderWithMethod> initialPair(const DeliveryProviderDropdownOptions& options);
};

} // namespace tallyra
