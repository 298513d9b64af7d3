#ifndef KELMASTER_IMAGE_CACHE_H
#define KELMASTER_IMAGE_CACHE_H
// The image cache (Imagespace.kel): image handles, the cached image record every kind of
// cached image starts with, and what the cache's class, its description reader and its painter
// share.
#include "../frame/kelmaster_private.h"
#include <exec/lists.h>
#include <kel/renderinfo.h>
#include <tavro/quiet_requesters.h>

struct KEL_ImageRecord;
using KEL_ImageDrawFn = void (*)(KEL_RenderInfo *ri, KEL_ImageRecord *record, LONG left, LONG top, LONG width,
                                 LONG height, ULONG state, LONG x0, LONG y0, LONG w0, LONG h0);
using KEL_ImageKillFn = void (*)(KEL_ImageRecord *record);

// One allocation: this head, the kind's data, then the NUL-terminated body of the description
// (the text after its two-character prefix).
TAVRO_PACK_BEGIN
struct KEL_ImageRecord {
    struct MinNode ir_Link;         // +0
    ULONG ir_Key;                   // +8 CRC-32 of the description text xor the screen address
    LONG ir_Users;                  // +12
    struct Screen *ir_Screen;       // +16
    struct KEL_ImageRecord *ir_Self; // +20 own address while live
    STRPTR ir_Name;                 // +24 the body behind the record
    KEL_RenderInfo *ir_RenderInfo;  // +28 the render info it was made with
    KEL_ImageDrawFn ir_Draw;        // +32
    KEL_ImageKillFn ir_Kill;        // +36
    ULONG ir_Flags;                 // +40 KELIRF_*
    WORD ir_Sizes[6];               // +44 min w, min h, max w, max h, default w, default h
};
TAVRO_PACK_END
TAVRO_OFFSET(KEL_ImageRecord, ir_Key, 8);
TAVRO_OFFSET(KEL_ImageRecord, ir_Self, 20);
TAVRO_OFFSET(KEL_ImageRecord, ir_Draw, 32);
TAVRO_OFFSET(KEL_ImageRecord, ir_Flags, 40);
TAVRO_LAYOUT(KEL_ImageRecord, 56);

// ir_Flags
#define KELIRF_KINDMASK 0x0f
#define KELIRK_VECTOR 1
#define KELIRK_BRUSH 2
#define KELIRK_PICTURE 3
#define KELIRK_IMAGECLASS 4
#define KELIRF_ALPHA 0x10
#define KELIRF_FRAME 0x20

// Instance data of Imagespace.kel (behind the semaphore of Semaphore.kel).
struct ImagespaceData {
    struct MinList records;
    Object *watcher; // the screen watcher's Process.kel object, 0 when none
};

// ---- handles ----
constexpr ULONG kPatternFirst = 128, kPatternLast = 147, kBadImage = 134;
constexpr ULONG kEmptyImage = 0x81000080; // the empty text: a level handle that draws nothing
constexpr ULONG kSpecFlagHorizontal = 0x20000000, kSpecFlagZeroOnFailure = 0x08000000;
inline bool IsRecordHandle(ULONG h) { return h != 0 && !(h >= kPatternFirst && h <= kPatternLast) && !(h & 0x80000000); }
inline bool IsPenHandle(ULONG h) { return (h >> 28) == 0x9; }
inline bool IsColourHandle(ULONG h) { return (h >> 24) == 0x80; }
inline bool IsLevelHandle(ULONG h) { return (h >> 24) == 0x81; }
inline bool IsGradientHandle(ULONG h) { return (h >> 28) >= 0xA && (h >> 28) <= 0xD; }
// The 16-bit tag of a screen that pen handles carry.
UWORD ScreenTag(const struct Screen *screen);

// ---- records ----
// A cleared record with room for kindData bytes of the kind's own and a copy of body.
KEL_ImageRecord *AllocImageRecord(CONST_STRPTR body, ULONG kindData);
void FreeImageRecord(KEL_ImageRecord *record);

// The cache's methods, each given the cache's class and object.
ULONG ImagespaceGetImage(KELP_Class *cl, Object *obj, KEL_RenderInfo *ri, ULONG spec, ULONG flags);
ULONG ImagespaceReleaseImage(KELP_Class *cl, Object *obj, ULONG handle);
ULONG ImagespaceDrawImage(const ULONG *words);   // the eleven message words
ULONG ImagespaceGetImageAttr(ULONG handle, ULONG attr, KEL_RenderInfo *ri);
ULONG ImagespaceGetImageSize(ULONG handle, WORD *sizes);
// The record under the key, its count raised; 0 when none (the caller holds the lock).
KEL_ImageRecord *FindImageRecord(ImagespaceData *d, ULONG key);

// Seams to the kinds of cached images, each 0 when the kind cannot make the image: vector
// programs ("1:"), image classes (".image"), brushes and pictures. The flags are those of
// the request.
KEL_ImageRecord *MakeVectorImage(KEL_RenderInfo *ri, CONST_STRPTR spec, ULONG flags);
KEL_ImageRecord *MakeImageClassImage(KEL_RenderInfo *ri, CONST_STRPTR spec, ULONG flags);
KEL_ImageRecord *MakeBrushImage(KEL_RenderInfo *ri, CONST_STRPTR spec, ULONG flags);
KEL_ImageRecord *MakePictureImage(KEL_RenderInfo *ri, CONST_STRPTR spec, ULONG flags);
// A picture record's own attributes: 8 colour of its transparent pen, 9 bitmap, 10 size
// mode, 12 centred.
ULONG PictureImageAttr(KEL_ImageRecord *record, ULONG attr);

using tavro::QuietRequesters;

// Opens a file without error requesters; mode 1005 locks an existing file shared first.
// 0 when it cannot be opened.
BPTR SafeOpen(CONST_STRPTR path, LONG mode);
// The directory of the toolkit's images, tried for names not found as given.
inline constexpr char kImageDirectory[] = "KEL:Images";

#endif
