// The render info: what drawing needs and is expensive to obtain, gathered once per window
// (or bubble, or off-screen buffer): the screen's draw info, the toolkit pens, the fonts of
// the font settings, the focus pen and three standard images.
#include "render.h"
#include <dos/dosextens.h>
#include <dos/var.h>
#include <graphics/gfxbase.h>
#include <graphics/clip.h>
#include <intuition/screens.h>
#include <stdio.h>
#include <string.h>
#include <tavro/quiet_requesters.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>

namespace {

// Whether "env:kel/fastppa" exists, looked at once per load.
enum class FlagFile { Untested, Absent, Present };
// Kept for all render infos until ResetRenderInfoState puts it back, so a flag file that appears
// or goes in between is not noticed.
FlagFile gFastPath = FlagFile::Untested;

// Set to "2..." by an icon set that brings the eight-colour icon palette to the desktop.
constexpr char kIconPaletteVariable[] = "kel/iconpalette";

// One font of the record: its configuration item, where it goes, its colour word's slot.
struct FontSlot {
    ULONG item;
    // Byte offset of a TextFont pointer inside KEL_RenderInfo; FontField turns it back into a
    // member.
    size_t field;
    // Index into FontColours. The table leaves out 1 and 3, which the normal and the fixed font
    // use, so no two fonts share a slot.
    int colourSlot;
};
#define KEL_FONT(item, field, slot) {item, offsetof(KEL_RenderInfo, field), slot}
// Opened after the normal font, with it as the fallback.
const FontSlot kNormalFallbackFonts[] = {
    KEL_FONT(31, FontList, 0),   KEL_FONT(32, FontTiny, 2),    KEL_FONT(34, FontTitle, 4),
    KEL_FONT(35, FontBig, 5),    KEL_FONT(128, FontButton, 6), KEL_FONT(136, FontSlider, 7),
    KEL_FONT(155, FontExtra1, 8), KEL_FONT(215, FontExtra2, 9)};
#undef KEL_FONT
// These two stay out of the table because their fallbacks differ: the normal font falls back on
// the screen's font, the fixed one on the platform's default font.
constexpr ULONG kNormalFontItem = 30, kFixedFontItem = 33;
constexpr ULONG kFocusPenItem = 143, kSettingPenItem = 222;

// Hands out a reference, so that what OpenFonts assigns lands in the record itself, where
// KELP_FreeRenderInfo finds it.
TextFont *&FontField(KEL_RenderInfo *ri, size_t offset) {
    return *reinterpret_cast<TextFont **>(reinterpret_cast<UBYTE *>(ri) + offset);
}

// A configuration item of the object's application; 0 for no object.
ULONG ConfigValue(Object *obj, ULONG item) {
    // Starts at 0 so that without an object ConfigText gives a null text, which KELP_ObtainKELPen
    // answers with kNoPen.
    ULONG value = 0;
    if (obj) kel::DoMethod(obj, KELM_Notify_GetConfigItem, item, &value);
    return value;
}
CONST_STRPTR ConfigText(Object *obj, ULONG item) { return reinterpret_cast<CONST_STRPTR>(ConfigValue(obj, item)); }

bool FastPathFlagFile() {
    if (gFastPath == FlagFile::Untested) {
        // Declared outside the inner block because the answer is needed after the quiet scope
        // ends. By then the lock has been given back, and the variable serves only as a yes or no.
        BPTR lock;
        {
            tavro::QuietRequesters quiet;
            lock = IDOS->Lock("env:kel/fastppa", SHARED_LOCK);
            if (lock) IDOS->UnLock(lock);
        }
        gFastPath = lock ? FlagFile::Present : FlagFile::Absent;
    }
    return gFastPath == FlagFile::Present;
}

bool ShowsIconPalette(Screen *screen, ULONG depth) {
    if ((screen->Flags & SCREENTYPE) != DESKTOPSCREEN || depth <= 2) return false;
    char value[4];
    LONG length = IDOS->GetVar(kIconPaletteVariable, value, sizeof value, GVF_GLOBAL_ONLY);
    // The length is tested first: a missing or empty variable gives no positive length, and value
    // then holds nothing that may be read.
    return length > 0 && value[0] == '2';
}

// The toolkit pens by screen depth.
void FillPenTable(KEL_RenderInfo *ri, ULONG depth) {
    static const UWORD kDepthOne[KELPEN_COUNT] = {1, 0, 0, 0, 1, 1, 1, 1};
    // The draw-info pen behind each toolkit pen from depth 2 on.
    static const UBYTE kFromDrawInfo[KELPEN_COUNT] = {SHINEPEN,  BACKGROUNDPEN, BACKGROUNDPEN, BACKGROUNDPEN,
                                                      SHADOWPEN, TEXTPEN,       FILLPEN,       SHINEPEN};
    // Points into this very record. A buffer made by AllocBufferCopy takes the pointer over
    // unchanged and so reads its parent's table.
    ri->Pens = ri->PenTable;
    // From depth 2 on, both half tones start as the background pen and the mark pen as the shine
    // pen. RefinePens replaces them where the screen offers better.
    for (int k = 0; k < KELPEN_COUNT; k++)
        ri->PenTable[k] = depth == 1 ? kDepthOne[k] : ri->DrawInfo->dri_Pens[kFromDrawInfo[k]];
}

// A colour between two guns, as a pen description, obtained into *pen; the pen table entry takes it.
void ObtainMixedPen(KEL_RenderInfo *ri, const ULONG mixed[3], ULONG *pen, int entry) {
    char spec[16];
    // The guns come in as 16-bit values and only their upper byte is written, so 0xBF98 in all
    // three gives "rbfbfbf". The leading r leads KELP_ObtainKELPen to the colour branch.
    snprintf(spec, sizeof spec, "r%06lx",
             static_cast<unsigned long>((mixed[0] >> 8) << 16 | (mixed[1] >> 8) << 8 | (mixed[2] >> 8)));
    *pen = KELP_ObtainKELPen(ri, spec);
    // The table takes the bare pen number, while *pen keeps the shared mark that the later release
    // depends on. If no pen was obtained, the entry keeps its depth-2 value.
    if (*pen != kNoPen) ri->PenTable[entry] = UWORD(*pen & 0xffff);
}

// Half-shine, half-shadow and mark from depth 3 on.
void RefinePens(KEL_RenderInfo *ri) {
    // The two early returns below use pens that were not obtained here. kNoPen in these fields
    // keeps KELP_FreeRenderInfo from releasing them.
    ri->HalfShinePen = ri->HalfShadowPen = ri->MarkPen = kNoPen;
    if (ri->DrawInfo->dri_Version >= 3) {
        ri->PenTable[KELPEN_HALFSHINE] = ri->DrawInfo->dri_Pens[HALFSHINEPEN];
        ri->PenTable[KELPEN_HALFSHADOW] = ri->DrawInfo->dri_Pens[HALFSHADOWPEN];
        ri->PenTable[KELPEN_MARK] = ri->DrawInfo->dri_Pens[SELECTPEN];
        return;
    }
    if (ri->Flags & KELRIF_ICONPALETTE) {
        ri->PenTable[KELPEN_MARK] = 7;
        ri->PenTable[KELPEN_HALFSHINE] = 5;
        ri->PenTable[KELPEN_HALFSHADOW] = 4;
        return;
    }
    // Last resort: neither the draw info nor the icon palette supplies the half tones, so they are
    // mixed from the screen's own colours.
    ColorMap *cm = ri->Screen->ViewPort.ColorMap;
    if (!cm) return; // without colours to mix the depth-2 pens stay
    ULONG shine[3], shadow[3], back[3];
    KELP_GetRGB32(cm, ri->DrawInfo->dri_Pens[SHINEPEN], shine);
    KELP_GetRGB32(cm, ri->PenTable[KELPEN_SHADOW], shadow);
    KELP_GetRGB32(cm, ri->PenTable[KELPEN_BACKGROUND], back);
    ULONG halfShine[3], halfShadow[3];
    for (int gun = 0; gun < 3; gun++) {
        // GetRGB32 delivers 32-bit guns. Cutting them to 16 bits keeps the weighted sums below
        // within a ULONG; at full width they would overflow.
        ULONG b = back[gun] >> 16;
        // A weighted mean, 80 parts background to 26 parts shine. With background 0xAAAA and shine
        // 0xFFFF it is (80 * 43690 + 26 * 65535) / 106 = 49048, or 0xBF98. The half-shadow line
        // leans further to the background: with shadow 0 it gives 123 * 43690 / 149 = 36066, or
        // 0x8CE2.
        halfShine[gun] = (80 * b + 26 * (shine[gun] >> 16)) / 106;
        halfShadow[gun] = (123 * b + 26 * (shadow[gun] >> 16)) / 149;
    }
    ObtainMixedPen(ri, halfShine, &ri->HalfShinePen, KELPEN_HALFSHINE);
    ObtainMixedPen(ri, halfShadow, &ri->HalfShadowPen, KELPEN_HALFSHADOW);
    ri->MarkPen = KELP_ObtainKELPen(ri, "rffa997");
    if (ri->MarkPen != kNoPen) ri->PenTable[KELPEN_MARK] = UWORD(ri->MarkPen & 0xffff);
}

// The platform's default font as a text attribute (garnet 8 when it has none).
void SystemFontAttr(TextAttr *attr, char *name, size_t size) {
    // Task switching stays off while the default font is looked at, so that no other task can
    // replace it between the test and the copying of its name.
    IExec->Forbid();
    TextFont *font = GfxBase->DefaultFont;
    if (font && font->tf_Message.mn_Node.ln_Name) {
        strncpy(name, font->tf_Message.mn_Node.ln_Name, size - 1);
        // strncpy writes no terminator when the name fills the buffer.
        name[size - 1] = 0;
        attr->ta_YSize = font->tf_YSize;
    } else {
        strncpy(name, "garnet.font", size);
        attr->ta_YSize = 8;
    }
    IExec->Permit();
    // The attribute borrows the caller's buffer, so name has to live as long as attr is in use.
    attr->ta_Name = name;
    attr->ta_Style = attr->ta_Flags = 0;
}

// Stops at the first font that cannot be opened and leaves the ones already open in the record;
// the caller then disposes of them with KELP_FreeRenderInfo.
bool OpenFonts(KEL_RenderInfo *ri, Object *obj) {
    TextAttr screenAttr = *ri->Screen->Font;
    ri->FontNormal = KELP_OpenFont(ConfigText(obj, kNormalFontItem), &screenAttr, &ri->FontColours[1]);
    if (!ri->FontNormal) return false;
    // Borrows the name stored in the open normal font, which is why that font has to be opened
    // before the table is worked through.
    TextAttr normalAttr = {ri->FontNormal->tf_Message.mn_Node.ln_Name, ri->FontNormal->tf_YSize, 0, 0};
    for (const FontSlot &f : kNormalFallbackFonts) {
        TextFont *&font = FontField(ri, f.field);
        font = KELP_OpenFont(ConfigText(obj, f.item), &normalAttr, &ri->FontColours[f.colourSlot]);
        if (!font) return false;
    }
    char systemName[256];
    TextAttr systemAttr;
    SystemFontAttr(&systemAttr, systemName, sizeof systemName);
    ri->FontFixed = KELP_OpenFont(ConfigText(obj, kFixedFontItem), &systemAttr, &ri->FontColours[3]);
    return ri->FontFixed != nullptr;
}

void ReleaseIfShared(KEL_RenderInfo *ri, ULONG pen) {
    // kNoPen needs its own test because its high half is set too. A shared pen 12 is 0xffff000c
    // and is released as 12; a plain 12 has a zero high half and is left alone.
    if (pen != kNoPen && (pen >> 16) && ri->Screen) KELP_ReleasePen(ri->Screen->ViewPort.ColorMap, pen & 0xffff);
}

void FreeBufferBitMap(BitMap *bm) {
    if (bm) KELP_FreeBitMap(bm);
}

// The settings every buffer's rastport starts with.
void PrepareBuffer(KEL_RenderInfo *buffer, KEL_RenderInfo *parent, Object *owner, LONG width, LONG height) {
    RastPort *rp = buffer->RastPort;
    if (parent->FontNormal) IGraphics->SetFont(rp, parent->FontNormal);
    IGraphics->SetDrMd(rp, JAM1);
    IGraphics->SetBPen(rp, parent->Pens[KELPEN_BACKGROUND] & 0xff);
    // The size asked for, not that of the bitmap, which is larger for a layered buffer.
    // KELP_GetKRIBuffer compares against these two fields.
    buffer->BufferWidth = width;
    buffer->BufferHeight = height;
    buffer->BufferOwner = owner;
    buffer->BufferRastPort = rp;
    buffer->BackgroundDrawn = KEL_ImageHandle(-1);
}

KEL_RenderInfo *AllocLayeredBuffer(KEL_RenderInfo *parent, Object *obj, LONG width, LONG height, ULONG depth,
                                   ULONG bmFlags, BitMap *friendBitMap) {
    // A full render info for the same screen, with fonts, pens and images of its own. It therefore
    // has to go through KELP_FreeRenderInfo, unlike a copy.
    KEL_RenderInfo *ri = KELP_GetRenderInfo(parent->Screen, obj);
    if (!ri) return nullptr;
    BitMap *bm = KELP_AllocBitMap(width + 15, height + 1, depth, bmFlags, friendBitMap);
    Layer_Info *li = bm ? ILayers->NewLayerInfo() : nullptr;
    // Layer bounds are inclusive, hence the - 1. The layer covers just the requested size; the
    // extra columns and row of the bitmap lie outside it.
    Layer *layer = li ? ILayers->CreateUpfrontLayer(li, bm, 0, 0, width - 1, height - 1, LAYERSIMPLE, nullptr) : nullptr;
    if (!layer) {
        if (li) ILayers->DisposeLayerInfo(li);
        FreeBufferBitMap(bm);
        KELP_FreeRenderInfo(ri);
        return nullptr;
    }
    // This rastport belongs to the layer and goes with it; KELP_FreeKRIBuffer finds the layer
    // again through rp->Layer.
    ri->RastPort = layer->rp;
    return ri;
}

KEL_RenderInfo *AllocBufferCopy(KEL_RenderInfo *parent, LONG width, LONG height, ULONG depth, ULONG bmFlags,
                                BitMap *friendBitMap) {
    BitMap *bm = KELP_AllocBitMap(width, height, depth, bmFlags, friendBitMap);
    if (!bm) return nullptr;
    auto *rp = static_cast<RastPort *>(IExec->AllocVec(sizeof(RastPort), MEMF_SHARED | MEMF_CLEAR));
    // Only the head is allocated, and it need not be cleared because the memcpy below fills all of
    // it. Fields beyond the head must not be touched through a copy.
    auto *ri = rp ? static_cast<KEL_RenderInfo *>(IExec->AllocVec(KEL_RENDERINFO_HEADSIZE, MEMF_SHARED)) : nullptr;
    if (!ri) {
        if (rp) IExec->FreeVec(rp);
        FreeBufferBitMap(bm);
        return nullptr;
    }
    IGraphics->InitRastPort(rp);
    rp->BitMap = bm;
    memcpy(ri, parent, KEL_RENDERINFO_HEADSIZE);
    // Marks the record as a shell around borrowed resources. KELP_FreeKRIBuffer then frees only
    // the rastport, the record and the bitmap, so the parent must outlive the copy.
    ri->Flags |= KELRIF_BUFFERCOPY;
    // The memcpy brought the parent's Self along; it has to name the copy instead.
    ri->Self = ri;
    ri->RastPort = rp;
    return ri;
}

} // namespace

