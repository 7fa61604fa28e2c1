/*
 * Answers API requests from a store held in memory and writes that store to a data file, with the
 * device identifiers sealed. A request enters through answer, which picks the control channel, the
 * signing page, the portal or dispatch by its first path segments, turns exceptions into error
 * answers and records what came in. dispatch matches the operation, authenticates, checks the
 * body, draws the scripted faults and only then runs the handler. Calls that write keep a copy of
 * the store beforehand, so that a failed one can be put back whole and a successful one saved at
 * once.
 */
#include "standin/server.h"

#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "standin/api_table.h"
#include "standin/areas/areas.h"
#include "standin/areas/service_inbox.h"
#include "standin/areas/service_portal.h"
#include "standin/areas/service_terms.h"
#include "standin/areas/service_workspace_seed.h"
#include "standin/areas/stock_reservations.h"
#include "standin/areas/tills.h"
#include "standin/body_check.h"
#include "standin/demo_catalogue.h"
#include "standin/error_texts.h"
#include "standin/http_listener.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::standin {

namespace {

// 2: hashes in place of the users' secrets and the devices' refresh tokens, the devices'
// identifiers sealed (or, written before they were, in the clear), the token key in a file of its
// own; 1 (read, then written as 2): all of them in the clear.
constexpr int kDataFormat = 2;

// The token key beside the data file, its owner's only.
QString keyFileOf(const QString& dataFile) { return dataFile + QStringLiteral(".key"); }

// A PC renews its token with its device identifier too, so the file keeps each identifier sealed
// under the token key: XOR with an HMAC stream of the device's uid, behind a 16-byte tag.
QByteArray identifierStream(const QByteArray& key, const std::string& deviceUid, qsizetype length)
{
    // Appends 32-byte HMAC blocks until the length is covered, then cuts: 36 bytes take blocks 0
    // and 1 and drop the last 28 of their 64 bytes. The uid gives each device a stream of its own
    // and the block number makes the blocks differ. Sealing and opening must build the same
    // message text; if it changes, identifiers already in a file no longer open.
    QByteArray stream;
    for (int block = 0; stream.size() < length; ++block)
        stream += QMessageAuthenticationCode::hash(
            QByteArray::fromStdString("deviceIdentifier/" + deviceUid + '/' + std::to_string(block)), key,
            QCryptographicHash::Sha256);
    return stream.left(length);
}

QByteArray identifierTag(const QByteArray& key, const std::string& deviceUid, const QByteArray& sealed)
{
    // The tag covers the uid as well as the sealed bytes, so an identifier moved to another
    // device's entry does not open. Its message starts with a different word from the stream's,
    // which keeps the two uses of the one key apart. The cut to 16 bytes must agree with the split
    // in openSealedIdentifiers.
    return QMessageAuthenticationCode::hash(QByteArray::fromStdString("deviceIdentifierTag/" + deviceUid + '/')
                                                + sealed,
                                            key, QCryptographicHash::Sha256)
        .left(16);
}

// Serves for sealing and for opening, since XOR with the same stream undoes itself. The stream
// must be at least as long as the bytes.
QByteArray xorWith(QByteArray bytes, const QByteArray& stream)
{
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ stream[i]);
    return bytes;
}

// Works on its own copy of the JSON, so the store in memory keeps the plain identifiers. Each is
// sealed first and tagged afterwards, because the tag is taken over the sealed bytes. An
// identifier of 36 characters becomes 16 + 36 = 52 bytes, written as base64 since raw bytes need
// not be valid JSON text.
Json withSealedIdentifiers(Json store, const QByteArray& key)
{
    for (Json& d : store["devices"]) {
        const std::string uid = d.value("deviceUid", std::string());
        const QByteArray plain = QByteArray::fromStdString(d.value("deviceIdentifier", std::string()));
        const QByteArray sealed = xorWith(plain, identifierStream(key, uid, plain.size()));
        d.erase("deviceIdentifier");
        d["sealedDeviceIdentifier"] = (identifierTag(key, uid, sealed) + sealed).toBase64().toStdString();
    }
    return store;
}

