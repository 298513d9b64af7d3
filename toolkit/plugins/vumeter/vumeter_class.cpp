// Vumeter.kel: a display-only level meter. The needle shows the value of the Numeric.kel
// superclass on a dial picture, with a caption under it; the meter takes no input.
#include <kel/plugin_frame.h>
#include <kel/private_picture.h>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/notify.h>
#include <kel/ids/widgets.h>
#include <graphics/rastport.h>
#include <graphics/text.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include "vumeter_pictures.h"

namespace {

// Shows a number as a needle on a dial of fixed size. The superclass keeps the value and scales it
// to a step from 0 to 38, which picks the needle's tip from a table. Setup makes the dial picture
// and Cleanup drops it; without it Draw adds nothing to the superclass's drawing. A complete draw
// paints dial, caption and needle, while an update restores just the strip the needle can reach.
// New and Set both take the caption through CaptionOf, and Set then asks for a complete draw.
#define VUMETER_REVISION 327 // a macro: the $VER text is made from its digits
constexpr ULONG kRevision = VUMETER_REVISION;

// The caption is the caller's pointer, not a copy, so its text must stay valid for as long as the
// object may draw it.
struct VumeterData {
    Object *dial;
    const char *caption;
};

VumeterData *Data(KELP_Class *cl, Object *obj) { return static_cast<VumeterData *>(INST_DATA(cl, obj)); }

// The needle's tips round its pivot, from the left over the top to the right.
struct Tip {
    // Offsets in pixels; y grows downwards, so a negative y lies above the pivot.
    WORD x, y;
};
// Entries i and 38 - i mirror each other, and entry 19 points straight up. Draw's scale and clamp
// end at 38, so the three change together.
constexpr Tip kIndicatorPos[39] = {
    {-16, 0},  {-16, -1}, {-16, -2}, {-15, -3}, {-15, -4}, {-14, -5}, {-13, -6}, {-12, -7}, {-11, -8}, {-10, -9},
    {-9, -9},  {-8, -10}, {-7, -10}, {-6, -10}, {-5, -10}, {-4, -11}, {-3, -11}, {-2, -11}, {-1, -11}, {0, -11},
    {1, -11},  {2, -11},  {3, -11},  {4, -11},  {5, -10},  {6, -10},  {7, -10},  {8, -10},  {9, -9},   {10, -9},
    {11, -8},  {12, -7},  {13, -6},  {14, -5},  {15, -4},  {15, -3},  {16, -2},  {16, -1},  {16, 0}};

// Places inside the inner rectangle.
constexpr LONG kPivotX = 26, kPivotY = 20;
// Just holds every needle: x runs from 26 - 16 = 10 to 26 + 16 = 42, y from 20 - 11 = 9 to 20. A
// longer tip needs a larger area, or updates leave traces of the old needle.
constexpr LONG kNeedleLeft = 10, kNeedleTop = 9, kNeedleWidth = 33, kNeedleHeight = 12;
// Starts below the needle's last row, 20, so an update cannot damage the caption.
constexpr LONG kCaptionLeft = 6, kCaptionTop = 30, kCaptionWidth = 40, kCaptionHeight = 9;

constexpr char kFontName[] = "xhelvetica.font";
// Used as it stands, never opened through the font system.
TextFont gFont = {
    .tf_Message = {.mn_Node = {.ln_Succ = nullptr, .ln_Pred = nullptr, .ln_Type = 0, .ln_Pri = 0,
                               .ln_Name = const_cast<char *>(kFontName)},
                   .mn_ReplyPort = nullptr, .mn_Length = 0},
    .tf_YSize = vumeter::kFontHeight,
    .tf_Style = FS_NORMAL,
    .tf_Flags = FPF_PROPORTIONAL | FPF_DESIGNED | FPF_DISKFONT,
    .tf_XSize = vumeter::kFontXSize,
    .tf_Baseline = vumeter::kFontBaseline,
    .tf_BoldSmear = 1,
    .tf_Accessors = 0,
    .tf_LoChar = 0,
    .tf_HiChar = 255,
    .tf_CharData = const_cast<UBYTE *>(vumeter::kFontData),
    .tf_Modulo = vumeter::kFontModulo,
    .tf_CharLoc = const_cast<ULONG *>(vumeter::kFontLoc),
    .tf_CharSpace = const_cast<WORD *>(vumeter::kFontSpace),
    .tf_CharKern = const_cast<WORD *>(vumeter::kFontKern),
};

const kel::plugin::BuiltInPicture kDial = {vumeter::kDialWidth, vumeter::kDialHeight, vumeter::kVumeter32,
                                           KELV_Pixmap_Format_ARGB32, KELV_Pixmap_Compression_BZip2,
                                           vumeter::kVumeter32Size};

// The caption of a tag list, the last one given winning; false when none is.
bool CaptionOf(const TagItem *tags, const char **caption) {
    // Kept apart from the pointer, because a null caption is a valid setting that removes the
    // text. Without the tag the caller's variable is left untouched.
    bool found = false;
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor))
        if (t->ti_Tag == KELA_Vumeter_Label) {
            *caption = reinterpret_cast<const char *>(t->ti_Data);
            found = true;
        }
    return found;
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    // TAG_MORE continues in the caller's list and does not come back, so tags of this class have
    // to stand before it.
    Object *made = DoSuperNew(cl, obj, KELA_Area_FillArea, FALSE, KELA_Numeric_RevUpDown, TRUE, TAG_MORE,
                              reinterpret_cast<ULONG>(given), TAG_DONE);
    if (!made) return 0;
    VumeterData *d = Data(cl, made);
    // Leaves the dial null, which Draw checks, and the caption null in case the list has none.
    memset(d, 0, sizeof *d);
    CaptionOf(given, &d->caption);
    return reinterpret_cast<ULONG>(made);
}

ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    // Also redraws for the same pointer, so a caller who changed the text in place sets it again
    // to show it. The redraw must be a complete one, as updates skip the caption.
    if (CaptionOf(reinterpret_cast<opSet *>(msg)->ops_AttrList, &Data(cl, obj)->caption))
        IKELMaster->KEL_Redraw(obj, 1);
    return kel::DoSuper(cl, obj, msg);
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) {
    auto *get = reinterpret_cast<opGet *>(msg);
    if (kel::AnswerOwnVersion(cl, obj, get->opg_AttrID, get->opg_Storage, KEL_PLUGIN_VERSION, kRevision)) return 1;
    // Without storage the request goes on to the superclass. The answer is the pointer that was
    // set, not a copy of the text.
    if (get->opg_AttrID == KELA_Vumeter_Label && get->opg_Storage) {
        *get->opg_Storage = reinterpret_cast<ULONG>(Data(cl, obj)->caption);
        return 1;
    }
    return kel::DoSuper(cl, obj, msg);
}

