#pragma once
// Form streaming in the text form format:
//
//     object ReportForm: TReportForm
//       Tag = 5
//       Caption = 'Sales'#13#10'by region'
//       Font.Name = 'Arial'                 // a sub-object's property, dotted
//       Lines.Strings = (                   // a string list
//         'one'
//         'two')
//       OnCreate = FormCreate               // an event, by handler name
//       DataSource = Source1                // a reference, by component name
//       Data = {                            // binary data (DefineBinaryProperty), hex
//         0A0B0C}
//       PixelsPerInch = 96                  // a defined property (DefineProperty)
//       object Band1: TBand                 // a nested component
//         Height = 40
//       end
//     end
//
// `inherited Name: TClass` reads into the component of that name that the
// owner already has; `inline Name: TClass` creates a component marked
// csInline. Values: integers, floats (written exactly: the shortest text
// that reads back the same double), strings in quotes with #nnn for control
// and non-ASCII characters (pieces joined with +), identifiers (enumerations,
// True/False, references, handler names, nil), sets [a, b], lists ( ... ),
// binary { hex }.
//
// Writing: WriteRootComponent writes the root, its published properties that
// are stored and differ from their defaults (see PropInfo.h), its defined
// properties (DefineProperties), then the components that its GetChildren
// passes, recursively, each through its WriteState.
//
// Reading: ReadRootComponent reads into the given root (or creates it from
// the registered class), creates each nested component from the class
// registry with the owner GetChildOwner gives (the root by default), sets
// its name, gives it the parent GetChildParent gives (SetParentComponent),
// and reads it through its ReadState. Components are marked csLoading before
// their constructors run and csReading while they are read. After the whole
// stream: references are resolved by name, then Loaded is called on every
// component read, in the framework's order: the root first, then each
// component after the components nested in it.
//
// Bad input (a truncated stream, a syntax error, an unknown class, an unknown
// property, a value of the wrong kind, objects and lists nested deeper than
// MaxFormNesting) raises EReadError (EClassNotFound for
// a class) whose message starts "Line N: " and names the component and
// property; every component that the reader created is freed again, so
// nothing half-built stays with its owner.
#include "framework/IxoCoreExport.h"
#include "framework/classes/Component.h"
#include "framework/classes/PropInfo.h"
#include "framework/rtl/Streams.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace ixo {

class TReader;
class TWriter;

class IXO_CORE_EXPORT TFiler {
public:
    using TReaderProc = std::function<void(TReader &)>;
    using TWriterProc = std::function<void(TWriter &)>;
    using TStreamProc = std::function<void(TStream &)>;

    virtual ~TFiler();
    // A property stored beside the published ones: the reader calls `readData`
    // when the stream has it (it must read exactly one value); the writer calls
    // `writeData` (which writes one value) when `hasData`.
    virtual void DefineProperty(const QString &name, const TReaderProc &readData, const TWriterProc &writeData,
                                bool hasData) = 0;
    // As DefineProperty for binary data: the procedures read or write the
    // property's bytes from or to a memory stream.
    virtual void DefineBinaryProperty(const QString &name, const TStreamProc &readData, const TStreamProc &writeData,
                                      bool hasData) = 0;
    TComponent *Root() const { return FRoot; }
    TComponent *LookupRoot() const { return FLookupRoot; }
    // Always null: descendant streams are written against defaults.
    TPersistent *Ancestor() const { return nullptr; }

protected:
    TComponent *FRoot = nullptr;
    TComponent *FLookupRoot = nullptr;
};

struct TTextValue;
struct TTextObject;

// Objects and lists (counted together) nested deeper than this are refused,
// so that reading a form holds on a small thread stack.
inline constexpr int MaxFormNesting = 100;

class IXO_CORE_EXPORT TReader : public TFiler {
public:
    // Reads the text from the stream's position to its end (UTF-8; a BOM is skipped).
    explicit TReader(TStream &stream);
    explicit TReader(const QString &text);
    ~TReader() override;

    // Properties to read and drop: "Name" anywhere, or "TClass.Name" for
    // objects of that class or a descendant (case ignored).
    void SetObsoleteProperties(const QStringList &names) { FObsolete = names; }
    // Asked for an event handler the root's class does not have; returning
    // true skips the property instead of raising.
    std::function<bool(const QString &handlerName)> OnMethodNotFound;
    // With this set, every event keeps only its handler's name
    // (TPropInfo::SetMethodName) and is never called: a designer has
    // nothing compiled to bind the handlers to.
    void SetNameOnlyEvents(bool value) { FNameOnlyEvents = value; }

