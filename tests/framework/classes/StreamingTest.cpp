/*
 * Tests the text form format end to end. Small test classes publish properties, define extra ones
 * and keep a parent relation apart from ownership, and MakeTree builds a form from them. The tests
 * check the exact text ComponentToText writes, that TextToComponent rebuilds the same tree, and
 * the errors and limits of reading. The panels' GetChildren and SetParentComponent decide which
 * object block each component is written in, while Publish and DefineProperties decide which
 * values are written and in what order. The shared logs gEvents and gSeen are cleared by each test
 * before the steps it checks, and the function-local static Registered makes class names in the
 * text findable.
 */
#include "framework/classes/Component.h"
#include "framework/classes/Filer.h"
#include "framework/rtl/Streams.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>

using namespace ixo;

namespace {

// Logs Loaded calls and handler calls in the order they happen, so tests can compare whole
// sequences.
QStringList gEvents;

// Listed in the same order as the names given for Align, so alTop pairs with the name at index 1.
enum TTestAlign { alNone, alTop, alBottom, alClient };
// Bit positions in the Style set: fsBold is bit 0 and fsUnderline bit 2, so the two together make
// the mask 5.
enum TTestFontStyle { fsBold, fsItalic, fsUnderline };

class TTestFont : public TPersistent {
    IXO_CLASS(TTestFont, TPersistent)
public:
    // Size defaults to 8, like FSize, so a font left at 8 writes no Size line. Name has no
    // default, which is why Inner still writes Font.Name = 'Arial'. An empty Style set (0) is not
    // written.
    static void Publish(TPublisher<TTestFont> &p)
    {
        p.Prop("Name", &TTestFont::Name, &TTestFont::SetName);
        p.Prop("Size", &TTestFont::Size, &TTestFont::SetSize).Default(8);
        p.Set("Style", &TTestFont::Style, &TTestFont::SetStyle, {"fsBold", "fsItalic", "fsUnderline"}).Default(0);
    }
    QString Name() const { return FName; }
    void SetName(const QString &n) { FName = n; }
    int Size() const { return FSize; }
    void SetSize(int s) { FSize = s; }
    uint32_t Style() const { return FStyle; }
    void SetStyle(uint32_t s) { FStyle = s; }
    QString FName = "Arial";
    int FSize = 8;
    uint32_t FStyle = 0;
};

class TTestPanel;

// A root in the manner of a form: it writes its owned components that have no parent.
class TTestForm : public TComponent {
    IXO_CLASS(TTestForm, TComponent)
public:
    explicit TTestForm(TComponent *owner) : TComponent(owner) {}
    static void Publish(TPublisher<TTestForm> &p)
    {
        p.Prop("Caption", &TTestForm::FCaption);
        // An event property: it is written as the name of the bound handler and is bound again on
        // reading by looking that name up among the handlers published below.
        p.Prop("OnCreate", &TTestForm::OnCreate);
        // Handlers are published by name so that text such as OnPrint = Panel1Print can find them
        // on the root. BadSignature takes an int, so binding it to a TNotifyEvent is refused.
        p.Handler("FormCreate", &TTestForm::FormCreate);
        p.Handler("Panel1Print", &TTestForm::Panel1Print);
        p.Handler("BadSignature", &TTestForm::BadSignature);
    }
    // Only owned components without a parent are written at form level. Inner is owned by the form
    // but parented to Panel1, so it is skipped here and written inside Panel1's block by
    // TTestPanel::GetChildren.
    void GetChildren(const std::function<void(TComponent *)> &proc, TComponent *root) override
    {
        for (TComponent *c : ComponentList())
            if (!c->HasParent()) proc(c);
    }
    // Logs after the base Loaded so tests can check the order in which the reader calls Loaded on
    // the root and on each component.
    void Loaded() override
    {
        TComponent::Loaded();
        gEvents << "Loaded " + Name();
    }
    // The sender's name is logged so a test can tell which object raised the event.
    void FormCreate(TObject *sender) { gEvents << "FormCreate " + static_cast<TComponent *>(sender)->Name(); }
    void Panel1Print(TObject *sender) { gEvents << "Panel1Print " + static_cast<TComponent *>(sender)->Name(); }
    void BadSignature(int) {}
    QString FCaption;
    TNotifyEvent OnCreate;
};

class TTestPanel : public TComponent {
    IXO_CLASS(TTestPanel, TComponent)
public:
    // The font is a TPersistent owned by the panel and deleted in its destructor. It is written as
    // dotted Font.* lines, not as an object block.
    explicit TTestPanel(TComponent *owner) : TComponent(owner) { FFont = new TTestFont; }
    // Unlinks both sides of the parent relation before the font goes, so no parent or child freed
    // later reaches back into this panel through FParent or FChildren.
    ~TTestPanel() override
    {
        SetParentComponent(nullptr);
        for (TTestPanel *c : FChildren)
            c->FParent = nullptr;
        delete FFont;
    }
    // The order of these calls is the order GetPropList reports and the order values are written.
    // A value equal to its Default is left out, which is why Tag, a true Visible and Align =
    // alNone never appear in kExpected.
    static void Publish(TPublisher<TTestPanel> &p)
    {
        p.Prop("Tag", &TTestPanel::Tag, &TTestPanel::SetTag).Default(0);
        p.Prop("Height", &TTestPanel::Height, &TTestPanel::SetHeight);
        p.Prop("Visible", &TTestPanel::Visible, &TTestPanel::SetVisible).Default(true);
        p.Enum("Align", &TTestPanel::FAlign, {"alNone", "alTop", "alBottom", "alClient"}).Default(TTestAlign::alNone);
        p.Prop("Zoom", &TTestPanel::Zoom, &TTestPanel::SetZoom);
        p.Prop("Caption", &TTestPanel::FCaption);
        p.WString("Hint", &TTestPanel::Hint, &TTestPanel::SetHint);
        p.Prop("Font", &TTestPanel::Font);
        p.Prop("Lines", &TTestPanel::FLines);
        p.Prop("Link", &TTestPanel::Link, &TTestPanel::SetLink);
        p.Prop("OnPrint", &TTestPanel::OnPrint);
        // Stored(false) keeps Secret out of the text, so Panel1's 7 reads back as 0.
        p.Prop("Secret", &TTestPanel::FSecret).Stored(false);
        // Stored through a method: Mode is written only while ModeStored returns true, so Inner's
        // 5 is written and Panel1's 3 is not.
        p.Prop("Mode", &TTestPanel::FMode).Stored(&TTestPanel::ModeStored);
        // A 64-bit value: Panel1's 1 << 40 is written in full as 1099511627776.
        p.Prop("Big", &TTestPanel::FBig).Default(0);
        // Declared obsolete for the panel class, so a panel's AutoSize line is skipped even when
        // the caller lists no obsolete names, as the obsolete-properties test shows.
        p.Obsolete("AutoSize");
    }
    int Height() const { return FHeight; }
    void SetHeight(int h)
    {
        if (h < 0) throw Exception("Height must not be negative");
        FHeight = h;
    }
    bool Visible() const { return FVisible; }
    void SetVisible(bool v) { FVisible = v; }
    double Zoom() const { return FZoom; }
    void SetZoom(double z) { FZoom = z; }
    QString Hint() const { return FHint; }
    void SetHint(const QString &h) { FHint = h; }
    TTestFont *Font() const { return FFont; }
    TComponent *Link() const { return FLink.Get(); }
    // FLink is a TComponentRef, so the link becomes null once the linked component is freed.
    void SetLink(TComponent *c) { FLink = c; }
    // 3 counts as the default here; any other Mode is stored.
    bool ModeStored() const { return FMode != 3; }