// Opens the sealed identifiers; one that does not open under this key (the key file was lost)
// becomes a new identifier, so that PC links again. True when an identifier was in the clear.
bool openSealedIdentifiers(Json& store, const QByteArray& key)
{
    bool clear = false;
    if (!store.contains("devices") || !store["devices"].is_array())
        return false;
    for (Json& d : store["devices"]) {
        if (!d.is_object() || !d.contains("sealedDeviceIdentifier")) {
            // The entry is left as it stands; the true returned makes the constructor save, and
            // saving seals it.
            clear = true;
            continue;
        }
        const std::string uid = d.value("deviceUid", std::string());
        const Json& member = d["sealedDeviceIdentifier"];
        const QByteArray bytes =
            QByteArray::fromBase64(QByteArray::fromStdString(member.is_string() ? member.get<std::string>() : ""));
        const QByteArray sealed = bytes.mid(16);
        // Fewer than 16 bytes cannot hold a tag, which also covers a member that is not a string,
        // as that reads as empty. The tag has to match before the bytes are used, because XOR
        // under a wrong key would give noise without any error.
        const bool opens = bytes.size() >= 16 && bytes.left(16) == identifierTag(key, uid, sealed);
        d["deviceIdentifier"] = opens ? xorWith(sealed, identifierStream(key, uid, sealed.size())).toStdString()
                                      : QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        d.erase("sealedDeviceIdentifier");
    }
    return clear;
}

// A missing header or another scheme gives an empty token, which then goes through the same check
// as any other. The 7 is the length of "Bearer " with its blank.
QString bearerToken(const QByteArray& authorization)
{
    if (!authorization.startsWith("Bearer "))
        return {};
    return QString::fromLatin1(authorization.mid(7)).trimmed();
}

} // namespace

QDateTime Call::now() const { return server.now(); }

void Operations::add(const QString& operationId, Handler handler)
{
    // A mistyped id would register a handler that dispatch does not find, and a second handler for
    // one id would silently take the place of the first, as QHash::insert does. Both therefore
    // throw.
    if (!ApiTable::description().find(operationId))
        throw std::logic_error("the API description has no operation " + operationId.toStdString());
    if (m_handlers.contains(operationId))
        throw std::logic_error("the operation " + operationId.toStdString() + " is taught twice");
    m_handlers.insert(operationId, std::move(handler));
}

void Operations::replace(const QString& operationId, Handler handler)
{
    // Takes the place of a handler already there and adds one where there is none. m_reading is
    // not touched, so a mark set by addReading outlasts the exchange.
    if (!ApiTable::description().find(operationId))
        throw std::logic_error("the API description has no operation " + operationId.toStdString());
    m_handlers.insert(operationId, std::move(handler));
}

void Operations::addReading(const QString& operationId, Handler handler)
{
    // add goes first: if it throws, no mark is left behind.
    add(operationId, std::move(handler));
    m_reading.insert(operationId);
}

// The pointer leads into the hash, so it must not be kept across an add or replace, which may move
// the entries.
const Handler* Operations::find(const QString& operationId) const
{
    const auto it = m_handlers.constFind(operationId);
    return it == m_handlers.constEnd() ? nullptr : &*it;
}

StandinServer::StandinServer() : StandinServer(Options{}) {}

