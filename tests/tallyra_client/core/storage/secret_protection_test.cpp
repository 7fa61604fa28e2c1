#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "core/storage/secret_protection.h"

using namespace tallyra;

namespace {

mode_t secretFileMode(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

class SecretProtectionTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString keyPath = dir.filePath("keys/machine.key");
    SecretProtection protection{keyPath};
};

TEST_F(SecretProtectionTest, RoundTripsAndHidesThePlainText)
{
    const QStringList values{
        "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJkZXZpY2UifQ.c2lnbmF0dXJl",
        "pin-4821",
        QString::fromUtf8("pålogging-æøå-🔑"),
        QString(5000, QLatin1Char('t')),
    };
    for (const QString& plain : values) {
        const QString stored = protection.protect(plain);
        EXPECT_FALSE(stored.contains(plain.left(20))) << plain.left(20).toStdString();
        EXPECT_FALSE(QByteArray::fromBase64(stored.toLatin1()).contains(plain.left(20).toUtf8()));
        EXPECT_EQ(protection.unprotect(stored), plain);
        // A fresh nonce each time: equal secrets do not give equal stored texts.
        EXPECT_NE(protection.protect(plain), stored);
    }
    // Another instance on the same key file reads it too (the next start of the program).
    SecretProtection again(keyPath);
    EXPECT_EQ(again.unprotect(protection.protect("token")), "token");
}

TEST_F(SecretProtectionTest, KeyFileIsOwnerOnly)
{
    protection.protect("token");
    EXPECT_EQ(secretFileMode(keyPath), mode_t(0600));
    EXPECT_EQ(QFile(keyPath).size(), 32);
}

TEST_F(SecretProtectionTest, WhatWasNotProtectedHereIsAnError)
{
    const QString stored = protection.protect("device-token");
    QByteArray raw = QByteArray::fromBase64(stored.toLatin1());
    QByteArray flipped = raw;
    flipped[flipped.size() - 20] = char(flipped[flipped.size() - 20] ^ 0x01);
    QByteArray wrongMark = raw;
    wrongMark[0] = 'X';

    const QStringList bad{
        "device-token",                                             // plain text
        "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJkZXZpY2UifQ.c2lnbmF0dXJl", // a plain token
        QString::fromLatin1(flipped.toBase64()),                    // altered
        QString::fromLatin1(wrongMark.toBase64()),                  // not our form
        stored.left(stored.size() - 8),                             // cut
        QString::fromLatin1(QByteArray("TSP1").toBase64()),         // too short
        "",
    };
    for (const QString& text : bad)
        EXPECT_THROW(protection.unprotect(text), SecretProtectionException) << text.toStdString();

    QTemporaryDir other;
    SecretProtection otherMachine(other.filePath("machine.key"));
    otherMachine.protect("warm-up");
    EXPECT_THROW(otherMachine.unprotect(stored), SecretProtectionException);
}

TEST_F(SecretProtectionTest, MissingKeyIsAnErrorAndNotMadeOnReading)
{
    SecretProtection writer(dir.filePath("first.key"));
    const QString stored = writer.protect("token");
    EXPECT_THROW(protection.unprotect(stored), SecretProtectionException);
    EXPECT_FALSE(QFile::exists(keyPath));
}

TEST_F(SecretProtectionTest, KeyReadableByOthersIsRefused)
{
    protection.protect("token");
    QFile::setPermissions(keyPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    SecretProtection later(keyPath);
    EXPECT_THROW(later.protect("token"), SecretProtectionException);
}

TEST_F(SecretProtectionTest, DamagedKeyIsRefused)
{
    QDir().mkpath(dir.filePath("keys"));
    QFile f(keyPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("short");
    f.close();
    QFile::setPermissions(keyPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_THROW(protection.protect("token"), SecretProtectionException);
}

// A value sealed elsewhere with AES-256-GCM (key 00..1f, nonce 64..6f, the mark as additional
// data), stored as the mark, the nonce, the sealed text and the tag.
TEST_F(SecretProtectionTest, ReadsAValueSealedByAnotherImplementation)
{
    QDir().mkpath(dir.filePath("keys"));
    QFile f(keyPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray key;
    for (int i = 0; i < 32; ++i)
        key.append(char(i));
    f.write(key);
    f.close();
    QFile::setPermissions(keyPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString sealed =
        QStringLiteral("VFNQMWRlZmdoaWprbG1ubwN6rRUcxCLxVQcxyBnDqUWBZyY7u1zCRQXxSnXaa+78Ge/pi/jtCQ==");
    EXPECT_EQ(protection.unprotect(sealed), QStringLiteral("Kasse-token æøå 1001"));

    QByteArray raw = QByteArray::fromBase64(sealed.toLatin1());
    for (const qsizetype at : {qsizetype(3), qsizetype(4 + 5), qsizetype(16 + 2), raw.size() - 1}) {
        QByteArray changed = raw;
        changed[at] = char(changed[at] ^ 0x01);
        EXPECT_THROW(protection.unprotect(QString::fromLatin1(changed.toBase64())), SecretProtectionException) << at;
    }
}

} // namespace
