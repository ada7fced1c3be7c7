// The dataset rules on the in-memory dataset: end of data, counts, rewinding,
// fields and their conversions, data sources and links.
#include "framework/db/MemDataSet.h"
#include "framework/db/Fields.h"
#include "framework/rtl/Lists.h"
#include "framework/rtl/Streams.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ixo;

// Gives gtest a readable form for QString values in assertion failures: the text is printed
// between double quotes.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Each test gets a fresh Owner component and a TMemDataSet created with it as owner. The tests
// call Define and Fill before Open, because the rows and fields are set up while the dataset is
// closed.
struct MemFixture : ::testing::Test {
    TComponent Owner{nullptr};
    TMemDataSet *Ds = new TMemDataSet(&Owner);

    // Definitions are added in the order Name, Qty, Price. FieldsDefinitionsAndNames expects
    // exactly this order, both in "Name,Qty,Price" and in Fields(0) to Fields(2).
    void Define()
    {
        Ds->FieldDefs().Add("Name", ftString, 20);
        Ds->FieldDefs().Add("Qty", ftInteger);
        Ds->FieldDefs().Add("Price", ftCurrency);
    }
    // Rows are numbered from 1, so row i holds "item<i>", Qty i and Price 1.5*i. For example,
    // Fill(3) gives item1 to item3 with prices 1.5, 3.0 and 4.5. A count of 0 or less appends
    // nothing.
    void Fill(int rows)
    {
        for (int i = 1; i <= rows; ++i)
            Ds->AppendRecord({QStringLiteral("item%1").arg(i), qint64(i), 1.5 * i});
    }
    // Walks the dataset as the report engine does and returns the names seen.
    QStringList Walk()
    {
        QStringList seen;
        // First rewinds before each walk, so repeated calls see every row from the start. Eof is
        // tested before each read, so a dataset with no rows yields an empty list.
        Ds->First();
        while (!Ds->Eof()) {
            seen << Ds->FieldByName("Name")->AsString();
            Ds->Next();
        }
        return seen;
    }
};

TEST_F(MemFixture, EndOfDataRules)
{
    Define();
    Ds->Open();
    // Empty: First sets Eof (and Bof); Next does not clear it.
    Ds->First();
    EXPECT_TRUE(Ds->Eof());
    EXPECT_TRUE(Ds->Bof());
    // With no rows, Next leaves Eof set and RecNo at 0. The field reads as null because there is
    // no current record.
    Ds->Next();
    EXPECT_TRUE(Ds->Eof());
    EXPECT_EQ(Ds->RecNo(), 0);
    EXPECT_TRUE(Ds->FieldByName("Name")->IsNull());
    Ds->Close();

    Fill(3);
    Ds->Open();
    // Open alone puts the cursor on record 1 with Bof already true, without any call to First.
    EXPECT_TRUE(Ds->Bof());
    EXPECT_FALSE(Ds->Eof());
    Ds->Next();
    Ds->Next();
    EXPECT_EQ(Ds->RecNo(), 3);
    EXPECT_FALSE(Ds->Eof()) << "standing on the last record is not the end yet";
    // The third Next, taken from record 3, sets Eof. The cursor and its values stay on item3.
    Ds->Next();
    EXPECT_TRUE(Ds->Eof());
    EXPECT_EQ(Ds->RecNo(), 3) << "Next past the end keeps the cursor";
    EXPECT_EQ(Ds->FieldByName("Name")->AsString(), "item3");
    // Prior clears Eof and steps back from record 3 to record 2.
    Ds->Prior();
    EXPECT_FALSE(Ds->Eof());
    EXPECT_EQ(Ds->RecNo(), 2);
    // The first of these Priors reaches record 1. The second cannot move further, so it sets Bof
    // and leaves RecNo at 1.
    Ds->Prior();
    Ds->Prior();
    EXPECT_TRUE(Ds->Bof());
    EXPECT_EQ(Ds->RecNo(), 1);
    // Last both moves to record 3 and sets Eof. Stepping onto record 3 with Next, by contrast,
    // left Eof false.
    Ds->Last();
    EXPECT_TRUE(Ds->Eof());
    EXPECT_EQ(Ds->RecNo(), 3);
}

