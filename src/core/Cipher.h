#pragma once
// Operator passwords: the DES block cipher (FIPS 46-3, one 8-byte block in
// electronic code book mode), the enciphered hexadecimal form older databases
// keep in DicOperator.OperatorPassWord, and the argon2id hash new values use.
#include <QString>
#include <array>
#include <cstdint>

namespace Des {
using Block = std::array<uint8_t, 8>;
// Key bytes carry 56 key bits; the low bit of each byte (parity) is ignored.
Block encryptBlock(const Block &key, const Block &block);
Block decryptBlock(const Block &key, const Block &block);
}  // namespace Des

// The enciphered form: the key is the setting Database/PasswordKey (first 8
// characters, low 8 bits each, padded with bytes 0); the password's low 8
// bits per character, padded with bytes 0 to whole blocks, DES-enciphered and
// written as upper-case hexadecimal.
namespace LegacyPassword {
// Empty for an empty password. A password whose last character has code 0
// cannot be told from its padding: refused with an error (and empty result).
QString encipher(const QString &password, QString *error = nullptr);
// Upper- or lower-case hexadecimal in whole blocks; trailing bytes 0 are
// dropped. Text that is not such hexadecimal gives an empty result.
QString decipher(const QString &hex);
}  // namespace LegacyPassword

// argon2id in libsodium's string form ("$argon2id$v=19$m=...").
namespace PasswordHash {
// Empty only when hashing failed (out of memory): never store that.
QString hash(const QString &password);
bool verify(const QString &stored, const QString &typed);
bool isHash(const QString &stored);
// Tests hash with the minimum limits instead of the interactive ones.
void setFastForTests(bool fast);
// Tests make hash() fail as it would when memory runs out.
void setFailingForTests(bool failing);
}  // namespace PasswordHash

// Whether the typed password opens an operator whose stored value is either
// an argon2id hash or the older enciphered text (empty stored text matches an
// empty password). needsRehash is set when an enciphered value matched, so the
// caller can replace it with a hash.
bool OperatorPasswordMatches(const QString &stored, const QString &typed, bool *needsRehash = nullptr);