    // The parent relation, kept apart from the owner.
    bool HasParent() const override { return FParent != nullptr; }
    TComponent *GetParentComponent() const override { return FParent; }
    // Moves the panel from its old parent's child list to the new one. A parent that is not a
    // TTestPanel, such as the form, leaves FParent null, which is why Panel1 reads back with no
    // parent while Inner reads back with Panel1.
    void SetParentComponent(TComponent *parent) override
    {
        if (FParent)
            FParent->FChildren.erase(std::remove(FParent->FChildren.begin(), FParent->FChildren.end(), this),
                                     FParent->FChildren.end());
        FParent = dynamic_cast<TTestPanel *>(parent);
        if (FParent) FParent->FChildren.push_back(this);
    }
    // Yields only the children owned by the root being written; a child owned by some other root
    // is not written inside this panel.
    void GetChildren(const std::function<void(TComponent *)> &proc, TComponent *root) override
    {
        for (TTestPanel *c : FChildren)
            if (c->Owner() == root) proc(c);
    }
    // Logs the link's name so tests can see that references are resolved before Loaded: Panel1
    // reports link=Source1 although Source1 comes later in the text.
    void Loaded() override
    {
        TComponent::Loaded();
        gEvents << QStringLiteral("Loaded %1 link=%2").arg(Name(), FLink ? FLink->Name() : QStringLiteral("nil"));
    }

