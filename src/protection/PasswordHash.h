#pragma once
// Password hashing with libsodium: Argon2id in libsodium's self-describing
// string form ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"), with the
// interactive limits, and a comparison of secrets that takes no shortcut.

#include <QString>

namespace orv::protection {

// The hash of password's UTF-8 bytes with a fresh random salt; empty text
// when hashing failed (out of memory).
QString hashPassword(const QString& password);

// Whether stored is a password hash that verifyPasswordHash can check (an
// Argon2id or Argon2i string that libsodium accepts).
bool isPasswordHash(const QString& stored);

// Whether password matches hash; false for anything that is not a hash.
bool verifyPasswordHash(const QString& password, const QString& hash);

// Exact, case-sensitive equality of two secrets. Both are reduced to keyed
// digests of fixed size that are compared in constant time, so the time
// taken does not depend on how long a prefix the two texts share.
bool sameSecret(const QString& a, const QString& b);

}  // namespace orv::protection
