// How the image cache turns an ImageSpec text or a standard image number into an image
// handle: values that need nothing (patterns, colours, pens, gradients, levels) are coded
// into the handle; everything else is a counted record shared per description text and screen.
#include "image_cache.h"
#include "../render/render.h"
#include "../frame/utility_helpers.h"
#include "../classes/application/application.h"
#include <kel/gradient.h>
#include <intuition/intuitionbase.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <kel/ids/application.h>
#include <kel/ids/notify.h>

namespace {

constexpr ULONG kStandardImageCount = 52;
constexpr ULONG kLevelMark = 0xA7;

struct StandardImage {
    ULONG item;
    const char *fallback; // null: the item is a pen item, none is tried
};

const char kSmallBackground[] = "2:reeeeeeee,eeeeeeee,eeeeeeee";
const char kTitleGradient[] = "7:1|rb0b0b0b0,b0b0b0b0,b0b0b0b0|rd0d0d0d0,d4d4d4d4,d0d0d0d0";
const char kBackGradient[] = "7:1|rd0d0d0d0,d0d0d0d0,d0d0d0d0|rf8f8f8f8,fcfcfcfc,f8f8f8f8";

// Standard image n: the configuration item holding its description, and the description
// tried once when the configured one cannot be resolved.
const StandardImage kStandardImages[kStandardImageCount] = {
    {55, "5:KEL:Images/default_TV4/smallerw.png"},
    {56, kSmallBackground},
    {57, kTitleGradient},
    {58, "0:128"},
    {59, kSmallBackground},
    {60, "0:132"},
    {61, "m2"},
    {62, kBackGradient},
    {63, "0:131"},
    {64, "0:135"},
    {65, "2:r88888888,aaaaaaaa,cccccccc"},
    {66, "3:default_TV4/ArrowUp.mf0"},
    {67, "3:default_TV4/ArrowDown.mf0"},
    {68, "3:default_TV4/ArrowLeft.mf0"},
    {69, "3:default_TV4/ArrowRight.mf0"},
    {70, "3:default_TV4/CheckMark.mf0"},
    {71, "3:default_TV4/RadioButton.mf0"},
    {72, "3:default_TV4/Cycle.mbr"},
    {73, "3:default_TV4/PopUp.mf0"},
    {74, "3:default_TV4/PopFile.mf0"},
    {75, "3:default_TV4/PopDrawer.mf0"},
    {76, "3:Ridge/Scrollbars/ridgebar.image"},
    {77, "3:default_TV4/Drawer.mbr"},
    {78, "3:default_TV4/Harddisk.mbr"},
    {79, "3:default_TV4/Disk.mbr"},
    {80, "3:default_TV4/Chip.mbr"},
    {81, "3:default_TV4/Volume.mbr"},
    {84, "2:rdddddddd,dddddddd,dddddddd"},
    {82, "3:default_TV4/Network.mbr"},
    {83, "3:default_TV4/Assign.mbr"},
    {85, "3:default_TV4/TapePlay.mbr"},
    {86, "3:default_TV4/TapePlayBack.mbr"},
    {87, "3:default_TV4/TapePause.mbr"},
    {88, "3:default_TV4/TapeStop.mbr"},
    {89, "3:default_TV4/TapeRecord.mbr"},
    {90, "0:130"},
    {91, "0:145"},
    {92, "7:0|rb0b0b0b0,b0b0b0b0,b0b0b0b0|rd0d0d0d0,d4d4d4d4,d0d0d0d0"},
    {93, "3:default_TV4/TapeUp.mbr"},
    {94, "3:default_TV4/TapeDown.mbr"},
    {149, kSmallBackground},
    {150, "0:128"},
    {157, "3:default_TV4/PopFont.mf0"},
    {57, kTitleGradient},
    {62, kBackGradient},
    {153, "0:131"},
    {154, "m2"},
    {211, "m2"},
    {57, kTitleGradient},
    {132, nullptr},
    {134, nullptr},
    {228, ""},
};

bool IsApplication(Object *obj) {
    for (KELP_Class *c = OCLASS(obj); c; c = c->cl_Super)
        if (c == ApplicationClass) return true;
    return false;
}

ULONG ConfigdataValue(Object *config, ULONG item) {
    ULONG value = 0;
    kel::DoMethod(config, KELM_Configdata_Get, item, ULONG(&value));
    return value;
}

// The configured value of an item: the window's application's, else the configuration
// object's; false when the render info has neither.
bool ConfiguredValue(KEL_RenderInfo *ri, ULONG item, ULONG *value) {
    *value = 0;
    if (ri->WindowObject) {
        KEL_GlobalInfo *gi = kel::GlobalInfoOf(ri->WindowObject);
        Object *app = gi ? gi->gi_ApplicationObject : nullptr;
        if (app && IsApplication(app)) {
            *value = AppData(app)->configStructure[item - 1];
            return true;
        }
        // An application of another kind: the settings it was set up with.
        if (gi && gi->gi_ConfigObject) {
            *value = ConfigdataValue(gi->gi_ConfigObject, item);
            return true;
        }
    }
    if (auto *config = reinterpret_cast<Object *>(ri->GlobalHead)) {
        *value = ConfigdataValue(config, item);
        return true;
    }
    return false;
}

ULONG ColourHandle(const ULONG guns[3]) { return 0x80000000 | (guns[0] >> 24) << 16 | (guns[1] >> 24) << 8 | guns[2] >> 24; }

ULONG RgbHandle(CONST_STRPTR text) {
    ULONG guns[3];
    return KELP_StringToRGB(text, guns) ? ColourHandle(guns) : 0x80000000;
}

ULONG PenHandle(KEL_RenderInfo *ri, CONST_STRPTR spec) {
    const ULONG pen = KELP_ObtainKELPen(ri, spec);
    if (pen == kNoPen) return kPatternFirst;
    const ULONG tag = (pen >> 16) && ri->Screen ? ScreenTag(ri->Screen) : 0;
    return 0x90000000 | tag << 8 | (pen & 0xff);
}

// The PenSpec forms; 0 when the text is none of them.
ULONG PenSpecHandle(KEL_RenderInfo *ri, CONST_STRPTR text) {
    switch (text[0]) {
    case 's':
    case 'm':
    case 'p': return PenHandle(ri, text);
    case 'r': return ri->Flags & KELRIF_DIRECTCOLOUR ? RgbHandle(text + 1) : PenHandle(ri, text);
    }
    return 0;
}

ULONG GradientHandle(CONST_STRPTR text, ULONG flags) {
    KEL_GradientParams g{};
    KELP_ParseGradientParams(text, &g);
    ULONG type = g.Type & 3;
    if (flags & kSpecFlagHorizontal) type ^= 1;
    const ULONG *a = g.StartRGB, *b = g.EndRGB;
    return (0xA0000000 + (type << 28)) | (a[0] & 0xF8) << 20 | (a[1] & 0xF8) << 15 | (a[2] & 0xF0) << 10 |
           (b[0] & 0xF8) << 6 | (b[1] & 0xF8) << 1 | (b[2] & 0xF0) >> 4;
}

ULONG LevelHandle(CONST_STRPTR text) {
    KEL_ImageParams params;
    KELP_ParseImageParams(text, &params);
    const LONG level = LONG(params.Reserved0[0]);
    if (level < -100) return 0x8100001C;
    return 0x81000000 + ULONG((level > 100 ? 100 : level) + 128);
}

// The handle a text stands for by itself, or 0 when it names a cached record, a standard
// image ("6:" and a number: *isNumber set) or nothing.
ULONG CodedHandle(KEL_RenderInfo *ri, CONST_STRPTR text, ULONG flags, LONG *number, bool *isNumber) {
    switch (UBYTE(text[0])) {
    case 0: return kEmptyImage;
    case kLevelMark: return LevelHandle(text);
    case 's':
    case 'm':
    case 'p':
    case 'r': return PenSpecHandle(ri, text);
    case '7': return GradientHandle(text, flags);
    case '0':
        if (text[1] == ':') {
            const long n = strtol(text + 2, nullptr, 10);
            return n < long(kPatternFirst) ? kPatternFirst : n > long(kPatternLast - 1) ? kPatternLast : ULONG(n);
        }
        break;
    case '2':
        if (text[1] == ':') {
            if (strlen(text + 2) == 26) return RgbHandle(text + 2);
            if (ULONG h = PenSpecHandle(ri, text + 2)) return h;
        }
        break;
    case '6':
        if (text[1] == ':') {
            char *end;
            *number = LONG(strtol(text + 2, &end, 10));
            *isNumber = end != text + 2;
        }
        break;
    }
    return 0;
}

KEL_ImageRecord *MakeRecord(KEL_RenderInfo *ri, CONST_STRPTR text, ULONG flags) {
    switch (text[0]) {
    case '1': return MakeVectorImage(ri, text, flags);
    case '3':
    case '4': {
        KEL_ImageRecord *r = nullptr;
        if (strstr(text, ".image")) r = MakeImageClassImage(ri, text, flags);
        if (!r && (strstr(text, ".mbr") || strstr(text, ".mb0") || strstr(text, ".mf0")))
            r = MakeBrushImage(ri, text, flags);
        return r ? r : MakePictureImage(ri, text, flags);
    }
    case '5': return MakePictureImage(ri, text, flags);
    }
    return nullptr;
}

// The shared record of the text on the render info's screen, made when there is none yet.
ULONG CachedHandle(KELP_Class *cl, Object *obj, KEL_RenderInfo *ri, CONST_STRPTR text, ULONG flags) {
    const ULONG key = KELP_CRC32(text, strlen(text)) ^ ULONG(ri->Screen);
    auto *d = static_cast<ImagespaceData *>(INST_DATA(cl, obj));
    kel::DoMethod(obj, KELM_Semaphore_Obtain);
    KEL_ImageRecord *r = FindImageRecord(d, key);
    if (!r && (r = MakeRecord(ri, text, flags))) {
        r->ir_Key = key;
        r->ir_Screen = ri->Screen;
        r->ir_Users = 1;
        IExec->AddHead(reinterpret_cast<List *>(&d->records), reinterpret_cast<Node *>(r));
    }
    kel::DoMethod(obj, KELM_Semaphore_Release);
    return ULONG(r);
}

} // namespace