void ResetRenderInfoState() { gFastPath = FlagFile::Untested; }

// Builds the record step by step; a failure after the allocation goes through KELP_FreeRenderInfo,
// which relies on the cleared memory to tell what was obtained.
KEL_RenderInfo *KELP_GetRenderInfo(Screen *screen, Object *obj) {
    if (!screen) return nullptr;
    auto *ri = static_cast<KEL_RenderInfo *>(IExec->AllocVec(sizeof(KEL_RenderInfo), MEMF_SHARED | MEMF_CLEAR));
    if (!ri) return nullptr;
    // Must come before the first failure exit, since KELP_FreeRenderInfo ignores a record whose
    // Self does not point to itself.
    ri->Self = ri;
    ri->DrawInfo = IIntuition->GetScreenDrawInfo(screen);
    if (!ri->DrawInfo) {
        KELP_FreeRenderInfo(ri);
        return nullptr;
    }
    IGraphics->InitRastPort(&ri->EmbeddedRastPort);
    ri->OwnRastPort = &ri->EmbeddedRastPort;
    ri->Screen = screen;
    // Paired with DropFillPens in KELP_FreeRenderInfo.
    HoldFillPens(screen);
    ri->BackgroundDrawn = KEL_ImageHandle(-1);
    KEL_GlobalInfo *gi = obj ? kel::GlobalInfoOf(obj) : nullptr;
    ri->GlobalHead = gi ? reinterpret_cast<ULONG>(gi->gi_ConfigObject) : 0;
    ri->Flags = KELRIF_BUILT | KELRIF_BUILTMARK;
    if (FastPathFlagFile()) ri->Flags |= KELRIF_FASTPPA;
    BitMap *screenBitMap = ScreenBitMapOf(screen);
    if (KELP_GetBitMapAttr(screenBitMap, BMA_FLAGS) & BMF_STANDARD) ri->Flags |= KELRIF_PLANAR;
    ULONG depth = KELP_GetBitMapAttr(screenBitMap, BMA_DEPTH);
    if (depth > 8) ri->Flags |= KELRIF_DIRECTCOLOUR;
    if (ShowsIconPalette(screen, depth)) ri->Flags |= KELRIF_ICONPALETTE;
    if (!OpenFonts(ri, obj)) {
        KELP_FreeRenderInfo(ri);
        return nullptr;
    }
    // The order matters: RefinePens reads and overwrites entries of this table, and the setting
    // pens further down may be "m" descriptions, which look their pen up in it.
    FillPenTable(ri, depth);
    if (depth >= 3) RefinePens(ri);
    else ri->HalfShinePen = ri->HalfShadowPen = ri->MarkPen = kNoPen;
    if (obj) {
        ri->FocusPen = KELP_ObtainKELPen(ri, ConfigText(obj, kFocusPenItem));
        ri->SettingPen222 = KELP_ObtainKELPen(ri, ConfigText(obj, kSettingPenItem));
    } else {
        ri->FocusPen = ri->DrawInfo->dri_Pens[SHINEPEN];
        ri->SettingPen222 = ri->DrawInfo->dri_Pens[TEXTPEN];
    }
    if (ri->GlobalHead) {
        // The image specs here are small numbers cast to pointers, not texts.
        ri->StdImage7 = KELP_GetImage(ri, reinterpret_cast<CONST_STRPTR>(7), 0);
        ri->StdImage44 = KELP_GetImage(ri, reinterpret_cast<CONST_STRPTR>(44), 0);
        ri->StdImage0 = KELP_GetImage(ri, reinterpret_cast<CONST_STRPTR>(0), 0);
    }
    return ri;
}

