#pragma once

// The registry of writes: one row per operation of the API description that the client calls and
// that changes what the backend holds, with how a repeat of it is made safe after an answer that
// was lost, which read tells whether it landed, and what the user is told meanwhile. The POST
// operations that only read are listed apart. docs/writes.md is checked against these tables.

#include <QStringView>
#include <span>

namespace tallyra {

// How sending a write again is made safe once its outcome is unknown.
enum class WriteWay {
    // The body carries a uid the client made, kept across every try of the same input; the
    // backend refuses a repeat as a duplicate, and the record is then read back by that uid.
    uid,
    // The client reads back what the write changes before it offers anything; the write is the
    // same when made twice, or the backend refuses to make it twice.
    readBack,
    // Nothing in the request tells the backend it is a repeat: the client reads back, keeps looking
    // while it may still land, and sends the same input again only on the user's yes.
    guard,
};

struct WriteRow {
    // The operation id of the API description.
    const char* operationId = "";
    WriteWay way = WriteWay::guard;
    // For the uid way: the request body's key that carries the client-made uid.
    const char* uidKey = "";
    // The read (an operation id) that tells whether the write landed; empty where none can.
    const char* landedBy = "";
    // The screen area it belongs to, as the docs group it.
    const char* area = "";
    // What the user is told after an unknown outcome, in the docs' words.
    const char* told = "";
};

// A POST operation that books nothing: it searches, counts, reports, renders a file or looks up.
struct PostRead {
    const char* operationId = "";
    // What it reads: "search", "count", "report", "file", "lookup".
    const char* reads = "";
};

std::span<const WriteRow> writeRows();
std::span<const PostRead> postReads();

// The row of a write by its operation id; null for an operation that is no write of the registry.
const WriteRow* writeRowOf(QStringView operationId);
// Whether the operation is a POST that only reads.
bool isPostRead(QStringView operationId);
// Whether a request of the operation that the backend refused before booking anything (an expired
// token, say) may be sent again as it stands: a read, or a write of the uid or read-back way. A
// guarded write, or an operation the registry does not know, is not.
bool sendsAgainSafely(QStringView operationId);

// "uid", "read-back", "guard".
const char* writeWayName(WriteWay way);

} // namespace tallyra