TEST_F(MemFixture, ClosedDatasetRaisesOnMovesAndCountsZero)
{
    Define();
    Fill(2);
    Ds->SetName("Orders");
    // Fill has already appended two rows, but a closed dataset counts 0. Asking for the count does
    // not open the dataset.
    EXPECT_EQ(Ds->RecordCount(), 0);
    EXPECT_FALSE(Ds->Active());
    EXPECT_EQ(Ds->OpenCount(), 0) << "RecordCount never opens";
    // Each of the four moves is called through a member pointer to TDataSet. Each must throw
    // EDatabaseError, and the message starts with the name given by SetName.
    for (auto move : {&TDataSet::First, &TDataSet::Next, &TDataSet::Prior, &TDataSet::Last}) {
        try {
            (Ds->*move)();
            ADD_FAILURE() << "a move on a closed dataset must raise";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.Message(), "Orders: Cannot perform this operation on a closed dataset");
        }
    }
    // Once open, the count is the two appended rows. After Close it drops back to 0, although the
    // rows stay stored for the next Open.
    Ds->Open();
    EXPECT_EQ(Ds->RecordCount(), 2);
    Ds->Close();
    EXPECT_EQ(Ds->RecordCount(), 0);
}

TEST_F(MemFixture, RewindsAndReopensWithTheSameRows)
{
    Define();
    Fill(4);
    Ds->Open();
    QStringList first = Walk();
    EXPECT_EQ(first, QStringList({"item1", "item2", "item3", "item4"}));
    EXPECT_EQ(Walk(), first) << "a second pass sees the same records";
    Ds->Close();
    Ds->Open();
    // An Open on an active dataset is not counted: the sequence Open, Close, Open, Open gives
    // OpenCount 2 and CloseCount 1.
    Ds->Open(); // already open: nothing happens
    EXPECT_EQ(Walk(), first);
    EXPECT_EQ(Ds->OpenCount(), 2);
    EXPECT_EQ(Ds->CloseCount(), 1);
}

TEST_F(MemFixture, OpenSwitchesForTests)
{
    Define();
    // SetFailOpen makes Open throw. The dataset stays inactive with no fields, and the attempt is
    // counted in OpenCount but no Close is counted.
    Ds->SetFailOpen(true);
    EXPECT_THROW(Ds->Open(), EDatabaseError);
    EXPECT_FALSE(Ds->Active());
    EXPECT_EQ(Ds->FieldCount(), 0) << "no fields left behind by a failed open";
    EXPECT_EQ(Ds->OpenCount(), 1);
    EXPECT_EQ(Ds->CloseCount(), 0);
    Ds->SetFailOpen(false);
    // With SetIgnoreOpen, Open returns without activating the dataset and without adding to
    // OpenCount, which stays at the 1 from the failed attempt.
    Ds->SetIgnoreOpen(true);
    Ds->Open();
    EXPECT_FALSE(Ds->Active());
    EXPECT_EQ(Ds->OpenCount(), 1);
    Ds->SetIgnoreOpen(false);
    Ds->Open();
    EXPECT_TRUE(Ds->Active());
    // Four values against three definitions are rejected with EDatabaseError.
    EXPECT_THROW(Ds->AppendRecord({"a", 1, 2.0, "one too many"}), EDatabaseError);
}

TEST_F(MemFixture, FieldsDefinitionsAndNames)
{
    Define();
    TStringList names;
    // While the dataset is closed, the names come from FieldDefs, since no fields exist yet
    // (FieldCount is 0).
    Ds->GetFieldNames(names);
    EXPECT_EQ(names.CommaText(), "Name,Qty,Price") << "names come from the definitions while closed";
    EXPECT_EQ(Ds->FieldDefs().Find("qty")->DataType(), ftInteger) << "Find ignores case";
    EXPECT_THROW(Ds->FieldDefs().Find("nope"), EDatabaseError);
    EXPECT_EQ(Ds->FieldCount(), 0);

    // Open creates one default field per definition, with the class chosen by data type. FindField
    // matches names without regard to case and returns null for an unknown name, whereas
    // FieldByName throws.
    Ds->Open();
    ASSERT_EQ(Ds->FieldCount(), 3);
    EXPECT_STREQ(qPrintable(Ds->Fields(0)->ClassName()), "TStringField");
    EXPECT_STREQ(qPrintable(Ds->Fields(1)->ClassName()), "TIntegerField");
    EXPECT_STREQ(qPrintable(Ds->Fields(2)->ClassName()), "TCurrencyField");
    EXPECT_EQ(Ds->FindField("PRICE"), Ds->Fields(2));
    EXPECT_EQ(Ds->FindField("nope"), nullptr);
    EXPECT_THROW(Ds->FieldByName("nope"), EDatabaseError);
    Ds->Close();
    EXPECT_EQ(Ds->FieldCount(), 0) << "default fields go with Close";

    // A field made from a definition while closed stays and binds on Open.
    TField *qty = Ds->FieldDefs().Find("Qty")->CreateField(Ds);
    EXPECT_EQ(qty->DataType(), ftInteger);
    EXPECT_TRUE(qty->IsNull());
    Fill(1);
    Ds->Open();
    // Because a field already exists from its definition, Open adds no default fields for Name and
    // Price. The count is therefore 1 rather than 3, and the field reads row 1's Qty of 1.
    EXPECT_EQ(Ds->FieldCount(), 1);
    EXPECT_EQ(qty->AsInteger(), 1);
    Ds->Close();
    EXPECT_EQ(Ds->FieldCount(), 1);
    // Free takes the field out of the dataset's list, so the count falls to 0.
    qty->Free();
    EXPECT_EQ(Ds->FieldCount(), 0);
}

