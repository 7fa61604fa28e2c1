#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/campaign/campaign.h"
#include "data/repository/campaign_repository.h"
#include "data/repository/customer_group_repository.h"

class QLabel;

namespace tallyra {

class CampaignDiscountAndRulesCubit;
class CampaignOpenCubit;
class FutureCustomerGroupDropdownWidget;
class GlobalButton;
class GlobalCheckboxWidget;
class GlobalFormScope;
class GlobalTextFieldWidget;
class LoadingOverlayHold;
struct CampaignDiscountAndRulesState;

// What the discount-and-rules dialog reads and writes.
struct CampaignDiscountAndRulesRepositories {
    CampaignRepository campaigns;
    CustomerGroupRepository customerGroups;
};

enum class CampaignRuleInputType { text, number };

// One optional rule: a check box that switches it on or off and, while it is on, the input of
// its value. It keeps its check state and text itself, starting from the values given.
class CampaignRuleInput : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool autofocus = false;
        bool enabled = false;
        bool readOnly = false;
        // Number inputs only.
        bool allowZero = false;
        QString checkboxLabel;
        QString inputLabel;
        // The value to show when the rule is switched on: the state's value at that moment.
        std::function<QString()> value;
        std::function<void()> onToggled;
    };

    // The callback gets the text as typed, or none when the rule is switched off.
    static CampaignRuleInput* text(Options options, std::function<void(const std::optional<QString>&)> onChanged,
                                   QWidget* parent = nullptr);
    // The callback gets the typed number times 100 (0 when it does not parse), and only for input
    // that passed the field's check; never none. The check box never takes the first focus.
    static CampaignRuleInput* number(Options options, std::function<void(std::optional<qint64>)> onChanged,
                                     QWidget* parent = nullptr);

    CampaignRuleInputType type() const { return m_type; }
    bool isOn() const { return m_enabled; }
    GlobalCheckboxWidget* checkbox() const { return m_checkbox; }
    GlobalTextFieldWidget* input() const { return m_input; }

private:
    CampaignRuleInput(CampaignRuleInputType type, Options options, QWidget* parent);
    void onCheckboxTapped();

    CampaignRuleInputType m_type;
    Options m_options;
    std::function<void(const std::optional<QString>&)> m_textChanged;
    std::function<void(std::optional<qint64>)> m_numberChanged;
    bool m_enabled = false;
    GlobalCheckboxWidget* m_checkbox = nullptr;
    QWidget* m_inputBox = nullptr;
    GlobalTextFieldWidget* m_input = nullptr;
};

// A campaign's discount and rules, editable while the campaign is a draft and shown read-only with
// the reason otherwise; everything is saved in one update.
class CampaignDiscountAndRulesDialog : public QWidget {
    Q_OBJECT
public:
    // Opens over the campaign dialog with the campaign its cubit has loaded (nothing opens before it
    // is loaded). Completes with the updated campaign after a successful save, none when closed
    // otherwise; the caller hands the campaign on to its own cubit.
    static QCoro::Task<std::optional<Campaign>> open(QWidget* context, std::shared_ptr<CampaignOpenCubit> campaign,
                                                     CampaignDiscountAndRulesRepositories repositories);

    CampaignDiscountAndRulesDialog(std::shared_ptr<CampaignDiscountAndRulesCubit> cubit,
                                   CampaignDiscountAndRulesRepositories repositories, QWidget* parent = nullptr);
    ~CampaignDiscountAndRulesDialog() override;

    const std::shared_ptr<CampaignDiscountAndRulesCubit>& cubit() const { return m_cubit; }
    bool isEditable() const { return m_editable; }
    // Null while not editable.
    GlobalButton* saveButton() const { return m_save; }

    // Checks the form and, when it passes, saves. Ignored while "Save" is hidden or disabled.
    void onSubmitted();

private:
    QWidget* discountSection();
    QWidget* campaignCodeSection(bool focusFirst);
    QWidget* customerGroupSection(bool focusFirst);
    QWidget* rulesSection();
    QWidget* limitationsSection();
    QWidget* saveArea();
    void render();
    std::optional<QString> checkDiscount(const QString& text) const;

    std::shared_ptr<CampaignDiscountAndRulesCubit> m_cubit;
    CampaignDiscountAndRulesRepositories m_repositories;
    bool m_editable = false;
    GlobalFormScope* m_form = nullptr;
    GlobalButton* m_save = nullptr;
    QWidget* m_amountField = nullptr;
    GlobalCheckboxWidget* m_customerGroupCheckbox = nullptr;
    QWidget* m_customerGroupBox = nullptr;
    FutureCustomerGroupDropdownWidget* m_customerGroupDropdown = nullptr;
};

} // namespace tallyra
