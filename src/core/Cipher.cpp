/*
 * Provides three password pieces. Des implements the DES block cipher on 64-bit words, bit by bit
 * through the permutation tables. LegacyPassword uses it, with a key from the settings, to turn a
 * password into uppercase hex, eight characters per block. PasswordHash makes and checks argon2id
 * strings through libsodium. OperatorPasswordMatches picks the check by the form of the stored
 * text and reports when a legacy match should be stored again as a hash.
 */
#include "Cipher.h"

#include "Database.h"

#include <atomic>
#include <sodium.h>

namespace Des {
namespace {

// Tables of FIPS 46-3; positions count from 1 at the most significant bit.
constexpr uint8_t kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                             62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                             57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                             61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

constexpr uint8_t kFP[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                             38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                             36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                             34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

constexpr uint8_t kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                            12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                            22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

constexpr uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                            2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr uint8_t kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                              10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                              63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                              14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr uint8_t kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                              26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                              51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

constexpr uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr uint8_t kS[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0, 15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0, 6,  13},
    {15, 1,  8,  14, 6,  11, 3, 4,  9,  7, 2,  13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6, 9,  11, 5, 0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6,  3, 15, 5,  1,  13, 12, 7,  11, 4,  2,  8,  13, 7,  0,  9,  3, 4,
     6,  10, 2,  8,  5,  14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3,  0, 11, 1,  2, 12,
     5,  10, 14, 7,  1,  10, 13, 0,  6,  9, 8,  7,  4,  15, 14, 3,  11, 5, 2,  12},
    {7,  13, 14, 3,  0,  6, 9,  10, 1,  2,  8,  5,  11, 12, 4,  15, 13, 8,  11, 5,  6, 15,
     0,  3,  4,  7,  2,  12, 1,  10, 14, 9, 10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3, 14,
     5,  2,  8,  4,  3,  15, 0,  6,  10, 1, 13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5, 3,  15, 13, 0,  14, 9,  14, 11, 2,  12, 4, 7,
     13, 1,  5,  0,  15, 10, 3,  9,  8,  6, 4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0,  14, 11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2, 6,  8,  0,  13, 3,  4,  14, 7,  5,  11, 10, 15, 4,  2,  7, 12,
     9,  5,  6,  1,  13, 14, 0,  11, 3, 8,  9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4, 10,
     1,  13, 11, 6,  4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9,  7,  5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1,  10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4,  11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0,  5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,  1,  15, 13, 8,  10, 3,
     7,  4,  12, 5,  6,  11, 0,  14, 9,  2,  7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13,
     15, 3,  5,  8,  2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Builds an n-bit result, most significant bit first. Output bit i is the input bit at table[i],
// counted from 1 at the top of an inWidth-bit value: an entry of 1 reads shift inWidth-1, and an
// entry equal to inWidth reads bit 0.
uint64_t permute(uint64_t in, int inWidth, const uint8_t *table, int n)
{
    uint64_t out = 0;
    for (int i = 0; i < n; ++i)
        out = (out << 1) | ((in >> (inWidth - table[i])) & 1u);
    return out;
}

// Packs the eight bytes big-endian, so byte 0 becomes the top eight bits.
uint64_t toWord(const Block &b)
{
    uint64_t w = 0;
    for (uint8_t byte : b)
        w = (w << 8) | byte;
    return w;
}

// The inverse of toWord: the lowest byte goes to the last index.
Block toBlock(uint64_t w)
{
    Block b;
    for (int i = 7; i >= 0; --i) {
        b[i] = uint8_t(w & 0xFF);
        w >>= 8;
    }
    return b;
}

std::array<uint64_t, 16> subkeys(const Block &key)
{
    // kPC1 selects 56 of the key's 64 bits, which are split into two 28-bit halves, C and D.
    const uint64_t cd = permute(toWord(key), 64, kPC1, 56);
    uint32_t c = uint32_t(cd >> 28) & 0x0FFFFFFFu;
    uint32_t d = uint32_t(cd) & 0x0FFFFFFFu;
    std::array<uint64_t, 16> k{};
    for (int r = 0; r < 16; ++r) {
        const int s = kShifts[r];
        // Each half rotates left within 28 bits by the round's shift; the mask drops the bits
        // pushed past bit 27.
        c = ((c << s) | (c >> (28 - s))) & 0x0FFFFFFFu;
        d = ((d << s) | (d >> (28 - s))) & 0x0FFFFFFFu;
        // Each round's 48-bit subkey comes from the rejoined 56 bits through kPC2, so the
        // rotations accumulate over the rounds.
        k[r] = permute((uint64_t(c) << 28) | d, 56, kPC2, 48);
    }
    return k;
}

uint32_t feistel(uint32_t r, uint64_t k)
{
    // The 32-bit half is expanded to 48 bits by kE and mixed with the round key.
    const uint64_t e = permute(r, 32, kE, 48) ^ k;
    uint32_t out = 0;
    for (int j = 0; j < 8; ++j) {
        // Six bits per S-box, taken from the top: group j starts 42 - 6j bits up.
        const unsigned six = unsigned(e >> (42 - 6 * j)) & 0x3Fu;
        // The row comes from the outer two bits and the column from the middle four: 100001 gives
        // row 3, column 0, which is entry 48 of the box.
        const unsigned row = ((six & 0x20u) >> 4) | (six & 1u);
        const unsigned col = (six >> 1) & 0x0Fu;
        out = (out << 4) | kS[j][row * 16 + col];
    }
    // The eight 4-bit outputs form 32 bits, which are then permuted by kP.
    return uint32_t(permute(out, 32, kP, 32));
}

Block crypt(const Block &key, const Block &block, bool decrypt)
{
    const auto k = subkeys(key);
    const uint64_t ip = permute(toWord(block), 64, kIP, 64);
    uint32_t l = uint32_t(ip >> 32), r = uint32_t(ip);
    for (int i = 0; i < 16; ++i) {
        // Decryption runs the same rounds with the subkeys in reverse order.
        const uint32_t next = l ^ feistel(r, k[decrypt ? 15 - i : i]);
        l = r;
        r = next;
    }
    // The halves are swapped once more before the final permutation.
    return toBlock(permute((uint64_t(r) << 32) | l, 64, kFP, 64));
}

}  // namespace

Block encryptBlock(const Block &key, const Block &block) { return crypt(key, block, false); }
Block decryptBlock(const Block &key, const Block &block) { return crypt(key, block, true); }

}  // namespace Des

namespace LegacyPassword {
namespace {

Des::Block keyBlock()
{
    // The key of existing databases; a site may set its own in Vossel.conf.
    const QString text = Settings::value(QStringLiteral("Database/PasswordKey"), QStringLiteral("DRVKQM"));
    // Up to the first eight characters are used, each as the low byte of its UTF-16 unit; a
    // shorter text leaves the rest of the key zero.
    Des::Block key{};
    for (int i = 0; i < 8 && i < text.size(); ++i)
        key[i] = uint8_t(text.at(i).unicode() & 0xFF);
    return key;
}

int hexDigit(QChar c)
{
    // Accepts both letter cases; anything else gives -1, which makes decipher give up.
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

}  // namespace

QString encipher(const QString &password, QString *error)
{
    if (error)
        error->clear();
    if (password.isEmpty())
        return QString();
    // decipher strips trailing zero bytes as padding, so a password ending in NUL would not come
    // back intact; it is refused with an error.
    if (password.back().unicode() == 0) {
        if (error)
            *error = QStringLiteral("Error: the last char is NULL char.");
        return QString();
    }
    const Des::Block key = keyBlock();
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve((password.size() + 7) / 8 * 16);
    // Each eight characters form one block of low bytes, zero-padded at the end; e.g. ten
    // characters make two blocks and 32 hex digits, as reserved.
    for (qsizetype pos = 0; pos < password.size(); pos += 8) {
        Des::Block plain{};
        for (qsizetype i = 0; i < 8 && pos + i < password.size(); ++i)
            plain[i] = uint8_t(password.at(pos + i).unicode() & 0xFF);
        // Each cipher byte is written as two uppercase hex digits, high nibble first.
        for (uint8_t b : Des::encryptBlock(key, plain)) {
            out += QLatin1Char(digits[b >> 4]);
            out += QLatin1Char(digits[b & 0x0F]);
        }
    }
    return out;
}

QString decipher(const QString &hex)
{
    // Anything that is not a whole number of 16-digit blocks is rejected with an empty string.
    if (hex.isEmpty() || hex.size() % 16 != 0)
        return QString();
    const Des::Block key = keyBlock();
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype pos = 0; pos < hex.size(); pos += 16) {
        Des::Block cipher{};
        for (int i = 0; i < 8; ++i) {
            const int hi = hexDigit(hex.at(pos + 2 * i)), lo = hexDigit(hex.at(pos + 2 * i + 1));
            // One bad digit rejects the whole text.
            if (hi < 0 || lo < 0)
                return QString();
            cipher[i] = uint8_t(hi << 4 | lo);
        }
        for (uint8_t b : Des::decryptBlock(key, cipher))
            bytes.append(char(b));
    }
    // The zero padding of the last block is stripped, and the bytes are read back as Latin-1,
    // matching the low bytes that encipher kept.
    while (!bytes.isEmpty() && bytes.back() == '\0')
        bytes.chop(1);
    return QString::fromLatin1(bytes);
}

}  // namespace LegacyPassword

namespace PasswordHash {
namespace {

// Test switches: fast uses the minimum work limits, and failing makes hash() return empty.
std::atomic<bool> fast{false};
std::atomic<bool> failing{false};

bool sodiumReady()
{
    // sodium_init runs once, on first use; a failure makes hash empty and verify false.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

void setFastForTests(bool f) { fast = f; }
void setFailingForTests(bool f) { failing = f; }

bool isHash(const QString &stored) { return stored.startsWith(QLatin1String("$argon2id$")); }

QString hash(const QString &password)
{
    if (failing || !sodiumReady())
        return QString();
    const QByteArray pw = password.toUtf8();
    // Read once, so both limits use the same setting.
    const bool f = fast;
    char out[crypto_pwhash_argon2id_STRBYTES];
    const int rc = crypto_pwhash_argon2id_str(
        out, pw.constData(), quint64(pw.size()),
        f ? crypto_pwhash_argon2id_OPSLIMIT_MIN : crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
        f ? crypto_pwhash_argon2id_MEMLIMIT_MIN : crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE);
    if (rc != 0)
        return QString();
    // libsodium writes a NUL-terminated string, which is stored as it stands.
    return QString::fromLatin1(out);
}

bool verify(const QString &stored, const QString &typed)
{
    if (!isHash(stored) || !sodiumReady())
        return false;
    const QByteArray s = stored.toLatin1();
    // A stored text as long as the output buffer or longer cannot be a string libsodium wrote, so
    // it is refused before verifying.
    if (s.size() >= crypto_pwhash_argon2id_STRBYTES)
        return false;
    const QByteArray pw = typed.toUtf8();
    return crypto_pwhash_argon2id_str_verify(s.constData(), pw.constData(), quint64(pw.size())) == 0;
}

}  // namespace PasswordHash

bool OperatorPasswordMatches(const QString &stored, const QString &typed, bool *needsRehash)
{
    if (needsRehash)
        *needsRehash = false;
    // An argon2id string is checked directly, and needsRehash stays false.
    if (PasswordHash::isHash(stored))
        return PasswordHash::verify(stored, typed);
    QString error;
    const QString enciphered = LegacyPassword::encipher(typed, &error);
    // A typed password that encipher refuses cannot match.
    if (!error.isEmpty())
        return false;
    // Stored text may come in lower case from hand-edited rows.
    const QByteArray a = stored.toUpper().toLatin1(), b = enciphered.toLatin1();
    // The lengths must agree first; sodium_memcmp then compares the bytes in time that does not
    // depend on where they differ.
    if (a.size() != b.size())
        return false;
    if (!a.isEmpty() && sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) != 0)
        return false;
    // A legacy match asks the caller to store the password again as a hash.
    if (needsRehash)
        *needsRehash = true;
    return true;
}
