#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "data/models/service/service_settings.h"

namespace tallyra {

class MultiSelectDropdownBase;

// The stores to search in: a label and a multi-select dropdown with a search field, the user's
// store first, an inactive store marked so.
class ServiceOrderIntakeSaleLookupStoresWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeSaleLookupStoresWidget(const QList<ServiceStore>& stores, const QString& userStoreUid,
                                             const QList<QString>& selectedUids,
                                             std::function<void(const QList<QString>&)> onChanged,
                                             QWidget* parent = nullptr);

    MultiSelectDropdownBase* dropdown() const { return m_dropdown; }
    // The uids the dropdown shows as chosen.
    QList<QString> selectedUids() const;
    // The stores in the order offered.
    static QList<ServiceStore> offeredStores(const QList<ServiceStore>& stores, const QString& userStoreUid);
    static QString storeLabel(const ServiceStore& store);

private:
    MultiSelectDropdownBase* m_dropdown = nullptr;
    std::function<QList<QString>()> m_selected;
};

} // namespace tallyra