UWORD ScreenTag(const Screen *screen) {
    const ULONG address = ULONG(screen);
    UWORD crc = 0xffff;
    for (int shift = 24; shift >= 0; shift -= 8) {
        crc ^= UWORD((address >> shift) & 0xff) << 8;
        for (int bit = 0; bit < 8; bit++) crc = crc & 0x8000 ? UWORD(crc << 1 ^ 0x1021) : UWORD(crc << 1);
    }
    return crc;
}

KEL_ImageRecord *AllocImageRecord(CONST_STRPTR body, ULONG kindData) {
    const ULONG head = sizeof(KEL_ImageRecord) + ((kindData + 3) & ~3UL);
    const ULONG length = body ? ULONG(strlen(body)) : 0;
    auto *r = static_cast<KEL_ImageRecord *>(KELP_AllocVec(head + length + 1));
    if (!r) return nullptr;
    memset(r, 0, head + length + 1);
    r->ir_Self = r;
    r->ir_Name = reinterpret_cast<STRPTR>(r) + head;
    if (body) memcpy(r->ir_Name, body, length);
    return r;
}

void FreeImageRecord(KEL_ImageRecord *record) {
    if (!record || record->ir_Self != record) return;
    record->ir_Self = nullptr;
    KELP_FreeVec(record);
}