// Loads the data file if there is one and no reset is asked for, otherwise starts from the demo
// store. The loading has a fixed order: the key must be known before the identifiers can be
// opened, and they must be open before the JSON becomes a store. A file that cannot be read or
// does not fit throws, so it is not overwritten with demo data.
StandinServer::StandinServer(Options options) : m_options(std::move(options)), m_table(ApiTable::description())
{
    m_signingSessionSeconds = m_options.signingSessionSeconds;
    registerAllAreas(m_operations);
    QFile file(m_options.dataFile);
    if (!m_options.dataFile.isEmpty() && !m_options.reset && file.exists()) {
        const std::string name = m_options.dataFile.toStdString();
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the data file " + name);
        const QByteArray bytes = file.readAll();
        // The final false makes broken JSON a discarded value instead of an exception, so it ends
        // in the same message as a wrong format.
        const Json data = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
        const int format = data.is_object() ? data.value("format", 0) : 0;
        // Format 1 carries the token key in the data itself; without that key the file is refused.
        const bool firstFormat = format == 1 && data.value("signingKey", Json()).is_string();
        if (data.is_discarded() || !data.is_object() || !data.contains("store")
            || (format != kDataFormat && !firstFormat))
            throw std::runtime_error("the data file " + name + " holds no stand-in store of this version");
        QByteArray key;
        if (firstFormat) {
            // From here the key moves to its own file through saveKey, and the save below writes
            // the data as format 2, which has no key member.
            key = QByteArray::fromBase64(QByteArray::fromStdString(data.at("signingKey").get<std::string>()));
        } else if (QFile keyFile(keyFileOf(m_options.dataFile)); keyFile.open(QIODevice::ReadOnly)) {
            key = QByteArray::fromBase64(keyFile.readAll().trimmed());
        }
        // A lost key file makes a new key: the PCs' tokens and sealed identifiers no longer hold.
        m_tokens = TokenIssuer(key);
        Json stored = data.at("store");
        const bool clearIdentifiers = openSealedIdentifiers(stored, m_tokens.key());
        try {
            m_store = StandinStore::fromJson(stored);
        } catch (const std::exception& e) {
            throw std::runtime_error("the data file " + name + " does not fit at " + e.what());
        }
        // The key goes to disk before the data. In the other order, a failure in between could
        // leave sealed identifiers without the key that opens them.
        saveKey();
        // The anchoring stands first in the condition because || would skip it after a true
        // operand.
        if (anchorServiceWorkspaceCases(m_store, now()) || firstFormat || clearIdentifiers)
            save();
    } else {
        m_store = StandinStore::demo();
        anchorServiceWorkspaceCases(m_store, now());
        saveKey();
        save();
    }
}

// Without a data file the key lives in memory only, and the tokens made under it end with the
// server.
void StandinServer::saveKey() const
{
    if (m_options.dataFile.isEmpty())
        return;
    QSaveFile file(keyFileOf(m_options.dataFile));
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the key file " + keyFileOf(m_options.dataFile).toStdString());
    // The rights are narrowed before the first byte is written. QSaveFile puts the new file in
    // place only on commit, so a failed write leaves the old key as it was.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(m_tokens.key().toBase64() + '\n');
    if (!file.commit())
        throw std::runtime_error("cannot write the key file " + keyFileOf(m_options.dataFile).toStdString());
}

// Deleting the listener through its unique_ptr needs the complete HttpListener, which is known
// here.
StandinServer::~StandinServer() = default;

// A fixed clock wins over the clock from the options, and that one over the system's. All three
// give UTC, the fixed one because setClock converts it.
QDateTime StandinServer::now() const
{
    if (m_fixedClock)
        return *m_fixedClock;
    return m_options.now ? m_options.now().toUTC() : QDateTime::currentDateTimeUtc();
}

void StandinServer::setClock(std::optional<QDateTime> fixed)
{
    m_fixedClock = fixed ? std::optional<QDateTime>(fixed->toUTC()) : std::nullopt;
    // Runs after the new clock is set, since the anchoring takes its time from now().
    if (anchorServiceWorkspaceCases(m_store, now()))
        save();
}

// Returns to the demo store and the signing lifetime from the options, and drops the scripted
// parties and faults. The token key, the listener and the list of received requests stay. The
// fixed clock is released before the anchoring, which would otherwise work with the old time.
void StandinServer::reset()
{
    m_store = StandinStore::demo();
    m_fixedClock.reset();
    anchorServiceWorkspaceCases(m_store, now());
    m_signingSessionSeconds = m_options.signingSessionSeconds;
    m_parties.clearAll();
    m_writesBeforeFailure = 0;
    m_routeFaults.clearAll();
    m_secretValues.clear();
    save();
}

