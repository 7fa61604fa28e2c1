#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "backoffice/suppliers/supplier_form_cubit.h"
#include "features/list_search_page/list_search_page_layout.h"

namespace tallyra {

class CountryRepository;
class CurrencyRepository;
class FocusNode;
class FutureCountryDropdownWidget;
class FutureCurrencyDropdownWidget;
class GlobalButton;
class GlobalDialog;
class GlobalFormScope;
class GlobalPercentageTextFieldWidget;
class GlobalPhoneNumberInputWidget;
class GlobalTextFieldWidget;

struct SupplierFormRepositories {
    SupplierRepository suppliers;
    // The choices of the country and currency fields; they outlive the panel.
    const CountryRepository* countries = nullptr;
    const CurrencyRepository* currencies = nullptr;
};

// The supplier's fields in four sections: general, contact, address and purchase. They start from
// the data of the opening moment, keep their own input and report each change to the controller.
class SupplierFormFieldsWidget : public QWidget {
    Q_OBJECT
public:
    // Down or Tab on the currency field move the focus to submitButton.
    SupplierFormFieldsWidget(const SupplierFormData& initial, std::shared_ptr<SupplierFormCubit> cubit,
                             const SupplierFormRepositories& repositories, QWidget* submitButton,
                             QWidget* parent = nullptr);

    GlobalTextFieldWidget* nameField() const { return m_name; }
    FutureCountryDropdownWidget* countryField() const { return m_country; }
    GlobalTextFieldWidget* emailField() const { return m_email; }
    GlobalPhoneNumberInputWidget* phoneField() const { return m_phone; }
    GlobalTextFieldWidget* postalCodeField() const { return m_postalCode; }
    GlobalTextFieldWidget* cityField() const { return m_city; }
    GlobalPercentageTextFieldWidget* discountField() const { return m_discount; }
    GlobalPercentageTextFieldWidget* freightField() const { return m_freight; }
    FutureCurrencyDropdownWidget* currencyField() const { return m_currency; }

private:
    GlobalTextFieldWidget* m_name = nullptr;
    FutureCountryDropdownWidget* m_country = nullptr;
    GlobalTextFieldWidget* m_email = nullptr;
    GlobalPhoneNumberInputWidget* m_phone = nullptr;
    GlobalTextFieldWidget* m_postalCode = nullptr;
    GlobalTextFieldWidget* m_city = nullptr;
    GlobalPercentageTextFieldWidget* m_discount = nullptr;
    GlobalPercentageTextFieldWidget* m_freight = nullptr;
    FutureCurrencyDropdownWidget* m_currency = nullptr;
};

// The supplier panel's content: title, fields and buttons; the write frame around it follows the
// create, update or delete and closes the panel after one.
class CreateOrUpdateSupplierModal : public QWidget {
    Q_OBJECT
public:
    CreateOrUpdateSupplierModal(std::shared_ptr<SupplierFormCubit> formCubit, SupplierFormRepositories repositories,
                                QWidget* parent = nullptr);
    ~CreateOrUpdateSupplierModal() override;

    // The panel for a new supplier and for an existing one; a result with changed set after a write.
    static ListSearchPageLayoutModalTask openCreate(QWidget* context, SupplierFormRepositories repositories,
                                                    QString tenantUid);
    static ListSearchPageLayoutModalTask openEdit(QWidget* context, SupplierFormRepositories repositories,
                                                  QString tenantUid, Supplier supplier);

    const std::shared_ptr<SupplierFormCubit>& formCubit() const { return m_formCubit; }
    SupplierFormFieldsWidget* fields() const { return m_fields; }
    QWidget* titleView() const { return m_title; }
    GlobalButton* submitButton() const { return m_submit; }
    // Cancel for a new supplier, delete for an existing one.
    GlobalButton* secondaryButton() const { return m_secondary; }

    void submit();
    void onDelete();
    void setDialog(GlobalDialog* dialog);

private:
    static ListSearchPageLayoutModalTask open(QWidget* context, SupplierFormRepositories repositories,
                                              QString tenantUid, SupplierFormData data);

    std::shared_ptr<SupplierFormCubit> m_formCubit;
    SupplierFormRepositories m_repositories;
    // The data of the opening moment: the title and the fields start from it.
    SupplierFormData m_opening;
    GlobalFormScope* m_form = nullptr;
    SupplierFormFieldsWidget* m_fields = nullptr;
    QWidget* m_title = nullptr;
    GlobalButton* m_submit = nullptr;
    GlobalButton* m_secondary = nullptr;
    // The panel's dialog frame.
    QPointer<QWidget> m_dialogFrame;
    GlobalDialog* dialog() const;
};

} // namespace tallyra