ULONG ImagespaceGetImage(KELP_Class *cl, Object *obj, KEL_RenderInfo *ri, ULONG spec, ULONG flags) {
    if (!ri || ri->Self != ri) return 0;
    char program[32];
    if (LONG(spec) >= -100 && LONG(spec) <= -1) {
        snprintf(program, sizeof program, "1:%ld", long(-1 - LONG(spec)));
        spec = ULONG(program);
    }
    const char *fallback = nullptr;
    bool standardStep = true;
    // Settings may name standard images in a ring ("6:13" as the value of 13's item):
    // after as many steps as there are standard images the description counts as unresolvable.
    ULONG standardSteps = 0;
    for (;;) {
        // A standard image names a configuration item whose value is used.
        if (standardStep && spec < kStandardImageCount) {
            const StandardImage &image = kStandardImages[spec];
            ULONG value;
            if (ConfiguredValue(ri, image.item, &value)) spec = value;
            fallback = image.fallback;
        }
        if (LONG(spec) <= 1022) {
            if (spec == 0) return kPatternFirst;
            if (spec >= kPatternFirst && spec <= kPatternLast) return spec;
            return kBadImage;
        }
        auto text = reinterpret_cast<CONST_STRPTR>(spec);
        LONG standard = 0;
        bool isStandard = false;
        if (ULONG h = CodedHandle(ri, text, flags, &standard, &isStandard)) return h;
        standardStep = isStandard;
        if (isStandard && ++standardSteps <= kStandardImageCount) {
            spec = ULONG(standard);
            continue;
        }
        if (ULONG h = CachedHandle(cl, obj, ri, text, flags)) return h;
        if (!fallback || !*fallback) return flags & kSpecFlagZeroOnFailure ? 0 : kPatternFirst;
        spec = ULONG(fallback);
        fallback = nullptr;
    }
}

ULONG ImagespaceReleaseImage(KELP_Class *, Object *obj, ULONG handle) {
    if (IsPenHandle(handle)) {
        const UWORD tag = UWORD(handle >> 8);
        if (!tag) return 0;
        // The pen goes back to the open screen whose address gives the tag, if any.
        const ULONG lock = IIntuition->LockIBase(0);
        for (Screen *s = IntuitionBase->FirstScreen; s; s = s->NextScreen) {
            if (ScreenTag(s) != tag) continue;
            KELP_ReleasePen(s->ViewPort.ColorMap, handle & 0xff);
            break;
        }
        IIntuition->UnlockIBase(lock);
        return 0;
    }
    if (!IsRecordHandle(handle)) return 0;
    auto *r = reinterpret_cast<KEL_ImageRecord *>(handle);
    kel::DoMethod(obj, KELM_Semaphore_Obtain);
    if (r->ir_Self == r && r->ir_Users > 0) r->ir_Users--;
    kel::DoMethod(obj, KELM_Semaphore_Release);
    return 0;
}
