/*
 * Hashes, checks and compares passwords with libsodium. hashPassword makes an Argon2id string with
 * the interactive limits, and isPasswordHash accepts only Argon2 strings that libsodium can parse.
 * verifyPasswordHash checks a password against such a string, and sameSecret compares two texts
 * through keyed BLAKE2b digests using sodium_memcmp. Each public function returns empty or false
 * unless sodium_init succeeded, and the UTF-8 bytes of every secret are wiped after use.
 */
#include "protection/PasswordHash.h"

#include <QByteArray>

#include <sodium.h>

#include <array>

namespace orv::protection {
namespace {

bool sodiumReady()
{
    // The static makes sodium_init run once, on first use.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// UTF-8 bytes of a secret, wiped when the holder goes.
class SecretBytes {
public:
    explicit SecretBytes(const QString& text) : bytes_(text.toUtf8()) {}
    ~SecretBytes() { sodium_memzero(bytes_.data(), size_t(bytes_.size())); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    const char* data() const { return bytes_.constData(); }
    const unsigned char* udata() const { return reinterpret_cast<const unsigned char*>(bytes_.constData()); }
    unsigned long long size() const { return static_cast<unsigned long long>(bytes_.size()); }

private:
    QByteArray bytes_;
};

const std::array<unsigned char, crypto_generichash_KEYBYTES>& digestKey()
{
    // The key is random and held only in memory, so digests match only within one run, which is
    // all sameSecret needs.
    static const auto key = [] {
        std::array<unsigned char, crypto_generichash_KEYBYTES> k{};
        crypto_generichash_keygen(k.data());
        return k;
    }();
    return key;
}

using Digest = std::array<unsigned char, crypto_generichash_BYTES>;

Digest digestOf(const QString& text)
{
    const SecretBytes bytes(text);
    Digest digest{};
    crypto_generichash(digest.data(), digest.size(), bytes.udata(), bytes.size(), digestKey().data(),
                       digestKey().size());
    return digest;
}

}  // namespace

QString hashPassword(const QString& password)
{
    if (!sodiumReady())
        return QString();
    const SecretBytes bytes(password);
    std::array<char, crypto_pwhash_STRBYTES> out{};
    // A failed computation gives an empty string, which isPasswordHash rejects.
    if (crypto_pwhash_str_alg(out.data(), bytes.data(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return QString();
    return QString::fromLatin1(out.data());
}

bool isPasswordHash(const QString& stored)
{
    if (!sodiumReady())
        return false;
    if (!stored.startsWith(QLatin1String("$argon2id$")) && !stored.startsWith(QLatin1String("$argon2i$")))
        return false;
    // crypto_pwhash_STRBYTES counts the terminating zero, so a readable string is always shorter
    // than it.
    if (stored.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return false;
    const QByteArray text = stored.toLatin1();
    // -1: not a string of these algorithms that libsodium can read.
    return crypto_pwhash_str_needs_rehash(text.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

bool verifyPasswordHash(const QString& password, const QString& hash)
{
    if (!isPasswordHash(hash))
        return false;
    const QByteArray text = hash.toLatin1();
    const SecretBytes bytes(password);
    return crypto_pwhash_str_verify(text.constData(), bytes.data(), bytes.size()) == 0;
}

bool sameSecret(const QString& a, const QString& b)
{
    if (!sodiumReady())
        return false;
    Digest first = digestOf(a);
    Digest second = digestOf(b);
    // Comparing fixed-length digests with sodium_memcmp keeps the comparison's time independent of
    // where the two texts differ.
    const bool same = sodium_memcmp(first.data(), second.data(), first.size()) == 0;
    sodium_memzero(first.data(), first.size());
    sodium_memzero(second.data(), second.size());
    return same;
}

}  // namespace orv::protection
