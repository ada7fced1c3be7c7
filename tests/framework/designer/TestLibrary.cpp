/*
 * Implements the test library declared in the header. Each Publish lists a class's published
 * properties in order, and a few overrides add the behaviour the designer tests probe: a defined
 * property that cannot be written, a parent check, and a component-name list narrowed to sources.
 * TTestSourceEditor tracks its lifetime in static counters. RegisterTestLibrary installs pages,
 * classes and editors behind std::call_once, so any test may call it first and later calls change
 * nothing.
 */
#include "TestLibrary.h"

#include "framework/designer/EditorRegistry.h"
#include "framework/designer/Registration.h"
#include "framework/forms/Forms.h"

#include <mutex>

namespace ixo::test {

void TTestSettings::Publish(TPublisher<TTestSettings> &p)
{
    // Level and Count declare 0 as their default, which matches the initializers in the header.
    p.Prop("Level", &TTestSettings::Level).Default(0);
    p.Prop("Target", &TTestSettings::Target);
}

TPersistent *TTestSettings::GetOwner() const
{
    return FOwner;
}

void TTestSource::Publish(TPublisher<TTestSource> &p)
{
    p.Prop("Count", &TTestSource::Count).Default(0);
    p.Prop("Text", &TTestSource::Text);
    p.Prop("Link", &TTestSource::Link);
    p.Prop("Settings", &TTestSource::Settings);
    p.Prop("OnChange", &TTestSource::OnChange);
}

void TTestSource::DefineProperties(TFiler *filer)
{
    TComponent::DefineProperties(filer);
    // The reader is null, so this property is only written and never read back. FailWrite is
    // passed as the last argument, and the header ties the failing write to sources that have it
    // set.
    filer->DefineProperty(
        QStringLiteral("Broken"), nullptr,
        [](TWriter &w) {
            w.WriteInteger(1);
            w.WriteInteger(2);
        },
        FailWrite);
}

void TTestKinds::Publish(TPublisher<TTestKinds> &p)
{
    p.Prop("Count", &TTestKinds::Count, &TTestKinds::SetCount);
    p.Prop("Small", &TTestKinds::Small);
    p.Enum("Shape", &TTestKinds::Shape, {"tsSquare", "tsRound", "tsStar"});
    p.Prop("Visible", &TTestKinds::Visible);
    // The same field serves as both getter and setter of the set property.
    p.Set("Options", &TTestKinds::Options, &TTestKinds::Options, {"toBold", "toFramed", "toShaded"});
    p.Prop("Ratio", &TTestKinds::Ratio);
    p.Prop("Caption", &TTestKinds::Caption);
    p.Prop("Color", &TTestKinds::Color).Type("TColor");
    p.Prop("Lines", &TTestKinds::Lines);
    p.Prop("Settings", &TTestKinds::Settings);
    p.Prop("Source", &TTestKinds::Source);
    p.Prop("OnChange", &TTestKinds::OnChange);
}

void TTestKinds::SetCount(int32_t value)
{
    if (value < 0) throw Exception(QStringLiteral("Count must not be negative"));
    FCount = value;
}

void TTestOtherKinds::Publish(TPublisher<TTestOtherKinds> &p)
{
    p.Prop("Count", &TTestOtherKinds::Count);
    p.Prop("Caption", &TTestOtherKinds::Caption);
    p.Enum("Shape", &TTestOtherKinds::Shape, {"toBold", "toFramed", "toShaded"});
    p.Prop("Source", &TTestOtherKinds::Source);
}

void TTestLinkProperty::GetValues(const TGetStrProc &proc)
{
    // With no designer attached, nothing is listed. Otherwise only components of the TTestSource
    // class are offered to proc.
    if (Designer()) Designer()->GetComponentNames(TTestSource::StaticClass(), proc);
}

void TTestBox::SetParent(TWinControl *parent)
{
    // A null parent passes, so the box can still be taken off a form. EAbort carries an empty
    // message.
    if (parent && !dynamic_cast<TCustomForm *>(parent)) throw EAbort(QString());
    TGraphicControl::SetParent(parent);
}

// The counters start at zero and are never reset, so tests compare against values read before they
// act.
int TTestSourceEditor::Made = 0;
int TTestSourceEditor::Alive = 0;
int TTestSourceEditor::Edits = 0;

TTestSourceEditor::TTestSourceEditor(TComponent *component, IDesigner *designer) : TComponentEditor(component, designer)
{
    ++Made;
    ++Alive;
}

TTestSourceEditor::~TTestSourceEditor()
{
    --Alive;
}

void TTestSourceEditor::ExecuteVerb(int index)
{
    // Indices other than 0 and 1 do nothing.
    if (index == 0)
        ++Edits;
    else if (index == 1)
        static_cast<TTestSource *>(Component())->Text.clear();
}

QString TTestSourceEditor::GetVerb(int index)
{
    // Any index other than 0, including out-of-range ones, names the second verb.
    return index == 0 ? QStringLiteral("Edit source") : QStringLiteral("Clear source");
}

void RegisterTestLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterComponents<TTestBox, TTestSource>(QStringLiteral("Samples"));
        // TTestSubSource stays off the palette but is registered without an icon and by class, so
        // the designer may create it.
        RegisterNoIcon<TTestSubSource>();
        RegisterClasses<TTestSubSource>();
        RegisterComponentEditor<TTestSource, TTestSourceEditor>();
        RegisterNoIcon<TTestKinds, TTestOtherKinds>();
        RegisterClasses<TTestKinds, TTestOtherKinds>();
        RegisterPropertyEditor<TTestLinkProperty>(TComponent::StaticClass(), &TTestSubSource::StaticClass(),
                                                  QStringLiteral("link"));
    });
}

} // namespace ixo::test