// Zero or less switches the failure off; 1 fails the very next write.
void StandinServer::failWrite(int n) { m_writesBeforeFailure = std::max(0, n); }

// A fault on an unknown id would never fire, so it throws instead. A fault already set for the
// operation is replaced, together with the calls it had left.
void StandinServer::faultRoute(const QString& operationId, RouteFault fault)
{
    if (!ApiTable::description().find(operationId))
        throw std::logic_error("the API description has no operation " + operationId.toStdString());
    m_routeFaults.set(operationId, std::move(fault));
}

// The store, which a linked PC needs after a restart (its token key is in the key file). The file
// is the owner's only; it holds no secret in the clear.
void StandinServer::save() const
{
    if (m_options.dataFile.isEmpty())
        return;
    const Json data{{"format", kDataFormat}, {"store", withSealedIdentifiers(m_store.toJson(), m_tokens.key())}};
    QSaveFile file(m_options.dataFile);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the data file " + m_options.dataFile.toStdString());
    // Done before the content is written, as in saveKey; until commit succeeds the previous data
    // file stays in place.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QByteArray::fromStdString(data.dump(2)));
    if (!file.commit())
        throw std::runtime_error("cannot write the data file " + m_options.dataFile.toStdString());
}

// The callback holds this, so the listener must not outlive the server. Port 0 from the listener
// counts as failure: the listener is dropped again and the caller gets the 0.
quint16 StandinServer::listen(quint16 port)
{
    m_listener = std::make_unique<HttpListener>([this](const Request& r) { return answer(r); }, m_options.maxBodyBytes);
    m_port = m_listener->listen(port);
    if (m_port == 0)
        m_listener.reset();
    return m_port;
}

void StandinServer::close() { m_listener.reset(); }

int StandinServer::count(const QByteArray& method, const QString& path) const
{
    return int(std::count_if(m_received.begin(), m_received.end(),
                             [&](const Received& r) { return r.method == method && r.path == path; }));
}

// authenticate compares a token's gen claim with this number, so one step up turns away the device
// tokens issued until now and asks for their renewal. The devices themselves stay in the store.
void StandinServer::invalidateDeviceTokens()
{
    for (auto& d : m_store.devices)
        ++d.tokenGeneration;
    save();
}

// For calls within the process. The request keeps fromLoopback at its default of true, so the
// control channel is open to them; an empty authorization sends no header at all.
Answer StandinServer::answer(const QByteArray& method, const QString& encodedTarget, const QByteArray& authorization,
                             const QByteArray& body)
{
    QHash<QByteArray, QByteArray> headers;
    if (!authorization.isEmpty())
        headers.insert("authorization", authorization);
    return answer(Request::make(method, encodedTarget, body, std::move(headers)));
}

