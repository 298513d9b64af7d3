// The raised "pad" expanders of line style 6: two eight-colour pictures packed as byte-run
// bitplanes and shown through Bodychunk.kel objects.
#include "branchview_private.h"
#include <proto/exec.h>
#include <cstring>
#include <kel/ids/area.h>
#include <kel/ids/image.h>
#include <kel/ids/list.h>

namespace bv {

namespace {

constexpr int kWidth = 20, kRowBytes = 4, kDepth = 3;
constexpr int kClosedRows = 10, kOpenRows = 30;
// Eight colours, each gun an 8-bit level repeated in all four bytes; colour 0 is the
// transparent one.
constexpr UBYTE kLevels[8][3] = {{0, 255, 0},     {255, 255, 255}, {0, 0, 0},       {61, 101, 162},
                                 {174, 174, 174}, {150, 150, 150}, {121, 121, 121}, {138, 150, 158}};
ULONG colours[8 * 3];

// The colour of a pixel of the button (10 rows, columns 3 to 15).
int Button(int x, int y) {
    if (x < 3 || x > 15) return 0;
    if (y == 9 || x == 15) return 2;                    // black bottom and right edges
    if (y == 0 || x == 3) return 1;                     // white top and left highlights
    if (y == 8 || x == 14) return 6;                    // dark grey inner shadow
    if (y >= 3 && y <= 5 && x >= 7 && x <= 11) return 3; // blue centre
    if (y == 1 || x == 4) return 7;
    return y < 5 ? 4 : 5;                              // light greys inside
}
int ClosedPixel(int x, int y) { return Button(x, y); }
int OpenPixel(int x, int y) {
    if (y < 10) return 0;
    if (y < 20) return Button(x, y - 10);
    return x == 8 ? 1 : x == 9 ? 4 : x == 10 ? 2 : 0; // the stem down to the next entry
}

// Packs rows of pixels into interleaved bitplanes, each plane row one literal run.
size_t Pack(int (*pixel)(int, int), int rows, UBYTE *out) {
    size_t n = 0;
    for (int y = 0; y < rows; y++)
        for (int plane = 0; plane < kDepth; plane++) {
            out[n++] = kRowBytes - 1;
            for (int b = 0; b < kRowBytes; b++) {
                UBYTE byte = 0;
                for (int bit = 0; bit < 8; bit++) {
                    const int x = b * 8 + bit;
                    if (x < kWidth && (pixel(x, y) >> plane & 1)) byte |= UBYTE(0x80 >> bit);
                }
                out[n++] = byte;
            }
        }
    return n;
}

UBYTE closedBody[kClosedRows * kDepth * (kRowBytes + 1)];
UBYTE openBody[kOpenRows * kDepth * (kRowBytes + 1)];
size_t closedSize, openSize;

void Prepare() {
    if (closedSize) return;
    for (int c = 0; c < 8; c++)
        for (int g = 0; g < 3; g++) colours[c * 3 + g] = kLevels[c][g] * 0x01010101u;
    closedSize = Pack(ClosedPixel, kClosedRows, closedBody);
    openSize = Pack(OpenPixel, kOpenRows, openBody);
}

Object *MakePad(BranchviewData *d, bool open, LONG entryHeight, ULONG *handle) {
    *handle = 0;
    Object *pad = IKELMaster->KEL_NewObject(
        "Bodychunk.kel", KELA_Bitmap_Height, open ? kOpenRows : kClosedRows, KELA_Bitmap_Width, kWidth,
        KELA_Bitmap_SourceColors, colours, KELA_Bitmap_Transparent, 0, open ? KELA_Bitmap_YOffset : TAG_IGNORE,
        (31 - entryHeight) / 2, KELA_Bodychunk_Body, open ? openBody : closedBody, KELA_Bodychunk_Compression, 1,
        KELA_Bodychunk_Depth, kDepth, KELA_Bodychunk_Masking, 2, KELA_Area_FixWidth, kWidth, KELA_Area_FixHeight,
        open ? 30 : 11, TAG_DONE);
    if (!pad) return nullptr;
    *handle = kel::DoMethod(d->self, KELM_List_CreateImage, pad, 0);
    if (!*handle) {
        IKELMaster->KEL_DisposeObject(pad);
        return nullptr;
    }
    return pad;
}

} // namespace

void MakePads(BranchviewData *d) {
    if (d->openPad || d->closedPad) return;
    ULONG height = 0;
    IIntuition->GetAttr(KELA_List_EntryHeight, d->self, &height);
    if (height >= 32) return;
    Prepare();
    d->closedPad = MakePad(d, false, LONG(height), &d->closedPadHandle);
    d->openPad = MakePad(d, true, LONG(height), &d->openPadHandle);
}

void ReleasePads(BranchviewData *d) {
    for (auto [pad, handle] : {std::pair{&d->openPad, &d->openPadHandle}, std::pair{&d->closedPad, &d->closedPadHandle}}) {
        if (*handle) kel::DoMethod(d->self, KELM_List_DeleteImage, *handle);
        if (*pad) IKELMaster->KEL_DisposeObject(*pad);
        *pad = nullptr, *handle = 0;
    }
}

void PadPens(BranchviewData *d, LONG pens[4]) {
    pens[0] = 1, pens[1] = 2, pens[2] = 5, pens[3] = 0;
    ULONG table = 0;
    if (!d->closedPad || !IIntuition->GetAttr(KELA_Bitmap_Pens, d->closedPad, &table) || !table) return;
    const auto *mapped = reinterpret_cast<const UBYTE *>(table);
    pens[0] = mapped[1], pens[1] = mapped[2], pens[2] = mapped[4], pens[3] = mapped[6];
}

} // namespace bv
