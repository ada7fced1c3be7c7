// Texts and face names of a definition that try to close the rich text's
// groups early: the document keeps its structure, and a reader shows every
// label's text after them.
#include "DefinitionRun.h"

#include "framework/richtext/RtfReader.h"

#include <QTextDocument>

namespace ixo::test {
namespace {

TEST_F(DefinitionRunTest, TextsAndFaceNamesCannotCloseTheDocumentsGroups)
{
    const QString band = QStringLiteral("        object Evil: TVrnTextLabel\n"
                                        "          Left = 10\n          Width = 200\n          Height = 17\n"
                                        "          Font.Name = 'Evil;}}{\\par INJECTED\\par}{'\n"
                                        "          Caption = '}}}{\\par SHOWN\\par}{'\n"
                                        "        end\n"
                                        "        object After: TVrnTextLabel\n"
                                        "          Left = 300\n          Width = 60\n          Height = 17\n"
                                        "          Caption = 'after'\n"
                                        "        end\n");
    ASSERT_EQ(Run(Definition({}, band), TRunTo::Rtf).toStdString(), "(none)");
    QFile file(OutFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    // The face name stays one entry of the font table.
    EXPECT_TRUE(rtf.contains(R"({\f2\fnil\fcharset0\fprq0 Evil\'3b\}\}\{\\par INJECTED\\par\}\{;})"))
        << rtf.toStdString();
    QTextDocument doc;
    TRtfReader().Read(rtf, doc);
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("}}}"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SHOWN"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("after"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("INJECTED"))) << text.toStdString();
}

} // namespace
} // namespace ixo::test
