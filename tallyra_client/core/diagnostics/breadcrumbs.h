#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

namespace tallyra {

enum class BreadcrumbLevel { debug, info, warning, error };

// A trail entry that goes with the next crash report.
struct Breadcrumb {
    QString message;
    QString category;
    BreadcrumbLevel level = BreadcrumbLevel::info;
    QJsonObject data;
    QDateTime timestamp;
};

// Keeps the latest breadcrumbs in memory and hands each to the installed sink (the crash reporter's).
class Breadcrumbs {
public:
    static Breadcrumbs& instance();

    void add(Breadcrumb crumb);
    const QList<Breadcrumb>& recent() const { return m_recent; }
    void setSink(std::function<void(const Breadcrumb&)> sink) { m_sink = std::move(sink); }
    void clear() { m_recent.clear(); }

    static constexpr int kKept = 100;

private:
    QList<Breadcrumb> m_recent;
    std::function<void(const Breadcrumb&)> m_sink;
};

} // namespace tallyra
