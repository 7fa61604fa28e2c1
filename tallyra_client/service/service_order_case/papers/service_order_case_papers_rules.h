#pragma once

// What the papers of a case decide without input or output: the photos a report may carry, the
// choice of at most twelve, and why and to whom a paper can be e-mailed.

#include <QList>
#include <QString>
#include <optional>

#include "data/models/service/service_order_records.h"

namespace tallyra {

struct TransactionTemplateResponse;

inline constexpr int kServiceOrderPaperPhotoLimit = 12;
inline constexpr const char* kServiceOrderPaperEmailTemplate = "EMAIL_SERVICE_DOCUMENT_SENT";

// The pictures the customer may see and that are not public, in the case's order.
QList<ServiceOrderAsset> serviceOrderPaperPhotoChoices(const QList<ServiceOrderAsset>& assets);
// Without the uid when chosen, else with it appended.
QList<QString> serviceOrderPaperPhotosToggled(const QList<QString>& chosen, const QString& uid);
bool serviceOrderPaperPhotosOverLimit(const QList<QString>& chosen);

// Why a paper cannot be e-mailed now; none when it can. A check not answered closes nothing.
std::optional<QString> serviceOrderPaperEmailClosedReason(std::optional<bool> hasText, bool paused,
                                                          std::optional<bool> storeHasEmail);
bool serviceOrderPaperEmailReachesCustomer(const QString& typed, const QString& customerEmail);
// The note under the address field; none when the address is the customer's.
std::optional<QString> serviceOrderPaperEmailNote(const QString& typed, const QString& customerEmail);
std::optional<QString> serviceOrderPaperEmailRefusal(const QString& typed);
bool serviceOrderHasPaperEmailText(const QList<TransactionTemplateResponse>& templates, const QString& languageCode);

} // namespace tallyra