// One row per field type: the stored value and what the field reads.
struct ReadCase {
    TFieldType Type;
    QVariant Stored;
    // The expected class name and the two texts differ only where a field formats for display,
    // such as currency amounts and the markers that blob types show in place of data.
    const char *ClassName;
    const char *AsString;
    const char *DisplayText;
    double AsFloat; // NaN: AsFloat raises
};

TEST(MemFields, ReadEveryTypeItsWay)
{
    // NaN marks the rows where AsFloat must throw EConvertError. It is tested with std::isnan,
    // because NaN never compares equal to anything.
    const double raises = std::numeric_limits<double>::quiet_NaN();
    // A Single field stores 0.1 as a float. AsString therefore shows the widened float's digits,
    // DisplayText rounds back to 0.1, and the expected AsFloat is double(0.1f). Booleans read
    // "True" or "False" whether stored as a number or as text. ftVariant gets the plain TField
    // class.
    const ReadCase cases[] = {
        {ftString, QString("abc"), "TStringField", "abc", "abc", raises},
        {ftString, QString("12.5"), "TStringField", "12.5", "12.5", 12.5},
        {ftSmallint, qint64(-7), "TSmallintField", "-7", "-7", -7},
        {ftInteger, qint64(42), "TIntegerField", "42", "42", 42},
        {ftWord, qint64(65535), "TWordField", "65535", "65535", 65535},
        {ftAutoInc, qint64(3), "TAutoIncField", "3", "3", 3},
        {ftLargeint, qint64(5000000000), "TLargeintField", "5000000000", "5000000000", 5e9},
        {ftFloat, 2.5, "TFloatField", "2.5", "2.5", 2.5},
        {ftCurrency, 1234.5, "TCurrencyField", "1234.5", "$1,234.50", 1234.5},
        {ftBCD, 3.25, "TBCDField", "3.25", "3.25", 3.25},
        {ftSingle, 0.1, "TSingleField", "0.100000001490116", "0.1", double(0.1f)},
        {ftBoolean, qint64(1), "TBooleanField", "True", "True", raises},
        {ftBoolean, QString("false"), "TBooleanField", "False", "False", raises},
        {ftDate, QString("2024-02-29"), "TDateField", "2/29/2024", "2/29/2024", 45351},
        {ftTime, QString("13:30"), "TTimeField", "1:30:00 PM", "1:30:00 PM", 0.5625},
        {ftDateTime, QString("2024-02-29T06:00:00Z"), "TDateTimeField", "2/29/2024 6:00:00 AM", "2/29/2024 6:00:00 AM",
         45351.25},
        {ftDateTime, 45351.5, "TDateTimeField", "2/29/2024 12:00:00 PM", "2/29/2024 12:00:00 PM", 45351.5},
        {ftMemo, QString("line 1\nline 2"), "TMemoField", "line 1\nline 2", "(MEMO)", raises},
        {ftWideMemo, QByteArray("gr\xc3\xbc\xc3\x9f"), "TWideMemoField", "gr\u00fc\u00df", "(WIDEMEMO)", raises},
        {ftBlob, QByteArray("\x01\xff", 2), "TBlobField", "\u0001\u00ff", "(BLOB)", raises},
        {ftGraphic, QByteArray("GIF89a"), "TGraphicField", "GIF89a", "(GRAPHIC)", raises},
        {ftExtended, 1.25, "TExtendedField", "1.25", "1.25", 1.25},
        {ftVariant, QString("x"), "TField", "x", "x", raises},
    };
    // Each case builds its own one-field dataset with a single row, so no state carries from one
    // case to the next. The trace names the type and the stored value in any failure.
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(qPrintable(FieldTypeName(c.Type) + " " + c.Stored.toString()));
        TMemDataSet ds(nullptr);
        ds.FieldDefs().Add("F", c.Type);
        ds.AppendRecord({c.Stored});
        ds.Open();
        TField *f = ds.Fields(0);
        EXPECT_EQ(f->ClassName(), QString(c.ClassName));
        EXPECT_EQ(f->DataType(), c.Type);
        EXPECT_FALSE(f->IsNull());
        EXPECT_EQ(f->AsString(), QString(c.AsString));
        EXPECT_EQ(f->DisplayText(), QString(c.DisplayText));
        if (std::isnan(c.AsFloat))
            EXPECT_THROW(f->AsFloat(), EConvertError);
        else
            EXPECT_DOUBLE_EQ(f->AsFloat(), c.AsFloat);
    }
}

