// TQuery, TTable and TDatabase over a SQLite file that each test makes.
#include "framework/db/SqlDataSets.h"
#include "framework/classes/Filer.h"
#include "framework/db/Fields.h"
#include "framework/db/MemDataSet.h"
#include "framework/rtl/Lists.h"
#include "framework/rtl/Streams.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace ixo;

void PrintTo(const QString &s, std::ostream *os);

namespace {

// A root that streams the components it owns, as a data module does.
class TTestDataModule : public TComponent {
    IXO_CLASS(TTestDataModule, TComponent)
public:
    explicit TTestDataModule(TComponent *owner) : TComponent(owner) {}
    void GetChildren(const std::function<void(TComponent *)> &proc, TComponent *) override
    {
        for (TComponent *c : ComponentList())
            proc(c);
    }
};

struct SqlFixture : ::testing::Test {
    test::TempDir Dir;
    QString File = Dir.File("data.db");
    TComponent Owner{nullptr};

    void Exec(const char *sql, const QString &file = QString())
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2((file.isEmpty() ? File : file).toUtf8().constData(), &db,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        char *err = nullptr;
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }
    void MakeOrders()
    {
        Exec("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer VARCHAR(30), total CURRENCY, placed DATE, "
             "notes MEMO, photo IMAGE);"
             "INSERT INTO orders VALUES (1, 'Smith', 12.5, '2024-01-31', 'first\nline two', x'89504e47');"
             "INSERT INTO orders VALUES (2, 'O''Brien', NULL, 45000, NULL, NULL);"
             "INSERT INTO orders VALUES (3, 'Zhang', 7, '2024-03-01', '', x'');");
    }
    TQuery *Query(const QString &sql)
    {
        auto *q = new TQuery(&Owner);
        q->SetDatabaseName(File);
        q->SetSQLText(sql);
        return q;
    }
    static QString ErrorOf(const std::function<void()> &fn)
    {
        try {
            fn();
        } catch (const EDatabaseError &e) {
            return e.Message();
        }
        return QStringLiteral("(no error)");
    }
};

TEST(SqlTypeMap, DeclaredTypesMapToFieldTypes)
{
    struct Case {
        const char *Decl;
        TFieldType Type;
        int Size;
        int Precision;
    };
    const Case cases[] = {
        {"INTEGER", ftInteger, 0, 0},
        {"int", ftInteger, 0, 0},
        {"BIGINT", ftLargeint, 0, 0},
        {"SMALLINT", ftSmallint, 0, 0},
        {"REAL", ftFloat, 0, 0},
        {"Float", ftFloat, 0, 0},
        {"DOUBLE", ftFloat, 0, 0},
        {"double  precision", ftFloat, 0, 0},
        {"CURRENCY", ftCurrency, 0, 0},
        {"MONEY", ftCurrency, 0, 0},
        {"NUMERIC(10,2)", ftBCD, 2, 10},
        {"DECIMAL", ftBCD, 0, 0},
        {"BOOLEAN", ftBoolean, 0, 0},
        {"DATE", ftDate, 0, 0},
        {"TIME", ftTime, 0, 0},
        {"DATETIME", ftDateTime, 0, 0},
        {"TIMESTAMP", ftDateTime, 0, 0},
        {"TEXT", ftString, 0, 0},
        {"VARCHAR(40)", ftString, 40, 0},
        {"CHAR ( 3 )", ftString, 3, 0},
        {"MEMO", ftMemo, 0, 0},
        {"CLOB", ftMemo, 0, 0},
        {"BLOB", ftBlob, 0, 0},
        {"GRAPHIC", ftGraphic, 0, 0},
        {"IMAGE", ftGraphic, 0, 0},
        {"UNSIGNED BIG INT", ftLargeint, 0, 0},
        {"NATIVE CHARACTER(70)", ftString, 70, 0},
        {"JSONB BLOB", ftBlob, 0, 0},
        {"WHATEVER", ftFloat, 0, 0},
        {"", ftUnknown, 0, 0},
    };
    for (const Case &c : cases) {
        TDeclaredType t = FieldTypeOfDeclType(QString::fromLatin1(c.Decl));
        EXPECT_EQ(t.Type, c.Type) << c.Decl;
        EXPECT_EQ(t.Size, c.Size) << c.Decl;
        EXPECT_EQ(t.Precision, c.Precision) << c.Decl;
    }
}

TEST_F(SqlFixture, TableReadsEveryColumnByItsDeclaredType)
{
    MakeOrders();
    auto *t = new TTable(&Owner);
    t->SetDatabaseName(File);
    t->SetTableName("Orders"); // names are found ignoring case, as SQLite does
    t->Open();
    ASSERT_EQ(t->RecordCount(), 3);
    const char *classes[] = {"TIntegerField", "TStringField", "TCurrencyField",
                             "TDateField",    "TMemoField",   "TGraphicField"};
    ASSERT_EQ(t->FieldCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(t->Fields(i)->ClassName(), QString(classes[i]));
    EXPECT_EQ(t->FieldByName("customer")->Size(), 30);

    EXPECT_EQ(t->FieldByName("id")->AsInteger(), 1);
    EXPECT_EQ(t->FieldByName("total")->DisplayText(), "$12.50");
    EXPECT_EQ(t->FieldByName("placed")->AsDateTime(), EncodeDate(2024, 1, 31));
    EXPECT_EQ(t->FieldByName("notes")->AsString(), "first\nline two");
    TMemoryStream photo;
    static_cast<TBlobField *>(t->FieldByName("photo"))->SaveToStream(photo);
    EXPECT_EQ(photo.Data(), test::Hex("89 50 4e 47"));

    t->Next();
    EXPECT_EQ(t->FieldByName("customer")->AsString(), "O'Brien");
    EXPECT_TRUE(t->FieldByName("total")->IsNull());
    EXPECT_EQ(t->FieldByName("placed")->AsDateTime(), 45000.0) << "a number is a TDateTime";
    EXPECT_TRUE(t->FieldByName("notes")->IsNull());
    EXPECT_TRUE(t->FieldByName("photo")->IsNull());

    t->Next();
    EXPECT_FALSE(t->FieldByName("notes")->IsNull()) << "empty text is not null";
    EXPECT_FALSE(t->FieldByName("photo")->IsNull()) << "an empty blob is not null";
    EXPECT_EQ(static_cast<TBlobField *>(t->FieldByName("photo"))->AsBytes().size(), 0);
    t->Next();
    EXPECT_TRUE(t->Eof());
}

TEST_F(SqlFixture, QueryWalksTwiceAndCountsWithoutReopening)
{
    MakeOrders();
    TQuery *q = Query("SELECT customer, total * 2 AS twice, count(*) OVER () AS n FROM orders ORDER BY id");
    EXPECT_EQ(q->RecordCount(), 0) << "closed";
    EXPECT_FALSE(q->Active());
    int opens = 0;
    q->AfterOpen = [&](TDataSet *) { ++opens; };
    q->Open();
    EXPECT_EQ(q->RecordCount(), 3);
    // Undeclared columns take the type of their first value.
    EXPECT_EQ(q->FieldByName("twice")->DataType(), ftFloat);
    EXPECT_EQ(q->FieldByName("n")->DataType(), ftLargeint);
    for (int pass = 0; pass < 2; ++pass) {
        QStringList seen;
        for (q->First(); !q->Eof(); q->Next())
            seen << q->FieldByName("customer")->AsString() + "/" + q->FieldByName("twice")->AsString();
        EXPECT_EQ(seen, QStringList({"Smith/25", "O'Brien/", "Zhang/14"}));
    }
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(q->InheritsFrom(QStringLiteral("TQUERY")));
}

// The walk as the report engine takes it, step by step: (RecNo, Bof, Eof).
QStringList EndOfDataTrace(TDataSet *ds)
{
    QStringList trace;
    auto note = [&] {
        trace << QStringLiteral("%1%2%3").arg(ds->RecNo()).arg(ds->Bof() ? "B" : "").arg(ds->Eof() ? "E" : "");
    };
    ds->Open();
    note();
    ds->Next();
    note();
    ds->Next();
    note();
    ds->Next();
    note();
    ds->First();
    note();
    ds->Last();
    note();
    ds->Prior();
    note();
    trace << QString::number(ds->RecordCount());
    ds->Close();
    return trace;
}

TEST_F(SqlFixture, EndOfDataRulesAreTheSameForEveryDataset)
{
    Exec("CREATE TABLE two (v INTEGER); INSERT INTO two VALUES (1), (2); CREATE TABLE none (v INTEGER);");
    const QStringList twoRows = {"1B", "2", "2E", "2E", "1B", "2E", "1", "2"};
    const QStringList noRows = {"0BE", "0BE", "0BE", "0BE", "0BE", "0BE", "0BE", "0"};
    TMemDataSet mem(nullptr);
    mem.FieldDefs().Add("v", ftInteger);
    EXPECT_EQ(EndOfDataTrace(&mem), noRows);
    EXPECT_EQ(EndOfDataTrace(Query("SELECT v FROM none")), noRows);
    mem.AppendRecord({qint64(1)});
    mem.AppendRecord({qint64(2)});
    EXPECT_EQ(EndOfDataTrace(&mem), twoRows);
    EXPECT_EQ(EndOfDataTrace(Query("SELECT v FROM two")), twoRows);
    auto *t = new TTable(&Owner);
    t->SetDatabaseName(File);
    t->SetTableName("two");
    EXPECT_EQ(EndOfDataTrace(t), twoRows);
}

TEST_F(SqlFixture, FieldDefsAndNamesWhileClosed)
{
    MakeOrders();
    TQuery *q = Query("SELECT id, customer AS who FROM orders");
    EXPECT_EQ(q->FieldDefs().Find("WHO")->DataType(), ftString);
    TStringList names;
    q->GetFieldNames(names);
    EXPECT_EQ(names.CommaText(), "id,who");
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(q->FieldCount(), 0);
    q->SQL().SetText("SELECT placed FROM orders");
    EXPECT_EQ(q->FieldDefs().Count(), 1) << "definitions follow the text";
    EXPECT_EQ(q->FieldDefs().Items(0)->DataType(), ftDate);

    // A join with two columns of one name keeps both.
    TQuery *j = Query("SELECT a.id, b.id FROM orders a JOIN orders b ON a.id = b.id");
    j->GetFieldNames(names);
    EXPECT_EQ(names.CommaText(), "id,id_1");
}

TEST_F(SqlFixture, ParametersAreBoundAsValues)
{
    MakeOrders();
    TQuery *q = Query("SELECT id FROM orders WHERE customer = :name OR id = @id -- :ignored\n"
                      "AND ':quoted' <> $other");
    ASSERT_EQ(q->Params().Count(), 3);
    EXPECT_EQ(q->Params().Items(0).Name, "name");
    EXPECT_EQ(q->Params().Items(2).Name, "other");
    EXPECT_THROW(q->ParamByName("ignored"), EDatabaseError);
    q->ParamByName("name").SetValue(QStringLiteral("O'Brien"));
    q->ParamByName("ID").SetValue(-1);
    q->ParamByName("other").SetValue(QStringLiteral("x"));
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("id")->AsInteger(), 2);
    q->Close();

    // Text that looks like SQL stays a value.
    q->ParamByName("name").SetValue(QStringLiteral("x' OR '1'='1"));
    q->Open();
    EXPECT_EQ(q->RecordCount(), 0);
    q->Close();

    // Values survive a change of the text when the parameter stays.
    q->SetSQLText("SELECT id FROM orders WHERE customer = :NAME");
    EXPECT_EQ(q->ParamByName("name").Value.toString(), "x' OR '1'='1");
    q->ParamByName("name").Clear();
    q->Open();
    EXPECT_EQ(q->RecordCount(), 0) << "NULL matches nothing";
}

TEST_F(SqlFixture, TableNameCannotChangeTheStatement)
{
    MakeOrders();
    Exec("CREATE TABLE \"odd \"\"name\" (v TEXT); INSERT INTO \"odd \"\"name\" VALUES ('ok');");
    auto *t = new TTable(&Owner);
    t->SetDatabaseName(File);
    t->SetTableName("odd \"name");
    t->Open();
    EXPECT_EQ(t->FieldByName("v")->AsString(), "ok");
    t->Close();
    for (const char *name : {"orders; DROP TABLE orders", "orders\" WHERE 0 --", "sqlite_master\" UNION SELECT 1"}) {
        t->SetTableName(QString::fromLatin1(name));
        EXPECT_EQ(ErrorOf([&] { t->Open(); }), QStringLiteral("Cannot open table \"%1\": no such table: %1").arg(name));
        EXPECT_FALSE(t->Active());
    }
    TQuery *q = Query("SELECT count(*) AS n FROM orders");
    q->Open();
    EXPECT_EQ(q->FieldByName("n")->AsInteger(), 3);
}

TEST_F(SqlFixture, BadInputRaisesWithSqliteMessages)
{
    MakeOrders();
    const QString missing = Dir.File("missing.db");
    auto *t = new TTable(&Owner);
    t->SetName("Table1");
    t->SetDatabaseName(missing);
    t->SetTableName("orders");
    EXPECT_EQ(ErrorOf([&] { t->Open(); }),
              QStringLiteral("Cannot open database \"%1\": unable to open database file").arg(missing));
    EXPECT_FALSE(QFile::exists(missing)) << "no empty database is left behind";
    EXPECT_THROW(t->FieldDefs(), EDatabaseError);

    QFile junk(Dir.File("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(2048, 'x'));
    junk.close();
    t->SetDatabaseName(junk.fileName());
    EXPECT_EQ(ErrorOf([&] { t->Open(); }),
              QStringLiteral("Cannot open database \"%1\": file is not a database").arg(junk.fileName()));

    struct Case {
        const char *Sql;
        const char *Error;
    };
    const Case cases[] = {
        {"SELEC id FROM orders", "Cannot open query: near \"SELEC\": syntax error"},
        {"SELECT id FROM nowhere", "Cannot open query: no such table: nowhere"},
        {"SELECT id FROM orders; DELETE FROM orders", "Cannot open query: the SQL text holds more than one statement"},
        {"DELETE FROM orders", "Cannot open query: the statement returns no rows"},
        {"SELECT id FROM orders WHERE id = ?", "Cannot open query: unnamed parameter ?; name parameters as :name"},
        {"  -- nothing\n", "Cannot open query: the SQL text holds no statement"},
    };
    for (const Case &c : cases) {
        TQuery *q = Query(c.Sql);
        EXPECT_EQ(ErrorOf([&] { q->Open(); }), QString::fromUtf8(c.Error)) << c.Sql;
        EXPECT_FALSE(q->Active());
    }
    TQuery *check = Query("SELECT count(*) AS n FROM orders; ");
    check->Open();
    EXPECT_EQ(check->FieldByName("n")->AsInteger(), 3) << "nothing was deleted";
}

TEST_F(SqlFixture, ValuesThatDoNotFitTheirColumnRaise)
{
    Exec("CREATE TABLE t (small SMALLINT, i INTEGER, big BIGINT, d DATE, b BOOLEAN);"
         "INSERT INTO t VALUES (100000, 'abc', 5000000000, 'not a date', 2);"
         "INSERT INTO t VALUES (-5, 3.5, 7, '2024-02-29 10:30:15.250', 0);");
    auto *t = new TTable(&Owner);
    t->SetDatabaseName(File);
    t->SetTableName("t");
    t->Open();
    EXPECT_THROW(t->FieldByName("small")->AsInteger(), EConvertError);
    EXPECT_THROW(t->FieldByName("i")->AsInteger(), EConvertError);
    EXPECT_EQ(t->FieldByName("big")->AsLargeInt(), 5000000000);
    EXPECT_THROW(t->FieldByName("big")->AsInteger(), EConvertError);
    EXPECT_THROW(t->FieldByName("d")->AsDateTime(), EConvertError);
    EXPECT_TRUE(t->FieldByName("b")->AsBoolean());
    t->Next();
    EXPECT_EQ(t->FieldByName("small")->AsInteger(), -5);
    EXPECT_THROW(t->FieldByName("i")->AsInteger(), EConvertError) << "3.5 is no integer";
    EXPECT_EQ(t->FieldByName("d")->AsDateTime(), EncodeDate(2024, 2, 29) + EncodeTime(10, 30, 15, 250));
    EXPECT_FALSE(t->FieldByName("b")->AsBoolean());
}

TEST_F(SqlFixture, DatabaseComponentSharesAndClosesItsDatasets)
{
    MakeOrders();
    auto *db = new TDatabase(&Owner);
    db->SetDatabaseName(File);
    auto *q = new TQuery(&Owner);
    q->SetDatabase(db);
    q->SetSQLText("SELECT * FROM orders");
    auto *t = new TTable(&Owner);
    t->SetDatabase(db);
    t->SetTableName("orders");
    q->Open();
    t->Open();
    EXPECT_TRUE(db->Connected());
    EXPECT_THROW(db->SetDatabaseName("other.db"), EDatabaseError);
    db->Close();
    EXPECT_FALSE(q->Active());
    EXPECT_FALSE(t->Active());
    q->Open();
    db->Free();
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(q->Database(), nullptr);
}

TEST_F(SqlFixture, StreamedWithTheFormAndOpenedOnceLoaded)
{
    MakeOrders();
    RegisterClasses<TTestDataModule>();
    TTestDataModule module(nullptr);
    module.SetName("Module");
    auto *db = new TDatabase(&module);
    db->SetName("Db");
    db->SetDatabaseName(File);
    auto *q = new TQuery(&module);
    q->SetName("Orders");
    q->SetDatabase(db);
    q->SetSQLText("SELECT customer\nFROM orders");
    q->Open();
    auto *t = new TTable(&module);
    t->SetName("Tab");
    t->SetTableName("orders");
    t->SetTableType(ttASCII);
    auto *src = new TDataSource(&module);
    src->SetName("Src");
    src->SetDataSet(q);
    const QString text = ComponentToText(&module);

    std::unique_ptr<TComponent> read(TextToComponent(text));
    ASSERT_TRUE(read);
    auto *q2 = static_cast<TQuery *>(read->FindComponent("Orders"));
    auto *t2 = static_cast<TTable *>(read->FindComponent("Tab"));
    auto *src2 = static_cast<TDataSource *>(read->FindComponent("Src"));
    ASSERT_TRUE(q2 && t2 && src2);
    EXPECT_TRUE(q2->Active()) << "opened after the whole form was read";
    EXPECT_EQ(q2->RecordCount(), 3);
    EXPECT_EQ(q2->Database(), read->FindComponent("Db"));
    EXPECT_EQ(q2->SQL().Text(), "SELECT customer\nFROM orders\n");
    EXPECT_EQ(src2->DataSet(), q2);
    EXPECT_EQ(t2->TableName(), "orders");
    EXPECT_FALSE(t2->Active());
    // The engine reads a table's type through its published property.
    const TPropInfo *type = GetPropInfo(t2, "TableType");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetOrd(t2), 4);
    UnRegisterClass(TTestDataModule::StaticClass());
}

TEST_F(SqlFixture, AQueryThatCannotOpenOnceReadFailsTheReadAndLeavesNothing)
{
    MakeOrders();
    RegisterClasses<TTestDataModule>();
    const QString text = QStringLiteral("object Module: TTestDataModule\n"
                                        "  object Db: TDatabase\n"
                                        "    DatabaseName = '%1'\n"
                                        "  end\n"
                                        "  object Bad: TQuery\n"
                                        "    Database = Db\n"
                                        "    SQL.Strings = (\n"
                                        "      'SELECT nothing FROM nowhere')\n"
                                        "    Active = True\n"
                                        "  end\n"
                                        "end\n")
                             .arg(File);
    // Into a given root: the components read into it go again.
    TTestDataModule module(nullptr);
    EXPECT_THROW(TextToComponent(text, &module), Exception);
    EXPECT_EQ(module.ComponentCount(), 0);
    // With no root: the root made for the text goes too (the leak checker sees it).
    EXPECT_THROW(TextToComponent(text), Exception);
    UnRegisterClass(TTestDataModule::StaticClass());
}

// Customers and their orders, keyed by text so that a key can hold quotes and SQL.
void MakeCustomers(SqlFixture &f)
{
    f.Exec("CREATE TABLE customers (ckey TEXT, name TEXT);"
           "INSERT INTO customers VALUES ('a', 'Ann'), ('b', 'Bob'), ('x'' OR 1=1 --', 'Eve'), ('c', 'Cy');"
           "CREATE TABLE items (ckey TEXT, item TEXT);"
           "INSERT INTO items VALUES ('a', 'a1'), ('a', 'a2'), ('b', 'b1'), ('c', 'c1'), ('c', 'c2'), ('c', 'c3');");
}

QStringList Column(TDataSet *ds, const char *field)
{
    QStringList out;
    for (ds->First(); !ds->Eof(); ds->Next())
        out << ds->FieldByName(field)->AsString();
    return out;
}

TEST_F(SqlFixture, DetailQueryFollowsItsMasterWithValuesBoundAsValues)
{
    MakeCustomers(*this);
    for (bool uni : {false, true}) {
        SCOPED_TRACE(uni ? "unidirectional detail" : "buffered detail");
        TQuery *master = Query("SELECT ckey, name FROM customers ORDER BY rowid");
        auto *masterSource = new TDataSource(&Owner);
        masterSource->SetDataSet(master);
        TQuery *detail = Query("SELECT item FROM items WHERE ckey = :CKEY ORDER BY item");
        detail->SetUniDirectional(uni);
        detail->SetDataSource(masterSource);
        // A detail's own source as its master would run it for ever.
        auto *detailSource = new TDataSource(&Owner);
        detailSource->SetDataSet(detail);
        EXPECT_THROW(detail->SetDataSource(detailSource), EDatabaseError);
        EXPECT_EQ(detail->DataSource(), masterSource);

        master->Open();
        detail->Open();
        QStringList seen;
        for (master->First(); !master->Eof(); master->Next()) {
            // Every scroll of the master ran the detail again for this record.
            QStringList items;
            for (; !detail->Eof(); detail->Next())
                items << detail->FieldByName("item")->AsString();
            seen << master->FieldByName("name")->AsString() + ":" + items.join(",");
        }
        // The key holding quotes and SQL stays a value and matches nothing.
        EXPECT_EQ(seen, QStringList({"Ann:a1,a2", "Bob:b1", "Eve:", "Cy:c1,c2,c3"}));
        EXPECT_EQ(detail->ParamByName("ckey").Value.toString(), "c");

        // Reopening the master runs the detail again for its first record.
        master->Close();
        master->Open();
        EXPECT_EQ(Column(detail, "item"), QStringList({"a1", "a2"}));
        // A closed detail stays closed while the master moves.
        detail->Close();
        master->Next();
        EXPECT_FALSE(detail->Active());
        detail->Open();
        EXPECT_EQ(Column(detail, "item"), QStringList({"b1"}));
        master->Close();
    }
}

TEST_F(SqlFixture, UniDirectionalQueryStepsRowsAndKeepsNone)
{
    Exec("CREATE TABLE n (v INTEGER); INSERT INTO n VALUES (1), (2), (3);");
    TQuery *q = Query("SELECT v FROM n ORDER BY v");
    q->SetUniDirectional(true);
    q->Open();
    EXPECT_THROW(q->SetUniDirectional(false), EDatabaseError) << "only while closed";
    EXPECT_TRUE(q->Bof());
    EXPECT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("v")->AsInteger(), 1);
    EXPECT_EQ(Column(q, "v"), QStringList({"1", "2", "3"}));
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->FieldByName("v")->AsInteger(), 3) << "the last row stays current past the end";
    EXPECT_EQ(q->RecordCount(), 3);

