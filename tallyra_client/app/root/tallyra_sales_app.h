#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace tallyra::api {
class ApiConfig;
class CoreApi;
class CorePublicApi;
class DeviceApi;
} // namespace tallyra::api

namespace tallyra {

class RepositoryHolder;

// A lookup of a type nobody registered.
class RootLookupException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The root context: the API objects and their configuration, the repositories and the app-wide
// state controllers, each found by its type and made the first time it is looked up, then kept for
// the rest of the run. Every repository and app-wide controller is registered here by the code
// that builds it (registerRootObjects); a controller that needs another looks it up while it is
// made, which makes that one first. Views find the context through their window.
class TallyraSalesApp : public QObject {
    Q_OBJECT
public:
    TallyraSalesApp(std::shared_ptr<const api::CorePublicApi> publicApi,
                    std::shared_ptr<const api::DeviceApi> deviceApi, std::shared_ptr<const api::CoreApi> coreApi,
                    std::shared_ptr<const api::ApiConfig> config, QObject* parent = nullptr);
    // Closes the state controllers, the last made first.
    ~TallyraSalesApp() override;

    // The context of the window that holds the view; null when there is none.
    static TallyraSalesApp* of(const QWidget* view);
    // Makes the context the one of the window.
    void attachTo(QWidget* window);

    template <class T>
    using Factory = std::function<std::shared_ptr<T>(TallyraSalesApp& root)>;

    // Registers how T is made (a later registration of T replaces the earlier one while T is not
    // made yet). close runs when the context ends, for what was made.
    template <class T>
    void provide(Factory<T> make, std::function<void(T&)> close = {})
    {
        Entry entry;
        entry.name = typeid(T).name();
        entry.make = [make = std::move(make)](TallyraSalesApp& root) -> std::shared_ptr<void> {
            return std::const_pointer_cast<std::remove_const_t<T>>(make(root));
        };
        if (close)
            entry.close = [close = std::move(close)](void* object) { close(*static_cast<T*>(object)); };
        m_entries[std::type_index(typeid(T))] = std::move(entry);
    }

    // The one T of the run, made now when it is the first lookup.
    template <class T>
    T& lookup()
    {
        return *static_cast<T*>(lookupRaw(std::type_index(typeid(T))));
    }
    template <class T>
    bool isRegistered() const
    {
        return m_entries.count(std::type_index(typeid(T))) > 0;
    }
    template <class T>
    bool isMade() const
    {
        auto it = m_entries.find(std::type_index(typeid(T)));
        return it != m_entries.end() && it->second.object;
    }

    RepositoryHolder& repositories() const { return *m_repositories; }
    const std::shared_ptr<const api::ApiConfig>& apiConfig() const { return m_config; }

private:
    struct Entry {
        const char* name = "";
        std::function<std::shared_ptr<void>(TallyraSalesApp&)> make;
        std::function<void(void*)> close;
        std::shared_ptr<void> object;
        bool making = false;
    };
    void* lookupRaw(std::type_index type);

    std::shared_ptr<const api::ApiConfig> m_config;
    std::shared_ptr<const api::CorePublicApi> m_publicApi;
    std::shared_ptr<const api::DeviceApi> m_deviceApi;
    std::shared_ptr<const api::CoreApi> m_coreApi;
    std::unique_ptr<RepositoryHolder> m_repositories;
    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<std::type_index> m_madeOrder;
};

// The registrations of the run: the held values, the repositories and the app-wide controllers.
void registerRootObjects(TallyraSalesApp& root);

} // namespace tallyra