// Serves the cleanup method, where it runs before the superclass's own cleanup, and a Setup that
// fails halfway.
void Cleanup(VumeterData *d) { kel::plugin::DropPrivatePicture(&d->dial); }

ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    if (!kel::DoSuper(cl, obj, msg)) return 0;
    VumeterData *d = Data(cl, obj);
    d->dial = kel::plugin::NewPrivatePicture(kDial);
    if (!kel::plugin::SetUpPrivatePicture(d->dial, obj)) {
        Cleanup(d);
        // The superclass's setup had succeeded, so it is undone here before failure is reported.
        // The call goes to the superclass alone, as this class's share is already dropped.
        kel::DoSuperMethod(cl, obj, KELM_Area_Cleanup);
        return 0;
    }
    return 1;
}

ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    auto *mm = reinterpret_cast<KEL_MinMax *>(reinterpret_cast<const ULONG *>(msg)[1]);
    // The same amount goes on minimum, maximum and default, so the size stays fixed if the
    // superclass gives three equal values: 4 for the frame makes 57 each. The fixed places in Draw
    // rely on this.
    mm->MinWidth = WORD(mm->MinWidth + vumeter::kDialWidth);
    mm->MaxWidth = WORD(mm->MaxWidth + vumeter::kDialWidth);
    mm->DefWidth = WORD(mm->DefWidth + vumeter::kDialWidth);
    mm->MinHeight = WORD(mm->MinHeight + vumeter::kDialHeight);
    mm->MaxHeight = WORD(mm->MaxHeight + vumeter::kDialHeight);
    mm->DefHeight = WORD(mm->DefHeight + vumeter::kDialHeight);
    return 0;
}

