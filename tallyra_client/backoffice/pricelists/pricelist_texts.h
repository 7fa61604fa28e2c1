#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include "core/time/date_utils.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

// "dd.MM.yyyy HH:mm" of the local wall clock of a backend time.
inline QString pricelistLocalDateTimeText(const api::DateTime& t)
{
    const api::DateTime local = toLocalWallClock(t);
    return QDate(local.year(), local.month(), local.day()).toString(QStringLiteral("dd.MM.yyyy")) + u' '
        + QTime(local.hour(), local.minute()).toString(QStringLiteral("HH:mm"));
}

} // namespace tallyra
