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
    // Clears the JSON default, as there is no body to describe.
    a.contentType.clear();
    return a;
}

Answer errorAnswer(int status, const QString& code, const RefusalText& message)
{
    Answer a = jsonAnswer(Json{{"code", code.toStdString()}, {"message", message.written().toStdString()}}, status);
    a.refusal = message;
    return a;
}

void inRequestLanguage(Answer& answer, const QByteArray& acceptLanguage)
{
    if (!answer.refusal)
        return;
    // Looked up before the checks below, so that words without a row in the table are noted even
    // when the body stays as it is.
    const QString message = answer.refusal->inLanguageOf(acceptLanguage);
    if (acceptLanguage.isEmpty() || !answer.contentType.startsWith("application/json"))
        return;
    // Parses without exceptions: a broken body gives a discarded value, which is no object, and
    // the answer stays unchanged.
    Json error = Json::parse(answer.body.toStdString(), nullptr, false);
    if (!error.is_object() || !error.contains("message") || !error.at("message").is_string())
        return;
    error["message"] = message.toStdString();
    answer.body = QByteArray::fromStdString(error.dump());
}

// The text for what() is built here and kept, since what() returns a bare pointer into it. It
// reads the members, not the moved-from parameters, and so needs m_what declared after them.
Refusal::Refusal(int status, QString code, RefusalText message)
    : m_status(status), m_code(std::move(code)), m_message(std::move(message)),
      m_what((m_code + QStringLiteral(": ") + m_message.written()).toUtf8())
{}

Refusal Refusal::badRequest(const RefusalText& message) { return {400, QStringLiteral("ErrBadRequest"), message}; }
Refusal Refusal::forbidden(const RefusalText& message) { return {403, QStringLiteral("ErrForbidden"), message}; }
Refusal Refusal::notFound(const RefusalText& message) { return {404, QStringLiteral("ErrNotFound"), message}; }

Refusal Refusal::duplicateUid(const QString& uid)
{
    return {409, QStringLiteral("ErrDuplicatePrimaryKey"), refusalText("A record with the uid %1 exists already", uid)};
}

Refusal Refusal::conflict(const QString& code, const RefusalText& message) { return {409, code, message}; }
Refusal Refusal::unprocessable(const QString& code, const RefusalText& message) { return {422, code, message}; }

} // namespace tallyra::standin
