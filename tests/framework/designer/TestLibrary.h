#pragma once
// A small component library for the design host's tests: a non-visual
// source with a property of each kind the designer handles, a component
// with a property of each kind the inspector edits, a box that sits only on
// forms, a component editor for the source, a property editor for the link
// of a sub-source, and their registration (palette page "Samples"). The box's palette picture is embedded in the
// test program (tests/data/designer/TTestBox.bmp).
#include "framework/classes/Filer.h"
#include "framework/designer/DesignIntf.h"
#include "framework/designer/DesignSession.h"
#include "framework/designer/PropertyEditors.h"
#include "framework/forms/Controls.h"
#include "framework/graphics/Color.h"

#include <ostream>

// Readable texts, rectangles and points in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
namespace ixo {
inline void PrintTo(const TRect &r, std::ostream *os)
{
    *os << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
}
inline void PrintTo(const TPoint &p, std::ostream *os)
{
    *os << "(" << p.X << "," << p.Y << ")";
}
} // namespace ixo

namespace ixo::test {

class TTestSource;

// A sub-object of the source: owned by it, written as "Settings.Level".
class TTestSettings : public TPersistent {
    IXO_CLASS(TTestSettings, TPersistent)
public:
    explicit TTestSettings(TTestSource *owner = nullptr) : FOwner(owner) {}
    static void Publish(TPublisher<TTestSettings> &p);
    TPersistent *GetOwner() const override;
    int32_t Level = 0;
    TComponentRef<TComponent> Target;

private:
    TTestSource *FOwner;
};

class TTestSource : public TComponent {
    IXO_CLASS(TTestSource, TComponent)
public:
    explicit TTestSource(TComponent *owner) : TComponent(owner), FSettings(this) {}
    static void Publish(TPublisher<TTestSource> &p);
    TTestSettings *Settings() const { return const_cast<TTestSettings *>(&FSettings); }

    int32_t Count = 0;
    QString Text;
    TComponentRef<TComponent> Link;
    TNotifyEvent OnChange;
    // Writing a source so marked fails (a defined property that writes two values).
    bool FailWrite = false;

protected:
    void DefineProperties(TFiler *filer) override;

private:
    TTestSettings FSettings;
};

// A source of its own kind, for editor lookups by the most derived class.
class TTestSubSource : public TTestSource {
    IXO_CLASS(TTestSubSource, TTestSource)
public:
    using TTestSource::TTestSource;
};

enum TTestShape : uint8_t { tsSquare, tsRound, tsStar };
enum TTestOption : uint8_t { toBold, toFramed, toShaded };

// A property of every kind the inspector edits. Setting a negative Count
// fails with "Count must not be negative" and leaves it as it was.
class TTestKinds : public TComponent {
    IXO_CLASS(TTestKinds, TComponent)
public:
    explicit TTestKinds(TComponent *owner) : TComponent(owner), FSettings(nullptr) {}
    static void Publish(TPublisher<TTestKinds> &p);
    int32_t Count() const { return FCount; }
    void SetCount(int32_t value);
    TTestSettings *Settings() const { return const_cast<TTestSettings *>(&FSettings); }

    int16_t Small = 0;
    TTestShape Shape = tsSquare;
    bool Visible = true;
    int64_t Options = 0; // a set of TTestOption
    double Ratio = 0;
    QString Caption;
    TColor Color = clWhite;
    QStringList Lines;
    TComponentRef<TTestSource> Source;
    TNotifyEvent OnChange;

private:
    int32_t FCount = 0;
    TTestSettings FSettings;
};

// Shares some of TTestKinds' property names: Caption and Count alike,
// Shape with other identifiers, Source of another class.
class TTestOtherKinds : public TComponent {
    IXO_CLASS(TTestOtherKinds, TComponent)
public:
    using TComponent::TComponent;
    static void Publish(TPublisher<TTestOtherKinds> &p);
    int32_t Count = 0;
    QString Caption;
    TTestOption Shape = toBold;
    TComponentRef<TComponent> Source;
};

// The editor the library registers for the Link of a TTestSubSource: it
// offers the sources alone.
class TTestLinkProperty : public TComponentProperty {
public:
    using TComponentProperty::TComponentProperty;
    void GetValues(const TGetStrProc &proc) override;
};

class TTestBox : public TGraphicControl {
    IXO_CLASS(TTestBox, TGraphicControl)
public:
    explicit TTestBox(TComponent *owner) : TGraphicControl(owner) { SetBounds(0, 0, 65, 17); }
    // Refuses any parent but a form with the silent abort.
    void SetParent(TWinControl *parent) override;
};

// "Edit source" and "Clear source": the first counts, the second empties Text.
class TTestSourceEditor : public TComponentEditor {
public:
    TTestSourceEditor(TComponent *component, IDesigner *designer);
    ~TTestSourceEditor() override;
    void ExecuteVerb(int index) override;
    QString GetVerb(int index) override;
    int GetVerbCount() override { return 2; }
    static int Made;  // editors made so far
    static int Alive; // editors not yet freed
    static int Edits; // times "Edit source" ran
};

// The library's registration (once per process).
void RegisterTestLibrary();

// A component of the class made by the module's designer, as a user drops one.
template <class T> T *Create(TDesignModule *module)
{
    return static_cast<T *>(module->CreateComponent(T::StaticClass(), nullptr, 0, 0, 0, 0));
}

// Counts what the designers are told was modified.
struct ModifiedCounter : IDesignNotification {
    int Count = 0;
    void DesignerModified(TDesignModule &) override { ++Count; }
};

} // namespace ixo::test
