// Texts and face names of a definition that try to close the rich text's
// groups early, or to open what swallows or hides the rest: the document
// keeps its structure, and a reader shows every label's text after them.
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

// A caption's destination or hidden text acts on that caption alone: each
// label's markup goes into a group of its own, and a control character is
// written as a blank, never as a raw byte.
TEST_F(DefinitionRunTest, ALabelsMarkupActsOnThatLabelAlone)
{
    const char *captions[] = {R"(FIRST \info )",    "after info", R"({\pict 0a} \*\x x \fonttbl )",
                              "after destinations", R"(\v )",     "after hidden"};
    QString band;
    int row = 0;
    for (const char *caption : captions) {
        band += QStringLiteral("        object L%1: TVrnTextLabel\n"
                               "          Left = 10\n          Top = %2\n          Width = 200\n          Height = 17\n"
                               "          Caption = '%3'\n"
                               "        end\n")
                    .arg(row)
                    .arg(row * 20)
                    .arg(QLatin1String(caption));
        ++row;
    }
    band += QStringLiteral("        object Nul: TVrnTextLabel\n"
                           "          Left = 10\n          Top = 200\n          Width = 200\n          Height = 17\n"
                           "          Caption = 'nul'#0'byte'#7\n"
                           "        end\n");
    const QString definition = Definition({}, band).replace(QStringLiteral("Height = 20\n        Updatelevel"),
                                                            QStringLiteral("Height = 220\n        Updatelevel"));
    ASSERT_EQ(Run(definition, TRunTo::Rtf).toStdString(), "(none)");
    QFile file(OutFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    for (const char *held : {R"(\tab {FIRST \info }\par )", R"(\tab {{\pict 0a} \*\x x \fonttbl }\par )",
                             R"(\tab {\v }\par )", R"(\tab after hidden\par )", R"(\tab nul byte \par )"})
        EXPECT_TRUE(rtf.contains(held)) << held << "\n" << rtf.toStdString();
    for (char c = 0; c < 0x20; ++c)
        EXPECT_FALSE(rtf.contains(c)) << int(c);
    QTextDocument doc;
    TRtfReader().Read(rtf, doc);
    const QString text = doc.toPlainText();
    for (const char *shown : {"FIRST", "after info", "after destinations", "after hidden", "nul byte"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
}

} // namespace
} // namespace ixo::test
