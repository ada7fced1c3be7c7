/*
 * Reads and writes components in the text form format. A recursive-descent parser turns the text
 * into a tree of objects, properties and values. TReader walks that tree, creating or finding
 * components, setting properties through their property info, and offering unknown names to
 * DefineProperties. Component references are gathered as fixups and resolved only after the whole
 * tree is read; each loaded component then gets Loaded, and on failure the components the read
 * created are freed. TWriter builds the whole text in a string, tracking indentation by depth, and
 * writes it to the stream in one call.
 */
#include "framework/classes/Filer.h"

#include "framework/rtl/SysUtils.h"

#include <algorithm>
#include <cstring>

namespace ixo {

// ---- the parsed text ------------------------------------------------------------------

struct TTextValue {
    // Str serves both vString and vIdent. Set holds the identifiers of a set, List the nested
    // values of a list, and Bin the decoded bytes of a {...} block.
    enum Type { vInt, vFloat, vString, vIdent, vSet, vList, vBinary };
    Type Kind = vInt;
    int64_t Int = 0;
    double Float = 0;
    QString Str; // string or identifier
    QStringList Set;
    std::vector<TTextValue> List;
    QByteArray Bin;
    // The line where the value starts, so that errors raised later, when the value is applied to a
    // property, still point at the text.
    int Line = 0;
};

// One "Path = value" line. Path may be dotted, as in Font.Name, to reach properties of class-typed
// subobjects.
struct TTextProp {
    QString Path;
    TTextValue Value;
    int Line = 0;
};

// Name is empty when the head gives only a class, as in "object TFoo". Position is the [n] child
// order from the head, or -1 when absent. Props and Children keep the order of the text.
struct TTextObject {
    enum Head { Object, Inherited, Inline };
    Head Kind = Object;
    QString Name;
    QString ClassName;
    int Position = -1;
    int Line = 0;
    std::vector<TTextProp> Props;
    std::vector<std::unique_ptr<TTextObject>> Children;
};

namespace {

// Used to build the "X expected, Y found" messages in SetPropValue and NextValueOf.
[[maybe_unused]] const char *ValueKindText(TTextValue::Type t)
{
    switch (t) {
    case TTextValue::vInt:
        return "an integer";
    case TTextValue::vFloat:
        return "a floating point number";
    case TTextValue::vString:
        return "a string";
    case TTextValue::vIdent:
        return "an identifier";
    case TTextValue::vSet:
        return "a set";
    case TTextValue::vList:
        return "a list";
    case TTextValue::vBinary:
        return "binary data";
    }
    // Reached only for a value outside the listed kinds.
    return "";
}

// Only ASCII letters and underscore start an identifier; any other letter fails Ident.
bool IsIdentStart(QChar c)
{
    ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}
bool IsIdentChar(QChar c)
{
    ushort u = c.unicode();
    return IsIdentStart(c) || (u >= '0' && u <= '9');
}
bool IsDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}
// Returns the digit's value from 0 to 15, or -1 for any other character, so callers use one call
// both to test and to convert.
int HexDigit(QChar c)
{
    ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

// Parses a borrowed string by recursive descent, keeping the position and the current line. Every
// error is thrown as EReadError prefixed with "Line n:". The public entry points parse a whole
// form, one lone value, or a run of sibling objects.
class TTextParser {
public:
    explicit TTextParser(const QString &text) : S(text) {}

    std::unique_ptr<TTextObject> Root()
    {
        // Exactly one top-level object is required, with only blanks after its final end.
        SkipWs();
        if (AtEnd()) Fail(QStringLiteral("The stream is empty: 'object' expected"));
        auto root = Object();
        SkipWs();
        if (!AtEnd()) Fail(QStringLiteral("Text after the final 'end'"));
        return root;
    }

    // One value standing alone.
    TTextValue Single()
    {
        // Used by ReadStoredProperty, where the reader's whole text is one property value.
        SkipWs();
        TTextValue v = Value();
        SkipWs();
        if (!AtEnd()) Fail(QStringLiteral("Text after the value"));
        return v;
    }

    // A run of objects, as the children of an object of no class.
    std::unique_ptr<TTextObject> Run()
    {
        // The result is a synthetic object with no name or class; its Children are the top-level
        // objects of the text.
        SkipWs();
        if (AtEnd()) Fail(QStringLiteral("The stream is empty: 'object' expected"));
        auto run = std::make_unique<TTextObject>();
        run->Line = Line;
        while (!AtEnd()) {
            run->Children.push_back(Object());
            SkipWs();
        }
        return run;
    }

private:
    // A reference, so the text must outlive the parser; TReader passes its own FText member to a
    // temporary parser within one call.
    const QString &S;
    qsizetype Pos = 0;
    // Counts newlines passed by Next, starting at 1 for the first line.
    int Line = 1;
    int Depth = 0; // objects and lists open around the current position

    // Objects and lists are read recursively; a form from outside could nest
    // them deep enough to exhaust the stack, while real forms nest a dozen.
    struct Nest {
        TTextParser &P;
        // Depth rises on entry and fails past MaxFormNesting; the destructor lowers it again, also
        // while an exception unwinds, so Depth stays balanced.
        explicit Nest(TTextParser &p) : P(p)
        {
            if (++P.Depth > MaxFormNesting)
                P.Fail(QStringLiteral("Objects and lists are nested more than %1 levels deep").arg(MaxFormNesting));
        }
        ~Nest() { --P.Depth; }
        Nest(const Nest &) = delete;
        Nest &operator=(const Nest &) = delete;
    };

    // Peek yields a null QChar at the end, which matches no tested character, so loops such as
    // while (IsDigit(Peek())) stop there without their own bounds test.
    bool AtEnd() const { return Pos >= S.size(); }
    QChar Peek() const { return AtEnd() ? QChar() : S[Pos]; }
    // Next assumes the position is not at the end. Counting the newline here keeps Line right
    // whichever routine skips the text.
    void Next()
    {
        if (S[Pos] == QLatin1Char('\n')) ++Line;
        ++Pos;
    }
    // Any code unit up to and including space counts as a blank, so tabs, CR and LF are all
    // skipped.
    void SkipWs()
    {
        while (!AtEnd() && S[Pos].unicode() <= ' ')
            Next();
    }
    // Uses the line at the moment of failure, so the message points at where parsing stopped, not
    // where the construct began.
    [[noreturn]] void Fail(const QString &msg) const
    {
        throw EReadError(QStringLiteral("Line %1: %2").arg(Line).arg(msg));
    }
    QString Found() const
    {
        if (AtEnd()) return QStringLiteral("the end of the stream");
        return QStringLiteral("'%1'").arg(S[Pos]);
    }
    // Reads [A-Za-z_][A-Za-z0-9_]* and skips no blanks before it, so callers run SkipWs first
    // wherever blanks may occur.
    QString Ident()
    {
        if (AtEnd() || !IsIdentStart(Peek())) Fail(QStringLiteral("Identifier expected but %1 found").arg(Found()));
        qsizetype start = Pos;
        while (!AtEnd() && IsIdentChar(Peek()))
            Next();
        return S.mid(start, Pos - start);
    }
    // Joins dot-separated identifiers with no blanks between them, so "Form2.Table1" is one value,
    // while a blank before a dot ends the identifier.
    QString QualifiedIdent()
    {
        QString id = Ident();
        while (Peek() == QLatin1Char('.')) {
            Next();
            id += QLatin1Char('.') + Ident();
        }
        return id;
    }
    // Skips blanks before the expected character but not after it.
    void Expect(char c)
    {
        SkipWs();
        if (Peek() != QLatin1Char(c))
            Fail(QStringLiteral("'%1' expected but %2 found").arg(QLatin1Char(c)).arg(Found()));
        Next();
    }

    // Keywords compare with SameText, so "Object" or "INHERITED" start an object as well.
    static bool IsHead(const QString &id, TTextObject::Head &head)
    {
        if (SameText(id, QStringLiteral("object"))) {
            head = TTextObject::Object;
            return true;
        }
        if (SameText(id, QStringLiteral("inherited"))) {
            head = TTextObject::Inherited;
            return true;
        }
        if (SameText(id, QStringLiteral("inline"))) {
            head = TTextObject::Inline;
            return true;
        }
        return false;
    }

    // Reads a head of the form "object Name: Class [n]" or "object Class", then properties and
    // nested objects in any order until "end".
    std::unique_ptr<TTextObject> Object()
    {
        Nest nest(*this);
        auto obj = std::make_unique<TTextObject>();
        obj->Line = Line;
        QString kw = Ident();
        if (!IsHead(kw, obj->Kind)) Fail(QStringLiteral("'object' expected but '%1' found").arg(kw));
        SkipWs();
        QString first = Ident();
        SkipWs();
        // With a colon the first identifier was the name: "object Button1: TButton" gives Name
        // Button1 and ClassName TButton, while "object TButton" sets only ClassName.
        if (Peek() == QLatin1Char(':')) {
            Next();
            SkipWs();
            obj->Name = first;
            obj->ClassName = Ident();
        } else {
            obj->ClassName = first;
        }
        SkipWs();
        // The position goes through Number, so a sign or hex is accepted: "[$A]" gives 10. A float
        // is refused.
        if (Peek() == QLatin1Char('[')) {
            Next();
            SkipWs();
            TTextValue v = Number();
            if (v.Kind != TTextValue::vInt) Fail(QStringLiteral("Integer expected"));
            obj->Position = int(v.Int);
            Expect(']');
        }
        // Names the object in the missing-end message, e.g. "Button1: TButton", or just the class
        // when unnamed.
        const QString what = obj->Name.isEmpty() ? obj->ClassName : obj->Name + QStringLiteral(": ") + obj->ClassName;
        for (;;) {
            SkipWs();
            if (AtEnd()) Fail(QStringLiteral("Unexpected end of stream: 'end' of %1 missing").arg(what));
            // The position and line are saved so that a nested head can be rewound and read again
            // by Object itself, which starts by reading the keyword.
            qsizetype save = Pos;
            int saveLine = Line;
            QString id = Ident();
            TTextObject::Head head;
            if (SameText(id, QStringLiteral("end"))) return obj;
            if (IsHead(id, head)) {
                Pos = save;
                Line = saveLine;
                obj->Children.push_back(Object());
                continue;
            }
            // A property's line is the line of its name, not of its value.
            TTextProp prop;
            prop.Line = saveLine;
            prop.Path = id;
            // Further path parts must follow the dot without blanks, as in QualifiedIdent.
            while (Peek() == QLatin1Char('.')) {
                Next();
                prop.Path += QLatin1Char('.') + Ident();
            }
            Expect('=');
            SkipWs();
            prop.Value = Value();
            obj->Props.push_back(std::move(prop));
        }
    }

    // Chooses by the first character: '[' set, '(' list, '{' binary, '<' refused, a quote or '#'
    // string, a sign, '$' or digit number, a letter identifier.
    TTextValue Value()
    {
        TTextValue v;
        v.Line = Line;
        QChar c = Peek();
        if (AtEnd()) Fail(QStringLiteral("Unexpected end of stream: a value expected"));
        // Sets hold only identifiers separated by commas, with blanks allowed: "[akLeft, akTop]"
        // gives Set {akLeft, akTop} and "[]" an empty set. Sets contain no nested values, so no
        // Nest guard is needed.
        if (c == QLatin1Char('[')) {
            v.Kind = TTextValue::vSet;
            Next();
            SkipWs();
            if (Peek() == QLatin1Char(']')) {
                Next();
                return v;
            }
            for (;;) {
                SkipWs();
                v.Set << Ident();
                SkipWs();
                if (Peek() == QLatin1Char(',')) {
                    Next();
                    continue;
                }
                Expect(']');
                return v;
            }
        }
        if (c == QLatin1Char('(')) {
            // Lists nest through Value, hence the Nest guard. Items are separated only by blanks:
            // "(1 'a' (2))" gives three items, the last a list.
            Nest nest(*this);
            v.Kind = TTextValue::vList;
            Next();
            for (;;) {
                SkipWs();
                if (AtEnd()) Fail(QStringLiteral("Unexpected end of stream: ')' missing"));
                if (Peek() == QLatin1Char(')')) {
                    Next();
                    return v;
                }
                v.List.push_back(Value());
            }
        }
        // Hex digits with blanks allowed anywhere, even inside a byte: "{0A 1 B}" gives bytes 0x0A
        // and 0x1B. hi holds the first nibble of a pending byte, or -1.
        if (c == QLatin1Char('{')) {
            v.Kind = TTextValue::vBinary;
            Next();
            int hi = -1;
            for (;;) {
                if (AtEnd()) Fail(QStringLiteral("Unexpected end of stream: '}' missing"));
                QChar h = Peek();
                if (h == QLatin1Char('}')) {
                    Next();
                    break;
                }
                if (h.unicode() <= ' ') {
                    Next();
                    continue;
                }
                int d = HexDigit(h);
                if (d < 0) Fail(QStringLiteral("Invalid binary data: '%1'").arg(h));
                Next();
                if (hi < 0)
                    hi = d;
                else {
                    // The high nibble times 16 plus the low one: 'F' then '0' gives 15 * 16 + 0 =
                    // 240.
                    v.Bin.append(char(hi * 16 + d));
                    hi = -1;
                }
            }
            if (hi >= 0) Fail(QStringLiteral("Invalid binary data: an odd number of digits"));
            return v;
        }
        if (c == QLatin1Char('<')) Fail(QStringLiteral("Collections are not supported"));
        if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            v.Kind = TTextValue::vString;
            v.Str = StringPieces();
            return v;
        }
        // A leading sign or '$' also goes to Number, which rejects them when no digits follow.
        if (c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('$') || IsDigit(c)) return Number();
        if (IsIdentStart(c)) {
            v.Kind = TTextValue::vIdent;
            // Identifier values may be dotted, so a reference like Form2.Table1 arrives as one
            // string for ResolveReference.
            v.Str = QualifiedIdent();
            return v;
        }
        Fail(QStringLiteral("Invalid property value: %1").arg(Found()));
    }

    // One or more quoted pieces and #nnn characters, pieces joined with '+'.
    QString StringPieces()
    {
        QString out;
        for (;;) {
            for (;;) {
                QChar c = Peek();
                if (c == QLatin1Char('\'')) {
                    Next();
                    for (;;) {
                        // A quoted piece cannot span lines; long strings are split with '+'
                        // instead.
                        if (AtEnd() || Peek() == QLatin1Char('\n') || Peek() == QLatin1Char('\r'))
                            Fail(QStringLiteral("Unterminated string"));
                        QChar q = Peek();
                        Next();
                        // A doubled quote inside a piece stands for one quote: 'it''s' gives it's.
                        if (q == QLatin1Char('\'')) {
                            if (Peek() == QLatin1Char('\'')) {
                                out += QLatin1Char('\'');
                                Next();
                                continue;
                            }
                            break;
                        }
                        out += q;
                    }
                } else if (c == QLatin1Char('#')) {
                    Next();
                    // #65 and #$41 both give 'A'. The limit is tested after each digit, so a long
                    // run of digits fails before code can overflow.
                    uint code = 0;
                    bool any = false;
                    if (Peek() == QLatin1Char('$')) {
                        Next();
                        while (!AtEnd() && HexDigit(Peek()) >= 0) {
                            code = code * 16 + uint(HexDigit(Peek()));
                            any = true;
                            Next();
                            if (code > 0xFFFF) Fail(QStringLiteral("Invalid character code"));
                        }
                    } else {
                        while (!AtEnd() && IsDigit(Peek())) {
                            code = code * 10 + uint(Peek().unicode() - '0');
                            any = true;
                            Next();
                            if (code > 0xFFFF) Fail(QStringLiteral("Invalid character code"));
                        }
                    }
                    if (!any) Fail(QStringLiteral("Invalid character code"));
                    // Each code is one UTF-16 unit, so a character beyond the BMP comes as two
                    // codes, one per surrogate, which is how QuoteString writes it.
                    out += QChar(char16_t(code));
                } else {
                    break;
                }
            }
            // A '+' after blanks continues the string.
            qsizetype save = Pos;
            // When no '+' follows, position and line go back to the end of the last piece, leaving
            // the blanks unread for the caller.
            int saveLine = Line;
            SkipWs();
            if (Peek() == QLatin1Char('+')) {
                Next();
                SkipWs();
                // A '+' must be followed by another quoted piece or #code; a trailing '+' before a
                // number or identifier fails.
                if (Peek() != QLatin1Char('\'') && Peek() != QLatin1Char('#'))
                    Fail(QStringLiteral("String expected after '+'"));
                continue;
            }
            Pos = save;
            Line = saveLine;
            return out;
        }
    }

    // The sign stays in the text handed to Qt's conversion, so "-12" converts as a whole; hex is
    // converted here by hand.
    TTextValue Number()
    {
        TTextValue v;
        v.Line = Line;
        qsizetype start = Pos;
        bool neg = false;
        if (Peek() == QLatin1Char('-') || Peek() == QLatin1Char('+')) {
            neg = Peek() == QLatin1Char('-');
            Next();
        }
        if (Peek() == QLatin1Char('$')) {
            Next();
            uint64_t x = 0;
            int n = 0;
            // At most 16 hex digits, so x cannot wrap past 64 bits.
            while (!AtEnd() && HexDigit(Peek()) >= 0) {
                x = x * 16 + uint64_t(HexDigit(Peek()));
                Next();
                if (++n > 16) Fail(QStringLiteral("Integer out of range"));
            }
            if (n == 0) Fail(QStringLiteral("Invalid number"));
            // Hexadecimal is a 64-bit pattern: $FFFFFFFFFFFFFFFF is -1. The sign
            // negates that pattern in unsigned arithmetic, so -$8000000000000000
            // is the smallest integer rather than an overflow.
            v.Kind = TTextValue::vInt;
            // For example -$10 is 0 - 16 in unsigned arithmetic, which reads back as -16.
            v.Int = int64_t(neg ? uint64_t(0) - x : x);
            return v;
        }
        if (!IsDigit(Peek())) Fail(QStringLiteral("Invalid number"));
        bool isFloat = false;
        while (IsDigit(Peek()))
            Next();
        // A dot counts as a decimal point only when a digit follows, so in "1.x" the number ends
        // at 1.
        if (Peek() == QLatin1Char('.') && Pos + 1 < S.size() && IsDigit(S[Pos + 1])) {
            isFloat = true;
            Next();
            while (IsDigit(Peek()))
                Next();
        }
        // An exponent needs at least one digit: "1e" fails, "2E-3" gives the float 0.002.
        if (Peek() == QLatin1Char('e') || Peek() == QLatin1Char('E')) {
            isFloat = true;
            Next();
            if (Peek() == QLatin1Char('+') || Peek() == QLatin1Char('-')) Next();
            if (!IsDigit(Peek())) Fail(QStringLiteral("Invalid number"));
            while (IsDigit(Peek()))
                Next();
        }
        QString text = S.mid(start, Pos - start);
        bool ok = false;
        if (isFloat) {
            v.Kind = TTextValue::vFloat;
            v.Float = text.toDouble(&ok);
        } else {
            v.Kind = TTextValue::vInt;
            // toLongLong fails for values past the int64 range, such as 9223372036854775808, which
            // is then reported as out of range.
            v.Int = text.toLongLong(&ok);
        }
        if (!ok) Fail(QStringLiteral("Number out of range: %1").arg(text));
        return v;
    }
};

// One registered finder; Handle is the number Register returned, used to remove it again.
struct GlobalFinder {
    int Handle;
    TFindGlobalComponent Find;
};

// A function-local static, so the list exists on first use whatever the order of static
// initialisation.
std::vector<GlobalFinder> &GlobalFinders()
{
    static std::vector<GlobalFinder> f;
    return f;
}

} // namespace