// The listener and the calls within the process both come through here. A Refusal thrown further
// down becomes its own answer and another std::exception a 500. Recording and logging follow the
// catch blocks, so refused requests are listed too.
Answer StandinServer::answer(const Request& request)
{
    // Filled by dispatch once an operation matches, even if the call is refused later; otherwise
    // it stays empty.
    QString operationId;
    Answer a;
    // The customer's signing page and portal: their tokens are the path's secret and go to no log.
    const bool signingPage = request.segments.size() == 2 && request.segments.first() == u"sign";
    const bool portalPage = request.segments.size() >= 2 && request.segments.first() == u"portal";
    try {
        if (!request.segments.isEmpty() && request.segments.first() == u"_standin")
            a = control(request);
        else if (signingPage)
            a = answerSigningPage(request);
        else if (portalPage)
            a = answerPortalPage(request);
        else
            a = dispatch(request, operationId);
    } catch (const Refusal& r) {
        a = r.answer();
    } catch (const std::exception& e) {
        a = errorAnswer(500, QStringLiteral("ErrInternal"), RefusalText::asGiven(QString::fromUtf8(e.what())));
    }
    // Error messages in the language the request asks for.
    inRequestLanguage(a, request.header("accept-language"));
    const QString receivedPath = signingPage ? QStringLiteral("/sign/***")
        : portalPage                         ? QStringLiteral("/portal/***")
                                             : request.path();
    m_received.append({request.method, receivedPath, request.header("authorization"),
                       signingPage || portalPage ? QByteArray() : request.body, a.status, operationId,
                       portalPage ? Query{} : request.query});
    if (m_options.log) {
        const bool control = !request.segments.isEmpty() && request.segments.first() == u"_standin";
        const QString what = control ? request.path()
            : signingPage            ? QStringLiteral("(signing page)")
            : portalPage             ? QStringLiteral("(portal page)")
            : operationId.isEmpty()  ? QStringLiteral("(no operation)")
                                     : operationId;
        m_options.log(QStringLiteral("%1 %2 -> %3").arg(QString::fromLatin1(request.method), what).arg(a.status));
    }
    return a;
}

// Signing is all or nothing: the copy is put back on any exception, a failed save included, so the
// store does not hold a signature the file lacks. The exception then travels on to answer.
Answer StandinServer::answerSigningPage(const Request& request)
{
    if (request.method != "POST")
        throw Refusal::notFound(refusalText("No such signing page"));
    StandinStore before = m_store;
    try {
        Answer a = signTermsOnSigningPage(m_store, request.segments.at(1), request.body, now());
        save();
        return a;
    } catch (...) {
        m_store = std::move(before);
        throw;
    }
}

Answer StandinServer::answerPortalPage(const Request& request)
{
    if (request.method == "GET")
        return service_portal::answerPage(m_store, request, now());
    // The customer's answer books as a write does: all of it or nothing, then into the data file.
    StandinStore before = m_store;
    try {
        Answer a = service_portal::answerPage(m_store, request, now());
        // A failure can arrive as an error answer or as an exception; this branch puts the copy
        // back for the first, the catch below for the second.
        if (a.status < 400)
            save();
        else
            m_store = std::move(before);
        return a;
    } catch (...) {
        m_store = std::move(before);
        throw;
    }
}

// Runs the call that a Late fault held back. It goes through dispatch from the start, so token,
// body and clock are judged now and not at arrival. Faults are off, because the call has used its
// fault already and another Late one would hold it again. It catches and translates for itself,
// since answer has returned by this time.
Answer StandinServer::applyHeld(const Request& request)
{
    QString operationId;
    Answer a;
    try {
        a = dispatch(request, operationId, false);
    } catch (const Refusal& r) {
        a = r.answer();
    } catch (const std::exception& e) {
        a = errorAnswer(500, QStringLiteral("ErrInternal"), RefusalText::asGiven(QString::fromUtf8(e.what())));
    }
    inRequestLanguage(a, request.header("accept-language"));
    return a;
}

