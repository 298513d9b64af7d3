#ifndef KEL_SPECVIEWS_DISPLAY_COMMON_H
#define KEL_SPECVIEWS_DISPLAY_COMMON_H
// What the three look displays share: their inner box (the box less the frame design's
// own border, the inner spacing left to the display), the size rule and the disabled
// cover.
#include <kel/area.h>
#include <kel/frame.h>
#include <kel/kelmaster.h>
#include <kel/renderinfo.h>

namespace kel::looks {

struct Box {
    LONG left, top, width, height;
};

inline Box InnerBox(Object *obj) {
    const KEL_AreaData *a = KEL_AREADATA(obj);
    const auto *design = static_cast<const KEL_FrameDesign *>(a->mad_FrameRecord);
    const LONG l = design ? design->LeftWidth : 0, r = design ? design->RightWidth : 0;
    const LONG t = design ? design->TopWidth : 0, b = design ? design->BottomWidth : 0;
    return {a->mad_Left + l, a->mad_Top + t, a->mad_Width - l - r, a->mad_Height - t - b};
}

inline void Widen(KEL_MinMax *mm, WORD minimum, WORD byDefault) {
    mm->MinWidth = WORD(mm->MinWidth + minimum);
    mm->MinHeight = WORD(mm->MinHeight + minimum);
    mm->DefWidth = WORD(mm->DefWidth + byDefault);
    mm->DefHeight = WORD(mm->DefHeight + byDefault);
    mm->MaxWidth = WORD(mm->MaxWidth + 10000 > 0x7fff ? 0x7fff : mm->MaxWidth + 10000);
    mm->MaxHeight = WORD(mm->MaxHeight + 10000 > 0x7fff ? 0x7fff : mm->MaxHeight + 10000);
}

inline void CoverIfDisabled(Object *obj) {
    const KEL_AreaData *a = KEL_AREADATA(obj);
    if (a->mad_Flags & KELADF_DISABLED)
        IKELMaster->KELP_DrawDisablePattern(a->mad_RenderInfo, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height);
}

inline bool DrawsContents(Msg msg) { return reinterpret_cast<const ULONG *>(msg)[1] & 3; }

inline void RedrawIfShown(Object *obj) {
    if (KEL_AREADATA(obj)->mad_Flags & KELADF_SHOWN) IKELMaster->KEL_Redraw(obj, 1);
}

} // namespace kel::looks

#endif