    // Defined properties: three values and a binary block.
    int FPixelsPerInch = 96;
    // Written as a bare identifier through WriteIdent, hence Version = V212 without quotes.
    QString FVersion = "V212";
    QList<int> FStops;
    QByteArray FBlob;

protected:
    // Each definition takes a reader, a writer and a flag saying whether to write it.
    // PixelsPerInch and Version pass true, so they appear even on Inner, while Stops and Blob are
    // written only when non-empty. In kExpected the defined values follow all published ones,
    // after Big.
    void DefineProperties(TFiler *filer) override
    {
        filer->DefineProperty(
            "PixelsPerInch", [this](TReader &r) { FPixelsPerInch = int(r.ReadInteger()); },
            [this](TWriter &w) { w.WriteInteger(FPixelsPerInch); }, true);
        filer->DefineProperty(
            "Version", [this](TReader &r) { FVersion = r.ReadIdent(); }, [this](TWriter &w) { w.WriteIdent(FVersion); },
            true);
        filer->DefineProperty(
            "Stops",
            [this](TReader &r) {
                // Clears first so that reading into an existing panel replaces the stops instead
                // of appending to them.
                FStops.clear();
                r.ReadListBegin();
                // Reads integers until the list closes. A nested list here is not an integer,
                // which the nesting test relies on to get "an integer expected, a list found".
                while (!r.EndOfList())
                    FStops << int(r.ReadInteger());
                r.ReadListEnd();
            },
            [this](TWriter &w) {
                w.WriteListBegin();
                for (int s : FStops)
                    w.WriteInteger(s);
                w.WriteListEnd();
            },
            !FStops.isEmpty());
        // The stream handed to the reader holds only this property's bytes, so reading Size()
        // bytes takes the whole block. The four bytes from MakeTree are written as hex in braces:
        // 0001ABFF.
        filer->DefineBinaryProperty(
            "Blob", [this](TStream &s) { FBlob = s.ReadBytes(s.Size()); }, [this](TStream &s) { s.WriteBytes(FBlob); },
            !FBlob.isEmpty());
    }

public:
    int FHeight = 0;
    bool FVisible = true;
    TTestAlign FAlign = TTestAlign::alNone;
    double FZoom = 0;
    QString FCaption;
    QString FHint;
    // Created in the constructor and deleted in the destructor, so it is never null while the
    // panel lives.
    TTestFont *FFont;
    QStringList FLines;
    // Holds the Link property; it is written by name, and a link to the root is written as Owner.
    TComponentRef<TComponent> FLink;
    TNotifyEvent OnPrint;
    int FSecret = 0;
    int FMode = 3;
    int64_t FBig = 0;
    // Kept apart from the owner: Inner's owner is the form, but its FParent is Panel1.
    TTestPanel *FParent = nullptr;
    std::vector<TTestPanel *> FChildren;
};

// A plain (parentless) component of the root.
class TTestSource : public TComponent {
    IXO_CLASS(TTestSource, TComponent)
public:
    using TComponent::TComponent;
    // A typed reference to a panel, written by the panel's name, as in Other = Inner.
    static void Publish(TPublisher<TTestSource> &p) { p.Prop("Other", &TTestSource::FOther); }
    TComponentRef<TTestPanel> FOther;
    void Loaded() override
    {
        TComponent::Loaded();
        gEvents << "Loaded " + Name();
    }
};

// A component whose constructor fails, for the clean-up test.
class TBadComponent : public TComponent {
    IXO_CLASS(TBadComponent, TComponent)
public:
    // Throws after the base part has been built; reading it must report "Error creating P" and
    // leave the owner's list as it was.
    explicit TBadComponent(TComponent *owner) : TComponent(owner) { throw Exception("cannot make one"); }
};

QStringList gSeen;
class TProbe : public TComponent {
    IXO_CLASS(TProbe, TComponent)
public:
    // Records whether csLoading is already set inside the constructor. When the reader builds a
    // TProbe, the test expects loading=1, so the flag is set before the constructor body runs.
    explicit TProbe(TComponent *owner) : TComponent(owner)
    {
        gSeen << QStringLiteral("ctor loading=%1").arg(HasState(csLoading));
    }
};

// Registering in the constructor of a function-local static does it once, on first use, however
// many tests declare it.
struct Registered {
    Registered() { RegisterClasses<TTestForm, TTestPanel, TTestSource, TBadComponent>(); }
};

// The caller owns the returned form and releases it with Free.
TTestForm *MakeTree()
{
    static Registered reg;
    auto *form = new TTestForm(nullptr);
    form->SetName("Form1");
    form->FCaption = "Report 'A'\r\nline2 \xc3\xa9";
    form->FCaption = QString::fromUtf8("Report 'A'\r\nline2 \xc3\xa9");
    // Owned by the form and given no parent, so it is written as a top-level object block.
    auto *panel = new TTestPanel(form);
    panel->SetName("Panel1");
    panel->SetHeight(40);
    // 0.1 is not exact in binary, yet it is written as 0.1, the shortest text that reads back to
    // the same double.
    panel->FZoom = 0.1;
    panel->FAlign = TTestAlign::alTop;
    panel->FVisible = false;
    panel->FCaption = "Main";
    panel->FFont->FName = "Courier New";
    // Bits 0 and 2 give mask 5, written as [fsBold, fsUnderline].
    panel->FFont->FStyle = (1u << TTestFontStyle::fsBold) | (1u << TTestFontStyle::fsUnderline);
    panel->FLines = {"one", "two 'quoted'", ""};
    panel->FStops = {10, 20};
    // The length is given explicitly because the block starts with a zero byte, where the plain
    // char-pointer constructor would stop.
    panel->FBlob = QByteArray("\x00\x01\xAB\xFF", 4);
    panel->FPixelsPerInch = 120;
    // Not stored, so the round trip expects 0 here.
    panel->FSecret = 7;
    panel->FBig = int64_t(1) << 40;
    auto *inner = new TTestPanel(form);
    inner->SetName("Inner");
    // Owned by the form but parented to Panel1, so it is written inside Panel1's block. Its Link
    // to the form, set below, is written as Owner.
    inner->SetParentComponent(panel);
    inner->SetHeight(12);
    inner->FZoom = 1.0 / 3.0;
    inner->FMode = 5;
    inner->FHint = QString::fromUtf8("\xe2\x82\xac sign");
    auto *source = new TTestSource(form);
    source->SetName("Source1");
    source->FOther = inner;
    // Source1 is written after Panel1, so Link = Source1 is a forward reference that the reader
    // can only resolve once the whole stream is read.
    panel->SetLink(source);
    inner->SetLink(form);
    // Events bound to the form's handlers by name.
    SetPropText(form, "OnCreate", "FormCreate");
    // OnPrint lives on the panel but names a handler of the root form, and the round trip expects
    // OnPrint.Data() to be the form.
    SetPropText(panel, "OnPrint", "Panel1Print");
    return form;
}

// Indented two spaces per level. Apostrophes inside quotes are doubled, and control or non-ASCII
// characters go outside the quotes as #code, so CR LF becomes #13#10. Class properties become
// dotted names, and a string list becomes Lines.Strings = ( ... ) with an empty last line written
// as ''.
const char *const kExpected = R"(object Form1: TTestForm
  Caption = 'Report ''A'''#13#10'line2 '#233
  OnCreate = FormCreate
  object Panel1: TTestPanel
    Height = 40
    Visible = False
    Align = alTop
    Zoom = 0.1
    Caption = 'Main'
    Font.Name = 'Courier New'
    Font.Style = [fsBold, fsUnderline]
    Lines.Strings = (
      'one'
      'two ''quoted'''
      '')
    Link = Source1
    OnPrint = Panel1Print
    Big = 1099511627776
    PixelsPerInch = 120
    Version = V212
    Stops = (
      10
      20)
    Blob = {
      0001ABFF}
    object Inner: TTestPanel
      Height = 12
      Zoom = 0.3333333333333333
      Hint = #8364' sign'
      Font.Name = 'Arial'
      Link = Owner
      Mode = 5
      PixelsPerInch = 96
      Version = V212
    end
  end
  object Source1: TTestSource
    Other = Inner
  end
end
)";

} // namespace

