#include "core/storage/secret_protection.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "core/storage/atomic_file.h"

namespace tallyra {

namespace {

constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
const QByteArray kMark = QByteArrayLiteral("TSP1");

[[noreturn]] void fail(const QString& message) { throw SecretProtectionException(message.toStdString()); }

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

struct CipherFree {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};

// AES-256-GCM fetched once: the implicit fetch of each use looks it up again.
const EVP_CIPHER* aes256Gcm()
{
    static const std::unique_ptr<EVP_CIPHER, CipherFree> fetched(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr));
    return fetched ? fetched.get() : EVP_aes_256_gcm();
}

QByteArray readKeyFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        fail(QStringLiteral("Cannot read the machine key %1: %2")
                 .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(QStringLiteral("The machine key %1 is not a file").arg(path));
    }
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        fail(QStringLiteral("The machine key %1 may be read by others than its owner").arg(path));
    }
    QByteArray key(kKeySize + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < key.size()) {
        const auto n = ::read(fd, key.data() + got, size_t(key.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got != kKeySize) {
        OPENSSL_cleanse(key.data(), size_t(key.size()));
        fail(QStringLiteral("The machine key %1 is damaged").arg(path));
    }
    key.truncate(kKeySize);
    return key;
}

// Writes a new key next to the target and links it into place, so that two processes racing
// here end up with the same key and nobody reads a half-written one.
void createKeyFile(const QString& path)
{
    ensureOwnerFolder(QFileInfo(path).absolutePath());
    QByteArray key(kKeySize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1)
        fail(QStringLiteral("No random source for the machine key"));
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data()); // created with mode 0600
    if (fd < 0)
        fail(QStringLiteral("Cannot create the machine key %1: %2")
                 .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    const bool written = ::write(fd, key.constData(), kKeySize) == kKeySize && ::fsync(fd) == 0;
    ::close(fd);
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    if (!written) {
        ::unlink(temp.constData());
        fail(QStringLiteral("Cannot write the machine key %1").arg(path));
    }
    const int linked = ::link(temp.constData(), target.constData());
    const int linkError = errno;
    ::unlink(temp.constData());
    if (linked != 0 && linkError != EEXIST)
        fail(QStringLiteral("Cannot create the machine key %1: %2")
                 .arg(path, QString::fromLocal8Bit(std::strerror(linkError))));
}

} // namespace

SecretProtection::SecretProtection(QString keyFilePath) : m_keyFilePath(std::move(keyFilePath)) {}

const QByteArray& SecretProtection::key(bool createWhenMissing) const
{
    if (!m_key) {
        if (createWhenMissing && !QFileInfo::exists(m_keyFilePath))
            createKeyFile(m_keyFilePath);
        m_key = readKeyFile(m_keyFilePath);
    }
    return *m_key;
}

SecretProtection::KeyState SecretProtection::keyState(QString* reason) const
{
    if (m_key)
        return KeyState::usable;
    struct stat st {};
    if (::lstat(QFile::encodeName(m_keyFilePath).constData(), &st) != 0 && errno == ENOENT)
        return KeyState::missing;
    try {
        m_key = readKeyFile(m_keyFilePath);
        return KeyState::usable;
    } catch (const SecretProtectionException& e) {
        if (reason)
            *reason = QString::fromUtf8(e.what());
        return KeyState::unusable;
    }
}

QString SecretProtection::protect(const QString& plain) const
{
    const QByteArray& k = key(true);
    const QByteArray input = plain.toUtf8();

    QByteArray out(kMark.size() + kNonceSize + input.size() + kTagSize, Qt::Uninitialized);
    std::memcpy(out.data(), kMark.constData(), size_t(kMark.size()));
    auto* nonce = reinterpret_cast<unsigned char*>(out.data() + kMark.size());
    auto* body = nonce + kNonceSize;
    auto* tag = body + input.size();
    if (RAND_bytes(nonce, kNonceSize) != 1)
        fail(QStringLiteral("No random source for protecting a value"));

    CipherContext ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    const bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), aes256Gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(k.constData()), nonce)
            == 1
        && EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kMark.constData()),
                             int(kMark.size()))
            == 1
        && EVP_EncryptUpdate(ctx.get(), body, &len, reinterpret_cast<const unsigned char*>(input.constData()),
                             int(input.size()))
            == 1
        && EVP_EncryptFinal_ex(ctx.get(), body + len, &len) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
    if (!ok)
        fail(QStringLiteral("Cannot protect a value"));
    return QString::fromLatin1(out.toBase64());
}

QString SecretProtection::unprotect(const QString& stored) const
{
    auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray raw = decoded.decoded;
    if (!decoded || stored.isEmpty() || raw.size() < kMark.size() + kNonceSize + kTagSize || !raw.startsWith(kMark))
        fail(QStringLiteral("The stored value is not in the protected form"));

    const QByteArray& k = key(false);
    const auto* nonce = reinterpret_cast<const unsigned char*>(raw.constData() + kMark.size());
    const auto* body = nonce + kNonceSize;
    const int bodySize = int(raw.size() - kMark.size() - kNonceSize - kTagSize);
    QByteArray tag(reinterpret_cast<const char*>(body + bodySize), kTagSize);
    QByteArray plain(bodySize, Qt::Uninitialized);

    CipherContext ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int finalLen = 0;
    const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), aes256Gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(k.constData()), nonce)
            == 1
        && EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kMark.constData()),
                             int(kMark.size()))
            == 1
        && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, body, bodySize) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1
        && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &finalLen) == 1;
    if (!ok) {
        OPENSSL_cleanse(plain.data(), size_t(plain.size()));
        fail(QStringLiteral("The stored value cannot be unprotected with this machine's key"));
    }
    return QString::fromUtf8(plain);
}

} // namespace tallyra
