// "images/bitmap.image": a picture file read through datatypes.library (opened by name
// while an image holds a picture), mapped to BITMAP_Screen's colours, or a bitmap of
// the program's, drawn at the image's place.
#include "../frame/rivet_module.h"
#include "../frame/rivet_draw.h"
#include <images/bitmap.h>
#include <interfaces/datatypes.h>
#include <interfaces/exec.h>
#include <datatypes/datatypes.h>
#include <datatypes/pictureclass.h>
#include <tavro/tagwalk.h>

// Shows either a picture loaded from a file or a bitmap supplied by the program. Set collects the
// attributes, loads a named file and copies the resulting size into the Image. Drawing and the
// size query then work from the same stored data. The picture, the interface and the library
// behind it are held together and released together by DropPicture, on replacement, on a failed
// load and on disposal.
extern struct ExecIFace *IExec;

namespace tavro::rivet {
namespace {

struct BitmapData {
    Library *dtBase;
    DataTypesIFace *dt;
    Object *picture;
    Screen *screen;
    // Belongs to the program: it is stored and drawn but not freed here.
    BitMap *bitmap;
    LONG width, height;
};

// Releases in the reverse order of LoadPicture, as the picture needs the interface and the
// interface needs the library. Each step checks for null, so it also cleans up after a load that
// stopped halfway, and clearing the pointers makes a second call harmless.
void DropPicture(BitmapData *d) {
    if (d->picture) d->dt->DisposeDTObject(d->picture);
    if (d->dt) IExec->DropInterface(reinterpret_cast<Interface *>(d->dt));
    if (d->dtBase) IExec->CloseLibrary(d->dtBase);
    d->picture = nullptr, d->dt = nullptr, d->dtBase = nullptr;
}

// A picture that cannot be read leaves the image empty.
void LoadPicture(BitmapData *d, const char *file) {
    // The old picture goes first, even if the new one then fails to load.
    DropPicture(d);
    if (!file) return;
    d->dtBase = IExec->OpenLibrary("datatypes.library", 0);
    if (d->dtBase) d->dt = reinterpret_cast<DataTypesIFace *>(IExec->GetInterface(d->dtBase, "main", 1, nullptr));
    if (d->dt)
        d->picture = d->dt->NewDTObject(file, DTA_GroupID, GID_PICTURE, d->screen ? PDTA_Screen : TAG_IGNORE, d->screen,
                                        PDTA_Remap, d->screen ? TRUE : FALSE, TAG_DONE);
    // A failed load gives back the library as well. Width and height keep their earlier values.
    if (!d->picture) {
        DropPicture(d);
        return;
    }
    BitMapHeader *bmh = nullptr;
    d->dt->GetDTAttrs(d->picture, PDTA_BitMapHeader, &bmh, TAG_DONE);
    // The picture's own size replaces BITMAP_Width and BITMAP_Height given in the same call: a
    // width of 10 with a picture 64 wide ends as 64.
    if (bmh) d->width = bmh->bmh_Width, d->height = bmh->bmh_Height;
}

void Set(BitmapData *d, Image *im, const TagItem *tags) {
    const char *file = nullptr;
    while (TagItem *t = NextTag(&tags)) {
        switch (t->ti_Tag) {
        case BITMAP_Screen: d->screen = reinterpret_cast<Screen *>(t->ti_Data); break;
        case BITMAP_SourceFile: file = reinterpret_cast<const char *>(t->ti_Data); break;
        case BITMAP_BitMap: d->bitmap = reinterpret_cast<BitMap *>(t->ti_Data); break;
        case BITMAP_Width: d->width = LONG(t->ti_Data); break;
        case BITMAP_Height: d->height = LONG(t->ti_Data); break;
        default: break;
        }
    }
    // Loaded only after all tags are read, so BITMAP_Screen counts even when it comes after the
    // file name.
    if (file) LoadPicture(d, file);
    // Unless both sizes are nonzero, the Image keeps the size it had.
    if (im && d->width && d->height) im->Width = WORD(d->width), im->Height = WORD(d->height);
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    switch (msg->MethodID) {
    case OM_NEW: {
        // The superclass makes the object first; its instance data exists only after that, and
        // nothing is set if it fails.
        APTR made = reinterpret_cast<APTR>(Super(cl, o, msg));
        if (made) Set(DataOf<BitmapData>(cl, made), static_cast<Image *>(made), AttrsOf(msg));
        return reinterpret_cast<ULONG>(made);
    }
    case OM_DISPOSE: DropPicture(DataOf<BitmapData>(cl, o)); return Super(cl, o, msg);
    case OM_SET: Set(DataOf<BitmapData>(cl, o), static_cast<Image *>(o), AttrsOf(msg)); return Super(cl, o, msg);
    case OM_GET: {
        BitmapData *d = DataOf<BitmapData>(cl, o);
        switch (AttrOf(msg)) {
        case BITMAP_Width: Answer(msg, ULONG(d->width)); return 1;
        case BITMAP_Height: Answer(msg, ULONG(d->height)); return 1;
        case BITMAP_BitMap: Answer(msg, reinterpret_cast<ULONG>(d->bitmap)); return 1;
        default: return Super(cl, o, msg);
        }
    }
    case GM_DOMAIN: {
        BitmapData *d = DataOf<BitmapData>(cl, o);
        // All three pairs are equal, so layout can neither stretch nor shrink the image.
        return AnswerDomain(reinterpret_cast<gpDomain *>(msg), Sizes{d->width, d->height, d->width, d->height, d->width, d->height});
    }
    case IM_DRAW:
    case IM_DRAWFRAME: {
        BitmapData *d = DataOf<BitmapData>(cl, o);
        auto *dr = reinterpret_cast<impDraw *>(msg);
        auto *im = static_cast<Image *>(o);
        if (!dr->imp_RPort) return 1;
        const LONG x = im->LeftEdge + dr->imp_Offset.X, y = im->TopEdge + dr->imp_Offset.Y;
        // Never reads beyond the source: a box 100 wide with a picture 64 wide draws 64.
        const LONG w = std::min<LONG>(im->Width, d->width), hgt = std::min<LONG>(im->Height, d->height);
        // A loaded picture takes precedence over the program's bitmap.
        if (d->picture) d->dt->DrawDTObject(dr->imp_RPort, d->picture, x, y, w, hgt, 0, 0, TAG_DONE);
        else if (d->bitmap) {
            RastPort source;
            // ClipBlit copies between RastPorts, so the bitmap gets a temporary one.
            IGraphics->InitRastPort(&source);
            source.BitMap = d->bitmap;
            IGraphics->ClipBlit(&source, 0, 0, dr->imp_RPort, WORD(x), WORD(y), WORD(w), WORD(hgt), 0xC0);
        }
        return 1;
    }
    default: return Super(cl, o, msg);
    }
}

IClass *MakeBitmapClass() { return MakeRivetClass(BITMAPCLASS, IMAGECLASS, sizeof(BitmapData), Dispatch); }

} // namespace
} // namespace tavro::rivet

RIVET_CLASS_MODULE("bitmap.image", "$VER: bitmap.image 53.1 (27.12.2026)", tavro::rivet::MakeBitmapClass)