TEST(MemFields, NullsReadEmptyAndMarkersShowTheirCase)
{
    TMemDataSet ds(nullptr);
    // The fields are named by FieldTypeName, and the later lookups of "Boolean", "DateTime",
    // "Memo" and "Blob" depend on those names.
    for (TFieldType t : {ftString, ftInteger, ftFloat, ftBoolean, ftDateTime, ftMemo, ftBlob})
        ds.FieldDefs().Add(FieldTypeName(t), t);
    // An empty value list appends one row in which every field is null.
    ds.AppendRecord({});
    ds.Open();
    for (TField *f : ds.FieldList()) {
        SCOPED_TRACE(qPrintable(f->FieldName()));
        EXPECT_TRUE(f->IsNull());
        EXPECT_FALSE(f->AsVariant().isValid());
        EXPECT_EQ(f->AsString(), "");
        // Blob fields are left out of this check because they show a marker even when null.
        if (!f->IsBlob()) {
            EXPECT_EQ(f->DisplayText(), "");
        }
        // Numeric fields read a null as 0 through both AsInteger and AsFloat. Other field types
        // are not asked for numbers here.
        if (f->Is<TNumericField>()) {
            EXPECT_EQ(f->AsInteger(), 0);
            EXPECT_EQ(f->AsFloat(), 0.0);
        }
    }
    EXPECT_FALSE(ds.FieldByName("Boolean")->AsBoolean());
    EXPECT_EQ(ds.FieldByName("DateTime")->AsDateTime(), 0.0);
    // The markers for null blobs are in mixed case, unlike the uppercase markers that
    // ReadEveryTypeItsWay expects for blobs holding data.
    EXPECT_EQ(ds.FieldByName("Memo")->DisplayText(), "(Memo)");
    EXPECT_EQ(ds.FieldByName("Blob")->DisplayText(), "(Blob)");
}