void SetFindGlobalComponent(TFindGlobalComponent fn)
{
    // The handle is discarded, so a finder set this way cannot be unregistered.
    RegisterFindGlobalComponent(std::move(fn));
}

int RegisterFindGlobalComponent(TFindGlobalComponent fn)
{
    // Handles start at 1 and only grow, so 0 is never handed out.
    static int next = 0;
    GlobalFinders().push_back({++next, std::move(fn)});
    return next;
}

void UnregisterFindGlobalComponent(int handle)
{
    // An unknown handle removes nothing.
    std::erase_if(GlobalFinders(), [handle](const GlobalFinder &f) { return f.Handle == handle; });
}

// Asks each registered finder in turn, newest first, and returns the first component found.
TComponent *FindGlobalComponent(const QString &name)
{
    // By index, newest first: a finder may register or unregister others.
    for (size_t i = GlobalFinders().size(); i-- > 0;) {
        // A finder that unregistered others can leave the index past the end; such indices are
        // skipped.
        if (i >= GlobalFinders().size()) continue;
        // The function is copied so that it stays alive even if the finder unregisters itself
        // during the call.
        TFindGlobalComponent find = GlobalFinders()[i].Find;
        if (find)
            if (TComponent *c = find(name)) return c;
    }
    return nullptr;
}

