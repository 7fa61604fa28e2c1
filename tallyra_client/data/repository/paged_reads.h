#pragma once

#include <QList>
#include <type_traits>
#include <utility>

#include <qcoro/qcorotask.h>

#include "data/repository/repository_frame.h"

namespace tallyra {

// Every page of a repository's own paged read, list(pageNumber, args...), collected by
// collectAllPages. The arguments are copied into the collection and live as long as it; the
// repository must outlive it, as for any of its operations.
template <class Repository, class Page, class... Params>
QCoro::Task<QList<typename Page::Item>> collectPagesOf(const Repository& repository,
                                                       QCoro::Task<Page> (Repository::*list)(qint64, Params...) const,
                                                       std::type_identity_t<Params>... args)
{
    return collectAllPages<Page>([&repository, list, ... args = std::move(args)](qint64 pageNumber) {
        return (repository.*list)(pageNumber, args...);
    });
}

} // namespace tallyra
