#include <gtest/gtest.h>

#include <QTcpSocket>

#include "standin/server.h"
#include "support/pump.h"

using tallyra::standin::StandinServer;

namespace {

struct RawAnswer {
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// Sends raw bytes on one connection and reads the given number of answers (or until the
// stand-in closes the connection).
QList<RawAnswer> exchange(quint16 port, const QByteArray& bytes, int answers)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    EXPECT_TRUE(tallyra::test::pumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write(bytes);
    QByteArray buffer;
    QList<RawAnswer> out;
    tallyra::test::pumpUntil([&] {
        buffer += socket.readAll();
        for (;;) {
            // One read may bring several answers or part of one, so the loop cuts off whole
            // answers and leaves the rest in the buffer for the next pass.
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                break;
            RawAnswer a;
            a.head = buffer.left(end);
            // "HTTP/1.1 " is nine characters long, so for "HTTP/1.1 200 OK" this takes "200".
            a.status = a.head.mid(9, 3).toInt();
            qsizetype length = 0;
            for (const QByteArray& line : a.head.split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            // An answer to HEAD may state a length but carries no body, so waiting for one would
            // stall. The flag looks at the first request and holds for the whole batch, so HEAD
            // must not be mixed with other methods.
            const bool head = bytes.startsWith("HEAD");
            if (!head && buffer.size() < end + 4 + length)
                break;
            a.body = head ? QByteArray() : buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + (head ? 0 : length));
            out.append(a);
        }
        // Bytes are read before the state is looked at, so an answer sent just ahead of a close is
        // still counted.
        return out.size() >= answers || socket.state() == QAbstractSocket::UnconnectedState;
    });
    return out;
}

class StandinHttp : public ::testing::Test {
protected:
    StandinHttp()
    {
        StandinServer::Options o;
        o.maxBodyBytes = 1000;
        server = std::make_unique<StandinServer>(o);
        port = server->listen(0);
    }
    std::unique_ptr<StandinServer> server;
    quint16 port = 0;
};

} // namespace

TEST_F(StandinHttp, KeepAliveAnswersRequestsInTurn)
{
    ASSERT_NE(port, 0);
    // All three requests go out in one write. The second body is exactly the seven bytes of
    // "notjson"; reading one more or less would spoil the GET behind it.
    const auto answers = exchange(port,
                                  "GET /health HTTP/1.1\r\nHost: x\r\n\r\n"
                                  "POST /device/token HTTP/1.1\r\nContent-Length: 7\r\n\r\nnotjson"
                                  "GET /device HTTP/1.1\r\n\r\n",
                                  3);
    ASSERT_EQ(answers.size(), 3);
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_TRUE(answers[0].body.contains("\"version\":\"standin\""));
    EXPECT_EQ(answers[1].status, 400);
    EXPECT_EQ(answers[2].status, 401);
    EXPECT_TRUE(answers[0].head.contains("Connection: keep-alive"));
    ASSERT_EQ(server->received().size(), 3);
    EXPECT_EQ(server->received()[1].body, "notjson");

    const auto head = exchange(port, "HEAD /health HTTP/1.1\r\nConnection: close\r\n\r\n", 1);
    ASSERT_EQ(head.size(), 1);
    EXPECT_EQ(head[0].status, 200);
    EXPECT_TRUE(head[0].body.isEmpty());
    EXPECT_TRUE(head[0].head.contains("Connection: close"));
}

TEST_F(StandinHttp, ReadsNoMoreThanItsBounds)
{
    struct Case {
        const char* name;
        QByteArray request;
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"a body over the bound", "POST /device/token HTTP/1.1\r\nContent-Length: 1001\r\n\r\n" + QByteArray(1001, 'x'),
         413, "ErrRequestTooLarge"},
        {"a head over the bound", "GET /health HTTP/1.1\r\nX-Long: " + QByteArray(70 * 1024, 'a') + "\r\n\r\n", 431,
         "ErrRequestTooLarge"},
        {"a chunked body", "POST /device/token HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         411, "ErrLengthRequired"},
        {"no HTTP", "HELLO\r\n\r\n", 400, "ErrBadRequest"},
        {"a length that is no number", "POST /device/token HTTP/1.1\r\nContent-Length: lots\r\n\r\n", 400,
         "ErrBadRequest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two answers are asked for though one is expected, so the wait is met by the connection
        // closing, and a second answer would show in the count.
        const auto answers = exchange(port, c.request, 2);
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(answers[0].status, c.status);
        EXPECT_TRUE(answers[0].body.contains(c.code)) << answers[0].body.constData();
        EXPECT_TRUE(answers[0].head.contains("Connection: close"));
    }
    // None of them reached an operation.
    EXPECT_TRUE(server->received().isEmpty());
    // A body at the bound is read.
    const auto atBound =
        exchange(port, "POST /device/token HTTP/1.1\r\nContent-Length: 1000\r\n\r\n" + QByteArray(1000, ' '), 1);
    ASSERT_EQ(atBound.size(), 1);
    // A thousand spaces fit the limit but are no JSON, so this 400 comes from the operation, as
    // the count below confirms.
    EXPECT_EQ(atBound[0].status, 400);
    EXPECT_EQ(server->received().size(), 1);
}
