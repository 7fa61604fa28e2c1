#pragma once

#include <QByteArray>
#include <QString>

namespace tallyra::standin {

// The languages the client speaks: "da", "de", "en", "fi", "nb", "nn", "sv". The first language
// of an Accept-Language header that is one of them ("no" and "nb-NO" as "nb"), else "en".
QString requestLanguage(const QByteArray& acceptLanguage);

// An error message in the language: the stand-in's own messages that have a text in it, else the
// message as it is.
QString localizedErrorMessage(const QString& message, const QString& language);

} // namespace tallyra::standin
