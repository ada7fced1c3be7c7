// Totals whose source comes back to themselves: the run is refused, naming
// the loop, and the same report with the loop broken runs.
#include "DefinitionRun.h"

namespace ixo::test {
namespace {

QString Total(const char *name, const char *variable)
{
    return QStringLiteral("      object %1: TVrnTotalvar\n"
                          "        Variable = %2\n"
                          "        UpdateLevel = DetailLevel\n"
                          "      end\n")
        .arg(QLatin1String(name), QLatin1String(variable));
}

TEST_F(DefinitionRunTest, ATotalWhoseSourceLoopsIsRefusedNamingTheLoop)
{
    const QString value = QStringLiteral("      object Amount: TVrnExprVar\n"
                                         "        UpdateLevel = DetailLevel\n"
                                         "      end\n");
    const struct {
        QString Page;
        const char *Loop;
    } cases[] = {
        {Total("Self", "Self"), "Self -> Self"},
        {Total("A", "B") + Total("B", "A"), "A -> B -> A"},
        // A total outside the loop that leads into it.
        {Total("Outer", "A") + Total("A", "B") + Total("B", "A"), "Outer -> A -> B -> A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Loop);
        const QString message = Run(Definition(c.Page));
        EXPECT_TRUE(message.contains(QLatin1String(c.Loop))) << message.toStdString();
        EXPECT_FALSE(Report()->Printing());
    }
    // No loop: a total of a total fails as such at its first accumulation,
    // and a total of a plain variable runs.
    EXPECT_EQ(Run(Definition(value + Total("A", "B") + Total("B", "Amount"))).toStdString(),
              "Invalid access to totalvar: B");
    EXPECT_EQ(Run(Definition(value + Total("A", "Amount"))).toStdString(), "(none)");
    EXPECT_TRUE(QFile::exists(OutFile()));
}

// Totals of totals, `count` of them after the plain variable Amount: T0
// totals Amount and each next one the one before (`downward`: the other way
// round, the last one totalling Amount).
QString Chain(int count, bool downward)
{
    QString page = QStringLiteral("      object Amount: TVrnExprVar\n"
                                  "        UpdateLevel = DetailLevel\n"
                                  "      end\n");
    page.reserve(count * 100);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "T" + QByteArray::number(i);
        const int source = downward ? i + 1 : i - 1;
        const QByteArray variable = source < 0 || source == count ? "Amount" : "T" + QByteArray::number(source);
        page += Total(name.constData(), variable.constData());
    }
    return page;
}

TEST_F(DefinitionRunTest, ALongChainOfTotalsIsCheckedOnceAndRefusedPastItsBound)
{
    constexpr int most = TVrnTotalvar::MaxSourceChain;
    const struct {
        int Count;
        bool Downward;
        const char *Message;
    } cases[] = {
        // Within the bound: a total of a total fails at its first accumulation.
        {most, false, "Invalid access to totalvar: T0"},
        {most, true, "Invalid access to totalvar: T1"},
        {most + 1, false, "The total variable T1000 totals a chain of more than 1000 totals of totals"},
        {most + 1, true, "The total variable T0 totals a chain of more than 1000 totals of totals"},
        // Far longer than a stack of calls could follow.
        {100000, true, "The total variable T0 totals a chain of more than 1000 totals of totals"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Count);
        SCOPED_TRACE(c.Downward);
        EXPECT_EQ(Run(Definition(Chain(c.Count, c.Downward))).toStdString(), c.Message);
        EXPECT_FALSE(Report()->Printing());
    }
}

} // namespace
} // namespace ixo::test
