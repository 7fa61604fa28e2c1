#pragma once

// The intake form's sale band: the scan box while no purchase is attached, else the card of the
// attached line with its notices (units that no longer match, the sale's customer, the open-case
// check and the open cases on the sale).

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QWidget>
#include <functional>
#include <memory>

#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class ServiceOrderIntakeCubit;
class ServiceOrderIntakeSaleSearchBoxWidget;
class ServiceOrdersOptionsCubit;
struct ServiceOrder;

// The notice that the unit is already in: folds and unfolds, one "Open" button per case.
class ServiceOrderIntakeOpenCasesNoticeWidget : public QWidget {
    Q_OBJECT
public:
    // `onChanged` runs after a case opened from here closed with changes.
    ServiceOrderIntakeOpenCasesNoticeWidget(QList<ServiceOrder> cases, bool opensReadOnly,
                                            std::function<void()> onChanged, QWidget* parent = nullptr);

    bool isUnfolded() const { return m_unfolded; }
    GlobalButton* foldButton() const { return m_fold; }
    void toggle();
    QList<GlobalButton*> openButtons() const { return m_openButtons; }
    // The title and status line of the case at the position.
    QString caseLine(int position) const;

private:
    QList<ServiceOrder> m_cases;
    bool m_readOnly = false;
    bool m_unfolded = true;
    std::function<void()> m_onChanged;
    QWidget* m_body = nullptr;
    GlobalButton* m_fold = nullptr;
    QList<GlobalButton*> m_openButtons;
    QStringList m_caseLines;
};

// Texts of the sale card, made from the attached line.
struct ServiceOrderIntakeSaleCardTexts {
    QString orderNumber;
    QString receipt;
    // What the order link reads; empty when there is none.
    QString orderLink;
    // Joined by " · ", without the link's text.
    QString papers;

    static ServiceOrderIntakeSaleCardTexts of(const ServiceIntakeSaleLine& line, const QTimeZone& zone);
};

// The attached line: image, name (with the serial when one unit is attached), the order link and
// papers, how many units are registered off the purchase, and Change and Remove.
class ServiceOrderIntakeSaleCardWidget : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        ServiceIntakeSaleLine line;
        QList<QString> attachedSerials{};
        // Lines of this run already registered.
        int registeredCount = 0;
        bool locked = false;
        FocusNode* changeFocus = nullptr;
        std::function<void()> onChange{};
        std::function<void()> onRemove{};
        std::function<void()> onOrderLink{};
        QTimeZone zone{};
    };
    explicit ServiceOrderIntakeSaleCardWidget(Inputs inputs, QWidget* parent = nullptr);

    GlobalButton* changeButton() const { return m_change; }
    GlobalButton* removeButton() const { return m_remove; }
    GlobalButton* orderLinkButton() const { return m_link; }
    // Every text the card shows, top to bottom.
    QStringList texts() const { return m_texts; }

private:
    GlobalButton* m_change = nullptr;
    GlobalButton* m_remove = nullptr;
    GlobalButton* m_link = nullptr;
    QStringList m_texts;
};

// The four focus handles the form view owns for the band.
struct ServiceOrderIntakeSaleBandFocus {
    FocusNode* scanBox = nullptr;
    FocusNode* change = nullptr;
    FocusNode* customer = nullptr;
    FocusNode* afterCustomer = nullptr;
};

class ServiceOrderIntakeSaleWidget : public QWidget {
    Q_OBJECT
public:
    // `options` may be null (then the lookup has no stores to name).
    ServiceOrderIntakeSaleWidget(std::shared_ptr<ServiceOrderIntakeCubit> intake,
                                 std::shared_ptr<ServiceOrdersOptionsCubit> options,
                                 ServiceOrderIntakeSaleBandFocus focus, QWidget* parent = nullptr);
    ~ServiceOrderIntakeSaleWidget() override;

    ServiceOrderIntakeSaleSearchBoxWidget* scanBox() const { return m_scanBox; }
    ServiceOrderIntakeSaleCardWidget* card() const { return m_card; }
    ServiceOrderIntakeOpenCasesNoticeWidget* openCasesNotice() const { return m_notice; }
    // The caution lines under the card, top to bottom.
    QStringList noticeTexts() const { return m_noticeTexts; }

private:
    struct Shown;
    void render();

    std::shared_ptr<ServiceOrderIntakeCubit> m_intake;
    std::shared_ptr<ServiceOrdersOptionsCubit> m_options;
    ServiceOrderIntakeSaleBandFocus m_focus;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    ServiceOrderIntakeSaleSearchBoxWidget* m_scanBox = nullptr;
    ServiceOrderIntakeSaleCardWidget* m_card = nullptr;
    ServiceOrderIntakeOpenCasesNoticeWidget* m_notice = nullptr;
    QStringList m_noticeTexts;
    std::unique_ptr<Shown> m_shown;
};

} // namespace tallyra