TEST(PropInfo, ListsPublishedPropertiesInOrderWithInheritedOnes)
{
    TTestPanel p(nullptr);
    QStringList names;
    for (const TPropInfo *pi : GetPropList(&p))
        names << pi->Name;
    // TComponent's Name and Tag come first; the panel's own Tag replaces the inherited one in place.
    EXPECT_EQ(names, QStringList({"Name", "Tag", "Height", "Visible", "Align", "Zoom", "Caption", "Hint", "Font",
                                  "Lines", "Link", "OnPrint", "Secret", "Mode", "Big"}));
    // Property lookup ignores case.
    EXPECT_EQ(GetPropInfo(&p, "align")->Kind, TPropKind::pkEnum);
    // A boolean property reports the enum kind; its texts are False and True.
    EXPECT_EQ(GetPropInfo(&p, "Visible")->Kind, TPropKind::pkEnum);
    EXPECT_EQ(GetPropInfo(&p, "Zoom")->Kind, TPropKind::pkFloat);
    EXPECT_EQ(GetPropInfo(&p, "Hint")->Kind, TPropKind::pkWString);
    EXPECT_EQ(GetPropInfo(&p, "Font")->Kind, TPropKind::pkClass);
    EXPECT_EQ(GetPropInfo(&p, "Font")->PropClass, &TTestFont::StaticClass());
    EXPECT_EQ(GetPropInfo(&p, "Link")->Kind, TPropKind::pkComponent);
    EXPECT_EQ(GetPropInfo(&p, "OnPrint")->Kind, TPropKind::pkMethod);
    EXPECT_EQ(GetPropInfo(&p, "Lines")->Kind, TPropKind::pkStrings);
    // A 64-bit integer still counts as ordinal.
    EXPECT_EQ(GetPropInfo(&p, "Big")->Kind, TPropKind::pkOrdinal);
    EXPECT_EQ(GetPropInfo(&p, "Nope"), nullptr);
    // The panel's own Publish declares Tag again, so that entry belongs to TTestPanel.
    EXPECT_EQ(GetPropInfo(&p, "Tag")->Owner, &TTestPanel::StaticClass());
    SetPropText(&p, "Name", "Renamed");
    EXPECT_EQ(p.Name(), "Renamed");
    // Name is set through SetName, so its rules apply, and "1x" raises EComponentError rather than
    // a property error.
    EXPECT_THROW(SetPropText(&p, "Name", "1x"), EComponentError);
}

TEST(PropInfo, ReadsAndWritesPropertiesAsText)
{
    TTestForm form(nullptr);
    form.SetName("Form1");
    auto *p = new TTestPanel(&form);
    p->SetName("P");
    auto *q = new TTestPanel(&form);
    q->SetName("Q");
    SetPropText(p, "Height", "25");
    // Enum text matches regardless of case and reads back in its declared spelling, alClient.
    SetPropText(p, "Align", "alclient");
    SetPropText(p, "Visible", "False");
    SetPropText(p, "Zoom", "2.5");
    // A set may be given in any order; it reads back in declared order, with no spaces in this
    // form: [fsBold,fsItalic].
    SetPropText(p, "Font.Style", "[fsItalic,fsBold]");
    SetPropText(p, "Font.Size", "12");
    // The name is looked up among the components of the same owner, where Q is found.
    SetPropText(p, "Link", "Q");
    // A string list's text is split at newlines, and reading it back gives the same text, final
    // newline included.
    SetPropText(p, "Lines", "a\nb\n");
    SetPropText(p, "OnPrint", "Panel1Print");
    EXPECT_EQ(GetPropText(p, "Height"), "25");
    EXPECT_EQ(GetPropText(p, "Align"), "alClient");
    EXPECT_EQ(GetPropText(p, "Visible"), "False");
    EXPECT_EQ(GetPropText(p, "Zoom"), "2.5");
    EXPECT_EQ(GetPropText(p, "Font.Style"), "[fsBold,fsItalic]");
    EXPECT_EQ(GetPropText(p, "Font.Size"), "12");
    // A class property reports its class name in parentheses and cannot be set from text, as the
    // check with "x" below shows.
    EXPECT_EQ(GetPropText(p, "Font"), "(TTestFont)");
    EXPECT_EQ(GetPropText(p, "Link"), "Q");
    EXPECT_EQ(GetPropText(p, "Lines"), "a\nb\n");
    EXPECT_EQ(GetPropText(p, "OnPrint"), "Panel1Print");
    gEvents.clear();
    p->OnPrint(p);
    EXPECT_EQ(gEvents, QStringList({"Panel1Print P"}));
    EXPECT_THROW(SetPropText(p, "Height", "abc"), EPropertyError);
    EXPECT_THROW(SetPropText(p, "Align", "alLeft"), EPropertyError);
    EXPECT_THROW(SetPropText(p, "Link", "Nobody"), EPropertyError);
    EXPECT_THROW(SetPropText(p, "OnPrint", "BadSignature"), EPropertyError);
    EXPECT_THROW(SetPropText(p, "Font", "x"), EPropertyError);
    try {
        GetPropText(p, "Colour");
        FAIL();
    } catch (const EPropertyError &e) {
        EXPECT_EQ(e.Message(), "Property Colour does not exist in class TTestPanel");
    }
    // Empty text clears the reference.
    SetPropText(p, "Link", "");
    EXPECT_EQ(p->Link(), nullptr);
}

