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
    // the same length. Characters are taken as single-byte codes 0 to 255 of
    // Windows-1252, the code page the old form was written in through
    // Windows' ANSI calls: the euro sign is 0x80, the trade mark sign 0x99;
    // a C1 character (U+0080 to U+009F) counts as its own code, which is
    // what the code page's five free positions come back as. A character
    // outside the code page counts as "?", its replacement character. Every
    // result code lies in 1 to 255 and is given back the same way.
    QString Cryption(const QString& text, const QString& key, bool encipher) const;

    // The sum of the key's codes.
    static qint32 keySum(const QString& key);
};

}  // namespace orv::protection
