/*
 * Tests the DES block functions against fixed vectors, and the legacy password text, which is DES
 * over 8-character blocks written as upper-case hex, including its limits with non-Latin
 * characters and NUL. It then tests the salted PasswordHash and OperatorPasswordMatches.
 * OperatorPasswordMatches accepts either a hash or legacy text and reports through its out flag
 * when a legacy match should be stored again as a hash. The CipherProgram tests run on a prepared
 * program folder, where the legacy key is read from the settings and the default administrator row
 * can be checked.
 */
#include "Fixture.h"

#include "core/Cipher.h"

#include <algorithm>

namespace {

// Takes the first 8 bytes of the decoded hex. Callers must pass at least 16 hex digits, since only
// the first 8 bytes are copied.
Des::Block block(const char *hex)
{
    const QByteArray b = QByteArray::fromHex(hex);
    Des::Block out{};
    std::copy(b.begin(), b.begin() + 8, out.begin());
    return out;
}

std::string hexOf(const Des::Block &b)
{
    // Upper-case hex of the 8 bytes, so it can be compared directly with the table's strings.
    return QByteArray(reinterpret_cast<const char *>(b.data()), 8).toHex().toUpper().toStdString();
}

}  // namespace

TEST(Des, PublishedVectorsAndRoundTrip)
{
    struct Case {
        const char *key, *plain, *cipher;
    };
    const Case cases[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},  // "Now is t"
        {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
        {"0101010101010101", "95F8A5E5DD31D900", "8000000000000000"},  // variable plaintext set
        {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},  // variable key set
    };
    // Each vector is checked in both directions with the same key.
    for (const Case &c : cases) {
        const Des::Block key = block(c.key);
        EXPECT_EQ(hexOf(Des::encryptBlock(key, block(c.plain))), c.cipher) << c.key;
        EXPECT_EQ(hexOf(Des::decryptBlock(key, block(c.cipher))), c.plain) << c.key;
    }
    // Parity bits do not take part in the key.
    EXPECT_EQ(Des::encryptBlock(block("133457799BBCDFF1"), block("0123456789ABCDEF")),
              Des::encryptBlock(block("123456789ABCDEF0"), block("0123456789ABCDEF")));
}

TEST(LegacyPassword, EncipherAndDecipher)
{
    struct Case {
        const char *name;
        QString password, hex;
    };
    // Each 8 characters make one block of 16 hex digits, and a shorter password such as "short"
    // still fills one block. The 9-character password gives the 8-character one's block followed
    // by a second block, so the first block does not depend on what follows it.
    const Case cases[] = {
        {"empty", QString(), QString()},
        {"short", QStringLiteral("502719"), QStringLiteral("6DFC72922F84A8B1")},
        {"exactly one block", QStringLiteral("12345678"), QStringLiteral("5104B98CA533FBBE")},
        {"nine chars", QStringLiteral("123456789"), QStringLiteral("5104B98CA533FBBE3674EA2C70713836")},
        {"NUL inside", QString::fromUtf16(u"a\0b", 3), QStringLiteral("45343886F92F2985")},
    };
    for (const Case &c : cases) {
        // The error text starts out non-empty to show that a successful encipher clears it.
        QString error = QStringLiteral("stale");
        EXPECT_EQ(LegacyPassword::encipher(c.password, &error), c.hex) << c.name;
        EXPECT_TRUE(error.isEmpty()) << c.name;
        EXPECT_EQ(LegacyPassword::decipher(c.hex), c.password) << c.name;
    }
}

TEST(LegacyPassword, ChineseComparedOnLowEightBits)
{
    // 密码 is U+5BC6 U+7801; U+01C6 U+0201 share the low bytes C6 01.
    const QString a = QStringLiteral("密码"), b = QString::fromUtf16(u"\u01C6\u0201");
    EXPECT_EQ(LegacyPassword::encipher(a), QStringLiteral("B261280C80579C51"));
    EXPECT_EQ(LegacyPassword::encipher(a), LegacyPassword::encipher(b));
    EXPECT_NE(LegacyPassword::encipher(a), LegacyPassword::encipher(QStringLiteral("密")));
    // Only the low byte of each character goes in, so deciphering gives back those bytes as
    // characters U+00C6 and U+0001, not the Chinese text.
    EXPECT_EQ(LegacyPassword::decipher(QStringLiteral("B261280C80579C51")), QString::fromUtf16(u"\u00C6\u0001"));
}