// A defined property or a string list's lines set from a value written
// alone, as a form writes it (what a command line gives); published values
// are not its business.
TEST(Streaming, AStoredPropertyTakesAValueWrittenAlone)
{
    TTestForm form(nullptr);
    auto *p = new TTestPanel(&form);
    p->SetName("P");
    // The value is parsed on its own, and the blanks around it are ignored.
    EXPECT_TRUE(TReader(QStringLiteral(" 120 ")).ReadStoredProperty(p, "PixelsPerInch"));
    EXPECT_EQ(p->FPixelsPerInch, 120);
    // The property name matches regardless of case.
    EXPECT_TRUE(TReader(QStringLiteral("(1 2 3)")).ReadStoredProperty(p, "stops"));
    EXPECT_EQ(p->FStops, QList<int>({1, 2, 3}));
    // A string list's lines are named Lines.Strings, as in form text.
    EXPECT_TRUE(TReader(QStringLiteral("('a' 'b')")).ReadStoredProperty(p, "Lines.Strings"));
    EXPECT_EQ(p->FLines, QStringList({"a", "b"}));
    // Published properties and unknown names return false and leave the component untouched;
    // FHeight stays 0.
    EXPECT_FALSE(TReader(QStringLiteral("1")).ReadStoredProperty(p, "Height"));
    EXPECT_FALSE(TReader(QStringLiteral("1")).ReadStoredProperty(p, "Nothing"));
    EXPECT_FALSE(TReader(QStringLiteral("1")).ReadStoredProperty(p, "Nothing.PixelsPerInch"));
    EXPECT_EQ(p->FHeight, 0);
    // A string where an integer is expected, two values, nothing at all and an unclosed list each
    // raise. The 120 read earlier stays, as the check after the loop confirms.
    for (const char *bad : {"'many'", "1 2", "", "(1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TReader(QLatin1String(bad)).ReadStoredProperty(p, "PixelsPerInch"), EReadError);
    }
    EXPECT_EQ(p->FPixelsPerInch, 120);
}

TEST(Streaming, WritesTheExactText)
{
    // Compared as std::string so that a mismatch prints both texts in full.
    TTestForm *form = MakeTree();
    EXPECT_EQ(ComponentToText(form).toStdString(), std::string(kExpected));
    form->Free();
}

TEST(Streaming, RoundTripRestoresTheTree)
{
    TTestForm *form = MakeTree();
    const QString text = ComponentToText(form);
    form->Free();

    gEvents.clear();
    // With no root given, the root is made from the class named in the text, which must be
    // registered; MakeTree did that.
    TComponent *read = TextToComponent(text);
    auto *f = dynamic_cast<TTestForm *>(read);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Name(), "Form1");
    EXPECT_EQ(f->FCaption, QString::fromUtf8("Report 'A'\r\nline2 \xc3\xa9"));
    // Three, because Inner is owned by the form although it is written inside Panel1.
    ASSERT_EQ(f->ComponentCount(), 3);
    auto *panel = dynamic_cast<TTestPanel *>(f->FindComponent("Panel1"));
    auto *inner = dynamic_cast<TTestPanel *>(f->FindComponent("Inner"));
    auto *source = dynamic_cast<TTestSource *>(f->FindComponent("Source1"));
    ASSERT_TRUE(panel && inner && source);
    // Owner is the root; the parent comes from the nesting.
    EXPECT_EQ(inner->Owner(), f);
    EXPECT_EQ(inner->GetParentComponent(), panel);
    EXPECT_EQ(panel->GetParentComponent(), nullptr);
    EXPECT_EQ(panel->Height(), 40);
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(panel->FAlign, TTestAlign::alTop);
    // An exact comparison holds because the written text reads back to the same double.
    EXPECT_EQ(panel->FZoom, 0.1);
    EXPECT_EQ(inner->FZoom, 1.0 / 3.0); // floats round-trip exactly
    EXPECT_EQ(panel->FFont->FName, "Courier New");
    EXPECT_EQ(panel->FFont->FStyle, (1u << TTestFontStyle::fsBold) | (1u << TTestFontStyle::fsUnderline));
    EXPECT_EQ(panel->FLines, QStringList({"one", "two 'quoted'", ""}));
    EXPECT_EQ(panel->FStops, QList<int>({10, 20}));
    EXPECT_EQ(panel->FBlob, QByteArray("\x00\x01\xAB\xFF", 4));
    EXPECT_EQ(panel->FPixelsPerInch, 120);
    EXPECT_EQ(panel->FSecret, 0); // not stored
    EXPECT_EQ(panel->FBig, int64_t(1) << 40);
    EXPECT_EQ(inner->FMode, 5);
    EXPECT_EQ(inner->FHint, QString::fromUtf8("\xe2\x82\xac sign"));
    // References resolved after the whole stream: Source1 comes after Panel1.
    EXPECT_EQ(panel->Link(), source);
    EXPECT_EQ(inner->Link(), f);
    EXPECT_EQ(source->FOther.Get(), inner);
    // Loaded runs after the fix-ups: the root first, then each component
    // after the ones nested in it, as the framework orders it.
    EXPECT_EQ(gEvents,
              QStringList({"Loaded Form1", "Loaded Inner link=Form1", "Loaded Panel1 link=Source1", "Loaded Source1"}));
    // After reading, no component is left marked as loading or reading.
    for (TComponent *c : f->ComponentList())
        EXPECT_FALSE(c->HasState(csLoading | csReading));
    EXPECT_FALSE(f->HasState(csLoading | csReading));
    // Events bound by name to the new form's handlers.
    gEvents.clear();
    f->OnCreate(f);
    panel->OnPrint(panel);
    EXPECT_EQ(gEvents, QStringList({"FormCreate Form1", "Panel1Print Panel1"}));
    // The handler is bound to the new form, not to the one freed above.
    EXPECT_EQ(panel->OnPrint.Data(), f);
    // And it writes the same text again.
    EXPECT_EQ(ComponentToText(f).toStdString(), text.toStdString());
    f->Free();
}