    // Reads the stream's object into `root` (created from the class registry
    // when null) and returns it.
    TComponent *ReadRootComponent(TComponent *root);
    // Reads a run of objects (a designer's clipboard: "object ... end" one
    // after another) as new components owned by `owner`, each given `parent`
    // (SetParentComponent), and returns those of the run that were kept, in
    // order. `owner` is the lookup root: references name its components, and
    // a reference to a component that OnSetName renamed follows it. A
    // component whose parent refuses it (the silent abort, EAbort) is freed
    // with what it holds and left out; any other failure frees everything
    // read and raises, as ReadRootComponent does. Only new components are
    // read: an "inherited" object raises EReadError.
    std::vector<TComponent *> ReadComponents(TComponent *owner, TComponent *parent);
    // Asked for the name of each new component before it gets it; may change it.
    std::function<void(TComponent *component, QString &name)> OnSetName;
    // Called once the whole stream is read and its references resolved,
    // before any component read gets Loaded: they are all still loading, so
    // a value given here is taken as the stream's own are (a dataset read
    // with Active set opens only at its Loaded, with the value given here).
    // A failure fails the read as a failing Loaded does.
    std::function<void()> BeforeLoaded;

    // For ReadState overrides: the owner and parent of the components being read.
    TComponent *Owner() const { return FOwner; }
    TComponent *Parent() const { return FParent; }
    // Reads the instance's properties and nested components (TComponent::ReadState).
    void ReadData(TComponent *instance);

    // Gives a property that a form holds beside the published values (one
    // defined by DefineProperties, or the lines of a string list as
    // "SQL.Strings") of the instance, or of a sub-object on a dotted path,
    // the reader's text as its value, written as in a form ("0.5", "'text'",
    // "('line 1' 'line 2')"). False, with nothing read, when there is no such
    // property; a value it refuses raises EReadError.
    bool ReadStoredProperty(TComponent *instance, const QString &path);

    // ---- reading a defined property's value ----
    int64_t ReadInteger();
    double ReadFloat(); // an integer is accepted too
    QString ReadString();
    QString ReadIdent();
    bool ReadBoolean();
    void ReadListBegin();
    bool EndOfList();
    void ReadListEnd();
    QByteArray ReadBinary();
    // Skips the next value whatever it is.
    void SkipValue();

    // References that named no component, as "Component.Property=Name".
    const QStringList &UnresolvedReferences() const { return FUnresolved; }
    // The same references, each with the component whose property it is.
    struct TUnresolvedReference {
        TComponentRef<TComponent> Instance;
        QString Path; // the property, dotted for a sub-object's ("Font.Name")
        QString Name; // the name the stream gives ("Module2.Source1")
    };
    const std::vector<TUnresolvedReference> &UnresolvedReferenceList() const { return FUnresolvedList; }

    void DefineProperty(const QString &name, const TReaderProc &readData, const TWriterProc &writeData,
                        bool hasData) override;
    void DefineBinaryProperty(const QString &name, const TStreamProc &readData, const TStreamProc &writeData,
                              bool hasData) override;

private:
    struct Fixup {
        TComponentRef<TComponent> Instance; // the component whose property it is
        TObject *Object;                    // the component or its sub-object
        const TPropInfo *Prop;
        QString Name;
        QString Where;
        QString Path;
        int Line;
    };
    void Parse();
    // Reads one object. With `refusable`, a parent's refusal (EAbort) frees
    // the component and answers null instead of failing the read.
    TComponent *ReadComponent(const TTextObject &node, bool refusable = false);
    // Empties what a read gathers, before one.
    void BeginRead();
    // Calls Loaded on what was read; a failure frees what the reader made.
    void LoadRead();
    // Frees what the reader made and clears the loading marks, after a failure.
    void DropRead();
    void ReadProperty(TComponent *instance, const QString &path, const TTextValue &value, int line);
    // The defined property `name` of pers from value; false when pers defines none.
    bool ReadDefined(TPersistent *pers, const QString &name, const TTextValue &value, int line, const QString &where);
    void SetPropValue(TComponent *instance, TObject *obj, const TPropInfo *prop, const TTextValue &value,
                      const QString &path, const QString &where, int line);
    bool IsObsolete(const TObject *obj, const QString &name) const;
    void FixupReferences();
    TComponent *ResolveReference(const QString &name) const;
    const TTextValue &NextValue(const char *expected);
    // The next value, which must be of the given kind.
    const TTextValue &NextValueOf(int kind, const char *expected); // kind: a TTextValue::Type
    [[noreturn]] void Error(int line, const QString &message) const;

    QString FText;
    std::unique_ptr<TTextObject> FTree;
    const TTextObject *FNode = nullptr; // the node being read by ReadData
    TComponent *FOwner = nullptr;
    TComponent *FParent = nullptr;
    QStringList FObsolete;
    std::vector<TComponentRef<TComponent>> FLoaded;
    std::vector<TComponentRef<TComponent>> FCreated;
    std::vector<Fixup> FFixups;
    QStringList FUnresolved;
    std::vector<TUnresolvedReference> FUnresolvedList;
    // Names OnSetName changed: upper-case name in the text -> name given.
    QHash<QString, QString> FRenamed;
    bool FNewOnly = false; // reading a run of new components (ReadComponents)
    bool FNameOnlyEvents = false;
    // The defined property being looked for, and the value cursor.
    QString FDefName;
    bool FDefHandled = false;
    int FDefLine = 0;
    struct Cursor {
        const TTextValue *Items;
        size_t Count;
        size_t Index;
    };
    std::vector<Cursor> FCursor;
};

