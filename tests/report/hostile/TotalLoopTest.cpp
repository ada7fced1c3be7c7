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

} // namespace
} // namespace ixo::test
