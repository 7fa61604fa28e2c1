#pragma once

#include <QString>
#include <QUrl>

#include <nlohmann/json_fwd.hpp>

#include "http/method.h"
#include "tallyra_api/http_client.h"

namespace tallyra {

// What stands in the HTTP log in place of every masked value.
inline const QString kRedactionMask = QStringLiteral("******");

// A logged body: a JSON string for a text body, an object or array for a decoded JSON body.
using HttpLogValue = nlohmann::ordered_json;

// A key whose value must not be logged: secrets, tokens, PINs, card and account numbers,
// personal data, and in customer context also names.
bool isSensitiveKey(QStringView key, bool inCustomer = false);

// Masks identifying path segments (after giftcards, device, storecredits; in portal URLs also
// after serviceorders, documents, signing), sensitive query values, the password of the
// authority and anything shaped like a bearer token.
QUrl redactUrl(const QUrl& url);
// Masks credential headers, headers with a sensitive name and bearer tokens in any value.
api::HttpHeaders redactHeaders(const api::HttpHeaders& headers);
// Masks sensitive values in a body that is JSON text, form text or any other text.
QString redactBodyText(const QString& text, bool inCustomer = false);
// Masks sensitive values in a decoded JSON value.
HttpLogValue sanitizeJson(const HttpLogValue& value, bool inCustomer);

// Requests whose bodies carry credentials (sign-in, device token, device link, service intake).
bool urlCarriesCredentials(Method method, const QUrl& url);
bool urlIsAboutCustomers(const QUrl& url);
// Requests whose bodies are stored secrets: logged only as the mask.
bool urlCarriesSecretValues(const QUrl& url);

QString bodyTooLargePlaceholder(qint64 characters);
QString binaryBodyPlaceholder(qint64 bytes);
bool isOmittedBodyPlaceholder(const HttpLogValue& value);
bool isBinaryBodyPlaceholder(const HttpLogValue& value);
// The mask itself, or an object or array holding it at some depth.
bool containsRedactedValue(const HttpLogValue& value);

} // namespace tallyra
