// Visual info: what gadgets and menus of one screen are drawn with (the screen, its draw
// info and its font), held from GetVisualInfo to FreeVisualInfo.
#include "gadtools_private.h"
#include "../core/tagwalk.h"
#include "../exec/kernel.h"
#include <cstdarg>

namespace tavro::gadtools {

// Hands out records that pair a screen with its draw info and font, marked with a magic number.
// Every release goes through the check here, which turns null or a record without the mark into
// null, so FreeVisualInfo does nothing for them. The screen must stay open until then, as the draw
// info is given back to it.
VisualInfoRecord *VisualInfoOf(APTR vi) {
    auto *rec = static_cast<VisualInfoRecord *>(vi);
    return rec && rec->magic == kVisualInfoMagic ? rec : nullptr;
}

APTR GetVisualInfoA(GadToolsIFace *, Screen *screen, const TagItem *) {
    if (!screen) return nullptr;
    DrawInfo *dri = Intuition()->GetScreenDrawInfo(screen);
    if (!dri) return nullptr;
    auto *rec = static_cast<VisualInfoRecord *>(gIExec->AllocVec(sizeof(VisualInfoRecord), MEMF_SHARED | MEMF_CLEAR));
    if (!rec) {
        Intuition()->FreeScreenDrawInfo(screen, dri);
        return nullptr;
    }
    rec->vi.vi_Screen = screen;
    rec->vi.vi_DrawInfo = dri;
    rec->vi.vi_TextAttr = screen->Font;
    rec->magic = kVisualInfoMagic;
    return rec;
}

APTR GetVisualInfo(GadToolsIFace *self, Screen *screen, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, screen);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->GetVisualInfoA(screen, tags.items);
}

void FreeVisualInfo(GadToolsIFace *, APTR vi) {
    VisualInfoRecord *rec = VisualInfoOf(vi);
    if (!rec) return;
    Intuition()->FreeScreenDrawInfo(rec->vi.vi_Screen, rec->vi.vi_DrawInfo);
    // The mark is wiped before the memory goes, so a leftover record no longer looks valid.
    rec->magic = 0;
    gIExec->FreeVec(rec);
}

} // namespace tavro::gadtools