void KELP_FreeRenderInfo(KEL_RenderInfo *ri) {
    if (!ri || ri->Self != ri) return;
    ri->Self = nullptr;
    for (KEL_ImageHandle image : {ri->StdImage7, ri->StdImage44, ri->StdImage0})
        if (image) KELP_ReleaseImage(image);
    // Pens and draw info are given back while ri->Screen still stands; the memset that wipes it
    // has to stay behind them.
    for (ULONG pen : {ri->FocusPen, ri->SettingPen222, ri->HalfShinePen, ri->HalfShadowPen, ri->MarkPen})
        ReleaseIfShared(ri, pen);
    for (TextFont *font : {ri->FontNormal, ri->FontList, ri->FontTiny, ri->FontTitle, ri->FontBig, ri->FontButton,
                           ri->FontSlider, ri->FontExtra1, ri->FontFixed, ri->FontExtra2})
        KELP_CloseFont(font);
    if (ri->DrawInfo) IIntuition->FreeScreenDrawInfo(ri->Screen, ri->DrawInfo);
    DropFillPens(ri->Screen);
    memset(ri, 0, KEL_RENDERINFO_HEADSIZE);
    IExec->FreeVec(ri);
}

KEL_RenderInfo *KELP_AllocKRIBuffer(Object *obj, LONG width, LONG height, ULONG flags) {
    // Of the flags only bit 0 is looked at further down, though values up to 15 are accepted.
    if (width < 1 || width > 10000 || height < 1 || height > 10000 || flags > 15 || !obj) return nullptr;
    KEL_RenderInfo *parent = KEL_AREADATA(obj)->mad_RenderInfo;
    if (!parent) return nullptr;
    BitMap *screenBitMap = ScreenBitMapOf(parent->Screen);
    ULONG depth = KELP_GetBitMapAttr(screenBitMap, BMA_DEPTH);
    bool interleaved = KELP_GetBitMapAttr(screenBitMap, BMA_FLAGS) & BMF_INTERLEAVED;
    // On an interleaved screen the buffer gets neither a friend bitmap nor BMF_MINPLANES.
    BitMap *friendBitMap = interleaved ? nullptr : screenBitMap;
    ULONG bmFlags = interleaved ? BMF_CLEAR : BMF_CLEAR | BMF_MINPLANES;
    KEL_RenderInfo *buffer = (flags & 1)
                                 ? AllocLayeredBuffer(parent, obj, width, height, depth, bmFlags, friendBitMap)
                                 : AllocBufferCopy(parent, width, height, depth, bmFlags, friendBitMap);
    if (buffer) PrepareBuffer(buffer, parent, obj, width, height);
    return buffer;
}