    // No row is kept: First runs the statement again and sees a row added
    // since, while the count stays the one taken for this opening.
    Exec("INSERT INTO n VALUES (4);");
    EXPECT_EQ(Column(q, "v"), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(q->RecordCount(), 3);
    q->Close();
    q->Open();
    EXPECT_EQ(q->RecordCount(), 4);

    // Going back needs rows that are not kept.
    q->First();
    q->Next();
    for (const auto &refused : std::vector<std::function<void()>>{
             [&] { q->Prior(); }, [&] { q->Last(); }, [&] { q->MoveBy(-1); }, [&] { (void)q->RecNo(); },
             [&] { q->SetRecNo(1); }, [&] { (void)q->GetBookmark(); }, [&] { q->GotoBookmark(0); }})
        EXPECT_THROW(refused(), EDatabaseError);
    EXPECT_EQ(q->FieldByName("v")->AsInteger(), 2) << "a refused move leaves the cursor";
    EXPECT_EQ(q->MoveBy(5), 2);
    EXPECT_TRUE(q->Eof());

    // An empty result: Bof and Eof at once, and a count of 0.
    q->Close();
    q->SQL().SetText("SELECT v FROM n WHERE v > 10");
    q->Open();
    EXPECT_TRUE(q->Bof() && q->Eof());
    EXPECT_EQ(q->RecordCount(), 0);
    q->Next();
    EXPECT_TRUE(q->Eof());
}

TEST_F(SqlFixture, MasterLinkAndUniDirectionalStreamWithTheForm)
{
    MakeCustomers(*this);
    RegisterClasses<TTestDataModule>();
    const QString text = QStringLiteral("object Module: TTestDataModule\n"
                                        "  object Master: TQuery\n"
                                        "    DatabaseName = '%1'\n"
                                        "    SQL.Strings = (\n"
                                        "      'SELECT ckey FROM customers ORDER BY rowid')\n"
                                        "    Active = True\n"
                                        "  end\n"
                                        "  object Src: TDataSource\n"
                                        "    DataSet = Master\n"
                                        "  end\n"
                                        "  object Detail: TQuery\n"
                                        "    DatabaseName = '%1'\n"
                                        "    UniDirectional = True\n"
                                        "    DataSource = Src\n"
                                        "    SQL.Strings = (\n"
                                        "      'SELECT item FROM items WHERE ckey = :ckey')\n"
                                        "    Active = True\n"
                                        "  end\n"
                                        "end\n")
                             .arg(File);
    std::unique_ptr<TComponent> module(TextToComponent(text));
    ASSERT_TRUE(module);
    auto *detail = static_cast<TQuery *>(module->FindComponent("Detail"));
    auto *master = static_cast<TQuery *>(module->FindComponent("Master"));
    ASSERT_TRUE(detail && master);
    EXPECT_TRUE(detail->UniDirectional());
    EXPECT_EQ(detail->DataSource(), module->FindComponent("Src"));
    EXPECT_EQ(Column(detail, "item"), QStringList({"a1", "a2"}));
    master->Next();
    EXPECT_EQ(Column(detail, "item"), QStringList({"b1"}));
    const QString again = ComponentToText(module.get());
    EXPECT_TRUE(again.contains("UniDirectional = True")) << again.toStdString();
    EXPECT_TRUE(again.contains("DataSource = Src")) << again.toStdString();
    EXPECT_FALSE(again.section("object Src", 0, 0).contains("UniDirectional")) << "false is the default";
    module.reset();
    UnRegisterClass(TTestDataModule::StaticClass());
}

// How often statements start running on a connection (SQLite's statement trace).
struct TRunCounter {
    explicit TRunCounter(sqlite3 *db) { sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Trace, this); }
    static int Trace(unsigned, void *self, void *, void *sql)
    {
        // Trigger programs report themselves as comments.
        const char *text = static_cast<const char *>(sql);
        if (text && std::strncmp(text, "--", 2) != 0) ++static_cast<TRunCounter *>(self)->Runs;
        return 0;
    }
    int Runs = 0;
};