// The order of the steps matters: a request turned away by the token, a missing handler or its
// body uses up neither a scripted fault nor a step of the write countdown. operationId is set
// right after the match, so that answer can record it even when a later step throws.
Answer StandinServer::dispatch(const Request& request, QString& operationId, bool withFaults)
{
    const auto match = m_table.match(QString::fromLatin1(request.method), request.segments);
    if (!match) {
        // A path the description lacks asks for the document's token like any other, then is not found.
        Operation unknown;
        unknown.token = m_table.defaultToken();
        Call call{*this, m_store, request, unknown, {}, {}};
        // With the tenant filled in, authenticate can refuse a foreign tenant before the path is
        // reported as not found.
        if (request.segments.size() >= 2 && request.segments[0] == u"tenants")
            call.pathParameters.insert(QStringLiteral("tenantUid"), request.segments[1]);
        authenticate(call);
        throw Refusal::notFound(refusalText("No such operation"));
    }
    const Operation& op = *match->operation;
    operationId = op.operationId;
    Call call{*this, m_store, request, op, match->pathParameters, {}};
    authenticate(call);
    const Handler* handler = m_operations.find(op.operationId);
    if (!handler)
        throw Refusal(501, QStringLiteral("NotImplemented"), RefusalText::asGiven(op.operationId));
    if (op.hasBody && !op.binaryBody)
        call.body = checkedBody(request.body, op.bodySchema.toStdString());

    // A refused or failed request books nothing.
    const bool writes = op.method != u"GET" && m_operations.writes(op.operationId);
    // The tests before the decrement keep reads and held calls from moving the countdown. After
    // failWrite(3) two writes pass, the third throws, and the counter rests at 0, which means off.
    // The throw comes before take, so this call leaves a fault of its route unused.
    if (withFaults && writes && m_writesBeforeFailure > 0 && --m_writesBeforeFailure == 0)
        throw Refusal(500, QStringLiteral("ErrInternal"), refusalText("Injected failure of %1", op.operationId));
    const std::optional<RouteFault> fault = withFaults ? m_routeFaults.take(op.operationId) : std::nullopt;
    // Leaves before the store is copied and the handler runs, so there is nothing to undo.
    if (fault && !fault->applies())
        return fault->refusal(op.operationId);
    if (fault && fault->holdsBack()) {
        Answer held = emptyAnswer(0);
        held.delayMs = fault->delayMs;
        // The request is captured by copy, as the caller's may be gone when the delay ends. The
        // server is captured by pointer and must still exist then.
        held.deferred = [this, request] { return applyHeld(request); };
        return held;
    }
    // A copy shares the store's lists until a handler changes one, so a read keeps one as well:
    // what it changes (a card payment ending on a status read, its receipt) reaches the data file.
    StandinStore before = m_store;
    try {
        Answer a = (*handler)(call);
        // What the order lines hold on stock follows every write that went through.
        if (writes && (a.status < 400 || a.keepsChanges))
            stock_reservations::reconcile(m_store);
        // A fault spoils only an answer whose call was applied.
        if (fault && (a.status < 400 || a.keepsChanges))
            a = fault->spoil(std::move(a));
        // keepsChanges outweighs the status: a Lost fault answers 504 with the flag set and the
        // write is saved, while a handler's plain 409 puts the copy back. A write that stands is
        // saved without comparing, a read only if the store differs from the copy.
        if (writes && a.status >= 400 && !a.keepsChanges)
            m_store = std::move(before);
        else if (writes || !(m_store == before))
            save();
        return a;
    } catch (...) {
        // A write that throws is undone, while a read keeps what it changed. A save that fails
        // inside the try arrives here as well, so a write that did not reach the file does not
        // stay in memory.
        if (writes)
            m_store = std::move(before);
        else if (!(m_store == before))
            save();
        throw;
    }
}

