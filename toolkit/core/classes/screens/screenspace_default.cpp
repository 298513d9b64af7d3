// Default screen descriptions: the built-in values, refined from the desktop screen while
// it is open, and the desktop's own description from the platform's screen-mode settings.
#include "classes/screens/screens.h"
#include "../../images/iff_access.h"
#include <kel/prefs.h>
#include <graphics/displayinfo.h>
#include <graphics/gfx.h>
#include <intuition/screens.h>
#include <proto/intuition.h>
#include <string.h>

namespace kel::screens {
namespace {

constexpr LONG kDefaultPens[KEL_PUBSCREEN_PENS] = {0, 1, 1, 2, 1, 3, 1, 0, 2, 1, 2, 1};
constexpr ULONG kDefaultColours[KEL_PUBSCREEN_COLOURS] = {0xaaaaaa, 0x000000, 0xffffff, 0x6688bb,
                                                          0xff0000, 0x00ff00, 0x0000ff, 0xffff00};

ULONG Spread(ULONG byte) { return (byte & 0xff) * 0x01010101U; }

void ColourFromMap(KEL_PubScreenDesc *d, int colour, ColorMap *cm, ULONG entry) {
    IGraphics->GetRGB32(cm, entry, 1, d->psd_Colours[colour]);
}

// The desktop screen's colours, size, depth and mode; the public-screen list is held
// while the screen is read.
void FromDesktop(KEL_PubScreenDesc *d) {
    List *list = IIntuition->LockPubScreenList();
    Screen *s = nullptr;
    for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n->ln_Name && IsDesktopName(n->ln_Name)) s = reinterpret_cast<PubScreenNode *>(n)->psn_Screen;
    if (s) {
        const LONG depth = LONG(IGraphics->GetBitMapAttr(s->RastPort.BitMap, BMA_DEPTH));
        if (ColorMap *cm = s->ViewPort.ColorMap) {
            ColourFromMap(d, 0, cm, 0);
            ColourFromMap(d, 1, cm, 1);
            if (depth > 1) {
                ColourFromMap(d, 2, cm, 2);
                ColourFromMap(d, 3, cm, 3);
            }
            if (depth > 2) {
                const ULONG n = depth > 8 ? 256 : 1UL << depth;
                for (int k = 0; k < 4; k++) ColourFromMap(d, 4 + k, cm, n - 4 + ULONG(k));
            }
        }
        d->psd_Width = s->Width;
        d->psd_Height = s->Height;
        d->psd_Depth = depth;
        d->psd_ModeID = IGraphics->GetVPModeID(&s->ViewPort);
        ULONG value = 0;
        if (IIntuition->GetScreenAttr(s, SA_Interleaved, &value, sizeof value)) d->psd_Interleaved = UWORD(value != 0);
        value = 0;
        if (IIntuition->GetScreenAttr(s, SA_Compositing, &value, sizeof value)) d->psd_Compositing = UWORD(value != 0);
    }
    IIntuition->UnlockPubScreenList();
}

// The "SCRM" chunk of "screenmode.prefs".
TAVRO_PACK_BEGIN
struct ScreenModeChunk {
    ULONG reserved[4];
    ULONG displayID;
    UWORD width, height, depth, control;
};
TAVRO_PACK_END
TAVRO_LAYOUT(ScreenModeChunk, 28);
#define ID_SCRM MAKE_ID('S', 'C', 'R', 'M')

bool ReadScreenMode(ScreenModeChunk *out) {
    kel::IffLibrary lib(kel::kIffParseName, kel::kIffParseVersion);
    IFFParseIFace *io = lib.get();
    IFFHandle *iff = io ? io->AllocIFF() : nullptr;
    if (!iff) return false;
    bool found = false;
    BPTR fh = IDOS->Open(kScreenModePrefs, MODE_OLDFILE);
    iff->iff_Stream = ULONG(fh);
    io->InitIFFasDOS(iff);
    if (fh && io->OpenIFF(iff, IFFF_READ) == 0) {
        while (!found) {
            const LONG step = io->ParseIFF(iff, IFFPARSE_RAWSTEP);
            if (step == IFFERR_EOC) continue;
            if (step) break;
            ContextNode *cn = io->CurrentChunk(iff);
            ContextNode *form = cn ? io->ParentChunk(cn) : nullptr;
            if (!form || form->cn_ID != LONG(ID_FORM) || cn->cn_Type != LONG(ID_PREF) || cn->cn_ID != LONG(ID_SCRM)) continue;
            found = io->ReadChunkBytes(iff, out, sizeof *out) == LONG(sizeof *out);
            if (!found) break;
        }
        io->CloseIFF(iff);
    }
    if (fh) IDOS->Close(fh);
    io->FreeIFF(iff);
    return found;
}

LONG DimensionOf(UWORD stored, WORD min, WORD max) { return stored == 0xffff ? max - min + 1 : stored; }

} // namespace

bool IsDesktopName(const char *name) { return name && IUtility->Stricmp(name, kDesktopName) == 0; }

void CopyText(char *to, size_t size, const char *from) {
    size_t n = 0;
    if (from)
        while (n + 1 < size && from[n]) {
            to[n] = from[n];
            n++;
        }
    memset(to + n, 0, size - n);
}

void InitPubScreenDesc(KEL_PubScreenDesc *d) {
    memset(d, 0, sizeof *d);
    CopyText(d->psd_Name, sizeof d->psd_Name, "(unnamed)");
    CopyText(d->psd_Title, sizeof d->psd_Title, "KEL Public Screen");
    d->psd_ModeID = 0x8000;
    d->psd_Width = 640;
    d->psd_Height = 480;
    d->psd_Depth = 8;
    d->psd_AutoScroll = 1;
    d->psd_Compositing = 1;
    d->psd_LikeDesktop = 1;
    memcpy(d->psd_Pens, kDefaultPens, sizeof kDefaultPens);
    for (int c = 0; c < KEL_PUBSCREEN_COLOURS; c++)
        for (int gun = 0; gun < 3; gun++) d->psd_Colours[c][gun] = Spread(kDefaultColours[c] >> (16 - 8 * gun));
    FromDesktop(d);
}

void DesktopFromScreenMode(KEL_PubScreenDesc *d) {
    memset(d, 0, sizeof *d);
    d->psd_ID = KEL_PUBSCREEN_DESKTOPID;
    CopyText(d->psd_Name, sizeof d->psd_Name, kDesktopName);
    d->psd_ModeID = INVALID_ID;
    d->psd_Width = 640;
    d->psd_Height = 480;
    d->psd_Depth = 16;
    ScreenModeChunk scrm;
    if (!ReadScreenMode(&scrm)) return;
    d->psd_ModeID = scrm.displayID;
    d->psd_Depth = scrm.depth < 16 ? 16 : scrm.depth > 32 ? 32 : scrm.depth;
    d->psd_AutoScroll = UWORD(scrm.control & 1);
    DisplayInfoHandle h = IGraphics->FindDisplayEntry(scrm.displayID);
    DimensionInfo dims{};
    if (!h || IGraphics->GetDisplayData(h, &dims, sizeof dims, DTAG_DIMS, scrm.displayID) <
                  offsetof(DimensionInfo, StdOScan) + sizeof(Rectangle))
        return;
    d->psd_Width = DimensionOf(scrm.width, dims.StdOScan.MinX, dims.StdOScan.MaxX);
    d->psd_Height = DimensionOf(scrm.height, dims.StdOScan.MinY, dims.StdOScan.MaxY);
}

} // namespace kel::screens