TFiler::~TFiler() = default;

// ---- TReader ------------------------------------------------------------------------------

TReader::TReader(TStream &stream)
{
    // Reads from the stream's current position to its end.
    QByteArray bytes = stream.ReadBytes(stream.Size() - stream.Position());
    // "TPF0" starts the binary form format, which is refused.
    if (bytes.startsWith("TPF0"))
        throw EReadError(QStringLiteral("Binary form streams are not supported; the text form is expected"));
    // A UTF-8 byte order mark is dropped so that it is not read as text before "object".
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    FText = QString::fromUtf8(bytes);
}

// Parsing is deferred until Parse or ReadComponents.
TReader::TReader(const QString &text) : FText(text) {}

TReader::~TReader() = default;

// Used where the line comes from the parsed tree rather than the parser's position.
void TReader::Error(int line, const QString &message) const
{
    throw EReadError(QStringLiteral("Line %1: %2").arg(line).arg(message));
}

void TReader::Parse()
{
    // The tree is parsed once and cached in FTree, so later reads on the same reader reuse it.
    if (!FTree) FTree = TTextParser(FText).Root();
}

// Reads the form into root, or creates the root from the class named in the text when root is
// null.
TComponent *TReader::ReadRootComponent(TComponent *root)
{
    Parse();
    const TTextObject &node = *FTree;
    BeginRead();
    try {
        if (!root) {
            const TClassInfo *cls = GetClass(node.ClassName);
            if (!cls)
                throw EClassNotFound(QStringLiteral("Line %1: Class %2 not found").arg(node.Line).arg(node.ClassName));
            if (!cls->InheritsFrom(&TComponent::StaticClass()) || !cls->CanCreate())
                Error(node.Line,
                      QStringLiteral("Class %1 is not a component class that can be created").arg(cls->Name()));
            // The next instance is born in the loading state; on failure the pending state is
            // reset so that it does not pass to the next object created.
            SetNextComponentState(csLoading);
            try {
                root = static_cast<TComponent *>(cls->NewInstance(nullptr));
            } catch (...) {
                SetNextComponentState(0);
                throw;
            }
            // Only a root created here is listed in FCreated and freed on failure; a root passed
            // in survives with its state flags cleared.
            FCreated.push_back(root);
        }
        FRoot = FLookupRoot = root;
        FOwner = root;
        FParent = nullptr;
        // csReading is removed after ReadState; csLoading stays on until loading is finished.
        root->IncludeState(csLoading | csReading);
        // The name is set only when the text gives one that differs from the current name.
        if (!node.Name.isEmpty() && root->Name() != node.Name) {
            try {
                root->SetName(node.Name);
            } catch (const Exception &e) {
                Error(node.Line, QStringLiteral("Error reading %1: %2").arg(node.Name, e.Message()));
            }
        }
        // The root is listed first, so it gets Loaded before the components read inside it.
        FLoaded.push_back(root);
        // ReadState calls back into ReadData, which reads FNode; saving and restoring it lets
        // nested reads each see their own node.
        const TTextObject *saved = FNode;
        FNode = &node;
        root->ReadState(*this);
        FNode = saved;
        root->ExcludeState(csReading);
        // References are resolved only after the whole tree is read, so a property may name a
        // component defined further down.
        FixupReferences();
    } catch (...) {
        DropRead();
        throw;
    }
    // Outside the try because LoadRead cleans up after its own failure.
    LoadRead();
    return root;
}

