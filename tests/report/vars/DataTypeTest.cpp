// The value kind of every field type, by ordinal.
#include "VarsFixture.h"

// Lets googletest print a QString as quoted text when an EXPECT_EQ on two strings fails. It sits
// at global scope, beside QString, so that googletest's printer can find it.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace ixo {
namespace {

TEST(DataType, EveryFieldTypeOrdinalHasItsKind)
{
    // Index = field type ordinal; the last entry is one beyond the known types.
    const TVrnDataTypes expected[] = {
        dtypeUnknown,  dtypeString,   dtypeInteger, dtypeInteger,  dtypeInteger,  dtypeBoolean,  // 0-5
        dtypeFloat,    dtypeCurrency, dtypeFloat,   dtypeDateTime, dtypeDateTime, dtypeDateTime, // 6-11
        dtypeBlob,     dtypeBlob,     dtypeInteger, dtypeBlob,     dtypeMemo,     dtypeGraphic,  // 12-17
        dtypeBlob,     dtypeBlob,     dtypeBlob,    dtypeBlob,     dtypeBlob,     dtypeString,   // 18-23
        dtypeString,   dtypeInteger,  dtypeBlob,    dtypeBlob,     dtypeBlob,     dtypeBlob,     // 24-29
        dtypeBlob,     dtypeBlob,     dtypeBlob,    dtypeBlob,     dtypeBlob,     dtypeBlob,     // 30-35
        dtypeDateTime, dtypeFloat,    dtypeString,  dtypeString,   dtypeDateTime, dtypeUnknown,  // 36-41
        dtypeInteger,  dtypeInteger,  dtypeInteger, dtypeUnknown,  dtypeBlob,     dtypeBlob,     // 42-47
        dtypeBlob,     dtypeUnknown,  dtypeBlob,    dtypeFloat,    dtypeUnknown,                 // 48-52
    };
    // Pins the table at 53 entries, so adding or dropping an entry stops the build instead of
    // silently shifting every later ordinal onto the wrong kind.
    static_assert(std::size(expected) == 53);
    // Each ordinal is cast straight to TFieldType, so the final entry also checks that
    // GetIxoDataType answers for a value past the known types. A failure names the ordinal that
    // went wrong.
    for (int ordinal = 0; ordinal < int(std::size(expected)); ++ordinal)
        EXPECT_EQ(GetIxoDataType(TFieldType(ordinal)), expected[ordinal]) << "field type " << ordinal;
}

} // namespace
} // namespace ixo
