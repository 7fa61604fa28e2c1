#include "standin/answer.h"

#include <nlohmann/json.hpp>

namespace tallyra::standin {

Answer jsonAnswer(const Json& body, int status)
{
    Answer a;
    a.status = status;
    a.body = QByteArray::fromStdString(body.dump());
    return a;
}

Answer emptyAnswer(int status)
{
    Answer a;
    a.status = status;
    a.contentType.clear();
    return a;
}

Answer errorAnswer(int status, const QString& code, const QString& message)
{
    return jsonAnswer(Json{{"code", code.toStdString()}, {"message", message.toStdString()}}, status);
}

Refusal::Refusal(int status, QString code, QString message)
    : m_status(status), m_code(std::move(code)), m_message(std::move(message)),
      m_what((m_code + QStringLiteral(": ") + m_message).toUtf8())
{}

Refusal Refusal::badRequest(const QString& message) { return {400, QStringLiteral("ErrBadRequest"), message}; }
Refusal Refusal::forbidden(const QString& message) { return {403, QStringLiteral("ErrForbidden"), message}; }
Refusal Refusal::notFound(const QString& message) { return {404, QStringLiteral("ErrNotFound"), message}; }

Refusal Refusal::duplicateUid(const QString& uid)
{
    return {409, QStringLiteral("ErrDuplicatePrimaryKey"),
            QStringLiteral("A record with the uid %1 exists already").arg(uid)};
}

Refusal Refusal::conflict(const QString& code, const QString& message) { return {409, code, message}; }
Refusal Refusal::unprocessable(const QString& code, const QString& message) { return {422, code, message}; }

} // namespace tallyra::standin