// Clears the per-read lists. FUnresolved and FUnresolvedList are not cleared after a read, so they
// can still be inspected once it ends.
void TReader::BeginRead()
{
    FLoaded.clear();
    FCreated.clear();
    FFixups.clear();
    FUnresolved.clear();
    FUnresolvedList.clear();
    FRenamed.clear();
}

void TReader::LoadRead()
{
    // The lists are moved to locals and the members emptied before any Loaded runs; the locals
    // still serve the cleanup in the catch.
    std::vector<TComponentRef<TComponent>> loaded = std::move(FLoaded);
    std::vector<TComponentRef<TComponent>> created = std::move(FCreated);
    FLoaded.clear();
    FCreated.clear();
    try {
        if (BeforeLoaded) BeforeLoaded();
        // Loaded runs in list order: the root first, then each component after its children, since
        // ReadComponent lists a component once its children are read. Root R with child A holding
        // B gives R, B, A.
        for (auto &r : loaded)
            if (TComponent *c = r.Get()) c->Loaded();
    } catch (...) {
        // A component that fails once loaded (a query that cannot open)
        // fails the read: what the reader made goes, as for bad text.
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            if (TComponent *c = it->Get()) c->Free();
        for (auto &r : loaded)
            if (TComponent *c = r.Get()) c->ExcludeState(csLoading | csReading);
        throw;
    }
}

// Frees what the read created, last first, and clears the state flags of what was loaded.
void TReader::DropRead()
{
    // Nothing half-built stays: free what was created, last first.
    for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it)
        if (TComponent *c = it->Get()) c->Free();
    // Components that outlive the failure, such as inherited ones or a passed-in root, are left
    // without csLoading and csReading.
    for (auto &r : FLoaded)
        if (TComponent *c = r.Get()) c->ExcludeState(csLoading | csReading);
    FCreated.clear();
    FLoaded.clear();
}

// Reads each top-level object of the text as a new component owned by owner and parented to
// parent, returning those that were read.
std::vector<TComponent *> TReader::ReadComponents(TComponent *owner, TComponent *parent)
{
    if (!owner) throw EReadError(QStringLiteral("ReadComponents needs an owner"));
    // Parsed as a run of objects, not a single root.
    if (!FTree) FTree = TTextParser(FText).Run();
    BeginRead();
    FRoot = FLookupRoot = owner;
    // FNewOnly makes ReadComponent refuse inherited objects and is reset on every path out.
    FNewOnly = true;
    // TComponentRef entries whose Get yields null are left out of the result.
    std::vector<TComponentRef<TComponent>> kept;
    try {
        for (const auto &node : FTree->Children) {
            FOwner = owner;
            FParent = parent;
            // refusable lets an EAbort from naming skip one component; a skipped one returns
            // nullptr and is not kept.
            if (TComponent *c = ReadComponent(*node, true)) kept.push_back(c);
        }
        FixupReferences();
    } catch (...) {
        FNewOnly = false;
        DropRead();
        throw;
    }
    FNewOnly = false;
    LoadRead();
    std::vector<TComponent *> out;
    for (auto &r : kept)
        if (TComponent *c = r.Get()) out.push_back(c);
    return out;
}

// Finds an inherited component by name in the current owner, or creates a new one, then reads its
// node and lists it for Loaded.
TComponent *TReader::ReadComponent(const TTextObject &node, bool refusable)
{
    TComponent *c = nullptr;
    const QString what = node.Name.isEmpty() ? node.ClassName : node.Name;
    if (node.Kind == TTextObject::Inherited && FNewOnly)
        Error(node.Line, QStringLiteral("%1 is inherited: only new components can be read here").arg(what));
    if (node.Kind == TTextObject::Inherited) {
        // Inherited objects are not created: they must already exist under the current owner with
        // the same name.
        c = FOwner ? FOwner->FindComponent(node.Name) : nullptr;
        if (!c) Error(node.Line, QStringLiteral("Ancestor for '%1' not found").arg(node.Name));
    } else {
        const TClassInfo *cls = GetClass(node.ClassName);
        if (!cls)
            throw EClassNotFound(QStringLiteral("Line %1: Class %2 not found").arg(node.Line).arg(node.ClassName));
        if (!cls->InheritsFrom(&TComponent::StaticClass()) || !cls->CanCreate())
            Error(node.Line, QStringLiteral("Class %1 is not a component class that can be created").arg(cls->Name()));
        SetNextComponentState(csLoading);
        try {
            // The new component is created with FOwner as its owner.
            c = static_cast<TComponent *>(cls->NewInstance(FOwner));
        } catch (const EReadError &) {
            SetNextComponentState(0);
            throw;
        } catch (const Exception &e) {
            SetNextComponentState(0);
            Error(node.Line, QStringLiteral("Error creating %1: %2").arg(what, e.Message()));
        }
        FCreated.push_back(c);
        // Inline is marked before naming and parenting.
        if (node.Kind == TTextObject::Inline) c->SetInline(true);
        try {
            QString name = node.Name;
            // OnSetName may change the name; the old name maps to the new one, keyed in upper case
            // so ResolveReference matches it regardless of case.
            if (OnSetName) {
                OnSetName(c, name);
                if (name != node.Name) FRenamed.insert(node.Name.toUpper(), name);
            }
            c->SetName(name);
            if (FParent) c->SetParentComponent(FParent);
        } catch (const EReadError &) {
            throw;
        } catch (const EAbort &e) {
            if (!refusable) Error(node.Line, QStringLiteral("Error reading %1: %2").arg(what, e.Message()));
            c->Free();
            return nullptr;
        } catch (const Exception &e) {
            Error(node.Line, QStringLiteral("Error reading %1: %2").arg(what, e.Message()));
        }
    }
    c->IncludeState(csLoading | csReading);
    const TTextObject *saved = FNode;
    FNode = &node;
    c->ReadState(*this);
    FNode = saved;
    c->ExcludeState(csReading);
    // The [n] order is applied only when there is a parent to order the child within.
    if (node.Position >= 0 && FParent) FParent->SetChildOrder(c, node.Position);
    // Only a component that was there before the read (an ancestor's) can be
    // listed already; a new one is not looked for among thousands.
    const bool listed = node.Kind == TTextObject::Inherited &&
                        std::any_of(FLoaded.begin(), FLoaded.end(), [c](const auto &r) { return r.Get() == c; });
    if (!listed) FLoaded.push_back(c);
    return c;
}

