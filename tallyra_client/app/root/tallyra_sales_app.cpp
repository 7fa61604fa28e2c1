/*
 * Keeps one object per type for the run and makes each on its first lookup. A registration puts a
 * factory into a map keyed by type; lookupRaw runs the factory, stores the result and notes the
 * order of making, which the destructor walks backwards. A window carries the context as a dynamic
 * property, so a view reaches it through its top-level window.
 */
#include "app/root/tallyra_sales_app.h"

#include <QPointer>
#include <QVariant>

#include "data/repository/repository_holder.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/core_public_api.h"

namespace tallyra {

namespace {
const char* const kRootProperty = "tallyraRootContext";
}

TallyraSalesApp::TallyraSalesApp(std::shared_ptr<const api::CorePublicApi> publicApi,
                                 std::shared_ptr<const api::DeviceApi> deviceApi,
                                 std::shared_ptr<const api::CoreApi> coreApi,
                                 std::shared_ptr<const api::ApiConfig> config, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_publicApi(std::move(publicApi)),
      m_deviceApi(std::move(deviceApi)), m_coreApi(std::move(coreApi)),
      m_repositories(std::make_unique<RepositoryHolder>(m_publicApi, m_deviceApi, m_coreApi))
{
    // The held values are registered like made ones, so one lookup by type finds them too; their
    // factories only hand out the member's shared pointer.
    provide<const api::ApiConfig>([](TallyraSalesApp& r) { return r.m_config; });
    provide<const api::CorePublicApi>([](TallyraSalesApp& r) { return r.m_publicApi; });
    provide<const api::DeviceApi>([](TallyraSalesApp& r) { return r.m_deviceApi; });
    provide<const api::CoreApi>([](TallyraSalesApp& r) { return r.m_coreApi; });
    registerRootObjects(*this);
}

TallyraSalesApp::~TallyraSalesApp()
{
    // Two passes: the close functions run while the made objects all still exist, so one may use
    // another; only then are the objects released.
    for (auto it = m_madeOrder.rbegin(); it != m_madeOrder.rend(); ++it) {
        Entry& entry = m_entries[*it];
        if (entry.close && entry.object)
            entry.close(entry.object.get());
    }
    for (auto it = m_madeOrder.rbegin(); it != m_madeOrder.rend(); ++it)
        m_entries[*it].object.reset();
}

TallyraSalesApp* TallyraSalesApp::of(const QWidget* view)
{
    if (!view)
        return nullptr;
    const QWidget* window = view->window();
    return qobject_cast<TallyraSalesApp*>(window->property(kRootProperty).value<QObject*>());
}

void TallyraSalesApp::attachTo(QWidget* window)
{
    window->setProperty(kRootProperty, QVariant::fromValue<QObject*>(this));
}

void* TallyraSalesApp::lookupRaw(std::type_index type)
{
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        throw RootLookupException(std::string("TallyraSalesApp: nothing provides ") + type.name());
    if (it->second.object)
        return it->second.object.get();
    if (it->second.making)
        throw RootLookupException(std::string("TallyraSalesApp: ") + it->second.name + " needs itself to be made");
    it->second.making = true;
    std::shared_ptr<void> made;
    try {
        // Runs from a copy, because the factory may call provide and replace this very entry,
        // which would destroy the function while it runs.
        auto make = it->second.make;
        made = make(*this);
    } catch (...) {
        m_entries[type].making = false;
        throw;
    }
    // Making may have registered or made others: look the entry up again.
    Entry& entry = m_entries[type];
    entry.making = false;
    entry.object = std::move(made);
    // Noted only after the factory returns: when A looks up B while being made, the order is B, A,
    // and A is closed first.
    m_madeOrder.push_back(type);
    return entry.object.get();
}

} // namespace tallyra
