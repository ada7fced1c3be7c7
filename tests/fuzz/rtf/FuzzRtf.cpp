// Fuzz entry: the RTF reader and the rich-text layout. Crashes, sanitizer
// reports and broken invariants (see FuzzRtf.h) fail the run.
#include "tests/fuzz/rtf/FuzzRtf.h"

#include "framework/gdi/DeviceContext.h"
#include "framework/richtext/RichText.h"
#include "tests/fuzz/FuzzApp.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ixo::fuzz {

bool RtfHolds(const QByteArray &data)
{
    ixo::TRichText rt;
    rt.Load(data);
    const int32_t length = rt.TextLength();
    // The reported length must be non-negative and equal the text's size; a length of 5 with a
    // 6-character text fails.
    if (length < 0 || rt.Text().size() != length) return false;
    ixo::TNullDC dc(ixo::TDeviceCaps::Display(800, 600, 96));
    int32_t pos = 0;
    // At most 200 slices, ending once pos reaches the length. The width cycles from 2000 to 2600
    // in steps of 100 over seven slices.
    for (int slice = 0; pos < length && slice < 200; ++slice) {
        ixo::TFormatRange fr;
        fr.hdc = &dc;
        fr.rc = fr.rcPage = ixo::TRect{0, 0, 2000 + 100 * (slice % 7), 900};
        fr.chrg = ixo::TCharRange{pos, -1};
        rt.FormatRange(nullptr, false);
        // Every third slice (0, 3, 6, …) passes true and the others false, so measuring and
        // drawing both run.
        const int32_t next = rt.FormatRange(&fr, slice % 3 == 0);
        // Each slice must end past pos and not past the length; a slice that returned pos again
        // would stall the walk.
        if (next <= pos || next > length) return false;
        pos = next;
    }
    return true;
}

} // namespace ixo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ixo::fuzz::EnsureApp();
    if (!ixo::fuzz::RtfHolds(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)))) {
        std::fprintf(stderr, "an invariant of the rich text broke\n");
        std::abort();
    }
    return 0;
}