// Called back from ReadState: sets the node's properties first, then reads its children with the
// owner and parent the instance chooses.
void TReader::ReadData(TComponent *instance)
{
    if (!FNode) throw EReadError(QStringLiteral("ReadData called outside ReadRootComponent"));
    const TTextObject &node = *FNode;
    for (const auto &p : node.Props)
        ReadProperty(instance, p.Path, p.Value, p.Line);
    TComponent *oldOwner = FOwner;
    TComponent *oldParent = FParent;
    FParent = instance->GetChildParent();
    FOwner = instance->GetChildOwner();
    // When the instance gives no child owner, children go to the root.
    if (!FOwner) FOwner = FRoot;
    for (const auto &child : node.Children)
        ReadComponent(*child);
    // Restored so that the next sibling is read with the outer owner and parent.
    FOwner = oldOwner;
    FParent = oldParent;
}

// First the class-wide obsolete registry, then FObsolete entries: "Name" matches in any class,
// "Class.Name" only in objects inheriting from Class, so "TButton.Glyph" skips Glyph on TButton
// and its descendants.
bool TReader::IsObsolete(const TObject *obj, const QString &name) const
{
    if (IsObsoleteProperty(obj->ClassType(), name)) return true;
    for (const QString &entry : FObsolete) {
        qsizetype dot = entry.lastIndexOf(QLatin1Char('.'));
        if (dot < 0) {
            if (SameText(entry, name)) return true;
        } else if (SameText(entry.mid(dot + 1), name) && obj->InheritsFrom(entry.left(dot))) {
            return true;
        }
    }
    return false;
}

// Walks the dotted path through class-typed subobjects, then sets the last part, offering unknown
// names to DefineProperties and the obsolete lists before failing.
void TReader::ReadProperty(TComponent *instance, const QString &path, const TTextValue &value, int line)
{
    const QString where =
        (instance->Name().isEmpty() ? instance->ClassName() : instance->Name()) + QLatin1Char('.') + path;
    const QStringList parts = path.split(QLatin1Char('.'));
    TObject *obj = instance;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const TPropInfo *p = obj->ClassType()->FindProperty(parts[i]);
        if (p && p->Kind == TPropKind::pkClass) {
            // A class-typed subobject that is null fails the read, as there is nothing to set its
            // properties on.
            TObject *sub = p->GetObj(obj);
            if (!sub) Error(line, QStringLiteral("Error reading %1: %2 is nil").arg(where, parts[i]));
            obj = sub;
            continue;
        }
        // "Lines.Strings" on a string-list property passes the whole value to SetPropValue; this
        // is the form WriteProperty writes.
        if (p && p->Kind == TPropKind::pkStrings && i + 2 == parts.size() &&
            SameText(parts[i + 1], QStringLiteral("Strings"))) {
            SetPropValue(instance, obj, p, value, path, where, line);
            return;
        }
        // An obsolete name partway along the path drops the whole line silently.
        if (!p && IsObsolete(obj, parts[i])) return;
        Error(line, QStringLiteral("Error reading %1: Property %2 does not exist in class %3")
                        .arg(where, parts.mid(i).join(QLatin1Char('.')), obj->ClassName()));
    }
    const QString &name = parts.last();
    if (const TPropInfo *p = obj->ClassType()->FindProperty(name)) {
        SetPropValue(instance, obj, p, value, path, where, line);
        return;
    }
    // A name no property matches may still be one that the object's DefineProperties handles.
    if (auto *pers = dynamic_cast<TPersistent *>(obj); pers && ReadDefined(pers, name, value, line, where)) return;
    if (IsObsolete(obj, name)) return;
    Error(
        line,
        QStringLiteral("Error reading %1: Property %2 does not exist in class %3").arg(where, name, obj->ClassName()));
}

// Points FDefName and a one-item cursor at the value, then runs DefineProperties; a matching
// DefineProperty or DefineBinaryProperty call reads through the cursor stack. Returns whether any
// call handled the name.
bool TReader::ReadDefined(TPersistent *pers, const QString &name, const TTextValue &value, int line,
                          const QString &where)
{
    FDefName = name;
    FDefHandled = false;
    FDefLine = line;
    FCursor.clear();
    // The base cursor spans the single value: one item with index 0.
    FCursor.push_back({&value, 1, 0});
    try {
        pers->DefineProperties(this);
    } catch (const EReadError &) {
        FDefName.clear();
        throw;
    } catch (const Exception &e) {
        FDefName.clear();
        Error(line, QStringLiteral("Error reading %1: %2").arg(where, e.Message()));
    }
    FDefName.clear();
    const bool handled = FDefHandled;
    // A handled value must be read completely: all lists closed, leaving one cursor level, and its
    // single item consumed.
    if (handled && (FCursor.size() != 1 || FCursor.back().Index != 1))
        Error(line, QStringLiteral("Error reading %1: the value was not read completely").arg(where));
    FCursor.clear();
    return handled;
}

// Parses the reader's whole text as one value and applies it to the dotted path on instance,
// through ReadProperty for a string list, else through DefineProperties of the object at the path.
// Returns false when the path does not reach a TPersistent.
bool TReader::ReadStoredProperty(TComponent *instance, const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('.'));
    TObject *obj = instance;
    for (qsizetype i = 0; obj && i + 1 < parts.size(); ++i) {
        const TPropInfo *p = obj->ClassType()->FindProperty(parts[i]);
        if (p && p->Kind == TPropKind::pkStrings && i + 2 == parts.size() &&
            SameText(parts[i + 1], QStringLiteral("Strings"))) {
            const TTextValue value = TTextParser(FText).Single();
            ReadProperty(instance, path, value, value.Line);
            return true;
        }
        // Each intermediate part must be a class-typed property; otherwise obj becomes null, the
        // loop stops and the call returns false.
        obj = p && p->Kind == TPropKind::pkClass ? p->GetObj(obj) : nullptr;
    }
    auto *pers = dynamic_cast<TPersistent *>(obj);
    if (!pers) return false;
    const TTextValue value = TTextParser(FText).Single();
    const QString where =
        (instance->Name().isEmpty() ? instance->ClassName() : instance->Name()) + QLatin1Char('.') + path;
    return ReadDefined(pers, parts.last(), value, value.Line, where);
}

