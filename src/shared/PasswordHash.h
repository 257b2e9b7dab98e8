#pragma once
#include <QString>

// Passwords of the manager's accounts and the player's quit password are kept
// as salted Argon2id hashes (libsodium's "$argon2id$..." strings), never as
// the text itself. A row that still holds a password as plain text (a library
// from elsewhere) is recognised so that the caller can rewrite it as a hash
// after the first successful check.
namespace PasswordHash {

// A new salted hash of `password`. Throws std::runtime_error when out of memory.
QString hash(const QString &password);

// True when `stored` is one of our hashes rather than plain text.
bool isHash(const QString &stored);

// Checks a password against a stored value, hash or plain text. Letter case
// matters; the caller trims the typed text where the form asks for it.
bool verify(const QString &password, const QString &stored);

} // namespace PasswordHash
