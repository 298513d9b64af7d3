// Pen descriptions and colour texts: a pen description becomes a screen pen for a render info; a shared
// pen says so in its value, so the one who obtained it knows to give it back.
#include "render.h"
#include <graphics/view.h>
#include <intuition/screens.h>
#include <stdlib.h>
#include <string.h>
#include <kel/ids/services.h>

namespace {

constexpr ULONG kSharedPenMark = 0xffff0000;

LONG PaletteSize(Screen *screen) {
    ULONG depth = KELP_GetBitMapAttr(ScreenBitMapOf(screen), BMA_DEPTH);
    return depth <= 8 ? LONG(1) << depth : 256;
}

// "p": a palette pen; negative numbers count from the top on screens of more than 4 pens.
ULONG PalettePen(KEL_RenderInfo *ri, CONST_STRPTR number) {
    if (!ri->Screen) return kNoPen;
    LONG pens = PaletteSize(ri->Screen);
    LONG n = strtol(number, nullptr, 10);
    if (n < 0) {
        n = pens <= 4 ? 0 : n + pens;
        if (n < 0) n = 0;
    }
    return ULONG(n < pens ? n : 0);
}

// "s": a pen of the screen's draw info, the background pen for a number it lacks.
ULONG DrawInfoPen(KEL_RenderInfo *ri, CONST_STRPTR number) {
    DrawInfo *dri = ri->DrawInfo;
    if (!dri) return kNoPen;
    LONG n = strtol(number, nullptr, 10);
    if (n < 0 || n > LONG(dri->dri_NumPens) - 1) n = BACKGROUNDPEN;
    return dri->dri_Pens[n];
}

// "m": a toolkit pen; the number is read unsigned, so negative ones are out of range too.
ULONG ToolkitPen(KEL_RenderInfo *ri, CONST_STRPTR number) {
    ULONG n = strtoul(number, nullptr, 10);
    return ri->Pens[n < KELPEN_COUNT ? n : KELPEN_BACKGROUND];
}

// An RGB colour: the best pen of the screen's colour map, matched exactly, shared.
ULONG ColourPen(KEL_RenderInfo *ri, CONST_STRPTR colour) {
    if (!ri->Screen) return kNoPen;
    if (*colour == 'r') colour++;
    ULONG rgb[3];
    KELP_StringToRGB(colour, rgb);
    TagItem tags[] = {{OBP_Precision, ULONG(PRECISION_EXACT)}, {TAG_DONE, 0}};
    LONG pen = KELP_ObtainBestPenA(ri->Screen->ViewPort.ColorMap, rgb[0], rgb[1], rgb[2], tags);
    return pen == -1 ? kNoPen : (ULONG(pen) & 0xffff) | kSharedPenMark;
}

// One gun of the short form: two digits, taken as they are.
ULONG ShortGun(CONST_STRPTR digits) {
    char pair[3] = {digits[0], digits[1], 0};
    return ULONG(strtoul(pair, nullptr, 16)) << 24;
}

} // namespace

ULONG KELP_ObtainKELPen(KEL_RenderInfo *ri, CONST_STRPTR spec) {
    if (!ri || !spec) return kNoPen;
    switch (spec[0]) {
    case 'p': return PalettePen(ri, spec + 1);
    case 's': return DrawInfoPen(ri, spec + 1);
    case 'm': return ToolkitPen(ri, spec + 1);
    default: return ColourPen(ri, spec);
    }
}

void KELP_ReleaseKELPen(KEL_RenderInfo *ri, ULONG pen) {
    if (pen == kNoPen || !(pen >> 16) || !ri || !ri->Screen) return;
    KELP_ReleasePen(ri->Screen->ViewPort.ColorMap, pen & 0xffff);
}

LONG KEL_ObtainPen(KEL_RenderInfo *ri, CONST_STRPTR spec, ULONG) {
    if (spec && spec[0] == '2' && spec[1] == ':') spec += 2;
    return LONG(KELP_ObtainKELPen(ri, spec));
}

void KEL_ReleasePen(KEL_RenderInfo *ri, LONG pen) { KELP_ReleaseKELPen(ri, ULONG(pen)); }

BOOL KELP_StringToRGB(CONST_STRPTR text, ULONG *rgb) {
    if (!text || !rgb) return FALSE;
    rgb[0] = rgb[1] = rgb[2] = 0;
    size_t length = strlen(text);
    if (length < 6) return TRUE;
    bool longForm = length >= 7 && IsHexDigit(text[6]);
    if (!longForm) {
        for (int gun = 0; gun < 3; gun++) rgb[gun] = ShortGun(text + 2 * gun);
        return TRUE;
    }
    if (length == 7) return TRUE;
    rgb[0] = htol(text);
    if (length > 16) rgb[1] = htol(text + 9);
    if (length > 25) rgb[2] = htol(text + 18);
    return TRUE;
}

void KELP_GetRGB32(ColorMap *cm, ULONG pen, ULONG *rgb) {
    if (cm) IGraphics->GetRGB32(cm, pen & 0xffff, 1, rgb);
}

void KELP_SetRGB32(ViewPort *vp, ULONG pen, ULONG r, ULONG g, ULONG b) { IGraphics->SetRGB32(vp, pen, r, g, b); }

LONG KELP_ObtainBestPenA(ColorMap *cm, ULONG r, ULONG g, ULONG b, const TagItem *tags) {
    return IGraphics->FindBestPen(cm, r, g, b, tags);
}

void KELP_ReleasePen(ColorMap *cm, ULONG pen) { IGraphics->ReleasePen(cm, pen); }

STRPTR KELP_ParseImageParams(CONST_STRPTR spec, APTR record) {
    constexpr char kSection = char(0xa7);
    if (!spec) return nullptr;
    if (spec[0] == '5' && spec[1] == ':') spec += 2;
    if (auto *params = static_cast<KEL_ImageParams *>(record)) {
        memset(params, 0, sizeof *params);
        strncpy(params->FileName, spec, sizeof params->FileName - 1);
        if (char *cut = strchr(params->FileName, kSection)) *cut = 0;
        params->DefaultMinus1 = -1;
        params->Default100 = 100;
    }
    return const_cast<STRPTR>(strchr(spec, kSection));
}

void KELP_ProcessImageParams() {}