TEST(MemFields, ValuesThatDoNotFitRaiseConversionErrors)
{
    struct Case {
        TFieldType Type;
        QVariant Stored;
        std::function<void(TField *)> Read;
    };
    // Each row pairs a stored value with the read that must throw EConvertError. An integer field
    // holding 3.7 raises instead of rounding, and 3000000000 raises even for AsString. 100000
    // overflows a Smallint, -1 does not fit a Word, and a Largeint beyond int raises on AsInteger.
    // Text with a comma raises as a float, 1e300 raises as a currency, and text that is not a
    // valid date or time raises on read or display.
    const Case cases[] = {
        {ftInteger, QString("12abc"), [](TField *f) { f->AsInteger(); }},
        {ftInteger, 3.7, [](TField *f) { f->AsInteger(); }},
        {ftInteger, qint64(3000000000), [](TField *f) { f->AsString(); }},
        {ftSmallint, qint64(100000), [](TField *f) { f->AsInteger(); }},
        {ftWord, qint64(-1), [](TField *f) { f->AsInteger(); }},
        {ftLargeint, qint64(5000000000), [](TField *f) { f->AsInteger(); }},
        {ftFloat, QString("1,5"), [](TField *f) { f->AsFloat(); }},
        {ftFloat, 1e12, [](TField *f) { f->AsInteger(); }},
        {ftCurrency, 1e300, [](TField *f) { f->AsCurrency(); }},
        {ftBoolean, QString("maybe"), [](TField *f) { f->AsBoolean(); }},
        {ftDate, QString("2023-02-29"), [](TField *f) { f->AsDateTime(); }},
        {ftDateTime, QString("yesterday"), [](TField *f) { f->DisplayText(); }},
        {ftTime, QString("25:00"), [](TField *f) { f->AsDateTime(); }},
        {ftMemo, QByteArray("\xff\xfe"), [](TField *f) { f->AsString(); }},
        {ftString, QString("x"), [](TField *f) { f->AsDateTime(); }},
    };
    // As in the read table, each case gets a fresh dataset, so a throw in one case cannot leave
    // state behind for the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(FieldTypeName(c.Type) + " " + c.Stored.toString()));
        TMemDataSet ds(nullptr);
        ds.FieldDefs().Add("F", c.Type);
        ds.AppendRecord({c.Stored});
        ds.Open();
        EXPECT_THROW(c.Read(ds.Fields(0)), EConvertError);
    }
}

TEST(MemFields, DisplaySettingsAndBlobStreams)
{
    TMemDataSet ds(nullptr);
    ds.FieldDefs().Add("Amount", ftFloat);
    ds.FieldDefs().Add("Count", ftInteger);
    ds.FieldDefs().Add("When", ftDateTime);
    ds.FieldDefs().Add("Phone", ftString, 10);
    ds.FieldDefs().Add("Notes", ftMemo);
    ds.FieldDefs().Add("Picture", ftGraphic);
    ds.AppendRecord({1234.567, qint64(7), 45351.75, QString("5551234"), QString("a\nb"), QByteArray("\0\1\2", 3)});
    ds.Open();

    // The casts rely on the classes Open picks for each type, as checked in ReadEveryTypeItsWay.
    auto *amount = static_cast<TFloatField *>(ds.FieldByName("Amount"));
    EXPECT_EQ(amount->Alignment(), taRightJustify);
    EXPECT_EQ(amount->DisplayText(), "1234.567");
    // Precision counts significant digits, so 1234.567 with 5 gives 1234.6. With Currency on, the
    // same five digits show as $1,234.60. At precision 15 the currency form keeps its two
    // decimals, giving $1,234.57.
    amount->SetPrecision(5);
    EXPECT_EQ(amount->DisplayText(), "1234.6");
    amount->SetCurrency(true);
    EXPECT_EQ(amount->DisplayText(), "$1,234.60") << "still five significant digits";
    amount->SetPrecision(15);
    EXPECT_EQ(amount->DisplayText(), "$1,234.57");
    // A DisplayFormat takes precedence over the currency setting, so "#,##0.0" gives 1,234.6 with
    // no currency sign.
    amount->SetDisplayFormat("#,##0.0");
    EXPECT_EQ(amount->DisplayText(), "1,234.6");
    EXPECT_EQ(amount->AsString(), "1234.567") << "AsString ignores the display settings";

    auto *count = static_cast<TIntegerField *>(ds.FieldByName("Count"));
    count->SetDisplayFormat("000");
    EXPECT_EQ(count->DisplayText(), "007");
    // An integer field's DisplayWidth is 11 until it is set.
    EXPECT_EQ(count->DisplayWidth(), 11);
    count->SetDisplayWidth(4);
    EXPECT_EQ(count->DisplayWidth(), 4);

    auto *when = static_cast<TDateTimeField *>(ds.FieldByName("When"));
    when->SetDisplayFormat("yyyy-mm-dd hh:nn");
    EXPECT_EQ(when->DisplayText(), "2024-02-29 18:00");

    // The text of a value read earlier, with the field's settings, whatever
    // the record is now; the field reads its own record again afterwards.
    const QVariant earlier = when->Value();
    // DisplayTextOf formats a supplied value with the field's own settings. An invalid QVariant
    // gives empty text, and 0.25 through "#,##0.0" gives "0.3".
    EXPECT_EQ(when->DisplayTextOf(QVariant(45000.5)), "2023-03-15 12:00");
    EXPECT_EQ(when->DisplayTextOf(QVariant()), "");
    EXPECT_EQ(when->DisplayTextOf(earlier), "2024-02-29 18:00");
    EXPECT_EQ(amount->DisplayTextOf(QVariant(0.25)), "0.3");
    // After the DisplayTextOf calls, the field again shows its current record's value.
    EXPECT_EQ(when->DisplayText(), "2024-02-29 18:00");

    TField *phone = ds.FieldByName("Phone");
    // A string field's DisplayWidth defaults to its size of 10, and DisplayLabel defaults to the
    // field name until it is set.
    EXPECT_EQ(phone->DisplayWidth(), 10);
    EXPECT_EQ(phone->DisplayLabel(), "Phone");
    phone->SetDisplayLabel("Telephone");
    EXPECT_EQ(phone->DisplayLabel(), "Telephone");
    // The edit mask applies only to DisplayText, turning 5551234 into 555-1234. AsString keeps the
    // stored text.
    phone->SetEditMask("000-0000;0;_");
    EXPECT_EQ(phone->DisplayText(), "555-1234");
    EXPECT_EQ(phone->AsString(), "5551234");

    TMemoryStream memo, picture;
    // SaveToStream writes the stored bytes as they are, and the check expects the zero bytes of
    // the graphic field intact.
    static_cast<TBlobField *>(ds.FieldByName("Notes"))->SaveToStream(memo);
    EXPECT_EQ(memo.Data(), QByteArray("a\nb"));
    static_cast<TBlobField *>(ds.FieldByName("Picture"))->SaveToStream(picture);
    EXPECT_EQ(picture.Data(), QByteArray("\0\1\2", 3));
    // Asking for a blob stream on the integer field raises EDatabaseError.
    EXPECT_THROW(ds.CreateBlobStream(count, TBlobStreamMode::bmRead), EDatabaseError);
}