QByteArray FileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One opening runs the statement once: the definitions come from the
// prepared statement, the types of undeclared columns from the first row the
// opening reads, and First right after opening a one-way query keeps that row.
// The closed query's definitions, which read a first row of their own, give
// those types too.
TEST_F(SqlFixture, AnOpeningRunsItsStatementOnce)
{
    MakeOrders();
    auto *db = new TDatabase(&Owner);
    db->SetDatabaseName(File);
    db->Open();
    TRunCounter counter(db->Handle());
    for (bool oneWay : {false, true}) {
        SCOPED_TRACE(oneWay ? "one-way" : "buffered");
        auto *q = new TQuery(&Owner);
        q->SetDatabase(db);
        q->SetUniDirectional(oneWay);
        q->SetSQLText("SELECT customer, total * 2 AS twice, count(*) OVER () AS n FROM orders ORDER BY id");
        counter.Runs = 0;
        EXPECT_EQ(q->FieldDefs().Find("twice")->DataType(), ftFloat);
        EXPECT_EQ(q->FieldDefs().Count(), 3);
        EXPECT_EQ(counter.Runs, 1) << "definitions while closed read one row, once";
        counter.Runs = 0;
        q->Open();
        EXPECT_EQ(q->FieldByName("twice")->DataType(), ftFloat);
        EXPECT_EQ(q->FieldByName("n")->DataType(), ftLargeint);
        EXPECT_EQ(Column(q, "twice"), QStringList({"25", "", "14"}));
        EXPECT_EQ(counter.Runs, 1);
        // The closed query keeps the definitions of its opening.
        q->Close();
        EXPECT_EQ(q->FieldDefs().Find("twice")->DataType(), ftFloat);
        // A walk that moved starts the statement again, as it must.
        q->Open();
        q->Next();
        q->First();
        EXPECT_EQ(counter.Runs, oneWay ? 3 : 2);
        EXPECT_EQ(q->FieldByName("customer")->AsString(), "Smith");
    }
}

