#pragma once

// Rules that change the units of one intake; each returns a new batch.

#include <QString>
#include <functional>

#include "service/service_order_intake/rules/service_intake_units.h"

namespace tallyra {

// Some active unit's outcome is unknown and no active unit is still pending: Register only sends
// those again.
bool serviceIntakeBatchIsResendOnly(const ServiceIntakeBatch& batch);
// Every unit with that row id takes the outcome.
ServiceIntakeBatch serviceIntakeBatchWithOutcome(const ServiceIntakeBatch& batch,
                                                 const ServiceIntakeUnitOutcome& outcome, const QString& rowId);
// The count (at least 1) becomes the quantity; missing units are added with new row ids, and units
// past the count stay for a later raise. A frozen batch stays as it is.
ServiceIntakeBatch serviceIntakeBatchWithQuantity(const ServiceIntakeBatch& batch, int count,
                                                  const std::function<QString()>& newRowId);
// The unit at that number (from 2) gets the value; unit 1 answers in the form itself.
ServiceIntakeBatch serviceIntakeBatchWithValue(const ServiceIntakeBatch& batch, const QString& fieldUid, int unitNumber,
                                               const QString& text);
// Every unit whose outcome is unknown is pending again, keeping its row id, values and sale link.
ServiceIntakeBatch serviceIntakeBatchWithUnknownReleased(const ServiceIntakeBatch& batch);

// The sale lines the active units were sent with, in unit order, for each unit no longer pending.
QList<QString> serviceIntakeBatchRegisteredLines(const ServiceIntakeBatch& batch);
// The batch after its run: one new pending unit, the created orders as the receipt (each labelled
// with its first per-unit value that is not blank; unit 1 with the form's), and the lines sent
// added to the registered ones.
ServiceIntakeBatch serviceIntakeBatchEnded(const ServiceIntakeBatch& batch,
                                           const QHash<QString, QString>& firstUnitValues,
                                           const QList<QString>& perUnitFieldUids, const QString& rowId);

} // namespace tallyra