TEST_F(MemFixture, BookmarksAndRecNo)
{
    Define();
    Fill(5);
    Ds->Open();
    Ds->SetRecNo(4);
    EXPECT_EQ(Ds->FieldByName("Qty")->AsInteger(), 4);
    TBookmark b = Ds->GetBookmark();
    Ds->First();
    Ds->GotoBookmark(b);
    EXPECT_EQ(Ds->RecNo(), 4);
    // MoveBy returns the number of rows actually moved. From record 4, a move of 10 only reaches
    // record 5 (returning 1) and sets Eof. A move of -10 then returns -4, landing on record 1 with
    // Bof set.
    EXPECT_EQ(Ds->MoveBy(10), 1);
    EXPECT_TRUE(Ds->Eof());
    EXPECT_EQ(Ds->MoveBy(-10), -4);
    EXPECT_TRUE(Ds->Bof());
    // With five rows, asking for record 6 raises instead of clamping.
    EXPECT_THROW(Ds->SetRecNo(6), EDatabaseError);
    Ds->Last();
    // Going to a bookmark from the end clears Eof as well as moving the cursor.
    Ds->GotoBookmark(b);
    EXPECT_EQ(Ds->RecNo(), 4) << "a bookmark reached from the end";
    EXPECT_FALSE(Ds->Eof());
    Ds->Close();
    // After Close the bookmark no longer counts as valid.
    EXPECT_FALSE(Ds->BookmarkValid(b));
}

// ---- data sources and links ----

struct RecordingLink : TFieldDataLink {
    QStringList Log;
    // Each active change is logged as "active=<1 or 0> field=<name or ->". The sender must be the
    // link itself. Each data change is logged as "data", so a test can compare the whole order of
    // events.
    RecordingLink()
    {
        OnActiveChange = [this](TObject *sender) {
            EXPECT_EQ(sender, this);
            Log << QStringLiteral("active=%1 field=%2").arg(Active()).arg(Field() ? Field()->FieldName() : "-");
        };
        OnDataChange = [this](TObject *) { Log << "data"; };
    }
};