class IXO_CORE_EXPORT TWriter : public TFiler {
public:
    // The text goes to the stream as UTF-8 when WriteRootComponent ends.
    explicit TWriter(TStream &stream);
    ~TWriter() override;

    // Asked for a reference property that holds no component, with the
    // component being written and the property's path ("Font.Name" for a
    // sub-object's): a name to write in its place (a reference that could
    // not be resolved when the form was read), or empty to leave it out.
    std::function<QString(TComponent *instance, const QString &path)> OnUnresolvedReference;

    void WriteRootComponent(TComponent *root);
    // Writes the components one after another (each with what it holds) as
    // components of `lookupRoot`, whose other components their references
    // name, and as new objects: a component from an ancestor gets the
    // "object" head. Reading the text with ReadComponents makes copies of
    // them (a designer's clipboard).
    void WriteComponents(TComponent *lookupRoot, const std::vector<TComponent *> &components);
    // Writes one component (through its WriteState) at the current depth.
    void WriteComponent(TComponent *component);
    // Writes the head, the properties and the children (TComponent::WriteState).
    void WriteData(TComponent *instance);

    // ---- writing a defined property's value ----
    void WriteInteger(int64_t value);
    void WriteFloat(double value);
    void WriteString(const QString &value);
    void WriteIdent(const QString &ident);
    void WriteBoolean(bool value);
    void WriteListBegin();
    void WriteListEnd();
    void WriteBinary(const QByteArray &data);

    void DefineProperty(const QString &name, const TReaderProc &readData, const TWriterProc &writeData,
                        bool hasData) override;
    void DefineBinaryProperty(const QString &name, const TStreamProc &readData, const TStreamProc &writeData,
                              bool hasData) override;

    // A string in the format's notation: 'text' with '' for a quote and
    // #nnn for characters below 32 or above 126.
    static QString QuoteString(const QString &s);

private:
    void WriteProperties(TObject *instance, const QString &prefix);
    void WriteProperty(TObject *instance, const TPropInfo *prop, const QString &prefix);
    void BeginProperty(const QString &name);
    void EndProperty();
    void Value(const QString &text);
    QString ReferenceName(TComponent *c) const;
    QString Indent(int level) const { return QString(level * 2, QLatin1Char(' ')); }

    TStream &FStream;
    TComponent *FInstance = nullptr; // the component whose properties are being written
    QString FOut;
    int FDepth = 0;
    int FListDepth = 0;
    int FValues = 0;
    QString FPrefix;          // the dotted path of the sub-object being written
    bool FNewObjects = false; // WriteComponents: no "inherited" heads
};

// Convenience: a component tree as text, and text read into a component.
IXO_CORE_EXPORT QString ComponentToText(TComponent *root);
IXO_CORE_EXPORT TComponent *TextToComponent(const QString &text, TComponent *root = nullptr,
                                            const QStringList &obsolete = {});

// Form files (a report definition, ".ixr"): the text form in UTF-8.
//
// ReadComponentFile reads the file into `root` (created from the class
// registry when null) as ReadRootComponent does and returns it; `prepare`, when
// given, sets the reader up first (its OnMethodNotFound, obsolete
// properties). A file larger than MaxComponentFileSize bytes is refused with
// EReadError before anything is parsed; a file that cannot be opened raises
// EFOpenError. Errors of the text are the reader's (see above), and what
// the reader made of a file that fails is freed again.
inline constexpr int64_t MaxComponentFileSize = 32 * 1024 * 1024;
IXO_CORE_EXPORT TComponent *ReadComponentFile(const QString &fileName, TComponent *root,
                                              const std::function<void(TReader &reader)> &prepare = {});
// Writes the component tree to the file. The text is made in full first and
// goes to a new file beside the target that replaces it only once complete:
// a failure (a component that cannot be written, a full disk, a folder that
// cannot take the file) leaves an existing file as it was.
IXO_CORE_EXPORT void WriteComponentFile(const QString &fileName, TComponent *root);

// Finding a root component by name for references to other roots
// ("Form2.Button1"). The application object installs one that searches the
// components it owns. Finders are asked newest first.
using TFindGlobalComponent = std::function<TComponent *(const QString &name)>;
IXO_CORE_EXPORT void SetFindGlobalComponent(TFindGlobalComponent fn);
// As SetFindGlobalComponent, for a finder that is to go again: returns the
// handle that UnregisterFindGlobalComponent takes.
IXO_CORE_EXPORT int RegisterFindGlobalComponent(TFindGlobalComponent fn);
IXO_CORE_EXPORT void UnregisterFindGlobalComponent(int handle);
IXO_CORE_EXPORT TComponent *FindGlobalComponent(const QString &name);

} // namespace ixo