// Either throws or fills the call: an operation with a device token gets call.device, one with a
// user token gets call.user and, through the dev claim, the device as well. A token that does not
// hold is a 401; a good one used on a foreign tenant or store is forbidden.
void StandinServer::authenticate(Call& call)
{
    const Operation& op = call.operation;
    if (op.token == TokenKind::None)
        return;
    // An expired token still comes back with its claims and is only marked expired, which lets the
    // code below ask for a renewal or report the expiry instead of calling it invalid.
    const auto checked = m_tokens.check(bearerToken(call.request.header("authorization")), now());
    // Without a result the kind stays empty and equals neither "device" nor "user". Both branches
    // throw on that, which is why they may use checked afterwards without testing it again.
    const QString kind = checked ? checked->claims.value(QStringLiteral("typ")).toString() : QString();
    const QString subject = checked ? checked->claims.value(QStringLiteral("sub")).toString() : QString();

    if (op.token == TokenKind::Device) {
        StandinDevice* device = kind == u"device" ? m_store.deviceByUid(subject) : nullptr;
        if (!device)
            throw Refusal(401, QStringLiteral("ErrInvalidToken"), refusalText("The device token is not valid"));
        // A token issued with gen 3 no longer holds once invalidateDeviceTokens has moved its
        // device to 4.
        if (checked->expired || checked->claims.value(QStringLiteral("gen")).toInt() != device->tokenGeneration)
            throw Refusal(401, QStringLiteral("RequestDeviceTokenRefresh"),
                          refusalText("The device token must be renewed"));
        // Used from now on: the data file keeps it, whatever the call does.
        if (!device->used) {
            device->used = true;
            // dispatch copies the store only after authenticating, so putting that copy back does
            // not take the mark away.
            save();
        }
        call.device = device;
        return;
    }

    if (kind != u"user")
        throw Refusal(401, QStringLiteral("ErrInvalidToken"), refusalText("The access token is not valid"));
    if (checked->expired)
        throw Refusal(401, QStringLiteral("ErrTokenExpired"), refusalText("The access token has expired"));
    // The token key survives a reset, so a token can be genuine and still name a user or tenant
    // this store does not have. Both are looked up on each call.
    const StandinUser* user = m_store.userByUid(subject);
    if (!user || checked->claims.value(QStringLiteral("tenant")).toString() != m_store.tenantUid())
        throw Refusal(401, QStringLiteral("ErrInvalidToken"), refusalText("The access token is not valid"));
    if (call.pathParameters.contains(QStringLiteral("tenantUid"))
        && call.path(QStringLiteral("tenantUid")) != m_store.tenantUid())
        throw Refusal::forbidden(refusalText("The token does not belong to this tenant"));
    if (call.pathParameters.contains(QStringLiteral("storeUid"))
        && !user->hasStore(call.path(QStringLiteral("storeUid"))))
        throw Refusal::forbidden(refusalText("The user has no access to this store"));
    call.user = user;
    // The device the user signed in on (its till answers the till operations).
    call.device = m_store.deviceByUid(checked->claims.value(QStringLiteral("dev")).toString());
}

