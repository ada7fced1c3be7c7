#pragma once
// What a class publishes: message handlers by id, event handlers by name and
// (PropInfo.h) published-property descriptors. A class fills its tables in
// a static Publish function that IXO_CLASS finds:
//
//     static void Publish(TPublisher<TPage> &p)
//     {
//         p.Message(0x400, &TPage::GPUpdateVarList);
//         p.Handler("Button1Click", &TMyForm::Button1Click);
//         p.Prop("Columns", &TPage::Columns, &TPage::SetColumns).Default(1);
//     }
#include "framework/IxoCoreExport.h"
#include "framework/classes/ClassInfo.h"

#include <QString>
#include <any>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace ixo {

// A message as the framework's window procedures see it.
struct IXO_CORE_EXPORT TMessage {
    uint32_t Msg = 0;
    intptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

constexpr uint32_t WM_USER = 0x400;

// A handler method registered under a name: `Bind` makes the callable for an
// instance; `Signature` tells which event type it fits.
struct IXO_CORE_EXPORT THandlerInfo {
    QString Name;
    std::type_index Signature{typeid(void)};
    std::any Binder; // std::function<std::function<Sig>(TObject *)>
};

struct IXO_CORE_EXPORT TMessageHandlerInfo {
    uint32_t Msg = 0;
    std::function<void(TObject *, TMessage &)> Call;
};

struct IXO_CORE_EXPORT TClassTables {
    std::vector<std::unique_ptr<TPropInfo>> Props;
    std::vector<THandlerInfo> Handlers;
    std::vector<TMessageHandlerInfo> Messages;
    std::vector<QString> Obsolete; // property names read and dropped
    ~TClassTables();
};

// The event handler named `name` in the class or its ancestors (case ignored), or null.
IXO_CORE_EXPORT const THandlerInfo *FindHandler(const TClassInfo *cls, const QString &name);
// Whether the class or an ancestor declares `name` obsolete (case ignored).
IXO_CORE_EXPORT bool IsObsoleteProperty(const TClassInfo *cls, const QString &name);

class IXO_CORE_EXPORT TPublisherBase {
public:
    explicit TPublisherBase(TClassInfo &cls, TClassTables &tables) : FClass(cls), FTables(tables) {}
    TClassInfo &Class() const { return FClass; }
    TClassTables &Tables() const { return FTables; }
    TPropInfo &AddProp(std::unique_ptr<TPropInfo> prop);

protected:
    TClassInfo &FClass;
    TClassTables &FTables;
};

} // namespace ixo

// TPublisher (the Publish functions' argument) is defined at the end of PropInfo.h.
#include "framework/classes/PropInfo.h"
