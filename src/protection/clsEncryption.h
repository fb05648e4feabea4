#pragma once
// The cipher of the stored administrator password in its old, enciphered
// form: each character code is shifted by the sum of the key's codes plus
// its 1-based position, modulo 255, so that no result is 0. Kept to read a
// password stored that way; new passwords are stored as hashes.

#include <QString>

namespace orv::protection {

class clsEncryption {
public:
    // Enciphers (encipher true) or deciphers text with key; the result has
    // the same length. Characters are taken as single-byte codes 0 to 255
    // (Latin-1); a character beyond that counts as "?", as a code page's
    // replacement character. Every result code lies in 1 to 255.
    QString Cryption(const QString& text, const QString& key, bool encipher) const;

    // The sum of the key's codes.
    static qint32 keySum(const QString& key);
};

}  // namespace orv::protection
