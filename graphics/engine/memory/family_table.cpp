// The family table: one member per pixel-size class, repeated for each format of the class.
#include <pixelengine/families.h>
#include <pixelengine/direct_blit.h>
#include <pixelengine/lines.h>
#include <pixelengine/patterns.h>
#include <pixelengine/templates.h>

namespace pixelengine {

namespace {

// The empty member in each family's calling form.
template <typename Member> struct Empty;
// Splits the function pointer type into its arguments, so one template yields a placeholder for
// each family. The primary template has no body, so a member type that does not return ULONG fails
// to compile.
template <typename... Args> struct Empty<ULONG (*)(Args...)> {
    static ULONG Member(Args...) { return EmptyMember(); }
};

// A member's row of the table from its class members.
template <typename Member> struct ClassMembers {
    // MakeTable fills these by position and all four have the same type, so the compiler cannot
    // catch two swapped entries.
    Member clut8, direct16, direct24, direct32;
};

template <typename Member> constexpr void FillRow(Member (&row)[kPixelFormats], ClassMembers<Member> m) {
    for (ULONG f = 0; f < kPixelFormats; f++) {
        // There is no default case: a SizeClass value added without a case here leaves its formats
        // at whatever t{} stored.
        switch (FormatClass[f]) {
        case SizeClass::None: row[f] = Empty<Member>::Member; break;
        case SizeClass::Clut8: row[f] = m.clut8; break;
        case SizeClass::Direct16: row[f] = m.direct16; break;
        case SizeClass::Direct24: row[f] = m.direct24; break;
        case SizeClass::Direct32: row[f] = m.direct32; break;
        }
    }
}

DrawFamilies MakeTable() {
    DrawFamilies t{};
    FillRow(t.invert, ClassMembers<InvertMember>{InvertSurfaceRect8, InvertSurfaceRect16, InvertSurfaceRect24,
                                                 InvertSurfaceRect32});
    // One function serves all three direct classes, so the slot it is called through does not tell
    // it the pixel size.
    FillRow(t.copy, ClassMembers<CopyMember>{CopySurfaceRectClut, CopySurfaceRectDirect, CopySurfaceRectDirect,
                                             CopySurfaceRectDirect});
    FillRow(t.drawTemplate, ClassMembers<TemplateMember>{DrawSurfaceTemplate8, DrawSurfaceTemplate16,
                                                         DrawSurfaceTemplate24, DrawSurfaceTemplate32});
    FillRow(t.pattern, ClassMembers<PatternMember>{DrawSurfacePattern8, DrawSurfacePattern16, DrawSurfacePattern24,
                                                   DrawSurfacePattern32});
    FillRow(t.line, ClassMembers<LineMember>{DrawSurfaceLine8, DrawSurfaceLine16, DrawSurfaceLine24, DrawSurfaceLine32});
    FillRow(t.fill, ClassMembers<FillMember>{FillSurfaceRect8, FillSurfaceRect16, FillSurfaceRect24,
                                             FillSurfaceRect32});
    FillRow(t.blit, ClassMembers<BlitMember>{BlitClutMember, BlitDirectMinterm, BlitDirectMinterm, BlitDirectMinterm});
    return t;
}

} // namespace

// MakeTable is not constexpr, so the table may be filled only at program start; a static
// initializer in another source file must not call through it, as its entries may still be zero.
const DrawFamilies DrawFamilyTable = MakeTable();

} // namespace pixelengine
