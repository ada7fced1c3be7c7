// Field variables over an in-memory dataset and a SQLite table: every kind
// of value, nulls, a missing field, and following the dataset's state.
#include "VarsFixture.h"

#include "framework/db/SqlDataSets.h"
#include "framework/rtl/Lists.h"
#include "tests/common/TestUtil.h"

#include <sqlite3.h>

namespace ixo {
namespace {

struct DBVarTest : test::VarsFixture {
    TMemDataSet *Data = new TMemDataSet(Form);
    TDataSource *Source = new TDataSource(Form);
    TVrnLevel *Detail = AddLevel(QStringLiteral("DetailLevel"));

    DBVarTest()
    {
        Data->SetName(QStringLiteral("Items"));
        Source->SetName(QStringLiteral("ItemsSource"));
        Source->SetDataSet(Data);
        TFieldDefs &defs = Data->FieldDefs();
        defs.Add("Name", ftString, 20);
        defs.Add("Qty", ftInteger);
        defs.Add("Big", ftLargeint);
        defs.Add("Flag", ftBoolean);
        defs.Add("Ratio", ftFloat);
        defs.Add("Price", ftCurrency);
        defs.Add("Day", ftDate);
        defs.Add("Notes", ftMemo);
        defs.Add("Picture", ftGraphic);
        defs.Add("Raw", ftBlob);
        defs.Add("Wide", ftWideMemo);
        defs.Add("Code", ftBytes);
        Data->AppendRecord({QStringLiteral("Widget"), qint64(42), qint64(3000000000), true, 2.5, 12.3456,
                            EncodeDate(2024, 1, 31), QStringLiteral("Grüße\nzweite Zeile"), QByteArray("\x89PNG", 4),
                            QByteArray("\x00\x01\x02", 3), QStringLiteral("Ωmega"), QByteArray("ab")});
        Data->AppendRecord({});
    }
    TVrnDBVar *FieldVar(const char *field, TDataSource *source = nullptr)
    {
        auto *var = AddVar<TVrnDBVar>(QStringLiteral("v") + QLatin1String(field), Detail);
        var->SetDataSource(source ? source : Source);
        var->SetDataField(QLatin1String(field));
        return var;
    }
    // The next record's values, as the page computes them.
    void Next() { Page->UpdateDataLevel(Detail); }
};

QByteArray Bytes(TVrnVar *var)
{
    return var->AsStream()->Data();
}

TEST_F(DBVarTest, EachFieldKindGivesItsValueAndANullRowReadsNull)
{
    struct Case {
        const char *field;
        TVrnDataTypes type;
        std::function<void(TVrnDBVar *)> check;
        QString nullText; // AsString on the null row
    };
    const Case cases[] = {
        {"Name", dtypeString, [](TVrnDBVar *v) { EXPECT_EQ(v->AsString(), QStringLiteral("Widget")); }, QString()},
        {"Qty", dtypeInteger, [](TVrnDBVar *v) { EXPECT_EQ(v->AsInteger(), 42); }, QStringLiteral("0")},
        {"Big", dtypeInteger,
         [](TVrnDBVar *v) {
             EXPECT_EQ(v->AsString(), QStringLiteral("3000000000"));
             EXPECT_EQ(v->AsFloat(), 3000000000.0);
         },
         QStringLiteral("0")},
        {"Flag", dtypeBoolean, [](TVrnDBVar *v) { EXPECT_TRUE(v->AsBoolean()); }, QStringLiteral("False")},
        {"Ratio", dtypeFloat, [](TVrnDBVar *v) { EXPECT_EQ(v->AsFloat(), 2.5); }, QStringLiteral("0")},
        {"Price", dtypeCurrency, [](TVrnDBVar *v) { EXPECT_EQ(v->AsCurrency().Value, 123456); }, QStringLiteral("0")},
        {"Day", dtypeDateTime, [](TVrnDBVar *v) { EXPECT_EQ(v->AsDateTime(), EncodeDate(2024, 1, 31)); }, QString()},
        {"Notes", dtypeMemo,
         [](TVrnDBVar *v) {
             // UTF-16 with its byte-order mark: the text reads back whole.
             EXPECT_TRUE(Bytes(v).startsWith("\xFF\xFE"));
             TStringList *lines = v->AsStrings();
             ASSERT_EQ(lines->Count(), 2);
             EXPECT_EQ(lines->Get(0), QStringLiteral("Grüße"));
             EXPECT_EQ(lines->Get(1), QStringLiteral("zweite Zeile"));
         },
         QString()},
        {"Picture", dtypeGraphic, [](TVrnDBVar *v) { EXPECT_EQ(Bytes(v), QByteArray("\x89PNG", 4)); }, QString()},
        {"Raw", dtypeBlob, [](TVrnDBVar *v) { EXPECT_EQ(Bytes(v), QByteArray("\x00\x01\x02", 3)); }, QString()},
        {"Wide", dtypeString, [](TVrnDBVar *v) { EXPECT_EQ(v->AsString(), QStringLiteral("Ωmega")); }, QString()},
    };
    Data->Open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        TVrnDBVar *var = FieldVar(c.field);
        Start({var});
        ASSERT_TRUE(var->Field());
        EXPECT_EQ(var->DataType(), c.type);
        Data->First();
        Next();
        EXPECT_FALSE(var->IsNull());
        c.check(var);

        Data->Next();
        Next();
        EXPECT_TRUE(var->IsNull());
        if (c.type == dtypeMemo || c.type == dtypeGraphic || c.type == dtypeBlob)
            EXPECT_TRUE(Bytes(var).isEmpty());
        else
            EXPECT_EQ(var->AsString(), c.nullText);
    }
}

// A value is held once: the variable's current and previous values share
// the bytes of the dataset's row, and a memo its text, so that a large value
// is not copied on its way to the label.
TEST_F(DBVarTest, AValueSharesTheBytesOfItsRow)
{
    Data->Open();
    TVrnDBVar *raw = FieldVar("Raw");
    TVrnDBVar *notes = FieldVar("Notes");
    Start({raw, notes});
    Next();
    const QVariant bytes = Data->FieldByName("Raw")->Value();
    const QVariant text = Data->FieldByName("Notes")->Value();
    raw->UpdateLast();
    notes->UpdateLast();
    for (const TVrnData *value : {raw->DataNow(), raw->DataLast()})
        EXPECT_EQ(value->AsStream()->Data().constData(), bytes.toByteArray().constData());
    for (const TVrnData *value : {notes->DataNow(), notes->DataLast()}) {
        QString held;
        ASSERT_TRUE(static_cast<const TVrnBlob *>(value)->HeldText(held));
        EXPECT_EQ(held.constData(), text.toString().constData());
    }
}

// Memory that runs out while a field is read ends the read saying where: it
// is not taken for a value that cannot be read, which would leave the value
// empty and the run going on.
TEST_F(DBVarTest, MemoryThatRunsOutWhileAFieldIsReadIsNamed)
{
    struct TStarvedMemo : TMemoField {
        using TMemoField::TMemoField;
        QString AsString() const override { throw std::bad_alloc(); }
    };
    auto *letters = new TMemDataSet(Form);
    letters->SetName(QStringLiteral("Letters"));
    letters->FieldDefs().Add("Body", ftMemo);
    letters->AppendRecord({QStringLiteral("Dear reader")});
    auto *body = new TStarvedMemo(Form);
    body->SetFieldName(QStringLiteral("Body"));
    body->SetDataSet(letters);
    auto *source = new TDataSource(Form);
    source->SetDataSet(letters);
    letters->Open();
    TVrnDBVar *var = FieldVar("Body", source);
    Start({var});
    try {
        Next();
        (void)var->AsString();
        ADD_FAILURE() << "read as an empty value";
    } catch (const EOutOfMemory &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Out of memory while reading the field \"Body\" of Letters for vBody"));
    }
}

