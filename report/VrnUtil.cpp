#include "report/VrnUtil.h"

#include "framework/classes/Component.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoUtil.h"

namespace ixo {

namespace {

bool IsIdentStart(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           c == QLatin1Char('_');
}

bool IsIdentChar(QChar c)
{
    return IsIdentStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

} // namespace

QString VrnStripFirst(const QString &S)
{
    if (S.size() > 4 && SameText(S.left(4), QStringLiteral("TVRN"))) return S.mid(4);
    if (S.size() > 1 && (S.at(0) == QLatin1Char('T') || S.at(0) == QLatin1Char('t'))) return S.mid(1);
    return S;
}

QString VrnMakeValidIDent(const QString &S, bool Strip)
{
    QString result = Strip ? VrnStripFirst(S) : S;
    for (qsizetype i = 0; i < result.size(); ++i) {
        QChar c = result.at(i);
        if (i == 0 ? !IsIdentStart(c) : !IsIdentChar(c)) result[i] = QLatin1Char('_');
    }
    return result;
}

bool VrnSetComponentName(TComponent *Component, const QString &Ident)
{
    if (VrnEmpty(Ident) || !IsValidIdent(Ident)) return false;
    try {
        Component->SetName(Ident);
    } catch (const EComponentError &) {
        return false;
    }
    return true;
}

bool VrnAutoSetComponentName(TComponent *Component, const QString &Base, bool Strip)
{
    const QString name = VrnMakeValidIDent(Base, Strip);
    if (VrnEmpty(name) || !IsValidIdent(name)) return false;
    if (VrnSetComponentName(Component, name)) return true;
    // Only a name already borne by a sibling is refused in the normal case, so
    // a free number turns up within the owner's component count. A component
    // that refuses names for another reason would keep the search going for
    // ever; give up once every number that could be taken has been tried.
    TComponent *owner = Component->Owner();
    const int64_t tries = int64_t(owner ? owner->ComponentCount() : 0) + 1;
    for (int64_t n = 1; n <= tries; ++n)
        if (VrnSetComponentName(Component, name + IntToStr(n))) return true;
    throw EComponentError(QStringLiteral("Could not find a free name for %1").arg(name));
}

bool VrnEmpty(const QString &S)
{
    return IxoEmpty(S);
}

QString VrnRightTrim(const QString &S)
{
    return IxoRightTrim(S);
}

} // namespace ixo