// Inside a read-only scope no statement changes a database, on a connection
// opened in the scope or before it, and the refusal names the statement; the
// file stays as it was byte for byte. Outside, an application's own query
// has the access the file allows.
TEST_F(SqlFixture, InsideAReadOnlyScopeNothingIsWritten)
{
    MakeOrders();
    const QByteArray before = FileBytes(File);
    auto *early = new TDatabase(&Owner);
    early->SetDatabaseName(File);
    early->Open();
    {
        const TReadOnlyDataScope readOnly;
        const char *const readingOnly = "the databases are open for reading only";
        const struct {
            const char *Sql;
            const char *Refusal;
        } writers[] = {
            {"UPDATE orders SET customer = 'x' RETURNING customer", readingOnly},
            {"DELETE FROM orders RETURNING id", readingOnly},
            {"INSERT INTO orders (id) VALUES (9) RETURNING id", readingOnly},
            // A pragma that does not read the schema is refused by name before it acts.
            {"PRAGMA journal_mode=WAL", "the pragma journal_mode is refused"},
            {"PRAGMA user_version = 7", "the pragma user_version is refused"},
            {"DELETE FROM orders", readingOnly},
        };
        for (const auto &c : writers)
            for (bool opened : {false, true}) {
                SCOPED_TRACE(std::string(c.Sql) + (opened ? " (connection opened before)" : ""));
                std::unique_ptr<TQuery> q(Query(c.Sql));
                q->SetName("Writer");
                if (opened) q->SetDatabase(early);
                const QString error = ErrorOf([&] { q->Open(); });
                EXPECT_TRUE(error.startsWith("Writer: Cannot open query: " + QString::fromLatin1(c.Refusal)))
                    << error.toStdString();
                EXPECT_TRUE(error.endsWith(QString::fromLatin1(c.Sql))) << error.toStdString();
                EXPECT_FALSE(q->Active());
            }
        // Reading goes on, on a connection opened for reading only.
        auto *late = new TDatabase(&Owner);
        late->SetDatabaseName(File);
        late->Open();
        EXPECT_EQ(sqlite3_db_readonly(late->Handle(), "main"), 1);
        EXPECT_EQ(sqlite3_db_readonly(early->Handle(), "main"), 0);
        TQuery *reader = Query("SELECT count(*) AS n FROM orders");
        reader->SetDatabase(late);
        reader->Open();
        EXPECT_EQ(reader->FieldByName("n")->AsInteger(), 3);
    }
    EXPECT_FALSE(TReadOnlyDataScope::Active());
    EXPECT_EQ(FileBytes(File), before);
    TQuery *own = Query("UPDATE orders SET customer = 'x' WHERE id = 1 RETURNING customer");
    own->Open();
    EXPECT_EQ(own->RecordCount(), 1);
    own->Close();
    EXPECT_NE(FileBytes(File), before);
}