Answer StandinServer::control(const Request& request)
{
    if (!request.fromLoopback)
        throw Refusal::forbidden(refusalText("The control channel answers this machine only"));
    const QStringList& at = request.segments;
    // value(1) gives an empty string for a bare /_standin, where at[1] would be out of range.
    const QString what = at.value(1);
    const QByteArray& method = request.method;
    // Shared by GET and PUT, so that setting the clock replies with the time now in force.
    auto clock = [this] {
        return jsonAnswer(
            Json{{"now", api::DateTime::fromQDateTime(now()).toIsoString()}, {"fixed", m_fixedClock.has_value()}});
    };

    if (what == u"reset" && at.size() == 2 && method == "POST") {
        reset();
        return jsonAnswer(Json{{"status", "reset"}});
    }
    if (what == u"clock" && at.size() == 2 && method == "GET")
        return clock();
    // {"lifetimeSeconds": n}: the signing sessions made from now on live n seconds.
    if (what == u"signing" && at.size() == 2 && method == "PUT") {
        const Json body = checkedBody(request.body, {});
        const auto it = body.find("lifetimeSeconds");
        if (it == body.end() || !it->is_number_integer())
            throw Refusal::badRequest(refusalText("lifetimeSeconds: expected a whole number of seconds"));
        setSigningSessionSeconds(it->get<qint64>());
        // Answers with the member and not the request's number, so the reply shows the lifetime in
        // force.
        return jsonAnswer(Json{{"lifetimeSeconds", m_signingSessionSeconds}});
    }
    if (what == u"clock" && at.size() == 2 && method == "PUT") {
        const Json body = checkedBody(request.body, {});
        const auto it = body.find("now");
        if (it == body.end())
            throw Refusal::badRequest(refusalText("now: missing (a date-time, or null for the running clock)"));
        if (it->is_null()) {
            setClock(std::nullopt);
        } else {
            const auto parsed = it->is_string() ? api::DateTime::parse(it->get<std::string>()) : std::nullopt;
            if (!parsed)
                throw Refusal::badRequest(refusalText("now: expected a date-time such as 2026-01-05T10:00:00Z"));
            setClock(parsed->toQDateTime());
        }
        return clock();
    }
    // A write that fails on purpose: {"failWrite": n} makes the n-th write from now fail; under
    // faults/{operationId} the faults of one operation.
    if (what == u"faults" && at.size() == 3 && (method == "PUT" || method == "DELETE")) {
        // RouteFaults::set takes any id. faultRoute would throw a logic_error here, which answer
        // turns into a 500; this test makes it a not found.
        if (!ApiTable::description().find(at[2]))
            throw Refusal::notFound(refusalText("No operation %1", at[2]));
        if (method == "DELETE") {
            m_routeFaults.clear(at[2]);
        } else {
            auto fault = RouteFault::fromJson(checkedBody(request.body, {}));
            // A fault that does not fit throws before set, so one scripted earlier stays in place.
            if (const RefusalText* wrong = std::get_if<RefusalText>(&fault))
                throw Refusal::badRequest(*wrong);
            m_routeFaults.set(at[2], std::get<RouteFault>(std::move(fault)));
        }
        return jsonAnswer(Json{{"writesBeforeFailure", m_writesBeforeFailure}, {"routes", m_routeFaults.toJson()}});
    }
    if (what == u"faults" && at.size() == 2 && (method == "GET" || method == "PUT" || method == "DELETE")) {
        // DELETE ends the write countdown and the faults of all routes; PUT touches the countdown
        // alone.
        if (method == "DELETE") {
            failWrite(0);
            m_routeFaults.clearAll();
        } else if (method == "PUT") {
            const Json body = checkedBody(request.body, {});
            const auto it = body.find("failWrite");
            if (it == body.end() || !it->is_number_integer() || it->get<int>() < 0)
                throw Refusal::badRequest(refusalText("failWrite: expected a whole number, 0 or more"));
            failWrite(it->get<int>());
        }
        return jsonAnswer(Json{{"writesBeforeFailure", m_writesBeforeFailure}, {"routes", m_routeFaults.toJson()}});
    }
    if (what == u"parties" && at.size() == 2 && method == "GET")
        return jsonAnswer(m_parties.toJson());
    if (what == u"parties" && at.size() == 3 && (method == "PUT" || method == "DELETE")) {
        // script would report an unknown party as well, but as a bad request, and clear takes any
        // name in silence. Testing here gives both methods the same not found.
        const bool known = std::any_of(OutsideParties::known().begin(), OutsideParties::known().end(),
                                       [&](const OutsideParties::Party& p) { return p.name == at[2]; });
        if (!known)
            throw Refusal::notFound(refusalText("No party %1", at[2]));
        if (method == "DELETE") {
            m_parties.clear(at[2]);
        } else if (const auto fault = m_parties.script(at[2], checkedBody(request.body, {}))) {
            throw Refusal::badRequest(*fault);
        }
        return jsonAnswer(m_parties.toJson());
    }
    // The catalogue's product images.
    if (what == u"media" && at.size() == 3 && method == "GET") {
        Answer image;
        image.body = demoCatalogueImage(at[2]);
        // An empty body is the sign that there is no image of this name.
        if (image.body.isEmpty())
            throw Refusal::notFound(refusalText("No image %1", at[2]));
        image.contentType = "image/png";
        return image;
    }
    // An empty optional means the request is not for the inbox, and the tills are asked next. An
    // answer from either is followed by a save whatever the method was, because both work on
    // m_store directly and nothing here compares it.
    if (std::optional<Answer> inbox = service_inbox::control(m_store, request, now())) {
        save();
        return *inbox;
    }
    if (std::optional<Answer> tills = till_figures::control(m_store, request, now())) {
        save();
        return *tills;
    }
    throw Refusal::notFound(refusalText("No such control"));
}

} // namespace tallyra::standin