TEST_F(MemFixture, DataLinksHearOpenCloseAndMoves)
{
    Define();
    Fill(2);
    auto *src = new TDataSource(&Owner);
    RecordingLink link;
    link.SetFieldName("Qty");
    link.SetDataSource(src);
    src->SetDataSet(Ds);
    // The link is wired to the data source before the data source gets the dataset, and nothing is
    // heard until the dataset opens.
    EXPECT_TRUE(link.Log.isEmpty()) << "no change while the dataset stays closed";
    Ds->Open();
    // The second Open is ignored. Next from record 1 to 2 logs data, Next at the end logs nothing,
    // First logs data, and Close logs an inactive link with no field.
    Ds->Open();
    Ds->Next();
    Ds->Next(); // at the end: nothing moved
    Ds->First();
    Ds->Close();
    EXPECT_EQ(link.Log, QStringList({"active=1 field=Qty", "data", "data", "active=0 field=-"}));

    link.Log.clear();
    Ds->Open();
    // Disabling the data source reads to the link as the dataset going inactive, and enabling it
    // reads as active again. Detaching the dataset makes the link inactive once more.
    src->SetEnabled(false);
    src->SetEnabled(true);
    src->SetDataSet(nullptr);
    EXPECT_EQ(link.Log,
              QStringList({"active=1 field=Qty", "active=0 field=-", "active=1 field=Qty", "active=0 field=-"}));
}

TEST_F(MemFixture, DisableControlsHoldsEventsBack)
{
    Define();
    Fill(3);
    TDataSource src(nullptr);
    RecordingLink link;
    link.SetFieldName("Name");
    link.SetDataSource(&src);
    src.SetDataSet(Ds);
    Ds->Open();
    link.Log.clear();
    // DisableControls nests: two disables need two enables. Until the last enable no event reaches
    // the link, and then a single data change stands for every move made meanwhile.
    Ds->DisableControls();
    Ds->DisableControls();
    Ds->Next();
    Ds->Next();
    Ds->EnableControls();
    EXPECT_TRUE(link.Log.isEmpty());
    Ds->EnableControls();
    EXPECT_EQ(link.Log, QStringList({"data"})) << "one change for the whole walk";

    // Reopened behind disabled controls: Active did not change, but the
    // fields are new, and the link must not keep the old one.
    link.Log.clear();
    // A close and reopen while controls are disabled gives only one data change, yet the link
    // rebinds to the newly created Name field.
    Ds->DisableControls();
    Ds->Close();
    Ds->Open();
    Ds->EnableControls();
    EXPECT_EQ(link.Log, QStringList({"data"}));
    EXPECT_EQ(link.Field(), Ds->FieldByName("Name"));

    link.Log.clear();
    // If the dataset is closed when controls are enabled again, the link hears a single inactive
    // change instead of a data change.
    Ds->DisableControls();
    Ds->Close();
    Ds->EnableControls();
    EXPECT_EQ(link.Log, QStringList({"active=0 field=-"}));
}

TEST_F(MemFixture, FreeingDatasetOrDataSourceClearsTheLinks)
{
    Define();
    auto *src = new TDataSource(&Owner);
    RecordingLink link;
    link.SetFieldName("Name");
    link.SetDataSource(src);
    src->SetDataSet(Ds);
    Ds->Open();
    link.Log.clear();
    // Freeing the dataset clears the data source's DataSet and tells the link it is inactive.
    Ds->Free();
    EXPECT_EQ(src->DataSet(), nullptr);
    EXPECT_EQ(link.Log, QStringList({"active=0 field=-"}));

    auto *ds2 = new TMemDataSet(&Owner);
    ds2->FieldDefs().Add("Name", ftString);
    ds2->Open();
    src->SetDataSet(ds2);
    EXPECT_TRUE(link.Active());
    link.Log.clear();
    // Freeing the data source clears the link's DataSource and logs one inactive change. Later
    // changes to ds2 reach no link at all.
    src->Free();
    EXPECT_EQ(link.DataSource(), nullptr);
    EXPECT_EQ(link.Log, QStringList({"active=0 field=-"}));
    ds2->Close(); // no link is left to hear of it
    EXPECT_EQ(link.Log.size(), 1);
}

TEST_F(MemFixture, AHandlerMayFreeAnotherDataSource)
{
    Define();
    auto *first = new TDataSource(&Owner);
    auto *second = new TDataSource(&Owner);
    first->SetDataSet(Ds);
    second->SetDataSet(Ds);
    // During Open, this handler frees the second data source, and FreeAndNil nulls the captured
    // pointer. The dispatch must not reach the freed source, and the first still ends in dsBrowse.
    first->OnStateChange = [&](TObject *) { FreeAndNil(second); };
    Ds->Open();
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(first->State(), dsBrowse);
    // The handler is cleared before the locals it captures by reference go out of scope.
    first->OnStateChange = nullptr;
}