void TReader::SetPropValue(TComponent *instance, TObject *obj, const TPropInfo *prop, const TTextValue &value,
                           const QString &path, const QString &where, int line)
{
    auto bad = [&](const QString &detail) {
        Error(line, QStringLiteral("Error reading %1: Invalid property value (%2)").arg(where, detail));
    };
    auto expect = [&](TTextValue::Type t, const char *what) {
        if (value.Kind != t)
            bad(QStringLiteral("%1 expected, %2 found")
                    .arg(QLatin1String(what), QLatin1String(ValueKindText(value.Kind))));
    };
    // A read-only property is refused before its value is looked at, except a class-typed one,
    // which gets its own message below.
    if (!prop->Writable() && prop->Kind != TPropKind::pkClass)
        Error(line, QStringLiteral("Error reading %1: Property %2 is read-only").arg(where, prop->Name));
    try {
        switch (prop->Kind) {
        case TPropKind::pkOrdinal:
            expect(TTextValue::vInt, "an integer");
            // OrdMin and OrdMax are both inclusive bounds.
            if (value.Int < prop->OrdMin || value.Int > prop->OrdMax)
                bad(QStringLiteral("%1 is out of range").arg(value.Int));
            prop->SetOrd(obj, value.Int);
            break;
        case TPropKind::pkEnum: {
            expect(TTextValue::vIdent, "an identifier");
            qsizetype idx = -1;
            // Names compare case-insensitively; with no break, the last matching name wins.
            for (qsizetype i = 0; i < prop->Names.size(); ++i)
                if (SameText(prop->Names[i], value.Str)) idx = i;
            if (idx < 0)
                bad(QStringLiteral("'%1' is not one of %2").arg(value.Str, prop->Names.join(QStringLiteral(", "))));
            prop->SetOrd(obj, idx);
            break;
        }
        case TPropKind::pkSet: {
            expect(TTextValue::vSet, "a set");
            int64_t bits = 0;
            for (const QString &id : value.Set) {
                qsizetype idx = -1;
                for (qsizetype i = 0; i < prop->Names.size(); ++i)
                    if (SameText(prop->Names[i], id)) idx = i;
                // The index is capped at 62 so the shift stays below the sign bit. Bit i means
                // Names[i]: [b, d] with Names a, b, c, d gives 2 + 8 = 10.
                if (idx < 0 || idx >= 63)
                    bad(QStringLiteral("'%1' is not one of %2").arg(id, prop->Names.join(QStringLiteral(", "))));
                bits |= int64_t(1) << idx;
            }
            prop->SetOrd(obj, bits);
            break;
        }
        case TPropKind::pkFloat:
            // An integer is accepted for a float property: "Left = 3" sets 3.0.
            if (value.Kind == TTextValue::vInt)
                prop->SetFloat(obj, double(value.Int));
            else {
                expect(TTextValue::vFloat, "a number");
                prop->SetFloat(obj, value.Float);
            }
            break;
        case TPropKind::pkString:
        case TPropKind::pkWString:
            expect(TTextValue::vString, "a string");
            prop->SetStr(obj, value.Str);
            break;
        case TPropKind::pkStrings: {
            expect(TTextValue::vList, "a list of strings");
            QStringList list;
            for (const auto &item : value.List) {
                if (item.Kind != TTextValue::vString) bad(QStringLiteral("a list of strings expected"));
                list << item.Str;
            }
            prop->SetList(obj, list);
            break;
        }
        case TPropKind::pkComponent:
            expect(TTextValue::vIdent, "a component name");
            // nil clears the reference at once; any other name becomes a fixup resolved after the
            // whole tree is read.
            if (SameText(value.Str, QStringLiteral("nil")))
                prop->SetObj(obj, nullptr);
            else
                FFixups.push_back({instance, obj, prop, value.Str, where, path, line});
            break;
        case TPropKind::pkMethod: {
            expect(TTextValue::vIdent, "a method name");
            if (SameText(value.Str, QStringLiteral("nil"))) {
                prop->BindMethod(obj, nullptr, nullptr);
                break;
            }
            // With FNameOnlyEvents only the handler's name is stored, with no lookup in the root
            // class.
            if (FNameOnlyEvents) {
                prop->SetMethodName(obj, value.Str);
                break;
            }
            // Handlers are looked up in the root's class. OnMethodNotFound returning true skips
            // the property instead of failing.
            const THandlerInfo *h = FindHandler(FRoot->ClassType(), value.Str);
            if (!h) {
                if (OnMethodNotFound && OnMethodNotFound(value.Str)) break;
                Error(line, QStringLiteral("Error reading %1: Method %2 not found in class %3")
                                .arg(where, value.Str, FRoot->ClassName()));
            }
            if (h->Signature != prop->MethodSig)
                Error(line, QStringLiteral("Error reading %1: Method %2 does not fit the event %3")
                                .arg(where, value.Str, prop->Name));
            // The root is bound as the handler's object, which TEvent keeps as Data.
            prop->BindMethod(obj, h, FRoot);
            break;
        }
        case TPropKind::pkClass:
            bad(QStringLiteral("%1 is an object; its properties are set one by one").arg(prop->Name));
        }
    } catch (const EReadError &) {
        throw;
    } catch (const Exception &e) {
        Error(line, QStringLiteral("Error reading %1: %2").arg(where, e.Message()));
    }
}

// The first part goes through the rename map, then is looked up among the root's components, then
// as "Owner" or the root's own name, then through the global finders. Later parts descend by
// FindComponent: "Form2.Table1" finds Table1 inside Form2, and an "Owner" part is skipped, so
// "Button1.Owner" finds Button1.
TComponent *TReader::ResolveReference(const QString &name) const
{
    QStringList parts = name.split(QLatin1Char('.'));
    // A component renamed as it was read is still called by its old name in the text.
    if (auto it = FRenamed.constFind(parts[0].toUpper()); it != FRenamed.constEnd()) parts[0] = *it;
    TComponent *c = FRoot->FindComponent(parts[0]);
    if (!c && (SameText(parts[0], QStringLiteral("Owner")) || SameText(parts[0], FRoot->Name()))) c = FRoot;
    if (!c) c = FindGlobalComponent(parts[0]);
    for (qsizetype i = 1; c && i < parts.size(); ++i) {
        if (SameText(parts[i], QStringLiteral("Owner"))) continue;
        c = c->FindComponent(parts[i]);
    }
    return c;
}

void TReader::FixupReferences()
{
    // Moved out first, so the list is empty even if a setter throws.
    std::vector<Fixup> fixups = std::move(FFixups);
    FFixups.clear();
    for (auto &f : fixups) {
        // Entries with no instance are skipped.
        if (!f.Instance) continue;
        TComponent *target = ResolveReference(f.Name);
        // An unresolved name is not an error: it is recorded as "Where=Name" in FUnresolved and in
        // FUnresolvedList, and the property keeps its value.
        if (!target) {
            FUnresolved << f.Where + QLatin1Char('=') + f.Name;
            FUnresolvedList.push_back({f.Instance, f.Path, f.Name});
            continue;
        }
        try {
            f.Prop->SetObj(f.Object, target);
        } catch (const Exception &e) {
            Error(f.Line, QStringLiteral("Error reading %1: %2").arg(f.Where, e.Message()));
        }
    }
}

void TReader::DefineProperty(const QString &name, const TReaderProc &readData, const TWriterProc &, bool)
{
    // Only the first call naming FDefName during ReadDefined acts; every other call returns at
    // once.
    if (FDefHandled || FDefName.isEmpty() || !SameText(name, FDefName)) return;
    FDefHandled = true;
    // With no read procedure the value is skipped, so it still counts as read completely.
    if (readData)
        readData(*this);
    else
        SkipValue();
}

void TReader::DefineBinaryProperty(const QString &name, const TStreamProc &readData, const TStreamProc &, bool)
{
    if (FDefHandled || FDefName.isEmpty() || !SameText(name, FDefName)) return;
    FDefHandled = true;
    // The bytes are consumed even when no read procedure is given.
    QByteArray bytes = ReadBinary();
    if (readData) {
        TMemoryStream ms(bytes);
        readData(ms);
    }
}

// Returns the next item of the innermost cursor, failing when it is exhausted. The reference
// points into the parsed tree, which outlives the read.
const TTextValue &TReader::NextValue(const char *expected)
{
    if (FCursor.empty() || FCursor.back().Index >= FCursor.back().Count)
        Error(FDefLine, QStringLiteral("Error reading %1: %2 expected, but there is no more data")
                            .arg(FDefName, QLatin1String(expected)));
    Cursor &c = FCursor.back();
    return c.Items[c.Index++];
}

const TTextValue &TReader::NextValueOf(int kind, const char *expected)
{
    const TTextValue &v = NextValue(expected);
    if (int(v.Kind) != kind)
        Error(v.Line, QStringLiteral("Error reading %1: Invalid property value (%2 expected, %3 found)")
                          .arg(FDefName, QLatin1String(expected), QLatin1String(ValueKindText(v.Kind))));
    return v;
}

int64_t TReader::ReadInteger()
{
    const TTextValue &v = NextValueOf(TTextValue::vInt, "an integer");
    return v.Int;
}

// An integer value is accepted where a float is read.
double TReader::ReadFloat()
{
    const TTextValue &v = NextValue("a number");
    if (v.Kind == TTextValue::vInt) return double(v.Int);
    if (v.Kind != TTextValue::vFloat)
        Error(v.Line, QStringLiteral("Error reading %1: Invalid property value (a number expected, %2 found)")
                          .arg(FDefName, QLatin1String(ValueKindText(v.Kind))));
    return v.Float;
}

QString TReader::ReadString()
{
    const TTextValue &v = NextValueOf(TTextValue::vString, "a string");
    return v.Str;
}

QString TReader::ReadIdent()
{
    const TTextValue &v = NextValueOf(TTextValue::vIdent, "an identifier");
    return v.Str;
}