// Inside a read-only scope SQLite takes no value longer than the scope
// allows: the read fails before the value is made, naming the dataset and
// the field, whether the value is stored or made by the statement and
// whether an opening or a one-way cursor reads it. A value of exactly that
// length reads, a longer one outside the scope, and a picture of a normal
// size within the default bound.
TEST_F(SqlFixture, AValueLongerThanTheScopeAllowsIsRefusedNamingTheField)
{
    Exec("CREATE TABLE docs (id INTEGER, body TEXT, scan BLOB);"
         "INSERT INTO docs VALUES (1, printf('%.*c', 1000, 'x'), zeroblob(1000));"
         "INSERT INTO docs VALUES (2, 'short', zeroblob(1001));"
         "INSERT INTO docs VALUES (3, printf('%.*c', 1001, 'x'), x'00');");
    const QString tooLong = QStringLiteral("Long: Cannot read the rows: the value of the field \"%1\" is longer than "
                                           "1000 bytes, the most that one value may hold");
    const struct {
        const char *Sql;
        const char *Field; // null: SQLite computes every column at once, and none is named
        bool OneWay;
    } cases[] = {
        {"SELECT id, scan FROM docs ORDER BY id", "scan", false},
        {"SELECT id, body FROM docs ORDER BY id", "body", false},
        {"SELECT id, body FROM docs ORDER BY id", "body", true},
        {"SELECT id, body FROM docs WHERE id > :from", "body", false},
        {"SELECT 1 AS id, zeroblob(1001) AS made", "made", false},
        {"SELECT id, upper(body) AS loud FROM docs -- a comment ends the text", "loud", false},
        {"SELECT count(*) AS n, group_concat(body) AS joined FROM docs;", nullptr, false},
    };
    {
        const TReadOnlyDataScope scope(1000);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.Sql) + (c.OneWay ? " (one way)" : ""));
            std::unique_ptr<TQuery> q(Query(QString::fromLatin1(c.Sql)));
            q->SetName(QStringLiteral("Long"));
            q->SetUniDirectional(c.OneWay);
            if (q->Params().Count() > 0) q->ParamByName(QStringLiteral("from")).SetValue(2);
            const QString error = ErrorOf([&] {
                q->Open();
                while (!q->Eof())
                    q->Next();
            });
            EXPECT_EQ(error, c.Field ? tooLong.arg(QLatin1String(c.Field))
                                     : QStringLiteral("Long: Cannot read the rows: a value or a row is longer than "
                                                      "1000 bytes, the most that one may hold"));
        }
        TQuery *atTheBound = Query(QStringLiteral("SELECT body, scan FROM docs WHERE id = 1"));
        atTheBound->Open();
        EXPECT_EQ(atTheBound->FieldByName("body")->AsString().size(), 1000);
        EXPECT_EQ(dynamic_cast<TBlobField *>(atTheBound->FieldByName("scan"))->AsBytes().size(), 1000);
        {
            const TReadOnlyDataScope inner(10);
            EXPECT_EQ(TReadOnlyDataScope::MaxValueLength(), 10);
        }
        EXPECT_EQ(TReadOnlyDataScope::MaxValueLength(), 1000);
    }
    TQuery *outside = Query(QStringLiteral("SELECT body FROM docs WHERE id = 3"));
    outside->Open();
    EXPECT_EQ(outside->FieldByName("body")->AsString().size(), 1001);

    Exec("CREATE TABLE pictures (photo GRAPHIC); INSERT INTO pictures VALUES (zeroblob(8000000));");
    const TReadOnlyDataScope defaults;
    TQuery *picture = Query(QStringLiteral("SELECT photo FROM pictures"));
    picture->Open();
    EXPECT_EQ(dynamic_cast<TBlobField *>(picture->FieldByName("photo"))->AsBytes().size(), 8000000);
}

// A closed query's definitions give each column the type the open query's
// field has, also for a column computed without a declared type (which the
// designer's field lists and fast label placement turn into labels); a
// statement that could write is not run for them, and writes nothing.
TEST_F(SqlFixture, AClosedQueryGivesTheTypesItWouldGiveOpen)
{
    MakeOrders();
    Exec("CREATE TABLE lines (quantity INTEGER, price REAL); INSERT INTO lines VALUES (3, 2.5);");
    const char *const statements[] = {
        "SELECT quantity * price AS total FROM lines",
        "SELECT 1.5 * 2 AS v",
        "SELECT quantity * 2 AS twice, price AS declared, upper('x') AS word, x'00' AS raw, NULL AS empty FROM lines",
        "SELECT count(*) AS n, sum(price) AS s FROM lines",
        "SELECT 1.5 AS v WHERE 0", // no row: as open, text
    };
    for (const char *sql : statements) {
        SCOPED_TRACE(sql);
        std::unique_ptr<TQuery> closed(Query(sql));
        std::unique_ptr<TQuery> open(Query(sql));
        open->Open();
        ASSERT_EQ(closed->FieldDefs().Count(), open->FieldCount());
        for (int i = 0; i < open->FieldCount(); ++i)
            EXPECT_EQ(closed->FieldDefs().Items(i)->DataType(), open->Fields(i)->DataType())
                << open->Fields(i)->FieldName().toStdString();
        EXPECT_FALSE(closed->Active());
    }
    std::unique_ptr<TQuery> lines(Query("SELECT quantity * price AS total FROM lines"));
    EXPECT_EQ(lines->FieldDefs().Find("total")->DataType(), ftFloat);

    std::unique_ptr<TQuery> writer(Query("UPDATE orders SET customer = 'x' RETURNING total * 2 AS twice"));
    const QByteArray before = FileBytes(File);
    EXPECT_EQ(writer->FieldDefs().Find("twice")->DataType(), ftString);
    EXPECT_EQ(FileBytes(File), before);
}

// How often statements holding a text start running, on every connection
// opened while it lives (a dataset without a database component opens one
// each time it is asked for its definitions).
struct TRunsOfText {
    explicit TRunsOfText(const char *part)
    {
        Part = part;
        Runs = 0;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Install));
    }
    ~TRunsOfText() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Install)); }
    static int Install(sqlite3 *db, const char **, const sqlite3_api_routines *)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Trace, nullptr);
        return SQLITE_OK;
    }
    static int Trace(unsigned, void *, void *stmt, void *)
    {
        if (std::strstr(sqlite3_sql(static_cast<sqlite3_stmt *>(stmt)), Part)) ++Runs;
        return 0;
    }
    static inline const char *Part = "";
    static inline int Runs = 0;
};

// A closed query whose columns declare no type reads its first row once for
// their types, however often the designer's lists, a dropped label or a
// check after a report ask for its definitions (for a grouped or sorted
// statement that row costs the whole run); an opening's first row serves
// as well. Another text, or another database file, is run again once.
TEST_F(SqlFixture, AClosedQueryRunsItsStatementOnceForItsDefinitions)
{
    MakeOrders();
    const QString other = Dir.File("other.db");
    Exec("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer TEXT, total CURRENCY);"
         "INSERT INTO orders VALUES (1, 'Ann', 2.5);",
         other);
    const char *sql = "SELECT customer, total * 2 AS twice FROM orders ORDER BY id";
    const TRunsOfText counter("total * 2");
    const auto asked = [](TQuery *q) {
        // As the designer asks: a field list, a label dropped for a field, a variable's type.
        TStringList names;
        q->GetFieldNames(names);
        EXPECT_EQ(names.CommaText(), "customer,twice");
        q->FieldDefs().Update();
        return q->FieldDefs().Find("twice")->DataType();
    };
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "on a database component" : "on a connection of its own");
        auto db = std::make_unique<TDatabase>(nullptr);
        db->SetDatabaseName(File);
        std::unique_ptr<TQuery> q(Query(sql));
        if (shared) q->SetDatabase(db.get());
        TRunsOfText::Runs = 0;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(asked(q.get()), ftFloat);
        EXPECT_EQ(TRunsOfText::Runs, 1);

        q->Open();
        q->Close();
        EXPECT_EQ(asked(q.get()), ftFloat);
        EXPECT_EQ(TRunsOfText::Runs, 2) << "the opening's first row serves the closed query";

        q->SetSQLText(QString::fromLatin1(sql) + " DESC");
        EXPECT_EQ(asked(q.get()), ftLargeint);
        EXPECT_EQ(asked(q.get()), ftLargeint);
        EXPECT_EQ(TRunsOfText::Runs, 3);

        if (shared) {
            db->Close();
            db->SetDatabaseName(other);
        } else {
            q->SetDatabaseName(other);
        }
        EXPECT_EQ(asked(q.get()), ftFloat);
        EXPECT_EQ(asked(q.get()), ftFloat);
        EXPECT_EQ(TRunsOfText::Runs, 4);
    }
}

