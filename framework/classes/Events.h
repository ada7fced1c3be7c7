#pragma once
// TEvent<Sig>: an event property's value, the framework's method pointer.
// It holds the callable, and when it was bound to a handler method by name
// (a form stream, the designer) also that handler's name and the object
// whose method it is, so that writing the form writes the name back.
// An event set to a plain lambda works the same but is not streamed.
#include <QString>
#include <functional>

namespace ixo {

class TObject;

template <class Sig> class TEvent;

template <class R, class... A> class TEvent<R(A...)> {
public:
    using Function = std::function<R(A...)>;
    TEvent() = default;
    TEvent(std::nullptr_t) {}
    template <class F,
              class = std::enable_if_t<std::is_invocable_r_v<R, F &, A...> && !std::is_same_v<std::decay_t<F>, TEvent>>>
    TEvent(F fn) : FFn(std::move(fn))
    {
    }
    TEvent(Function fn, QString handlerName, TObject *data)
        : FFn(std::move(fn)), FHandlerName(std::move(handlerName)), FData(data)
    {
    }

    explicit operator bool() const { return bool(FFn); }
    R operator()(A... args) const { return FFn(std::forward<A>(args)...); }
    const Function &Fn() const { return FFn; }
    // The handler's name when bound by name, else empty.
    const QString &HandlerName() const { return FHandlerName; }
    // The object whose method the handler is (the form), when bound by name.
    TObject *Data() const { return FData; }
    void Clear() { *this = TEvent(); }

private:
    Function FFn;
    QString FHandlerName;
    TObject *FData = nullptr;
};

using TNotifyEvent = TEvent<void(TObject *)>;

} // namespace ixo
