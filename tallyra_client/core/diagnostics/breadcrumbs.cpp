#include "core/diagnostics/breadcrumbs.h"

namespace tallyra {

Breadcrumbs& Breadcrumbs::instance()
{
    static Breadcrumbs crumbs;
    return crumbs;
}

void Breadcrumbs::add(Breadcrumb crumb)
{
    if (m_recent.size() >= kKept)
        m_recent.removeFirst();
    m_recent.append(crumb);
    if (m_sink)
        m_sink(m_recent.last());
}

} // namespace tallyra
