#include "core/storage/secret_protection.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nettle/gcm.h>
#include <nettle/memops.h>

#include "core/storage/atomic_file.h"

namespace tallyra {

namespace {

constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
const QByteArray kMark = QByteArrayLiteral("TSP1");

[[noreturn]] void fail(const QString& message) { throw SecretProtectionException(message.toStdString()); }

void cleanse(void* data, size_t size) { explicit_bzero(data, size); }

// The system's random source; false when it cannot give the bytes.
bool randomBytes(void* out, size_t size)
{
    auto* bytes = static_cast<unsigned char*>(out);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::getrandom(bytes + got, size - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

// AES-256 in GCM with the mark as additional data, keyed and started at the nonce.
struct GcmCipher {
    gcm_aes256_ctx ctx;

    GcmCipher(const QByteArray& key, const unsigned char* nonce)
    {
        gcm_aes256_set_key(&ctx, reinterpret_cast<const uint8_t*>(key.constData()));
        gcm_aes256_set_iv(&ctx, kNonceSize, nonce);
        gcm_aes256_update(&ctx, size_t(kMark.size()), reinterpret_cast<const uint8_t*>(kMark.constData()));
    }
    ~GcmCipher() { cleanse(&ctx, sizeof ctx); }
    GcmCipher(const GcmCipher&) = delete;
    GcmCipher& operator=(const GcmCipher&) = delete;
};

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
        cleanse(key.data(), size_t(key.size()));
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
    if (!randomBytes(key.data(), kKeySize))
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
    cleanse(key.data(), size_t(key.size()));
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

QString SecretProtection::protect(const QString& plain) const
{
    const QByteArray& k = key(true);
    const QByteArray input = plain.toUtf8();

    QByteArray out(kMark.size() + kNonceSize + input.size() + kTagSize, Qt::Uninitialized);
    std::memcpy(out.data(), kMark.constData(), size_t(kMark.size()));
    auto* nonce = reinterpret_cast<unsigned char*>(out.data() + kMark.size());
    auto* body = nonce + kNonceSize;
    auto* tag = body + input.size();
    if (!randomBytes(nonce, kNonceSize))
        fail(QStringLiteral("No random source for protecting a value"));

    GcmCipher cipher(k, nonce);
    gcm_aes256_encrypt(&cipher.ctx, size_t(input.size()), body, reinterpret_cast<const uint8_t*>(input.constData()));
    gcm_aes256_digest(&cipher.ctx, kTagSize, tag);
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
    const auto* tag = body + bodySize;
    QByteArray plain(bodySize, Qt::Uninitialized);

    GcmCipher cipher(k, nonce);
    gcm_aes256_decrypt(&cipher.ctx, size_t(bodySize), reinterpret_cast<uint8_t*>(plain.data()), body);
    uint8_t computed[kTagSize];
    gcm_aes256_digest(&cipher.ctx, kTagSize, computed);
    if (!memeql_sec(computed, tag, kTagSize)) {
        cleanse(plain.data(), size_t(plain.size()));
        fail(QStringLiteral("The stored value cannot be unprotected with this machine's key"));
    }
    return QString::fromUtf8(plain);
}

} // namespace tallyra