KEL_RenderInfo *KELP_GetKRIBuffer(KEL_RenderInfo **slot, APTR obj, LONG width, LONG height, ULONG layered) {
    // A zero size is the way to give the buffer back and empty the slot.
    if (width == 0 || height == 0) {
        if (*slot) KELP_FreeKRIBuffer(*slot);
        *slot = nullptr;
        return nullptr;
    }
    KEL_RenderInfo *old = *slot;
    // A buffer that is large enough in both directions is handed out again as it is, with its old
    // contents; obj and layered count only when a new one is made.
    if (old && old->BufferWidth >= width && old->BufferHeight >= height) return old;
    // The old buffer goes first, so pointers kept from an earlier call are dead after a growing
    // one. The new one gets 32 spare pixels each way: a request of 100 x 20 makes 132 x 52, which
    // still serves 130 x 50. Sizes above 9968 fail, as the spare pixels push them past the limit
    // of 10000.
    if (old) KELP_FreeKRIBuffer(old);
    *slot = KELP_AllocKRIBuffer(static_cast<Object *>(obj), width + 32, height + 32, layered ? 1 : 0);
    return *slot;
}

void KELP_FreeKRIBuffer(KEL_RenderInfo *buffer) {
    if (!buffer) return;
    RastPort *rp = buffer->RastPort;
    // Fetched now because both branches dispose of the rastport. The bitmap itself is freed last,
    // after the layer that draws into it.
    BitMap *bm = rp->BitMap;
    if (buffer->Flags & KELRIF_BUFFERCOPY) {
        IExec->FreeVec(rp);
        buffer->Self = nullptr;
        IExec->FreeVec(buffer);
    } else {
        Layer *layer = rp->Layer;
        // Read before DeleteLayer, after which the layer can no longer be asked.
        Layer_Info *li = layer->LayerInfo;
        ILayers->DeleteLayer(0, layer);
        ILayers->DisposeLayerInfo(li);
        KELP_FreeRenderInfo(buffer);
    }
    FreeBufferBitMap(bm);
}
