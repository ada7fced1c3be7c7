// A unit that uses data fields and controls together, as every report unit
// does, sees one alignment type.
#include "framework/db/Fields.h"
#include "framework/forms/StdCtrls.h"

#include <gtest/gtest.h>

using namespace ixo;

TEST(Alignment, FieldsAndControlsShareOneType)
{
    TStringField field(nullptr);
    field.SetAlignment(taCenter);
    TLabel label(nullptr);
    label.SetAlignment(field.Alignment());
    EXPECT_EQ(label.Alignment(), taCenter);
}