TEST_F(DBVarTest, TheDisplayTextIsTheFieldsAndAFieldWithoutABlobStreamReadsEmpty)
{
    Data->Open();
    auto *price = FieldVar("Price");
    auto *code = FieldVar("Code");
    Start({price, code});
    static_cast<TNumericField *>(price->Field())->SetDisplayFormat(QStringLiteral("0.00"));
    Next();
    EXPECT_EQ(price->DisplayText(), QStringLiteral("12.35"));
    // Bytes have no blob stream: the value is empty and not null.
    EXPECT_EQ(code->DataType(), dtypeBlob);
    EXPECT_TRUE(Bytes(code).isEmpty());
    EXPECT_FALSE(code->IsNull());
}

// The text is that of the record the last update read, also when it is
// first asked for after the dataset has moved on, or closed and freed its
// fields.
TEST_F(DBVarTest, TheDisplayTextIsThatOfTheRecordTheUpdateRead)
{
    Data->AppendRecord({QStringLiteral("Gadget"), qint64(7)});
    Data->Open();
    auto *name = FieldVar("Name");
    auto *qty = FieldVar("Qty");
    Start({name, qty});
    Next();
    Data->Last();
    EXPECT_EQ(name->DisplayText(), QStringLiteral("Widget"));
    EXPECT_EQ(qty->DisplayText(), QStringLiteral("42"));
    Next();
    Data->First();
    Data->Close();
    EXPECT_EQ(name->DisplayText(), QStringLiteral("Gadget"));
    EXPECT_EQ(qty->DisplayText(), QStringLiteral("7"));
}