// Every connection refuses the functions that reach past the data into the
// program (fts3_tokenizer tells and replaces the address full-text search
// calls; load_extension loads code); inside a read-only scope ATTACH and
// DETACH are refused as well. Each refusal names the query, what was refused
// and the statement, and a view of the database that calls fts3_tokenizer is
// refused by SQLite itself. What reports do (joins, views, common table
// expressions, functions, full-text search, the schema's pragmas) goes on,
// and the full-text search of the database still works after every refusal.
TEST_F(SqlFixture, WhatReachesPastTheDataIsRefusedNamingTheQuery)
{
    Exec("CREATE VIRTUAL TABLE docs USING fts3(name); INSERT INTO docs VALUES ('alpha beta'), ('gamma');"
         "CREATE TABLE people (id INTEGER, name TEXT); INSERT INTO people VALUES (1, 'Ann'), (2, 'Bob');"
         "CREATE TABLE pets (owner INTEGER, pet TEXT); INSERT INTO pets VALUES (1, 'cat'), (2, 'dog');"
         "CREATE VIEW owners AS SELECT name, pet FROM people JOIN pets ON pets.owner = people.id;"
         "CREATE VIEW leak AS SELECT hex(fts3_tokenizer('simple')) AS name;");
    // One connection for every statement: what one of them changed there
    // would stay for the next.
    std::unique_ptr<TDatabase> db;
    const auto refusal = [&](const char *sql) {
        std::unique_ptr<TQuery> q(Query(QString::fromLatin1(sql)));
        q->SetName("Tok");
        q->SetDatabase(db.get());
        const QString error = ErrorOf([&] { q->Open(); });
        EXPECT_FALSE(q->Active());
        return error;
    };
    const auto reads = [&](const char *sql) {
        std::unique_ptr<TQuery> q(Query(QString::fromLatin1(sql)));
        q->SetDatabase(db.get());
        q->Open();
        QStringList rows;
        for (; !q->Eof(); q->Next())
            rows << q->Fields(0)->AsString();
        return rows.join(u',');
    };
    const struct {
        const char *Sql;
        const char *Refused; // empty: refused only inside a read-only scope
        const char *InScope;
    } refused[] = {
        {"SELECT hex(fts3_tokenizer('simple')) AS name",
         "the function fts3_tokenizer is refused: it reads and replaces the addresses of the program's code", ""},
        {"SELECT hex(fts3_tokenizer('simple', x'4141414141414141')) AS name",
         "the function fts3_tokenizer is refused: it reads and replaces the addresses of the program's code", ""},
        {"SELECT load_extension('libm.so.6') AS x",
         "the function load_extension is refused: it loads code into the program", ""},
        {"ATTACH 'other.db' AS other", "",
         "ATTACH of \"other.db\" is refused: a report reads only the databases its components name"},
        {"DETACH main", "", "DETACH is refused: a report reads only the databases its components name"},
    };
    for (bool scoped : {false, true}) {
        SCOPED_TRACE(scoped ? "inside a read-only scope" : "outside");
        std::optional<TReadOnlyDataScope> scope;
        if (scoped) scope.emplace();
        db = std::make_unique<TDatabase>(nullptr);
        db->SetDatabaseName(File);
        for (const auto &c : refused) {
            SCOPED_TRACE(c.Sql);
            const QString error = refusal(c.Sql);
            const QString what = QString::fromUtf8(*c.Refused ? c.Refused : scoped ? c.InScope : "");
            if (what.isEmpty()) {
                EXPECT_FALSE(error.contains("refused")) << error.toStdString();
                continue;
            }
            EXPECT_EQ(error, "Tok: Cannot open query: " + what + ": " + QString::fromLatin1(c.Sql));
        }
        EXPECT_EQ(refusal("SELECT name FROM leak"), "Tok: Cannot open query: unsafe use of fts3_tokenizer()");
        EXPECT_EQ(reads("SELECT name FROM docs WHERE docs MATCH 'alpha'"), "alpha beta");
        EXPECT_EQ(reads("SELECT name || ':' || pet FROM owners ORDER BY name"), "Ann:cat,Bob:dog");
        EXPECT_EQ(reads("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) "
                        "SELECT group_concat(i) FROM n"),
                  "1,2,3");
        EXPECT_EQ(reads("SELECT printf('%s has %d', name, (SELECT count(*) FROM pets WHERE owner = id)) "
                        "FROM people ORDER BY id LIMIT 1"),
                  "Ann has 1");
        EXPECT_EQ(reads("SELECT name FROM pragma_table_info('pets') ORDER BY cid"), "owner,pet");
        TTable table(nullptr);
        table.SetDatabase(db.get());
        table.SetTableName("owners");
        table.Open();
        EXPECT_EQ(table.FieldByName("pet")->AsString(), "cat");
    }
}

// A user's database commonly holds views over full-text (FTS4, FTS5) and
// R-tree tables and views calling the JSON functions: inside a read-only
// scope they read as outside it, also as a table, and nothing written
// through those tables (their commands are inserts) gets past the scope:
// the file stays as it was, byte for byte.
TEST_F(SqlFixture, ViewsOverFullTextRTreeAndJsonReadInsideAReadOnlyScope)
{
    Exec("CREATE TABLE settings (doc TEXT); INSERT INTO settings VALUES ('{\"size\": 5, \"name\": \"wide\"}');"
         "CREATE VIEW sizes AS SELECT json_extract(doc, '$.name') AS name, json_extract(doc, '$.size') AS size "
         "FROM settings;"
         "CREATE VIRTUAL TABLE notes4 USING fts4(body); INSERT INTO notes4 VALUES ('alpha beta'), ('gamma');"
         "CREATE VIEW alpha4 AS SELECT body FROM notes4 WHERE notes4 MATCH 'alpha';"
         "CREATE VIRTUAL TABLE notes5 USING fts5(body); INSERT INTO notes5 VALUES ('alpha delta'), ('gamma');"
         "CREATE VIEW alpha5 AS SELECT body, rank FROM notes5 WHERE notes5 MATCH 'alpha' ORDER BY rank;"
         "CREATE VIRTUAL TABLE boxes USING rtree(id, x0, x1); INSERT INTO boxes VALUES (1, 0, 10), (2, 20, 30);"
         "CREATE VIEW near AS SELECT id FROM boxes WHERE x0 < 15;");
    const QByteArray before = FileBytes(File);
    const auto reads = [&](const QString &sql) {
        std::unique_ptr<TQuery> q(Query(sql));
        q->SetName("V");
        QStringList rows;
        try {
            q->Open();
            for (; !q->Eof(); q->Next())
                rows << q->Fields(0)->AsString();
        } catch (const EDatabaseError &e) {
            return e.Message();
        }
        return rows.join(u',');
    };
    const struct {
        const char *Sql;
        const char *Rows;
    } views[] = {
        {"SELECT name || ':' || size FROM sizes", "wide:5"},
        {"SELECT body FROM alpha4", "alpha beta"},
        {"SELECT body FROM alpha5", "alpha delta"},
        {"SELECT id FROM near", "1"},
        {"SELECT s.name || ' ' || a.body FROM sizes s, alpha5 a, near", "wide alpha delta"},
    };
    for (bool scoped : {false, true}) {
        SCOPED_TRACE(scoped ? "inside a read-only scope" : "outside");
        std::optional<TReadOnlyDataScope> scope;
        if (scoped) scope.emplace();
        for (const auto &c : views)
            EXPECT_EQ(reads(QString::fromLatin1(c.Sql)), QString::fromLatin1(c.Rows)) << c.Sql;
        TTable table(nullptr);
        table.SetDatabaseName(File);
        table.SetTableName("alpha4");
        table.Open();
        EXPECT_EQ(table.FieldByName("body")->AsString(), "alpha beta");
    }
    {
        const TReadOnlyDataScope scope;
        for (const char *sql :
             {"INSERT INTO notes5 (notes5) VALUES ('optimize')", "INSERT INTO notes4 (notes4) VALUES ('rebuild')",
              "DELETE FROM boxes", "INSERT INTO notes5 (notes5, rank) VALUES ('rank', 'bm25(10.0)')"})
            EXPECT_TRUE(reads(QString::fromLatin1(sql))
                            .startsWith("V: Cannot open query: the databases are open for reading only"))
                << reads(QString::fromLatin1(sql)).toStdString();
    }
    EXPECT_EQ(FileBytes(File), before);
}

