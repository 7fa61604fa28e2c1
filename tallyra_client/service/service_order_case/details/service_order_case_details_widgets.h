#pragma once

// The pieces of a case's details dialog: the labelled row, the text and amount fields, the ready
// date field, and the job type views with their unfolding rows.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/state/async_data.h"
#include "data/models/product/store_product.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_order.h"
#include "service/service_order_intake/widgets/service_order_intake_job_type_detail.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalAmountTextFieldWidget;
class GlobalCheckboxListTileWidget;
class GlobalTextFieldWidget;

// A label (semi-bold, muted), an optional note under it, a little space and the field.
class ServiceOrderCaseDetailRowWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseDetailRowWidget(const QString& label, const std::optional<QString>& note,
                                    QWidget* parent = nullptr);

    // Replaces the field; the row takes it over.
    void setField(QWidget* field);
    QWidget* field() const { return m_field; }
    QLabel* label() const { return m_label; }

private:
    QVBoxLayout* m_column = nullptr;
    QLabel* m_label = nullptr;
    QPointer<QWidget> m_field;
};

struct ServiceOrderCaseDetailsTextFieldArgs {
    QString text;
    std::function<void(QString)> onChanged;
    // Enter in the field.
    std::function<void()> onSubmitted;
    // None: the field makes its own.
    FocusNode* focusNode = nullptr;
    bool isAmount = false;
    QString label;
    // Amounts: the currency code after the value, none when empty.
    QString currencyCode;
    std::optional<QString> refusal;
};

// A single-line text or amount field that follows the state: a new text from the state that
// differs from the typed one replaces it, the cursor at its end. A refusal shows as a red line
// under the field.
class ServiceOrderCaseDetailsTextFieldWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderCaseDetailsTextFieldWidget(ServiceOrderCaseDetailsTextFieldArgs args,
                                                    QWidget* parent = nullptr);
    ~ServiceOrderCaseDetailsTextFieldWidget() override;

    void setText(const QString& text);
    void setRefusal(const std::optional<QString>& refusal);
    GlobalTextFieldWidget* field() const { return m_field; }
    QString text() const;
    // The refusal line's text, empty while hidden.
    QString refusalText() const;
    FocusNode* focusNode() const { return m_focusNode; }

private:
    ServiceOrderCaseDetailsTextFieldArgs m_args;
    FocusNode* m_ownFocusNode = nullptr;
    FocusNode* m_focusNode = nullptr;
    GlobalTextFieldWidget* m_field = nullptr;
    QWidget* m_refusal = nullptr;
    QLabel* m_refusalText = nullptr;
};

// One job type line: its content, and for a known job type the unfold button and, unfolded, the
// job type's detail. Kept by uid, a row keeps its unfolding while the list changes around it.
class ServiceOrderCaseJobTypeRowWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseJobTypeRowWidget(QString serviceJobTypeUid, std::optional<ServiceJobType> jobType,
                                     AsyncData<QList<StoreProduct>> products, QWidget* content,
                                     QWidget* parent = nullptr);

    void setJobType(std::optional<ServiceJobType> jobType, AsyncData<QList<StoreProduct>> products);
    const QString& serviceJobTypeUid() const { return m_uid; }
    bool isUnfolded() const { return m_unfolded; }
    QWidget* content() const { return m_content; }
    ServiceOrderIntakeJobTypeUnfoldWidget* unfoldButton() const { return m_unfold; }
    ServiceOrderIntakeJobTypeDetailWidget* detail() const { return m_detail; }

private:
    void toggle();
    void rebuildDetail();
    QString m_uid;
    std::optional<ServiceJobType> m_jobType;
    AsyncData<QList<StoreProduct>> m_products;
    QWidget* m_content;
    QWidget* m_line = nullptr;
    QPointer<ServiceOrderIntakeJobTypeUnfoldWidget> m_unfold;
    QPointer<ServiceOrderIntakeJobTypeDetailWidget> m_detail;
    QVBoxLayout* m_column = nullptr;
    bool m_unfolded = false;
};

// The case's job type names, one a line, or the empty value.
class ServiceOrderCaseJobTypeLinesWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderCaseJobTypeLinesWidget(const ServiceOrder& serviceOrder, bool working = false,
                                                QWidget* parent = nullptr);
};

struct ServiceOrderCaseJobTypesInputs {
    ServiceOrder serviceOrder;
    AsyncData<QList<ServiceJobType>> jobTypes;
    AsyncData<QList<StoreProduct>> products;
    // Editable only: the chosen uids.
    QList<QString> chosen;

    bool operator==(const ServiceOrderCaseJobTypesInputs&) const = default;
};

// The job types of a case: while read, the case's lines with a working mark; unreadable, the
// lines and the reason; read, a check row per choice (editable) or a row per carried job type.
class ServiceOrderCaseJobTypesWidget : public QWidget {
    Q_OBJECT
public:
    // onToggled given: the editable field; else the read-only view.
    ServiceOrderCaseJobTypesWidget(ServiceOrderCaseJobTypesInputs inputs, std::function<void(QString)> onToggled,
                                   QWidget* parent = nullptr);

    void setInputs(ServiceOrderCaseJobTypesInputs inputs);
    QList<ServiceOrderCaseJobTypeRowWidget*> rows() const;
    ServiceOrderCaseJobTypeRowWidget* rowOf(const QString& serviceJobTypeUid) const;
    GlobalCheckboxListTileWidget* checkRowOf(const QString& serviceJobTypeUid) const;
    bool isEditable() const { return bool(m_onToggled); }

private:
    void render();
    void clearOther();
    ServiceOrderCaseJobTypesInputs m_inputs;
    std::function<void(QString)> m_onToggled;
    QVBoxLayout* m_column = nullptr;
    // The view of a reading or failed read or of no job types, in place of the rows.
    QPointer<QWidget> m_other;
    QString m_otherShape;
    QList<QPointer<ServiceOrderCaseJobTypeRowWidget>> m_rows;
    QHash<QString, QPointer<GlobalCheckboxListTileWidget>> m_checks;
};

} // namespace tallyra
