#pragma once

// The products a case's job types suggest, grouped by job type (each product under the first job
// type that suggests it), and the view that lists them once read; pressing one adds it to the
// case as a line.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "data/models/service/service_configuration.h"

class QVBoxLayout;

namespace tallyra {

class ServiceOrderCasePartsCubit;
struct ServiceOrder;

struct ServiceOrderCaseSuggestionGroup {
    QString serviceJobTypeUid{};
    QString label{};
    QList<ServiceJobTypeSuggestedProduct> products{};

    bool operator==(const ServiceOrderCaseSuggestionGroup&) const = default;
};

QList<ServiceOrderCaseSuggestionGroup> serviceOrderCaseSuggestionGroups(const QList<ServiceJobTypeRef>& references,
                                                                        const QList<ServiceJobType>& jobTypes);
// None while the job types are not read.
QList<ServiceOrderCaseSuggestionGroup>
serviceOrderCaseSuggestionGroupsOf(const ServiceOrder& serviceOrder, const AsyncData<QList<ServiceJobType>>& jobTypes);
// Every product uid of the groups once, in order of first appearance.
QList<QString> serviceOrderCaseSuggestedProductUids(const QList<ServiceOrderCaseSuggestionGroup>& groups);

class ServiceOrderCaseSuggestedProductsWidget : public QWidget {
    Q_OBJECT
public:
    // onAdd: adds the product to the case and tells whether a line was written.
    ServiceOrderCaseSuggestedProductsWidget(std::shared_ptr<ServiceOrderCasePartsCubit> parts,
                                            std::function<QCoro::Task<bool>(QString productUid)> onAdd,
                                            QWidget* fallbackFocus, QWidget* parent = nullptr);

    void setGroups(QList<ServiceOrderCaseSuggestionGroup> groups);
    const QList<ServiceOrderCaseSuggestionGroup>& groups() const { return m_groups; }
    // The row of a suggestion ("job type uid/product uid"), null when not shown.
    QWidget* row(const QString& rowKey) const;
    // Shown groups, by job type uid.
    QList<QString> shownGroups() const { return m_shownGroups; }

private:
    void render();
    void onRowPressed(QString rowKey, QString productUid);

    std::shared_ptr<ServiceOrderCasePartsCubit> m_parts;
    std::function<QCoro::Task<bool>(QString)> m_onAdd;
    QPointer<QWidget> m_fallback;
    QList<ServiceOrderCaseSuggestionGroup> m_groups;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    QHash<QString, QPointer<QWidget>> m_rows;
    QList<QString> m_shownGroups;
    QString m_shape;
};

} // namespace tallyra