// A complete draw paints the dial, the caption and the needle; an update repaints the
// needle's area of the dial, which erases the old needle, and the needle.
ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    const ULONG flags = reinterpret_cast<const ULONG *>(msg)[1];
    // Bit 0 asks for a complete draw, bit 1 for an update; with neither there is nothing to paint.
    if (!(flags & 3)) return 0;
    VumeterData *d = Data(cl, obj);
    if (!d->dial) return 0;
    const KEL_AreaData *a = KEL_AREADATA(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    RastPort *rp = ri->RastPort;
    const LONG left = a->mad_Left + a->mad_AddLeft, top = a->mad_Top + a->mad_AddTop;
    const LONG i = LONG(kel::DoMethod(obj, KELM_Numeric_ValueToScale, 0, 38));
    // The clamp keeps the index inside the table whatever the method answers: 41 becomes 38, -2
    // becomes 0.
    const Tip tip = kIndicatorPos[i < 0 ? 0 : i > 38 ? 38 : i];
    // Bit 0 wins, so flags of 3 give a complete draw.
    const bool update = !(flags & 1);
    APTR clip = update ? IKELMaster->KEL_AddClipping(ri, WORD(left + kNeedleLeft), WORD(top + kNeedleTop),
                                                     WORD(kNeedleWidth), WORD(kNeedleHeight))
                       : nullptr;
    // Drawn whole in both cases; on an update the clip lets only the needle's strip through, which
    // wipes the old needle.
    kel::plugin::DrawPrivatePicture(d->dial, obj, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height);
    // Every clip added has to be removed with its own handle before the method returns.
    if (update) IKELMaster->KEL_RemoveClipping(ri, clip);
    if (!update && d->caption) {
        static const char kPreparse[] = {0x1b, '3', 0x1b, 'c', 0};
        IKELMaster->KELP_SetFont(rp, &gFont);
        IKELMaster->KELP_TextPrint(ri, left + kCaptionLeft, top + kCaptionTop, kCaptionWidth, kCaptionHeight, d->caption,
                                   LONG(strlen(d->caption)), kPreparse, 0);
    }
    // The needle comes after the dial, which would cover it. Step 19 has the tip 0, -11 and gives
    // a line from 26, 20 up to 26, 9.
    IGraphics->SetAPen(rp, ri->Pens[0]);
    IGraphics->Move(rp, WORD(left + kPivotX), WORD(top + kPivotY));
    IGraphics->Draw(rp, WORD(left + kPivotX + tip.x), WORD(top + kPivotY + tip.y));
    // Last, so that the pattern lies over the needle as well. On an update too it spans the whole
    // inner box.
    if (a->mad_Flags & KELADF_DISABLED)
        IKELMaster->KELP_DrawDisablePattern(ri, left, top, a->mad_Width - a->mad_SubWidth, a->mad_Height - a->mad_SubHeight);
    return 0;
}

ULONG Vumeter_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    // Breaks out instead of returning, so that the superclass still gets the method.
    case KELM_Area_Cleanup: Cleanup(Data(cl, obj)); break;
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Vumeter, "Vumeter.kel", VUMETER_REVISION, "Numeric.kel", VumeterData, Vumeter_Dispatcher)