TEST_F(DBVarTest, AMissingFieldLeavesTheVariableUnbound)
{
    Data->Open();
    TVrnDBVar *var = FieldVar("Nope");
    Start({var});
    EXPECT_EQ(var->Field(), nullptr);
    EXPECT_EQ(var->FieldDataType(), ftUnknown);
    EXPECT_EQ(var->DataType(), dtypeUnknown);
    EXPECT_FALSE(var->Initialized());
    Next();
    EXPECT_EQ(var->AsString(), QStringLiteral("Unknown type, check to see if field exists."));
    EXPECT_FALSE(var->IsNull());
}

TEST_F(DBVarTest, TheFieldTypeComesFromTheDefinitionsWhileUnbound)
{
    TVrnDBVar *var = FieldVar("Price");
    EXPECT_EQ(var->FieldDataType(), ftCurrency); // closed: from the field definitions
    var->SetDataField(QStringLiteral("Nope"));
    EXPECT_EQ(var->FieldDataType(), ftUnknown);
    var->SetDataField(QString());
    EXPECT_EQ(var->FieldDataType(), ftUnknown);
}

TEST_F(DBVarTest, InTheDesignerTheVariableFollowsItsDataset)
{
    Form->SetDesigning(true);
    TVrnDBVar *var = FieldVar("Name");
    var->Initialize();
    EXPECT_FALSE(var->Active());
    EXPECT_EQ(var->DataType(), dtypeUnknown);

    Data->Open(); // binds and recomputes at the next read
    EXPECT_TRUE(var->Active());
    EXPECT_EQ(var->UpdateMode(), umNeedUpdate);
    EXPECT_EQ(var->AsString(), QStringLiteral("Widget"));

    Data->Close(); // unbinds and empties
    EXPECT_FALSE(var->Active());
    EXPECT_EQ(var->Field(), nullptr);
    EXPECT_EQ(var->DataType(), dtypeUnknown);

    // The bound state follows the link, also after an Initialize of its own
    // that found the dataset open while its data source was disabled.
    Data->Open();
    EXPECT_TRUE(var->Active());
    Source->SetEnabled(false);
    EXPECT_FALSE(var->Active());
    var->Initialize();
    Source->SetEnabled(true);
    EXPECT_TRUE(var->Active());
    EXPECT_EQ(var->AsString(), QStringLiteral("Widget"));

    Source->Free();
    EXPECT_EQ(var->DataSource(), nullptr);
    EXPECT_FALSE(var->Active());
    EXPECT_EQ(var->DataType(), dtypeUnknown);
}

struct SqlTableTest : DBVarTest {
    test::TempDir Dir;
    QString File = Dir.File(QStringLiteral("data.db"));

    void Exec(const char *sql)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(File.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
};

TEST_F(SqlTableTest, AnAsciiTableReadsNullsAsValues)
{
    Exec("CREATE TABLE t (name VARCHAR(20), qty INTEGER); INSERT INTO t VALUES (NULL, NULL);");
    for (TTableType type : {ttDefault, ttASCII}) {
        SCOPED_TRACE(int(type));
        auto *table = new TTable(Form);
        table->SetDatabaseName(File);
        table->SetTableName(QStringLiteral("t"));
        table->SetTableType(type);
        auto *source = new TDataSource(Form);
        source->SetDataSet(table);
        table->Open();
        TVrnDBVar *name = FieldVar("name", source);
        TVrnDBVar *qty = FieldVar("qty", source);
        Start({name, qty});
        Next();
        EXPECT_EQ(name->IsNull(), type != ttASCII);
        EXPECT_EQ(qty->IsNull(), type != ttASCII);
        EXPECT_EQ(name->AsString(), QString());
        EXPECT_EQ(qty->AsInteger(), 0);
        name->Free();
        qty->Free();
    }
}

} // namespace
} // namespace ixo
