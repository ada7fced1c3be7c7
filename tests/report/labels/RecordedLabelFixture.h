#pragma once
// Labels printing into a recorded document, read back as the document's
// dump: the records a run would hand to the preview and the printer.
#include "LabelFixture.h"

#include "output/IxoFile.h"

namespace ixo::test {

class RecordedLabelTest : public LabelTest {
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        Job.SetDestination(adIxoFile);
        Job.SetCreateFile(false);
        Job.BeginDoc();
        Page->SetPrintTo(&Job);
    }

    // Ends the document and answers its records named `name`, each without
    // its record number ("p2 RtfDraw length=...").
    QStringList Records(const QString &name)
    {
        Job.EndDoc(); // a second time does nothing
        QStringList out;
        for (const QString &line : IxoDumpIxoFile(*Job.IxoFile())) {
            const QStringList words = line.split(u' ');
            if (words.size() > 2 && words[0].startsWith(u'p') && words[2] == name)
                out << words[0] + u' ' + words.mid(2).join(u' ');
        }
        return out;
    }
    // The value of field `field` in a record line.
    static QString Field(const QString &record, const QString &field)
    {
        const QString key = u' ' + field + u'=';
        const qsizetype at = record.indexOf(key);
        return at < 0 ? QString() : record.mid(at + key.size()).section(u' ', 0, 0);
    }
    static int IntField(const QString &record, const QString &field) { return Field(record, field).toInt(); }

    TIxoOutput Job;
};

} // namespace ixo::test
