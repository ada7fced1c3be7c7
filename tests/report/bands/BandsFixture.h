#pragma once
// A band on a report page whose output job draws into a recording device
// context: the page at 96 pixels per inch with half-inch margins on a sheet
// 8.5 inches wide, so the printable area starts at x 48 and is 720 wide.
#include "framework/messages/Application.h"
#include "tests/report/labels/LabelFixture.h"

namespace ixo::test {

class BandTest : public LabelTest {
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        Band->SetHeight(40);
        Application->OnException = [this](TObject *, const Exception &e) { Reported << e.Message(); };
    }
    void TearDown() override
    {
        Application->OnException = nullptr;
        LabelTest::TearDown();
    }

    // "FillRect l t r b colour" per filled rectangle, "pattern" for a shade.
    QStringList Fills() const
    {
        QStringList out;
        for (const QString &line : Drawn({QStringLiteral("FillRect")})) {
            const QStringList t = line.split(QLatin1Char(' '));
            const QString colour = t.value(6) == QLatin1String("pattern") ? t[6] : t.value(7);
            out << QStringLiteral("%1 %2 %3 %4 %5").arg(t[1], t[2], t[3], t[4], colour);
        }
        return out;
    }

    // The messages the application's exception handler received.
    QStringList Reported;
};

} // namespace ixo::test
