// Component names made from class names and free texts, and blank tests.
#include "report/VrnUtil.h"

#include "framework/classes/Component.h"

#include <gtest/gtest.h>

using namespace ixo;

namespace {

// Refuses every name, as a component with rules of its own might.
class TStubborn : public TComponent {
public:
    // TStubborn counts each attempt to name it and refuses every one with EComponentError, the
    // error the naming routines treat as a refused name.
    explicit TStubborn(TComponent *owner) : TComponent(owner) {}
    void SetName(const QString &newName) override
    {
        ++Tries;
        throw EComponentError("No name for " + newName);
    }
    int Tries = 0;
};

// Fails for another reason than the name.
class TBroken : public TComponent {
public:
    // TBroken fails with EInvalidOperation, an error the naming routines are expected to pass on
    // rather than treat as a refused name.
    explicit TBroken(TComponent *owner) : TComponent(owner) {}
    void SetName(const QString &) override { throw EInvalidOperation("broken"); }
};

} // namespace

// VrnStripFirst drops a leading "TVrn" in any letter case when more text follows. Otherwise it
// drops a leading "T" when more follows: "TVRN" gives "VRN", "T" stays "T" and "Field" is
// untouched.
TEST(VrnNames, StripFirstAndMakeValidIdent)
{
    const std::pair<const char *, const char *> strip[] = {
        {"TVrnBand", "Band"}, {"tvrnX1", "X1"},   {"TVRN", "VRN"}, {"TDataSource", "DataSource"},
        {"T", "T"},           {"Field", "Field"}, {"", ""},
    };
    for (const auto &[in, out] : strip)
        EXPECT_EQ(VrnStripFirst(in), out) << in;

    const struct {
        QString In;
        bool Strip;
        QString Out;
    } ident[] = {
        {"1st total", false, "_st_total"},
        {"Ärger", false, "_rger"},
        {"Maß zahl", false, "Ma__zahl"},
        {"TVrnBand", true, "Band"},
        {"TVrnBand", false, "TVrnBand"},
        {"   ", false, "___"},
        {"", true, ""},
        {"_a9", false, "_a9"},
    };
    // Every character that is not an ASCII letter, digit or underscore becomes an underscore, and
    // so does a leading digit: "1st total" gives "_st_total" and "Ä" gives "_". With Strip set,
    // VrnStripFirst runs first.
    for (const auto &c : ident)
        EXPECT_EQ(VrnMakeValidIDent(c.In, c.Strip), c.Out) << c.In.toStdString();
}

// VrnSetComponentName returns false for an empty, blank, invalid or already taken name, whatever
// its letter case, and the old name stays. Any other error passes through.
TEST(VrnNames, SetComponentName)
{
    TComponent owner(nullptr);
    auto *taken = new TComponent(&owner);
    taken->SetName("Taken");
    auto *c = new TComponent(&owner);
    EXPECT_TRUE(VrnSetComponentName(c, "Band1"));
    EXPECT_EQ(c->Name(), "Band1");
    for (const char *refused : {"", "  ", "1x", "a b", "Taken", "taken"})
        EXPECT_FALSE(VrnSetComponentName(c, refused)) << refused;
    EXPECT_EQ(c->Name(), "Band1");

    TBroken broken(nullptr);
    EXPECT_THROW(VrnSetComponentName(&broken, "Name"), EInvalidOperation);
}

// A taken base name is tried with 1, 2 and so on: Detail and Detail1 exist, so the result is
// Detail2. With Strip set, "TVrnBand" becomes "Band". A blank text becomes "___".
TEST(VrnNames, AutoSetComponentNameCountsToTheFirstFreeName)
{
    TComponent owner(nullptr);
    (new TComponent(&owner))->SetName("Detail");
    (new TComponent(&owner))->SetName("Detail1");
    auto *c = new TComponent(&owner);
    EXPECT_TRUE(VrnAutoSetComponentName(c, "Detail", false));
    EXPECT_EQ(c->Name(), "Detail2");

    auto *d = new TComponent(&owner);
    EXPECT_TRUE(VrnAutoSetComponentName(d, "TVrnBand", true));
    EXPECT_EQ(d->Name(), "Band");
    auto *blank = new TComponent(&owner);
    EXPECT_TRUE(VrnAutoSetComponentName(blank, "   ", false));
    EXPECT_EQ(blank->Name(), "___");

    auto *e = new TComponent(&owner);
    e->SetName("Keep");
    // An empty base gives nothing to try, so false comes back and "Keep" stays, with or without
    // Strip.
    EXPECT_FALSE(VrnAutoSetComponentName(e, "", false));
    EXPECT_FALSE(VrnAutoSetComponentName(e, "", true));
    EXPECT_EQ(e->Name(), "Keep");
}

// The owner holds four components, the three plain ones and c itself, so the count is 1 + 4 + 1 =
// 6 attempts. After that the last EComponentError escapes.
TEST(VrnNames, AutoSetComponentNameGivesUpOnAComponentThatRefusesEveryName)
{
    TComponent owner(nullptr);
    for (int i = 0; i < 3; ++i)
        new TComponent(&owner);
    auto *c = new TStubborn(&owner);
    EXPECT_THROW(VrnAutoSetComponentName(c, "Band", false), EComponentError);
    // The plain name, then one numbered name per owned component and one more.
    EXPECT_EQ(c->Tries, 1 + 4 + 1);
}

// Only the space character counts: a tab is neither blank nor trimmed. The 302-character text is
// trimmed like a short one.
TEST(VrnNames, EmptyAndRightTrimCountOnlySpaces)
{
    EXPECT_TRUE(VrnEmpty(""));
    EXPECT_TRUE(VrnEmpty("   "));
    EXPECT_FALSE(VrnEmpty("\t"));
    EXPECT_FALSE(VrnEmpty(" a "));
    EXPECT_EQ(VrnRightTrim("ab  "), "ab");
    EXPECT_EQ(VrnRightTrim("   "), "");
    EXPECT_EQ(VrnRightTrim(" a\t "), " a\t");
    const QString longText = QString(300, 'x') + "  ";
    EXPECT_EQ(VrnRightTrim(longText), QString(300, 'x'));
}