TEST(Streaming, ComponentsAreLoadingBeforeTheirConstructorsRun)
{
    // TProbe is not part of Registered. It is registered only for this test and removed at the
    // end, so later lookups do not find it.
    static Registered reg;
    gSeen.clear();
    RegisterClass(TProbe::StaticClass());
    TTestForm form(nullptr);
    // Reading into an existing form also gives the root the name from the text, F.
    TextToComponent("object F: TTestForm\n  object P: TProbe\n  end\nend\n", &form);
    EXPECT_EQ(gSeen, QStringList({"ctor loading=1"}));
    EXPECT_EQ(form.Name(), "F");
    UnRegisterClass(TProbe::StaticClass());
}

TEST(Streaming, ObsoletePropertiesAreDropped)
{
    static Registered reg;
    // Each property line tests a different way of dropping an obsolete entry.
    const QString text = "object F: TTestForm\n"
                         "  DataSet = Query1\n"
                         "  object P: TTestPanel\n"
                         "    AutoSize = True\n"
                         "    PixelsPerUnit = 1.5\n"
                         "    Font.OldThing = (\n"
                         "      'a')\n"
                         "    Height = 3\n"
                         "  end\n"
                         "end\n";
    TTestForm form(nullptr);
    // The bare entry DataSet drops that property on the form, and TTestPanel.PixelsPerUnit drops
    // it for panels only. TTestFont.OldThing drops the nested Font.OldThing together with its list
    // across two lines. AutoSize needs no entry because the panel itself declares it obsolete.
    TextToComponent(text, &form, {"DataSet", "TTestPanel.PixelsPerUnit", "TTestFont.OldThing"});
    auto *p = dynamic_cast<TTestPanel *>(form.FindComponent("P"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Height(), 3);
    // Without the list the same stream fails on the first unknown property.
    TTestForm form2(nullptr);
    try {
        TextToComponent(text, &form2);
        FAIL();
    } catch (const EReadError &e) {
        // The message gives the line and the dotted path F.DataSet of the first property that
        // fails.
        EXPECT_EQ(e.Message(), "Line 2: Error reading F.DataSet: Property DataSet does not exist in class TTestForm");
    }
    // The class-qualified entry does not drop it for other classes.
    TTestForm form3(nullptr);
    // The class-qualified entry does not apply to the form, so PixelsPerUnit there is still an
    // error.
    EXPECT_THROW(
        TextToComponent("object F: TTestForm\n  PixelsPerUnit = 1\nend\n", &form3, {"TTestPanel.PixelsPerUnit"}),
        EReadError);
}

namespace {
// A text, and the exact message that reading it must raise.
struct BadCase {
    const char *Text;
    const char *Message;
};
} // namespace

TEST(Streaming, BadInputRaisesClearErrorsAndLeavesNothingBehind)
{
    static Registered reg;
    const BadCase cases[] = {
        {"object F: TTestForm\n  object P: TTestPanel\n    Height = 3\n",
         "Line 4: Unexpected end of stream: 'end' of P: TTestPanel missing"},
        {"object F: TTestForm\n  object P: TNoSuchClass\n  end\nend\n", "Line 2: Class TNoSuchClass not found"},
        {"object F: TTestForm\n  object P: TTestPanel\n    Height = 'tall'\n  end\nend\n",
         "Line 3: Error reading P.Height: Invalid property value (an integer expected, a string found)"},
        {"object F: TTestForm\n  object P: TTestPanel\n    Colour = 3\n  end\nend\n",
         "Line 3: Error reading P.Colour: Property Colour does not exist in class TTestPanel"},
        {"object F: TTestForm\n  object P: TTestPanel\n    Font.Colour = 3\n  end\nend\n",
         "Line 3: Error reading P.Font.Colour: Property Colour does not exist in class TTestFont"},
        {"object F: TTestForm\n  object P: TTestPanel\n    Align = alLeft\n  end\nend\n",
         "Line 3: Error reading P.Align: Invalid property value ('alLeft' is not one of alNone, alTop, alBottom, "
         "alClient)"},
        {"object F: TTestForm\n  object P: TTestPanel\n    Height = -1\n  end\nend\n",
         "Line 3: Error reading P.Height: Height must not be negative"},
        {"object F: TTestForm\n  object P: TTestPanel\n    Height = 99999999999\n  end\nend\n",
         "Line 3: Error reading P.Height: Invalid property value (99999999999 is out of range)"},
        {"object F: TTestForm\n  object P: TTestPanel\n    OnPrint = Missing\n  end\nend\n",
         "Line 3: Error reading P.OnPrint: Method Missing not found in class TTestForm"},
        {"object F: TTestForm\n  object P: TTestPanel\n    OnPrint = BadSignature\n  end\nend\n",
         "Line 3: Error reading P.OnPrint: Method BadSignature does not fit the event OnPrint"},
        {"object F: TTestForm\n  object P: TTestPanel\n    PixelsPerInch = 'x'\n  end\nend\n",
         "Line 3: Error reading PixelsPerInch: Invalid property value (an integer expected, a string found)"},
        {"object F: TTestForm\n  object P: TTestPanel\n  end\n  object P: TTestPanel\n  end\nend\n",
         "Line 4: Error reading P: A component named P already exists"},
        {"object F: TTestForm\n  object P: TBadComponent\n  end\nend\n", "Line 2: Error creating P: cannot make one"},
        {"object F: TTestForm\n  Caption = 'open\nend\n", "Line 2: Unterminated string"},
        {"object F: TTestForm\n  inherited P: TTestPanel\n  end\nend\n", "Line 2: Ancestor for 'P' not found"},
        {"", "Line 1: The stream is empty: 'object' expected"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        // A fresh form per case, holding one panel that must still be there after the failed read.
        TTestForm form(nullptr);
        auto *kept = new TTestPanel(&form);
        kept->SetName("Kept");
        try {
            TextToComponent(QString::fromUtf8(c.Text), &form);
            ADD_FAILURE() << "no error";
        } catch (const EReadError &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
        }
        // Nothing half-built stays with the owner; what was there stays.
        EXPECT_EQ(form.ComponentCount(), 1);
        EXPECT_EQ(form.Components(0), kept);
        EXPECT_FALSE(form.HasState(csLoading | csReading));
    }
    // An unknown class raises the class-not-found kind.
    TTestForm form(nullptr);
    // The TNoSuchClass case in the loop is caught by its EReadError handler; here the same kind of
    // text is checked as EClassNotFound.
    EXPECT_THROW(TextToComponent("object F: TTestForm\n  object P: TNope\n  end\nend\n", &form), EClassNotFound);
    // A root of an unknown class as well.
    EXPECT_THROW(TextToComponent("object F: TNope\nend\n"), EClassNotFound);
}

TEST(Streaming, InheritedAndInlineHeads)
{
    static Registered reg;
    TTestForm form(nullptr);
    auto *p = new TTestPanel(&form);
    p->SetName("P");
    // The inherited head applies its values to the existing P instead of making a new one; the
    // inline head makes Frame1 and marks it csInline.
    TextToComponent("object F: TTestForm\n"
                    "  inherited P: TTestPanel\n"
                    "    Height = 7\n"
                    "  end\n"
                    "  inline Frame1: TTestPanel\n"
                    "  end\n"
                    "end\n",
                    &form);
    // Two components: P was reused and only Frame1 was added.
    EXPECT_EQ(form.ComponentCount(), 2);
    EXPECT_EQ(p->Height(), 7);
    TComponent *frame = form.FindComponent("Frame1");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->HasState(csInline));
    // When writing, the head is chosen from state flags: csAncestor gives inherited and csInline
    // gives inline.
    p->SetAncestor(true);
    const QString text = ComponentToText(&form);
    EXPECT_TRUE(text.contains("  inherited P: TTestPanel\n")) << qPrintable(text);
    EXPECT_TRUE(text.contains("  inline Frame1: TTestPanel\n")) << qPrintable(text);
}

TEST(Streaming, ValueNotation)
{
    // Quoting: empty text is '', an apostrophe is doubled, and a control character stands outside
    // the quotes as #code.
    EXPECT_EQ(TWriter::QuoteString(""), "''");
    EXPECT_EQ(TWriter::QuoteString("it's"), "'it''s'");
    EXPECT_EQ(TWriter::QuoteString("\t"), "#9");
    EXPECT_EQ(TWriter::QuoteString("a\nb"), "'a'#10'b'");
    // A whole number keeps its decimal part so that it reads back as a float: 2.0.
    EXPECT_EQ(FloatToText(2.0), "2.0");
    EXPECT_EQ(FloatToText(-0.5), "-0.5");
    EXPECT_EQ(FloatToText(1e20), "1e+20");
    // Seventeen significant digits are needed here, because no shorter text reads back to this
    // double.
    EXPECT_EQ(FloatToText(0.1 + 0.2), "0.30000000000000004");
    // Strings in pieces with '+', hex numbers, and floats written by other tools.
    static Registered reg;
    TTestForm form(nullptr);
    // String pieces joined by + across lines, #$41 as a character code in hex, $10 read as 16, and
    // trailing zeros after 1.5 all accepted.
    TextToComponent("object F: TTestForm\n"
                    "  Caption = 'ab' +\n"
                    "    'cd'#$41\n"
                    "  object P: TTestPanel\n"
                    "    Height = $10\n"
                    "    Zoom = 1.500000000000000000\n"
                    "    Big = -9223372036854775807\n"
                    "  end\n"
                    "end\n",
                    &form);
    EXPECT_EQ(form.FCaption, "abcdA");
    auto *p = dynamic_cast<TTestPanel *>(form.FindComponent("P"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Height(), 16);
    EXPECT_EQ(p->Zoom(), 1.5);
    EXPECT_EQ(p->FBig, -9223372036854775807LL);
    // Hexadecimal is a 64-bit pattern and the sign negates the pattern, so the
    // smallest integer reads without overflow.
    const std::pair<const char *, int64_t> hex[] = {
        {"-$8000000000000000", INT64_MIN},
        {"$8000000000000000", INT64_MIN},
        {"$FFFFFFFFFFFFFFFF", -1},
        {"-$FFFFFFFFFFFFFFFF", 1},
        {"-$1", -1},
        {"-9223372036854775808", INT64_MIN},
    };
    // Each text is read into its own parentless panel. $8000000000000000 is the 64-bit pattern of
    // INT64_MIN, and negating INT64_MIN wraps back to INT64_MIN. $FFFFFFFFFFFFFFFF is -1, so
    // -$FFFFFFFFFFFFFFFF reads as 1.
    for (const auto &[text, value] : hex) {
        TTestPanel q(nullptr);
        TextToComponent(QStringLiteral("object Q: TTestPanel\n  Big = %1\nend\n").arg(QLatin1String(text)), &q);
        EXPECT_EQ(q.FBig, value) << text;
    }
    // Every double survives writing and reading.
    for (double d : {0.1, 1.0 / 3.0, 1e-300, 123456789.123456789, -2.5e-7, 6.02214076e23}) {
        TTestPanel q(nullptr);
        q.FZoom = d;
        TTestPanel r(nullptr);
        // The text written from q is read into a fresh panel, and its Zoom must equal d exactly.
        TextToComponent(ComponentToText(&q), &r);
        EXPECT_EQ(r.FZoom, d) << FloatToText(d).toStdString();
    }
}

TEST(Streaming, UnresolvedReferencesAreReportedAndLeftNil)
{
    static Registered reg;
    TTestForm form(nullptr);
    // A TReader is used directly so that its unresolved references can be inspected; reading an
    // unknown name raises no error.
    TReader reader(QStringLiteral("object F: TTestForm\n  object P: TTestPanel\n    Link = Nowhere\n  end\nend\n"));
    reader.ReadRootComponent(&form);
    // Each entry reads Component.Property=Name.
    EXPECT_EQ(reader.UnresolvedReferences(), QStringList({"P.Link=Nowhere"}));
    auto *p = dynamic_cast<TTestPanel *>(form.FindComponent("P"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Link(), nullptr);
}

// Objects and lists nested without end must not exhaust the stack: the
// reader refuses them with a clear error, and what it accepts it reads on a
// small thread stack.
TEST(Streaming, DeepNestingIsRefusedAndTheLimitHoldsOnASmallStack)
{
    static Registered reg;
    // Builds depth nested object heads, the form first and panels after it, then depth end lines.
    auto objects = [](int depth) {
        QString text;
        for (int i = 0; i < depth; ++i)
            text +=
                i == 0 ? QStringLiteral("object F: TTestForm\n") : QStringLiteral("object P%1: TTestPanel\n").arg(i);
        for (int i = 0; i < depth; ++i)
            text += QStringLiteral("end\n");
        return text;
    };
    // Stops gets depth opening brackets followed by as many closing ones, inside a form and a
    // panel.
    auto lists = [](int depth) {
        return QStringLiteral("object F: TTestForm\n  object P: TTestPanel\n    Stops = ") + QString(depth, '(') +
               QString(depth, ')') + QStringLiteral("\n  end\nend\n");
    };
    const QString tooDeep = QStringLiteral("Objects and lists are nested more than %1 levels deep").arg(MaxFormNesting);
    struct Case {
        QString Text;
        QString Message; // empty: read without error
    };
    // objects(MaxFormNesting) just fits. One level more fails at the head on line MaxFormNesting +
    // 1, the first line that is too deep, and 15000 levels fail at that same line.
    const Case cases[] = {
        {objects(MaxFormNesting), {}},
        {objects(MaxFormNesting + 1), QStringLiteral("Line %1: ").arg(MaxFormNesting + 1) + tooDeep},
        {objects(15000), QStringLiteral("Line %1: ").arg(MaxFormNesting + 1) + tooDeep},
        // The object and the panel take two levels; the lists fit in the rest
        // (and then fail only as a value of the wrong kind).
        {lists(MaxFormNesting - 2),
         "Line 3: Error reading Stops: Invalid property value (an integer expected, a list found)"},
        {lists(MaxFormNesting - 1), "Line 3: " + tooDeep},
        {lists(20000), "Line 3: " + tooDeep},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text.left(80).toStdString());
        QString message;
        // Each read runs on a stack of 256 * 1024 bytes, so accepted depths must fit in it and
        // deeper ones must be refused before they use it up.
        test::RunOnStack(256 * 1024, [&] {
            TTestForm form(nullptr);
            try {
                TextToComponent(c.Text, &form);
            } catch (const EReadError &e) {
                message = e.Message();
            }
        });
        // An empty message means the read raised no error.
        EXPECT_EQ(message, c.Message);
    }
}