// True and False are identifiers, compared case-insensitively.
bool TReader::ReadBoolean()
{
    QString id = ReadIdent();
    if (SameText(id, QStringLiteral("True"))) return true;
    if (SameText(id, QStringLiteral("False"))) return false;
    Error(FDefLine, QStringLiteral("Error reading %1: Invalid property value (True or False expected, '%2' found)")
                        .arg(FDefName, id));
}

// Pushes a cursor over the list's items, so the following reads take them one by one until
// ReadListEnd.
void TReader::ReadListBegin()
{
    const TTextValue &v = NextValueOf(TTextValue::vList, "a list");
    FCursor.push_back({v.List.data(), v.List.size(), 0});
}

bool TReader::EndOfList()
{
    // Also true when no cursor exists at all.
    return FCursor.empty() || FCursor.back().Index >= FCursor.back().Count;
}

void TReader::ReadListEnd()
{
    // Fewer than two levels means no list is open; items left unread also fail.
    if (FCursor.size() < 2 || !EndOfList())
        Error(FDefLine, QStringLiteral("Error reading %1: end of list expected").arg(FDefName));
    FCursor.pop_back();
}

QByteArray TReader::ReadBinary()
{
    const TTextValue &v = NextValueOf(TTextValue::vBinary, "binary data");
    return v.Bin;
}

void TReader::SkipValue()
{
    // Consumes one value of any kind; a whole list counts as one value.
    NextValue("a value");
}

// ---- TWriter ------------------------------------------------------------------------------

TWriter::TWriter(TStream &stream) : FStream(stream) {}

TWriter::~TWriter() = default;

// Printable ASCII goes inside quotes, any other code unit as a decimal #code: "a'b" followed by a
// newline gives 'a''b'#10, and an empty string gives ''.
QString TWriter::QuoteString(const QString &s)
{
    if (s.isEmpty()) return QStringLiteral("''");
    QString out;
    bool inQuote = false;
    for (QChar c : s) {
        ushort u = c.unicode();
        if (u >= 32 && u <= 126) {
            if (!inQuote) {
                out += QLatin1Char('\'');
                inQuote = true;
            }
            if (c == QLatin1Char('\''))
                out += QLatin1String("''");
            else
                out += c;
        } else {
            if (inQuote) {
                out += QLatin1Char('\'');
                inQuote = false;
            }
            out += QLatin1Char('#') + QString::number(u);
        }
    }
    if (inQuote) out += QLatin1Char('\'');
    return out;
}

// The whole text is built in FOut and written as UTF-8 in one call, so a failed write puts nothing
// on the stream.
void TWriter::WriteRootComponent(TComponent *root)
{
    FRoot = FLookupRoot = root;
    FDepth = 0;
    FOut.clear();
    WriteComponent(root);
    FStream.WriteBytes(FOut.toUtf8());
    FOut.clear();
}

void TWriter::WriteComponents(TComponent *lookupRoot, const std::vector<TComponent *> &components)
{
    FRoot = FLookupRoot = lookupRoot;
    FDepth = 0;
    FOut.clear();
    // With FNewObjects set, ancestor components are written with "object" instead of "inherited",
    // so that ReadComponents accepts them.
    FNewObjects = true;
    try {
        for (TComponent *c : components)
            WriteComponent(c);
    } catch (...) {
        FNewObjects = false;
        FOut.clear();
        throw;
    }
    FNewObjects = false;
    FStream.WriteBytes(FOut.toUtf8());
    FOut.clear();
}

void TWriter::WriteComponent(TComponent *component)
{
    // csWriting is set around WriteState and cleared again also when it throws.
    component->IncludeState(csWriting);
    try {
        component->WriteState(*this);
    } catch (...) {
        component->ExcludeState(csWriting);
        throw;
    }
    component->ExcludeState(csWriting);
}

// Called back from WriteState: writes the head, the properties, then the children, and closes with
// "end" at the outer depth.
void TWriter::WriteData(TComponent *instance)
{
    TComponent *oldInstance = FInstance;
    FInstance = instance;
    const char *head = instance->HasState(csInline)                     ? "inline "
                       : instance->HasState(csAncestor) && !FNewObjects ? "inherited "
                                                                        : "object ";
    // Gives "object Button1: TButton", or "object TButton" when unnamed; both forms parse back
    // through Object.
    FOut += Indent(FDepth) + QLatin1String(head) +
            (instance->Name().isEmpty() ? instance->ClassName()
                                        : instance->Name() + QStringLiteral(": ") + instance->ClassName()) +
            QLatin1Char('\n');
    ++FDepth;
    WriteProperties(instance, QString());
    TComponent *oldRoot = FRoot;
    TComponent *oldLookup = FLookupRoot;
    // An inline component below the root becomes root and lookup root for its own children, so
    // their references are written relative to it; both are restored afterwards.
    if (instance != FRoot && instance->HasState(csInline)) FRoot = FLookupRoot = instance;
    instance->GetChildren([this](TComponent *child) { WriteComponent(child); }, FRoot);
    FRoot = oldRoot;
    FLookupRoot = oldLookup;
    FInstance = oldInstance;
    --FDepth;
    FOut += Indent(FDepth) + QStringLiteral("end\n");
}

void TWriter::WriteProperties(TObject *instance, const QString &prefix)
{
    // Published properties first, then DefineProperties with FPrefix set, so that defined
    // properties of a subobject get the same dotted prefix.
    for (const TPropInfo *p : instance->ClassType()->Properties())
        WriteProperty(instance, p, prefix);
    if (auto *pers = dynamic_cast<TPersistent *>(instance)) {
        QString saved = FPrefix;
        FPrefix = prefix;
        pers->DefineProperties(this);
        FPrefix = saved;
    }
}

void TWriter::WriteProperty(TObject *instance, const TPropInfo *prop, const QString &prefix)
{
    if (!prop->IsStored(instance)) return;
    if (prop->Kind == TPropKind::pkClass) {
        TObject *sub = prop->GetObj(instance);
        // A class-typed subobject that is not a component is written as dotted properties of its
        // own; a component-valued one is not written here.
        if (sub && !dynamic_cast<TComponent *>(sub)) WriteProperties(sub, prefix + prop->Name + QLatin1Char('.'));
        return;
    }
    const QString name = prefix + prop->Name;
    // An empty, writable component reference asks OnUnresolvedReference for a pending name, so a
    // name left unresolved on reading can be written again.
    if (prop->Kind == TPropKind::pkComponent && prop->Writable() && !prop->GetObj(instance) && OnUnresolvedReference &&
        FInstance) {
        const QString pending = OnUnresolvedReference(FInstance, name);
        if (!pending.isEmpty()) {
            BeginProperty(name);
            WriteIdent(pending);
            EndProperty();
        }
        return;
    }
    // Read-only properties and properties at their default values are not written.
    if (!prop->Writable() || prop->IsDefaultValue(instance)) return;
    switch (prop->Kind) {
    case TPropKind::pkOrdinal:
        BeginProperty(name);
        WriteInteger(prop->GetOrd(instance));
        break;
    case TPropKind::pkEnum: {
        int64_t v = prop->GetOrd(instance);
        BeginProperty(name);
        // An enum value outside the names is written as its integer.
        if (v >= 0 && v < prop->Names.size())
            WriteIdent(prop->Names[qsizetype(v)]);
        else
            WriteInteger(v);
        break;
    }
    case TPropKind::pkSet: {
        int64_t v = prop->GetOrd(instance);
        QStringList ids;
        // Bits from 63 upwards are not written, matching the reader's cap.
        for (qsizetype i = 0; i < prop->Names.size() && i < 63; ++i)
            if (v & (int64_t(1) << i)) ids << prop->Names[i];
        BeginProperty(name);
        Value(QLatin1Char('[') + ids.join(QStringLiteral(", ")) + QLatin1Char(']'));
        break;
    }
    case TPropKind::pkFloat:
        BeginProperty(name);
        WriteFloat(prop->GetFloat(instance));
        break;
    case TPropKind::pkString:
    case TPropKind::pkWString:
        BeginProperty(name);
        WriteString(prop->GetStr(instance));
        break;
    case TPropKind::pkStrings: {
        const QStringList list = prop->GetList(instance);
        // Written as "Name.Strings = (...)", the form ReadProperty routes back to the string list.
        BeginProperty(name + QStringLiteral(".Strings"));
        WriteListBegin();
        for (const QString &s : list)
            WriteString(s);
        WriteListEnd();
        break;
    }
    case TPropKind::pkComponent: {
        QString ref = ReferenceName(static_cast<TComponent *>(prop->GetObj(instance)));
        // A reference that cannot be named writes nothing.
        if (ref.isEmpty()) return;
        BeginProperty(name);
        WriteIdent(ref);
        break;
    }
    case TPropKind::pkMethod:
        BeginProperty(name);
        WriteIdent(prop->GetMethodName(instance));
        break;
    case TPropKind::pkClass:
        return;
    }
    EndProperty();
}

