// Form files: a component tree written to a file and read back, a write
// that fails leaving the old file as it was, and files the reader refuses
// before it parses them.
#include "framework/classes/Component.h"
#include "framework/classes/Filer.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace ixo;

namespace {

// A root that writes the components it owns.
class TFileRoot : public TComponent {
    IXO_CLASS(TFileRoot, TComponent)
public:
    explicit TFileRoot(TComponent *owner) : TComponent(owner) {}
    static void Publish(TPublisher<TFileRoot> &p) { p.Prop("Caption", &TFileRoot::FCaption); }
    void GetChildren(const std::function<void(TComponent *)> &proc, TComponent *) override
    {
        for (TComponent *c : ComponentList())
            proc(c);
    }
    QString FCaption;
};

// A component whose defined property breaks the writer's rule (one value)
// when asked to: writing it fails halfway through the text.
class TFileItem : public TComponent {
    IXO_CLASS(TFileItem, TComponent)
public:
    explicit TFileItem(TComponent *owner) : TComponent(owner) {}
    static void Publish(TPublisher<TFileItem> &p) { p.Prop("Count", &TFileItem::FCount).Default(0); }
    void DefineProperties(TFiler *filer) override
    {
        TComponent::DefineProperties(filer);
        filer->DefineProperty(
            QStringLiteral("Broken"), [](TReader &r) { r.ReadBoolean(); },
            [](TWriter &w) {
                w.WriteInteger(1);
                w.WriteInteger(2);
            },
            FBroken);
    }
    int FCount = 0;
    bool FBroken = false;
};

QByteArray Contents(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

struct ComponentFile : ::testing::Test {
    ComponentFile()
    {
        RegisterClass(TFileRoot::StaticClass());
        RegisterClass(TFileItem::StaticClass());
        Root.SetName(QStringLiteral("Root"));
        Root.FCaption = QStringLiteral("Größe 'one'");
        Item = new TFileItem(&Root);
        Item->SetName(QStringLiteral("Item1"));
        Item->FCount = 3;
    }
    test::TempDir Dir;
    TFileRoot Root{nullptr};
    TFileItem *Item = nullptr;
};

TEST_F(ComponentFile, WrittenTreeReadsBackAsTheSameText)
{
    const QString file = Dir.File(QStringLiteral("root.ixr"));
    WriteComponentFile(file, &Root);
    EXPECT_EQ(QString::fromUtf8(Contents(file)), ComponentToText(&Root));
    TFileRoot copy(nullptr);
    ASSERT_EQ(ReadComponentFile(file, &copy), &copy);
    EXPECT_EQ(copy.FCaption, Root.FCaption);
    auto *item = dynamic_cast<TFileItem *>(copy.FindComponent(QStringLiteral("Item1")));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FCount, 3);
    // With no root the file's class makes one; the reader can be set up
    // first (here: an entry of an older file dropped).
    const QString old = Dir.File(QStringLiteral("old.ixr"));
    QFile o(old);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write(Contents(file).replace("Count = 3", "Count = 3\n    Colour = 5"));
    o.close();
    EXPECT_THROW(ReadComponentFile(old, nullptr), EReadError);
    std::unique_ptr<TComponent> made(ReadComponentFile(
        old, nullptr, [](TReader &r) { r.SetObsoleteProperties({QStringLiteral("TFileItem.Colour")}); }));
    ASSERT_NE(dynamic_cast<TFileRoot *>(made.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TFileItem *>(made->FindComponent(QStringLiteral("Item1")))->FCount, 3);
}

TEST_F(ComponentFile, AFailedWriteLeavesTheOldFileAsItWas)
{
    const QString file = Dir.File(QStringLiteral("root.ixr"));
    WriteComponentFile(file, &Root);
    const QByteArray before = Contents(file);

    // A component that cannot be written: the file is not touched.
    Root.FCaption = QStringLiteral("changed");
    Item->FBroken = true;
    EXPECT_THROW(WriteComponentFile(file, &Root), EWriteError);
    EXPECT_EQ(Contents(file), before);
    // A target that cannot be replaced (a folder of that name).
    const QString folder = Dir.File(QStringLiteral("folder.ixr"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    Item->FBroken = false;
    EXPECT_THROW(WriteComponentFile(folder, &Root), EStreamError);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // No half-written file is left beside the targets.
    EXPECT_EQ(QDir(Dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("root.ixr")});
}

TEST_F(ComponentFile, FilesTheReaderRefusesBeforeParsing)
{
    // Just above the limit (a sparse file): refused without being read.
    const QString large = Dir.File(QStringLiteral("large.ixr"));
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("object Root: TFileRoot\nend\n");
        ASSERT_TRUE(f.resize(MaxComponentFileSize + 1));
    }
    TFileRoot into(nullptr);
    try {
        ReadComponentFile(large, &into);
        ADD_FAILURE() << "a file above the limit was read";
    } catch (const EReadError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("is larger than %1 bytes").arg(MaxComponentFileSize)))
            << e.what();
    }
    EXPECT_THROW(ReadComponentFile(Dir.File(QStringLiteral("missing.ixr")), &into), EFOpenError);
    try {
        ReadComponentFile(Dir.Path(), &into);
        ADD_FAILURE() << "a folder was read";
    } catch (const EFOpenError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file \"%1\". Is a directory").arg(Dir.Path()));
    }

    // A damaged file: nothing the reader made stays with the root.
    const QString damaged = Dir.File(QStringLiteral("damaged.ixr"));
    WriteComponentFile(damaged, &Root);
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() - 8));
    f.close();
    EXPECT_THROW(ReadComponentFile(damaged, &into), EReadError);
    EXPECT_EQ(into.ComponentCount(), 0);
}

} // namespace