// An event reaches each link there when it starts, once: a link freed by
// another's handler is not reached, one added meanwhile waits for the next
// event, and an event raised inside a handler walks the same list.
TEST_F(MemFixture, LinksThatLeaveOrJoinDuringAnEvent)
{
    Define();
    Fill(4);
    TDataSource src(nullptr);
    src.SetDataSet(Ds);
    Ds->Open();
    QStringList log;
    // The unique_ptrs own the links, and reset frees a link while events may be running. The index
    // of each link stays fixed: 0 a, 1 b, 2 c, 3 d.
    std::vector<std::unique_ptr<TFieldDataLink>> links;
    // The name is captured by value, so each handler keeps its own text after add returns.
    const auto add = [&](const QString &name) {
        auto link = std::make_unique<TFieldDataLink>();
        link->SetDataSource(&src);
        TFieldDataLink *raw = link.get();
        links.push_back(std::move(link));
        raw->OnDataChange = [&log, name](TObject *) { log << name; };
        return raw;
    };
    TFieldDataLink *a = add(QStringLiteral("a"));
    add(QStringLiteral("b"));
    add(QStringLiteral("c"));
    // Link a's handler frees b and, on its first run only, adds d. The first Next therefore logs a
    // then c (b is gone and d has not joined yet), leaving three links. The second Next reaches a,
    // c and d.
    a->OnDataChange = [&](TObject *) {
        log << QStringLiteral("a");
        if (links[1]) links[1].reset();
        if (links.size() == 3) add(QStringLiteral("d"));
    };
    Ds->Next();
    EXPECT_EQ(log, QStringList({"a", "c"}));
    EXPECT_EQ(src.DataLinkCount(), 3);
    log.clear();
    Ds->Next();
    EXPECT_EQ(log, QStringList({"a", "c", "d"}));

    // A handler that frees a link and moves the dataset again: the inner
    // event reaches the links left, and the freed one is reached by neither.
    int depth = 0;
    // The outer call logs a0, frees c and moves again. The inner event logs a1, returns, and
    // reaches d. The outer event then finishes with d, giving a0, a1, d, d and leaving two links.
    a->OnDataChange = [&](TObject *) {
        log << QStringLiteral("a%1").arg(depth);
        if (depth++ > 0) return;
        links[2].reset();
        Ds->Next();
    };
    log.clear();
    Ds->First();
    EXPECT_EQ(log, QStringList({"a0", "a1", "d", "d"}));
    EXPECT_EQ(src.DataLinkCount(), 2);
    // Detaching the dataset makes every remaining link inactive, including d.
    src.SetDataSet(nullptr);
    EXPECT_FALSE(links[3]->Active());
}

TEST(DataClasses, RegisteredByNameWithTheirClassChain)
{
    // GetClass finds classes without regard to case, and InheritsFrom checks by class name.
    const TClassInfo *query = GetClass("TQUERY");
    ASSERT_NE(query, nullptr);
    EXPECT_TRUE(query->InheritsFrom(QStringLiteral("TDataSet")));
    for (const char *name : {"TTable", "TDataSource", "TMemDataSet", "TDatabase", "TMemoField", "TGraphicField"})
        EXPECT_NE(GetClass(name), nullptr) << name;
    TMemDataSet mem(nullptr);
    // A memory dataset is a TDataSet but not a query.
    EXPECT_FALSE(mem.InheritsFrom(QStringLiteral("TQUERY")));
    // Code that formats by field class tells these apart.
    EXPECT_TRUE(TCurrencyField::StaticClass().InheritsFrom(&TFloatField::StaticClass()));
    for (const TClassInfo *c :
         {&TBCDField::StaticClass(), &TSingleField::StaticClass(), &TExtendedField::StaticClass()}) {
        EXPECT_TRUE(c->InheritsFrom(&TNumericField::StaticClass())) << qPrintable(c->Name());
        EXPECT_FALSE(c->InheritsFrom(&TFloatField::StaticClass())) << qPrintable(c->Name());
    }
    // Graphic fields are blob fields, and wide memos are memos, so checks against the base class
    // cover them.
    EXPECT_TRUE(TGraphicField::StaticClass().InheritsFrom(&TBlobField::StaticClass()));
    EXPECT_TRUE(TWideMemoField::StaticClass().InheritsFrom(&TMemoField::StaticClass()));
}

} // namespace