TEST(LegacyPassword, RefusesTrailingNul)
{
    QString error;
    EXPECT_EQ(LegacyPassword::encipher(QString::fromUtf16(u"abc\0", 4), &error), QString());
    EXPECT_EQ(error, "Error: the last char is NULL char.");
    // A single NUL character is refused the same way, since it is also the last character.
    EXPECT_EQ(LegacyPassword::encipher(QString(1, QChar(0)), &error), QString());
    EXPECT_EQ(error, "Error: the last char is NULL char.");
    // Only the low bits count for the data, but the refusal looks at the code.
    EXPECT_EQ(LegacyPassword::encipher(QString::fromUtf16(u"ab\u0100"), &error).size(), 16);
    EXPECT_TRUE(error.isEmpty());
}

TEST(LegacyPassword, DecipherAcceptsLowerCaseAndRefusesBadHex)
{
    EXPECT_EQ(LegacyPassword::decipher(QStringLiteral("6d1e668d611d2fc5")), "502719");
    EXPECT_EQ(LegacyPassword::decipher(QStringLiteral("6Du1R6170t399437")), "502719");
    // Each refused input is the wrong length for whole 16-digit blocks, holds a character that is
    // not a hex digit, or has a leading or trailing space. In every such case decipher returns an
    // empty string, not a partial result.
    for (const char *bad : {"6DC8B3449C05606", "6DC8B3449C0560G6", "6DFC72922F84A8B1AB", " 6DC8B3449C05606",
                            "XYZ", "6DFC72922F84A8B1 ", "zz"})
        EXPECT_EQ(LegacyPassword::decipher(QString::fromLatin1(bad)), QString()) << bad;
    EXPECT_EQ(LegacyPassword::decipher(QStringLiteral("６DC8B3449C056066")), QString());  // full-width digit
}

class PasswordHashTest : public ::testing::Test {
protected:
    // Every test in this fixture runs with PasswordHash's test setting switched on before any hash
    // is made.
    void SetUp() override { PasswordHash::setFastForTests(true); }
};

TEST_F(PasswordHashTest, HashVerifiesOnlyTheSamePassword)
{
    const QString h = PasswordHash::hash(QStringLiteral("管理员 pw"));
    ASSERT_TRUE(PasswordHash::isHash(h)) << h.toStdString();
    EXPECT_TRUE(PasswordHash::verify(h, QStringLiteral("管理员 pw")));
    EXPECT_FALSE(PasswordHash::verify(h, QStringLiteral("管理员 pW")));
    EXPECT_FALSE(PasswordHash::verify(h, QString()));
    // Salted: the same password hashes differently each time.
    EXPECT_NE(PasswordHash::hash(QStringLiteral("管理员 pw")), h);
    // The whole character counts here, not only its low bits.
    const QString c = PasswordHash::hash(QStringLiteral("密码"));
    EXPECT_FALSE(PasswordHash::verify(c, QString::fromUtf16(u"\u01C6\u0201")));

    // The empty password has a hash of its own that verifies only against an empty entry.
    const QString empty = PasswordHash::hash(QString());
    EXPECT_TRUE(PasswordHash::verify(empty, QString()));
    EXPECT_FALSE(PasswordHash::verify(empty, QStringLiteral("x")));

    EXPECT_FALSE(PasswordHash::isHash(QStringLiteral("6DFC72922F84A8B1")));
    EXPECT_FALSE(PasswordHash::isHash(QString()));
    // A truncated argon2id string and an overlong one both verify as false rather than matching.
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$broken"), QStringLiteral("x")));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("$argon2id$") + QString(500, QLatin1Char('a')), QStringLiteral("x")));
}