// The authorizer sees the functions that a view or a trigger of the database
// calls when a statement using it is prepared. Here the application gave
// load_extension and fts3_tokenizer functions of its own, which SQLite would
// call from a view or trigger (its own are refused there as an "unsafe
// use"): the authorizer refuses them by name, naming the view or trigger, so
// nothing of a schema reaches what a statement may not.
TEST_F(SqlFixture, TheAuthorizerSeesWhatViewsAndTriggersCall)
{
    Exec("CREATE TABLE log (v INTEGER);"
         "CREATE VIEW loads AS SELECT load_extension('libm.so.6') AS x;"
         "CREATE TRIGGER tells AFTER INSERT ON log BEGIN SELECT fts3_tokenizer('simple'); END;");
    const auto ownFunctions = [](sqlite3 *db) {
        const auto answer = [](sqlite3_context *c, int, sqlite3_value **) { sqlite3_result_int(c, 42); };
        for (const char *name : {"load_extension", "fts3_tokenizer"})
            ASSERT_EQ(sqlite3_create_function(db, name, 1, SQLITE_UTF8, nullptr, answer, nullptr, nullptr), SQLITE_OK);
    };
    // Without the authorizer SQLite calls them.
    {
        TDatabase bare(nullptr);
        bare.SetDatabaseName(File);
        bare.Open();
        ownFunctions(bare.Handle());
        sqlite3_set_authorizer(bare.Handle(), nullptr, nullptr);
        TQuery q(nullptr);
        q.SetDatabase(&bare);
        q.SetSQLText("SELECT x FROM loads");
        q.Open();
        EXPECT_EQ(q.FieldByName("x")->AsInteger(), 42);
    }
    for (bool scoped : {false, true}) {
        SCOPED_TRACE(scoped ? "inside a read-only scope" : "outside");
        std::optional<TReadOnlyDataScope> scope;
        if (scoped) scope.emplace();
        TDatabase db(nullptr);
        db.SetDatabaseName(File);
        db.Open();
        ownFunctions(db.Handle());
        const auto error = [&](const char *sql) {
            TQuery q(nullptr);
            q.SetName("Q");
            q.SetDatabase(&db);
            q.SetSQLText(sql);
            return ErrorOf([&] { q.Open(); });
        };
        EXPECT_EQ(error("SELECT x FROM loads"), "Q: Cannot open query: the function load_extension (in \"loads\") is "
                                                "refused: it loads code into the program: SELECT x FROM loads");
        EXPECT_EQ(error("INSERT INTO log VALUES (1) RETURNING v"),
                  "Q: Cannot open query: the function fts3_tokenizer (in \"tells\") is refused: it reads and replaces "
                  "the addresses of the program's code: INSERT INTO log VALUES (1) RETURNING v");
    }
    TQuery count(nullptr);
    count.SetDatabaseName(File);
    count.SetSQLText("SELECT count(*) AS n FROM log");
    count.Open();
    EXPECT_EQ(count.FieldByName("n")->AsInteger(), 0);
}

// Inside a read-only scope a pragma runs only when it reads the schema; any
// other is refused by name before it acts (some act on the whole process as
// the statement is prepared), also one that a query's table of a pragma
// would run. Nothing of the process or the connection changes.
TEST_F(SqlFixture, OnlyThePragmasThatReadTheSchemaRun)
{
    MakeOrders();
    Exec("CREATE INDEX by_customer ON orders (customer);"
         "CREATE TABLE lines (orderid INTEGER REFERENCES orders (id), item TEXT);");
    const QByteArray before = FileBytes(File);
    const QString temp = Dir.File("temp");
    const TReadOnlyDataScope scope;
    TDatabase db(nullptr);
    db.SetDatabaseName(File);
    db.Open();
    const auto state = [&] {
        sqlite3 *h = db.Handle();
        int trusted = -1;
        sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &trusted);
        return QStringList{QString::number(sqlite3_hard_heap_limit64(-1)),
                           QString::number(sqlite3_soft_heap_limit64(-1)),
                           QString::number(sqlite3_limit(h, SQLITE_LIMIT_WORKER_THREADS, -1)),
                           QString::fromUtf8(sqlite3_temp_directory), QString::number(trusted)};
    };
    const QStringList initial = state();
    const struct {
        QString Sql;
        const char *Refused; // the pragma refused; empty: it runs
        const char *First;   // the first value it answers
    } cases[] = {
        {"PRAGMA table_info(orders)", "", "0"},
        {"PRAGMA table_xinfo(orders)", "", "0"},
        {"PRAGMA main.index_list(orders)", "", "0"},
        {"PRAGMA index_info(by_customer)", "", "0"},
        {"PRAGMA index_xinfo(by_customer)", "", "0"},
        {"PRAGMA foreign_key_list(lines)", "", "0"},
        {"PRAGMA TABLE_LIST", "", "main"},
        {"PRAGMA user_version", "", "0"},
        {"SELECT name FROM pragma_table_info('lines') ORDER BY cid", "", "orderid"},
        {"PRAGMA hard_heap_limit=200000", "hard_heap_limit", ""},
        {"PRAGMA soft_heap_limit=1", "soft_heap_limit", ""},
        {"PRAGMA threads=8", "threads", ""},
        {"PRAGMA temp_store_directory='" + temp + "'", "temp_store_directory", ""},
        {"PRAGMA trusted_schema=0", "trusted_schema", ""},
        {"PRAGMA user_version=7", "user_version", ""},
        {"PRAGMA compile_options", "compile_options", ""},
        {"PRAGMA no_such_pragma", "no_such_pragma", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Sql.toStdString());
        TQuery q(nullptr);
        q.SetName("P");
        q.SetDatabase(&db);
        q.SetSQLText(c.Sql);
        const QString error = ErrorOf([&] {
            q.Open();
            EXPECT_EQ(q.Fields(0)->AsString(), c.First);
        });
        if (*c.Refused)
            EXPECT_EQ(error, "P: Cannot open query: the pragma " + QString::fromLatin1(c.Refused) +
                                 " is refused: a report reads only the schema with a pragma: " + c.Sql);
        else
            EXPECT_EQ(error, "(no error)");
        const QStringList now = state();
        EXPECT_EQ(now, initial);
        if (now != initial) {
            // Put the process back for the tests after this one.
            sqlite3_hard_heap_limit64(initial[0].toLongLong());
            sqlite3_soft_heap_limit64(initial[1].toLongLong());
            if (initial[3].isEmpty()) sqlite3_temp_directory = nullptr;
        }
    }
    // A table of a pragma runs it as it is read.
    TQuery q(nullptr);
    q.SetName("P");
    q.SetDatabase(&db);
    q.SetSQLText("SELECT * FROM pragma_compile_options");
    EXPECT_EQ(ErrorOf([&] { q.Open(); }),
              "P: Cannot read the rows: the pragma compile_options is refused: a report reads only the schema with a "
              "pragma");
    EXPECT_EQ(FileBytes(File), before);
}

