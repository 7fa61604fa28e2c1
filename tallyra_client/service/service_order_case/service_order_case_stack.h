#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <utility>

namespace tallyra {

// One opened case dialog, as the registry knows it: each dialog makes its own and keeps it while
// it is open.
class ServiceOrderCaseStackEntry {
public:
    ServiceOrderCaseStackEntry() = default;
    ServiceOrderCaseStackEntry(const ServiceOrderCaseStackEntry&) = delete;
    ServiceOrderCaseStackEntry& operator=(const ServiceOrderCaseStackEntry&) = delete;
};

// The case dialogs that are open, each with its case uid, in the order they were opened. Lists that
// open cases take the set of open uids when they are made, so as not to open a case again that is
// already open underneath.
class ServiceOrderCaseStack {
public:
    // The root's part (core/root/app_root.h): a test gives its own with
    // AppRoot::self().replace<ServiceOrderCaseStack>, nullptr gives the root's own back.
    static ServiceOrderCaseStack& instance();

    // Opening the same entry again gives it the new uid in its old place.
    void onCaseOpened(const ServiceOrderCaseStackEntry* entry, const QString& serviceOrderUid);
    // A closed entry that is not open is ignored.
    void onCaseClosed(const ServiceOrderCaseStackEntry* entry);

    // The uids of all open case dialogs, as a copy.
    QSet<QString> openServiceOrderUids() const;

private:
    QList<std::pair<const ServiceOrderCaseStackEntry*, QString>> m_entries;
};

} // namespace tallyra