// A component owned by the lookup root gives "Button1", the lookup root itself "Owner", one owned
// by a named other "Form2.Table1", else "Button1.Owner"; ResolveReference reads each form.
QString TWriter::ReferenceName(TComponent *c) const
{
    if (!c) return QString();
    if (c->Owner() == FLookupRoot && !c->Name().isEmpty()) return c->Name();
    if (c == FLookupRoot) return QStringLiteral("Owner");
    if (c->Owner() && !c->Owner()->Name().isEmpty() && !c->Name().isEmpty())
        return c->Owner()->Name() + QLatin1Char('.') + c->Name();
    if (!c->Name().isEmpty()) return c->Name() + QStringLiteral(".Owner");
    return QString();
}

// FValues counts values written at the top level of the property and FListDepth the lists now
// open; DefineProperty checks both afterwards.
void TWriter::BeginProperty(const QString &name)
{
    FOut += Indent(FDepth) + name + QStringLiteral(" = ");
    FValues = 0;
    FListDepth = 0;
}

void TWriter::EndProperty()
{
    FOut += QLatin1Char('\n');
}

// A top-level value goes on the property's line after "= "; each list item starts a new line,
// indented by depth plus list depth.
void TWriter::Value(const QString &text)
{
    if (FListDepth == 0) {
        ++FValues;
        FOut += text;
    } else {
        FOut += QLatin1Char('\n') + Indent(FDepth + FListDepth) + text;
    }
}

void TWriter::WriteInteger(int64_t value)
{
    Value(QString::number(value));
}

void TWriter::WriteFloat(double value)
{
    Value(FloatToText(value));
}

void TWriter::WriteString(const QString &value)
{
    Value(QuoteString(value));
}

void TWriter::WriteIdent(const QString &ident)
{
    Value(ident);
}

void TWriter::WriteBoolean(bool value)
{
    Value(value ? QStringLiteral("True") : QStringLiteral("False"));
}

void TWriter::WriteListBegin()
{
    Value(QStringLiteral("("));
    ++FListDepth;
}

void TWriter::WriteListEnd()
{
    // The closing parenthesis goes on the same line as the last item.
    if (FListDepth == 0) throw EWriteError(QStringLiteral("WriteListEnd without WriteListBegin"));
    FOut += QLatin1Char(')');
    --FListDepth;
}

void TWriter::WriteBinary(const QByteArray &data)
{
    Value(QStringLiteral("{"));
    // Upper-case hex, 64 digits or 32 bytes per line, indented one level deeper than the current
    // line; the opening brace counts as the one value.
    const QByteArray hex = data.toHex().toUpper();
    for (qsizetype i = 0; i < hex.size(); i += 64)
        FOut += QLatin1Char('\n') + Indent(FDepth + FListDepth + 1) + QString::fromLatin1(hex.mid(i, 64));
    FOut += QLatin1Char('}');
}

void TWriter::DefineProperty(const QString &name, const TReaderProc &, const TWriterProc &writeData, bool hasData)
{
    // Nothing is written without data or a write procedure.
    if (!hasData || !writeData) return;
    const QString full = FPrefix + name;
    BeginProperty(full);
    writeData(*this);
    // A defined property must write exactly one value with all lists closed, which is the shape
    // ReadDefined requires when reading it back.
    if (FValues != 1 || FListDepth != 0)
        throw EWriteError(QStringLiteral("The defined property %1 must write exactly one value").arg(full));
    EndProperty();
}

void TWriter::DefineBinaryProperty(const QString &name, const TStreamProc &, const TStreamProc &writeData, bool hasData)
{
    if (!hasData || !writeData) return;
    TMemoryStream ms;
    // The bytes are collected first and then written as one {...} value.
    writeData(ms);
    BeginProperty(FPrefix + name);
    WriteBinary(ms.Data());
    EndProperty();
}

// ---- convenience ------------------------------------------------------------------------

QString ComponentToText(TComponent *root)
{
    // The text is built in memory and decoded from UTF-8, the encoding WriteRootComponent writes.
    TMemoryStream ms;
    TWriter w(ms);
    w.WriteRootComponent(root);
    return QString::fromUtf8(ms.Data());
}

TComponent *TextToComponent(const QString &text, TComponent *root, const QStringList &obsolete)
{
    // The obsolete names are set before reading, so properties named there are skipped instead of
    // failing the read.
    TReader r(text);
    r.SetObsoleteProperties(obsolete);
    return r.ReadRootComponent(root);
}

// ---- form files ---------------------------------------------------------------------------

namespace {
// The file's bytes, refused above the size limit before they are parsed.
// A file whose size cannot be told in advance (a pipe) is read up to one
// byte past the limit, so it cannot run the reader out of memory either.
QByteArray ReadFormFileBytes(const QString &fileName)
{
    // A known size above the limit is refused before any byte is read.
    TFileStream file(fileName, fmOpenRead);
    auto tooLarge = [&fileName]() {
        return EReadError(QStringLiteral("File \"%1\" is larger than %2 bytes: it is not read as a form")
                              .arg(fileName)
                              .arg(MaxComponentFileSize));
    };
    if (file.Size() > MaxComponentFileSize) throw tooLarge();
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        // A negative count or a stored error fails with the system's message for that error.
        const int64_t n = file.Read(chunk, sizeof chunk);
        if (n < 0 || file.LastError() != 0)
            throw EReadError(QStringLiteral("Cannot read file \"%1\". %2")
                                 .arg(fileName, QString::fromLocal8Bit(std::strerror(file.LastError()))));
        if (n == 0) break;
        // Checked before appending, so the buffer never grows past MaxComponentFileSize.
        if (bytes.size() + n > MaxComponentFileSize) throw tooLarge();
        bytes.append(chunk, qsizetype(n));
    }
    return bytes;
}
} // namespace

TComponent *ReadComponentFile(const QString &fileName, TComponent *root,
                              const std::function<void(TReader &reader)> &prepare)
{
    // The whole file is read into memory first; the reader constructor then refuses binary forms
    // and drops a byte order mark.
    TMemoryStream text(ReadFormFileBytes(fileName));
    TReader reader(text);
    // The prepare callback configures the reader, such as its obsolete list or OnSetName, before
    // anything is read.
    if (prepare) prepare(reader);
    return reader.ReadRootComponent(root);
}

void WriteComponentFile(const QString &fileName, TComponent *root)
{
    // The whole text first: a component that fails to write costs nothing on disk.
    TMemoryStream text;
    TWriter writer(text);
    writer.WriteRootComponent(root);
    // The file is written only once the whole text exists; SaveFileReplacing receives the finished
    // bytes.
    SaveFileReplacing(fileName, [&text](TStream &out) { out.WriteBytes(text.Data()); });
}

} // namespace ixo
