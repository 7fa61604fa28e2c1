#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

namespace tallyra {

class CustomerEditCubit;
class GlobalCheckboxWidget;
struct ConsentSchema;
struct CustomerEditState;
struct DeviceInfo;

// The source a consent answer given on this device records: "Tallyra Client ", the store's
// name, a blank and the device's name.
QString customerConsentSource(const DeviceInfo& device);
// Whether the form shows the consent as given: a new customer's answer, else a change not sent
// yet, else what the customer has recorded; false without any.
bool customerConsentValue(const CustomerEditState& state, const QString& consentUid);

// One consent of the form, ticked while given.
class CustomerConsentWidget : public QWidget {
    Q_OBJECT
public:
    CustomerConsentWidget(std::shared_ptr<CustomerEditCubit> cubit, const ConsentSchema& consent, QString source,
                          QWidget* parent = nullptr);
    GlobalCheckboxWidget* checkbox() const { return m_checkbox; }
    const QString& consentUid() const { return m_consentUid; }
    void refresh();

private:
    std::shared_ptr<CustomerEditCubit> m_cubit;
    QString m_consentUid;
    GlobalCheckboxWidget* m_checkbox = nullptr;
};

// The tenant's consents in the customer form: a progress indicator while they are read, the
// error, nothing for none, else the heading and one check box per consent.
class CustomerConsentFormWidget : public QWidget {
    Q_OBJECT
public:
    CustomerConsentFormWidget(std::shared_ptr<CustomerEditCubit> cubit, QString source, QWidget* parent = nullptr);
    QList<CustomerConsentWidget*> consents() const { return m_consents; }

private:
    void render();

    std::shared_ptr<CustomerEditCubit> m_cubit;
    QString m_source;
    QPointer<QWidget> m_view;
    QList<CustomerConsentWidget*> m_consents;
    std::optional<int> m_shownStatus;
};

} // namespace tallyra