// The connections the library opens follow SQLite's guidance for files of
// unknown origin. The schema stays trusted inside a read-only scope too:
// the views of a user's database over full-text, R-tree and JSON data read.
TEST_F(SqlFixture, ConnectionsAreOpenedForFilesOfUnknownOrigin)
{
    MakeOrders();
    const auto setting = [](sqlite3 *db, int option) {
        int value = -1;
        sqlite3_db_config(db, option, -1, &value);
        return value;
    };
    for (bool scoped : {false, true}) {
        SCOPED_TRACE(scoped ? "inside a read-only scope" : "outside");
        std::optional<TReadOnlyDataScope> scope;
        if (scoped) scope.emplace();
        TDatabase db(nullptr);
        db.SetDatabaseName(File);
        db.Open();
        EXPECT_EQ(setting(db.Handle(), SQLITE_DBCONFIG_DEFENSIVE), 1);
        EXPECT_EQ(setting(db.Handle(), SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER), 0);
        EXPECT_EQ(setting(db.Handle(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION), 0);
        EXPECT_EQ(setting(db.Handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA), 1);
    }
}

// A name that leads to anything but a regular file is refused at once,
// naming it and what it is: SQLite would wait on a FIFO for a writer for
// ever. A link to a database file opens; a missing file keeps SQLite's
// message; a name that looks like a URI is a file's name.
TEST_F(SqlFixture, ANameThatLeadsToNoRegularFileIsRefused)
{
    MakeOrders();
    const QString fifo = Dir.File("pipe.db");
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const QString folder = Dir.File("folder.db");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString socketName = Dir.File("socket.db");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = socketName.toUtf8();
    ASSERT_LT(size_t(socketPath.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    const QString link = Dir.File("link.db");
    const QString fifoLink = Dir.File("fifo-link.db");
    ASSERT_TRUE(QFile::link(File, link));
    ASSERT_TRUE(QFile::link(fifo, fifoLink));

    // Opening a FIFO for reading waits for a writer: one that comes by now
    // and then lets a broken check fail instead of hanging the test.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        while (!done) {
            const int fd = ::open(fifo.toUtf8().constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const struct {
        QString Name;
        QString Kind;
    } refused[] = {
        {fifo, "a FIFO (named pipe)"}, {fifoLink, "a FIFO (named pipe)"}, {folder, "a folder"},
        {socketName, "a socket"},      {"/dev/null", "a device"},
    };
    for (bool scoped : {false, true}) {
        SCOPED_TRACE(scoped ? "inside a read-only scope" : "outside");
        std::optional<TReadOnlyDataScope> scope;
        if (scoped) scope.emplace();
        for (const auto &c : refused) {
            SCOPED_TRACE(c.Name.toStdString());
            std::unique_ptr<TQuery> q(Query("SELECT id FROM orders"));
            EXPECT_EQ(ErrorOf([&] {
                          q->SetDatabaseName(c.Name);
                          q->Open();
                      }),
                      "Cannot open database \"" + c.Name + "\": it is " + c.Kind + ", not a regular file");
            auto db = std::make_unique<TDatabase>(nullptr);
            db->SetDatabaseName(c.Name);
            EXPECT_THROW(db->Open(), EDatabaseError);
        }
        std::unique_ptr<TQuery> linked(Query("SELECT count(*) AS n FROM orders"));
        linked->SetDatabaseName(link);
        linked->Open();
        EXPECT_EQ(linked->FieldByName("n")->AsInteger(), 3);
        std::unique_ptr<TQuery> uri(Query("SELECT 1 AS n"));
        uri->SetDatabaseName("file:" + fifo);
        EXPECT_TRUE(ErrorOf([&] { uri->Open(); }).endsWith(": unable to open database file"));
        std::unique_ptr<TQuery> memory(Query("SELECT 1 AS n"));
        memory->SetDatabaseName(":memory:");
        memory->Open();
        EXPECT_EQ(memory->FieldByName("n")->AsInteger(), 1);
    }
    done = true;
    writer.join();
    ::close(sock);
}

// SQLite opens the journal, the write-ahead log and its index beside a
// database when they are there, on its first read: one that is a FIFO would
// make it wait for ever, a folder would fail it without saying why. Such a
// file is refused at once, by the name SQLite gives it (beside the file a
// link leads to), and what it is; a regular file there is left to SQLite.
TEST_F(SqlFixture, AJournalOrLogBesideTheDatabaseThatIsNoRegularFileIsRefused)
{
    MakeOrders();
    const QString real = QFileInfo(File).canonicalFilePath();
    const QString link = Dir.File("link.db");
    ASSERT_TRUE(QFile::link(File, link));
    // A FIFO opened for reading waits for a writer: one that comes by now and
    // then lets a broken check fail instead of hanging the test.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        while (!done) {
            for (const char *suffix : {"-journal", "-wal", "-shm"}) {
                const int fd = ::open((real + suffix).toUtf8().constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const auto reads = [&](const QString &name, bool shared) {
        std::unique_ptr<TQuery> q(Query("SELECT count(*) AS n FROM orders"));
        TDatabase db(nullptr);
        db.SetDatabaseName(name);
        if (shared) {
            q->SetDatabase(&db);
        } else {
            q->SetDatabaseName(name);
        }
        return ErrorOf([&] {
            q->Open();
            if (q->FieldByName("n")->AsInteger() != 3) throw EDatabaseError("wrong count");
        });
    };
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        for (bool fifo : {true, false}) {
            const QString beside = real + QLatin1String(suffix);
            SCOPED_TRACE(beside.toStdString() + (fifo ? " FIFO" : " folder"));
            ASSERT_TRUE(fifo ? ::mkfifo(beside.toUtf8().constData(), 0600) == 0 : QDir().mkdir(beside));
            for (bool scoped : {false, true}) {
                std::optional<TReadOnlyDataScope> scope;
                if (scoped) scope.emplace();
                for (const QString &name : {File, link})
                    for (bool shared : {false, true})
                        EXPECT_EQ(reads(name, shared),
                                  "Cannot open database \"" + name + "\": \"" + beside + "\" beside it is " +
                                      (fifo ? "a FIFO (named pipe)" : "a folder") + ", not a regular file");
            }
            ASSERT_TRUE(fifo ? QFile::remove(beside) : QDir().rmdir(beside));
        }
    }
    done = true;
    writer.join();
    // Beside the link, not the database: SQLite never looks there.
    ASSERT_EQ(::mkfifo((link + "-journal").toUtf8().constData(), 0600), 0);
    EXPECT_EQ(reads(link, false), "(no error)");
    // A regular journal (here one that holds nothing to roll back) is SQLite's.
    QFile journal(real + "-journal");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.close();
    const TReadOnlyDataScope scope;
    EXPECT_EQ(reads(File, true), "(no error)");
}

// A value given once the form is read but before its components are loaded
// reaches a query streamed with Active set before it opens: the query opens
// once, with that value.
TEST_F(SqlFixture, AValueGivenBeforeLoadedReachesAQueryBeforeItOpens)
{
    MakeOrders();
    RegisterClasses<TTestDataModule>();
    TTestDataModule module(nullptr);
    TReader reader(QStringLiteral("object Module: TTestDataModule\n"
                                  "  object Orders: TQuery\n"
                                  "    DatabaseName = '/no/such.db'\n"
                                  "    SQL.Strings = ('SELECT customer FROM orders')\n"
                                  "    Active = True\n"
                                  "  end\n"
                                  "end\n"));
    int opens = 0;
    reader.BeforeLoaded = [&] {
        auto *q = static_cast<TQuery *>(module.FindComponent("Orders"));
        ASSERT_NE(q, nullptr);
        EXPECT_FALSE(q->Active());
        q->AfterOpen = [&](TDataSet *) { ++opens; };
        q->SetDatabaseName(File);
    };
    reader.ReadRootComponent(&module);
    auto *q = static_cast<TQuery *>(module.FindComponent("Orders"));
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(opens, 1);

    // A failure there fails the read before anything opens, and leaves nothing.
    TTestDataModule other(nullptr);
    TReader refusing(QStringLiteral("object Module: TTestDataModule\n"
                                    "  object Orders: TQuery\n"
                                    "    DatabaseName = '%1'\n"
                                    "    SQL.Strings = ('DELETE FROM orders RETURNING id')\n"
                                    "    Active = True\n"
                                    "  end\n"
                                    "end\n")
                         .arg(File));
    refusing.BeforeLoaded = [] { throw Exception(QStringLiteral("refused")); };
    EXPECT_THROW(refusing.ReadRootComponent(&other), Exception);
    EXPECT_EQ(other.ComponentCount(), 0);
    TQuery *check = Query("SELECT count(*) AS n FROM orders");
    check->Open();
    EXPECT_EQ(check->FieldByName("n")->AsInteger(), 3);
    UnRegisterClass(TTestDataModule::StaticClass());
}

} // namespace
