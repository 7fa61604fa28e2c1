#pragma once

#include <QString>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra {

struct DeviceOnboardingData;
class OnboardingSearchCubit;

// The registration's device identifier as the details show it: every character but the last four
// replaced by "•" (it is the credential that renews the device token).
QString maskedDeviceIdentifier(const QString& identifier);

// The till line of a registration row: its name, and its number unless the name already ends in
// it; both empty for a registration without a till.
struct RegistrationTillText {
    QString name;
    QString number;
};
RegistrationTillText registrationTillText(const QString& tillName, const QString& tillNumber);

// The dialog "Select store/account": searches this PC's registrations, switches to one, shows its
// details, removes one, adds one through onboarding, or deletes them all.
class SelectOnboardingDialog {
public:
    // Completes when the dialog closes.
    static QCoro::Task<void> open(QWidget* context);
};

// Adds a registration: a new empty one is made current and onboarding opens as a dialog over
// context; closed without linking, the registration goes again and the one before is current.
QCoro::Task<void> addRegistrationThroughOnboarding(QWidget* context);

// The details of one registration; the device identifier shows masked and cannot be copied.
class OnboardingInfoDialog {
public:
    static QCoro::Task<void> open(QWidget* context, const DeviceOnboardingData& registration);
};

} // namespace tallyra