TEST_F(PasswordHashTest, OperatorPasswordMatchesHashOrLegacyText)
{
    struct Case {
        const char *name;
        QString stored, typed;
        bool matches, rehash;
    };
    const QString hashed = PasswordHash::hash(QStringLiteral("502719"));
    const Case cases[] = {
        {"hash, right", hashed, QStringLiteral("502719"), true, false},
        {"hash, wrong", hashed, QStringLiteral("502718"), false, false},
        {"legacy, right", QStringLiteral("6DFC72922F84A8B1"), QStringLiteral("502719"), true, true},
        {"legacy lower case", QStringLiteral("6d1e668d611d2fc5"), QStringLiteral("502719"), true, true},
        {"legacy, wrong", QStringLiteral("6DFC72922F84A8B1"), QStringLiteral("502718"), false, false},
        {"legacy, prefix typed", QStringLiteral("5104B98CA533FBBE3674EA2C70713836"), QStringLiteral("12345678"), false, false},
        {"legacy, empty", QString(), QString(), true, true},
        {"legacy empty, typed", QString(), QStringLiteral("502719"), false, false},
        {"typed empty", QStringLiteral("6DFC72922F84A8B1"), QString(), false, false},
        {"typed trailing NUL", QString(), QString(1, QChar(0)), false, false},
        {"stored in clear", QStringLiteral("502719"), QStringLiteral("502719"), false, false},
    };
    for (const Case &c : cases) {
        // The out flag starts as the opposite of the expected value, so each case shows that the
        // call writes it: true only when a legacy text matched.
        bool rehash = !c.rehash;
        EXPECT_EQ(OperatorPasswordMatches(c.stored, c.typed, &rehash), c.matches) << c.name;
        EXPECT_EQ(rehash, c.rehash) << c.name;
    }
}

class CipherProgram : public ProgramFixture {};

TEST_F(CipherProgram, KeyComesFromTheSettings)
{
    EXPECT_EQ(Settings::value(QStringLiteral("Database/PasswordKey")), "DRVKQM");
    EXPECT_EQ(LegacyPassword::encipher(QStringLiteral("502719")), "6DFC72922F84A8B1");
    // Changing the key changes the enciphered text, and decipher then uses the new key.
    Settings::setValue(QStringLiteral("Database/PasswordKey"), QStringLiteral("OTHER"));
    EXPECT_EQ(LegacyPassword::encipher(QStringLiteral("502719")), "36EFAEE4D3107020");
    EXPECT_EQ(LegacyPassword::decipher(QStringLiteral("36EFAEE4D3107020")), "502719");
    // Only the first 8 characters of the key text count.
    Settings::setValue(QStringLiteral("Database/PasswordKey"), QStringLiteral("DRVKQM\u0100\u0100XYZ"));
    // With U+0100 in the seventh and eighth places and more text after them, the result equals
    // that of the six-character key.
    EXPECT_EQ(LegacyPassword::encipher(QStringLiteral("502719")), "6DFC72922F84A8B1");
}

TEST_F(CipherProgram, DefaultAdministratorAndRole)
{
    // Exactly one operator is named Admin. Its row is enabled, has a non-empty code and
    // department, and is linked to the 系统管理员 role.
    auto q = db().select(QStringLiteral("select OperatorCode,OperatorType,OperatorPassWord,OperatorRole,OperatorDept,"
                                        "OperatorEnabled from DicOperator where OperatorName=")
                         + db().lit(QStringLiteral("Admin")));
    ASSERT_TRUE(q && q->next());
    EXPECT_FALSE(q->value(0).toString().isEmpty());
    EXPECT_EQ(q->value(1).toString(), "操作员");
    const QString stored = q->value(2).toString();
    EXPECT_EQ(q->value(3).toString(), "系统管理员");
    EXPECT_FALSE(q->value(4).toString().isEmpty());
    EXPECT_EQ(q->value(5).toInt(), 1);
    EXPECT_FALSE(q->next());

    // The administrator's password is stored as a hash, not as legacy text, so it matches without
    // asking for a rehash.
    ASSERT_TRUE(PasswordHash::isHash(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("502719")));
    bool rehash = true;
    EXPECT_TRUE(OperatorPasswordMatches(stored, QStringLiteral("502719"), &rehash));
    EXPECT_FALSE(rehash);
    EXPECT_FALSE(OperatorPasswordMatches(stored, QStringLiteral("502718")));
    EXPECT_FALSE(OperatorPasswordMatches(stored, QString()));

    // The role the administrator names exists, is enabled, and its code differs.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicOperator where OperatorType=") + db().lit(QStringLiteral("角色"))
                          + QStringLiteral(" and OperatorEnabled=true and OperatorName=") + db().lit(QStringLiteral("系统管理员")))
                  .toInt(),
              1);
    // Operators and roles share DicOperator, so equal counts mean no code is used twice across
    // both kinds.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(distinct OperatorCode) from DicOperator")).toInt(),
              db().scalar(QStringLiteral("select count(*) from DicOperator")).toInt());
}
