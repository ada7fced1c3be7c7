#pragma once
// The exception classes of the run-time library. Every failure the library
// reports is an ixo::Exception (or a descendant) carrying a message text;
// EAbort is the "silent" abort that user interfaces do not report.
#include "framework/IxoCoreExport.h"

#include <QString>
#include <exception>
#include <new>
#include <string>

namespace ixo {

class IXO_CORE_EXPORT Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toStdString()) {}
    ~Exception() override = default;
    const QString &Message() const noexcept { return FMessage; }
    void SetMessage(const QString &m)
    {
        FMessage = m;
        FUtf8 = m.toStdString();
    }
    const char *what() const noexcept override { return FUtf8.c_str(); }
    // The class name as the framework reports it ("Exception", "EAbort", ...).
    virtual const char *ClassName() const noexcept { return "Exception"; }

private:
    QString FMessage;
    std::string FUtf8;
};

// The class is wholly inline, so each library that uses it holds its type
// information; visible by default, those copies are one in a process, and a
// handler catches it whichever library threw it.
#define IXO_DECLARE_EXCEPTION(Name, Base)                                                                              \
    class Q_DECL_EXPORT Name : public Base {                                                                           \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
        const char *ClassName() const noexcept override { return #Name; }                                              \
    };

IXO_DECLARE_EXCEPTION(EAbort, Exception)
IXO_DECLARE_EXCEPTION(EConvertError, Exception)
IXO_DECLARE_EXCEPTION(EListError, Exception)
IXO_DECLARE_EXCEPTION(EStreamError, Exception)
IXO_DECLARE_EXCEPTION(EFCreateError, EStreamError)
IXO_DECLARE_EXCEPTION(EFOpenError, EStreamError)
IXO_DECLARE_EXCEPTION(EReadError, EStreamError)
IXO_DECLARE_EXCEPTION(EWriteError, EStreamError)
IXO_DECLARE_EXCEPTION(EClassNotFound, EReadError)
IXO_DECLARE_EXCEPTION(EInvalidOperation, Exception)
IXO_DECLARE_EXCEPTION(EInvalidCast, Exception)
IXO_DECLARE_EXCEPTION(EComponentError, Exception)
IXO_DECLARE_EXCEPTION(EPropertyError, Exception)
IXO_DECLARE_EXCEPTION(EPrinter, Exception)
IXO_DECLARE_EXCEPTION(EAbstractError, Exception)
IXO_DECLARE_EXCEPTION(EOutOfResources, Exception)
IXO_DECLARE_EXCEPTION(EOSError, Exception)
// Memory ran out: the message says while doing what (OutOfMemoryWhile).
IXO_DECLARE_EXCEPTION(EOutOfMemory, Exception)

// Raises the silent abort.
[[noreturn]] IXO_CORE_EXPORT void Abort();

// Runs `fn` and answers what it answers. When memory runs out in it, raises
// EOutOfMemory "Out of memory while " followed by what `doing` (a callable
// answering a QString, asked only then) tells: the innermost of these says
// where, and an EOutOfMemory passes the outer ones as it is. The text is
// made once the stack is unwound, when what filled the memory is mostly
// freed; should even that fail, the outer ones try again.
template <typename Doing, typename Fn> decltype(auto) OutOfMemoryWhile(Doing &&doing, Fn &&fn)
{
    try {
        return fn();
    } catch (const std::bad_alloc &) {
        throw EOutOfMemory(QStringLiteral("Out of memory while ") + doing());
    }
}

} // namespace ixo
