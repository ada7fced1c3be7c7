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
#include "framework/classes/ClassInfo.h"

#include <QString>
#include <any>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace ixo {

// A message as the framework's window procedures see it.
struct TMessage {
    uint32_t Msg = 0;
    intptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

constexpr uint32_t WM_USER = 0x400;

// A handler method registered under a name: `Bind` makes the callable for an
// instance; `Signature` tells which event type it fits.
struct THandlerInfo {
    QString Name;
    std::type_index Signature{typeid(void)};
    std::any Binder; // std::function<std::function<Sig>(TObject *)>
};

struct TMessageHandlerInfo {
    uint32_t Msg = 0;
    std::function<void(TObject *, TMessage &)> Call;
};

struct TClassTables {
    std::vector<std::unique_ptr<TPropInfo>> Props;
    std::vector<THandlerInfo> Handlers;
    std::vector<TMessageHandlerInfo> Messages;
    ~TClassTables();
};

// The event handler named `name` in the class of `instance` or its ancestors, or null.
const THandlerInfo *FindHandler(const TClassInfo *cls, const QString &name);

class TPublisherBase {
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

#include "framework/classes/PropInfo.h"

namespace ixo {

template <class C> class TPublisher : public TPublisherBase, public TPropPublisher<C> {
public:
    TPublisher(TClassInfo &cls, TClassTables &tables) : TPublisherBase(cls, tables), TPropPublisher<C>(static_cast<TPublisherBase &>(*this)) {}

    // A handler for message id `msg`: a method taking TMessage&.
    template <class M> void Message(uint32_t msg, void (M::*method)(TMessage &))
    {
        static_assert(std::is_base_of_v<M, C>);
        FTables.Messages.push_back({msg, [method](TObject *self, TMessage &m) {
                                        (static_cast<C *>(self)->*method)(m);
                                    }});
    }

    // An event handler method that form streams bind by name.
    template <class M, class R, class... A> void Handler(const QString &name, R (M::*method)(A...))
    {
        static_assert(std::is_base_of_v<M, C>);
        using Sig = R(A...);
        std::function<std::function<Sig>(TObject *)> binder = [method](TObject *self) -> std::function<Sig> {
            C *obj = static_cast<C *>(self);
            return [obj, method](A... args) -> R { return (obj->*method)(std::forward<A>(args)...); };
        };
        FTables.Handlers.push_back({name, std::type_index(typeid(Sig)), std::any(std::move(binder))});
    }
};

namespace detail {
template <class C> void RunPublish(TClassInfo &ci, TClassTables &tables)
{
    TPublisher<C> p(ci, tables);
    C::Publish(p);
}
} // namespace detail

} // namespace ixo
