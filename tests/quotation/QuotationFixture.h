#pragma once
// Shared helpers of the quotation tests: the master-data helpers, the
// pickers registered as the program registers them, and seeded partners,
// goods and casing categories, on SQLite and (when the test command started a
// server) PostgreSQL.
#include "masterdata/MasterFixture.h"
#include "quotation/Entries.h"
#include "quotation/KetiTypeFrm.h"
#include "shell/Modules.h"

#include <QApplication>

class QuotationTest : public MasterEngineTest {
protected:
    void SetUp() override
    {
        MasterEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Quotation::registerEntries();
    }
    void TearDown() override
    {
        // Pickers live until the program ends; each test starts without them.
        Modules::resetForTests();
        if (TfrmKeTiType::exists())
            delete TfrmKeTiType::instance();
        MasterDataTest::TearDown();
    }
    static void revokeAll() { exec(QStringLiteral("delete from DicAuthoritys where UserCode=") + Sql::quoted(loginState().operatorCode)); }
    // Beside the seeded root 01-所有壳体.
    static void seedCasingTypes()
    {
        exec(QStringLiteral("insert into DicType (TypeCode,TypeName,TypeGroup) values ('02','铝壳','壳体'),('0201','小铝壳','壳体'),"
                            "('03','铁壳','壳体'),('01','五金','商品')"));
    }
};
