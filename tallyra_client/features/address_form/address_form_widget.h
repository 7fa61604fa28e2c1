#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/address_form/address_form_data.h"

class QVBoxLayout;

namespace tallyra {

class CountryRepository;
class FocusNode;
class GlobalFormScope;
class GlobalSegmentedRadioButtonsBase;

// The longest first name, surname or company name the form passes on.
constexpr qsizetype kAddressNameMaxLength = 100;

// Control characters and the marks that turn the writing direction around.
bool addressTextHasControlCharacters(const QString& text);
// The postal code has the form of the country's (Nordic and German forms; elsewhere letters and
// digits with blanks or hyphens between them).
bool addressPostalCodeFitsCountry(const QString& postalCode, const QString& countryCode);

struct AddressFormWidgetOptions {
    AddressFormData formData;
    // With the edited value, after every field passed.
    std::function<void(const AddressFormData&)> onSubmitted;
    // The close button of a read-only form.
    std::function<void()> onClosed;
    // Company mode even without a company name.
    bool initializeAsCompanyAddress = false;
    bool readOnly = false;
    // The country list; the repository outlives the form.
    const CountryRepository* countries = nullptr;
};

// The shared address form: person or company, name, phone and e-mail, street, postal code, town
// and country. Every keystroke is kept in the value; switching person and company clears the
// names of the other kind. Ctrl+Enter submits; arrows move between the fields.
class AddressFormWidget : public QWidget {
    Q_OBJECT
public:
    explicit AddressFormWidget(AddressFormWidgetOptions options, QWidget* parent = nullptr);
    ~AddressFormWidget() override;

    const AddressFormData& formData() const { return m_formData; }
    bool isCompanyMode() const { return m_companyMode; }
    // Validates every field; calls onSubmitted when all pass.
    void submit();
    // The control that takes the focus when the form opens, null for none.
    QWidget* initialFocus() const { return m_initialFocus; }

private:
    void setCompanyMode(bool company);
    void buildFields();
    void change(const AddressFormData::Changes& changes);

    AddressFormWidgetOptions m_options;
    AddressFormData m_formData;
    bool m_companyMode = false;
    FocusNode* m_nameFocusNode = nullptr;
    FocusNode* m_customerTypeCompanyFocusNode = nullptr;
    GlobalSegmentedRadioButtonsBase* m_typeSelector = nullptr;
    QVBoxLayout* m_fieldsColumn = nullptr;
    QPointer<QWidget> m_fields;
    GlobalFormScope* m_form = nullptr;
    QPointer<QWidget> m_initialFocus;
};

// The address form in a dialog 650 wide: completes with the submitted value, or none.
class AddressFormDialog {
public:
    struct Options {
        bool readOnly = false;
        // None: "Address".
        std::optional<QString> title{};
    };
    static QCoro::Task<std::optional<AddressFormData>> open(QWidget* context, const CountryRepository* countries,
                                                            AddressFormData formData, Options options);
    static QCoro::Task<std::optional<AddressFormData>> open(QWidget* context, const CountryRepository* countries,
                                                            AddressFormData formData)
    {
        return open(context, countries, std::move(formData), Options{});
    }
};

} // namespace tallyra
