#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/enums/customer_enums.h"
#include "features/customers/edit/customer_edit_state.h"
#include "widgets/loading_overlay.h"

class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class CountryRepository;
class CustomerEditCubit;
class CustomerGroupRepository;
class FocusNode;
class GlobalButton;
class GlobalCheckboxWidget;
class GlobalFormScope;

// The lists the customer form chooses from; the repositories outlive the form.
struct CustomerFormRepositories {
    const CountryRepository* countries = nullptr;
    const CustomerGroupRepository* customerGroups = nullptr;
};

// The content of the customer dialogs: the fields of a person, company, contract customer or
// department as the tenant's extensions and required fields shape them, with language, customer
// groups and welcome messages. It drives the provided controller and follows what it publishes:
// the loading overlay, banners, the dialog of customers that exist already, and closing.
class CustomerFormWidget : public QWidget {
    Q_OBJECT
public:
    // onClose ends the dialog: with the saved customer, or none.
    CustomerFormWidget(std::shared_ptr<CustomerEditCubit> cubit, CustomerFormRepositories repositories,
                       std::function<void(std::optional<Customer>)> onClose, QWidget* parent = nullptr);
    ~CustomerFormWidget() override;

    // Saves when there is something to save and every field passes; closes the dialog otherwise.
    void submit();
    GlobalButton* submitButton() const { return m_submit; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitScroll();
    struct Shape {
        CustomerTypeENUM type = CustomerTypeENUM::unknown;
        bool registryStep = false;
        bool ehfEnabled = false;
        bool operator==(const Shape&) const = default;
    };
    Shape shapeOf(const CustomerEditState& state) const;
    void render();
    void listen(const CustomerEditState& previous, const CustomerEditState& current);
    void rebuild();
    QWidget* buildTypeSelector();
    QWidget* buildRegistryStep();
    QWidget* buildFields();
    QWidget* buildCreditRow();

    std::shared_ptr<CustomerEditCubit> m_cubit;
    CustomerFormRepositories m_repositories;
    std::function<void(std::optional<Customer>)> m_onClose;
    std::optional<CustomerEditState> m_previous;
    std::optional<Shape> m_shape;
    FocusNode* m_lastCustomerTypeFocusNode = nullptr;
    FocusNode* m_nameFocusNode = nullptr;
    FocusNode* m_ehfAddressFocusNode = nullptr;
    FocusNode* m_submitButtonFocusNode = nullptr;
    GlobalFormScope* m_form = nullptr;
    QVBoxLayout* m_bodyColumn = nullptr;
    QPointer<QWidget> m_body;
    QScrollArea* m_scroll = nullptr;
    GlobalButton* m_submit = nullptr;
    QPointer<GlobalCheckboxWidget> m_welcomeEmail;
    QPointer<GlobalCheckboxWidget> m_welcomeSms;
    LoadingOverlayHold m_saveHold;
    LoadingOverlayHold m_lookupHold;
    bool m_focusEhfAddress = false;
};

} // namespace tallyra
