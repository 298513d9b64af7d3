// Image-class images: ".image" modules that add a public image class when opened. The
// cache makes one object of the class per record and asks it for its size range.
#include "image_cache.h"
#include <intuition/imageclass.h>
#include <intuition/screens.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <string.h>
#include <kel/ids/image.h>

namespace {

// Wraps an image object from a ".image" library in a cache record. MakeImageClassImage opens the
// library, creates an object of the class named after the file and queries it for sizes; drawing
// resizes and queries that same object again before it is painted. Library and object sit in
// ImageClassData directly behind the record, and KillObjsysImage can undo even a half-built one,
// so it serves as the failure path too.
constexpr ULONG kStateMask = 0x03ffffff, kStateHorizontal = 1UL << 29;
constexpr size_t kPathSize = 160, kClassNameSize = 32;

// Method ID, screen, horizontal, the six sizes the class fills in, render info.
struct ImageclassQuery {
    ULONG MethodID;
    Screen *screen;
    ULONG horizontal;
    LONG minWidth, minHeight, maxWidth, maxHeight, defWidth, defHeight;
    KEL_RenderInfo *renderInfo;
};

// The library has to stay open as long as the object lives, since the code of the object's class
// is in it.
struct ImageClassData {
    Library *library;
    Object *image;
};

ImageClassData *DataOf(KEL_ImageRecord *r) { return reinterpret_cast<ImageClassData *>(r + 1); }

Library *OpenClassLibrary(CONST_STRPTR body) {
    QuietRequesters quiet;
    if (Library *lib = IExec->OpenLibrary(body, 0)) return lib;
    // A name with a colon already says where it is, so the image directory is not tried.
    if (strchr(body, ':')) return nullptr;
    char full[kPathSize];
    strcpy(full, kImageDirectory);
    return IDOS->AddPart(full, body, sizeof full) ? IExec->OpenLibrary(full, 0) : nullptr;
}

// The class is named like the file without its last ending.
void ClassNameOf(CONST_STRPTR body, char name[kClassNameSize]) {
    CONST_STRPTR file = IDOS->FilePart(body);
    strncpy(name, file, kClassNameSize - 1);
    // strncpy leaves a full buffer without an end. As an example of the whole method,
    // Ridge/Scrollbars/ridgebar.image becomes ridgebar.
    name[kClassNameSize - 1] = 0;
    if (char *dot = strrchr(name, '.')) *dot = 0;
}

// Limits are preset to 0 and 10000, and defaults to 0, before the class sees the message. The
// caller recognises an answer by the result being the method ID itself.
ULONG Query(Object *image, KEL_RenderInfo *ri, bool horizontal, ImageclassQuery *q) {
    *q = {KELM_Imageclass_Query, ri->Screen, horizontal ? 1UL : 0UL, 0, 0, 10000, 10000, 0, 0, ri};
    return kel::DoMethodA(image, reinterpret_cast<Msg>(q));
}

void DrawObjsysImage(KEL_RenderInfo *ri, KEL_ImageRecord *r, LONG left, LONG top, LONG width, LONG height,
                     ULONG state, LONG, LONG, LONG, LONG) {
    if (!ri->RastPort) return;
    Object *image = DataOf(r)->image;
    const TagItem size[] = {{IA_Width, ULONG(width)}, {IA_Height, ULONG(height)}, {TAG_DONE, 0}};
    // The object is shared by everything that draws this record, so its size is set anew for each
    // draw.
    IIntuition->SetAttrsA(image, size);
    ImageclassQuery q;
    Query(image, ri, (state & kStateHorizontal) != 0, &q);
    // Just the low 26 state bits go to Intuition; the horizontal bit has already been passed on by
    // the query.
    IIntuition->DrawImageState(ri->RastPort, reinterpret_cast<Image *>(image), left, top, state & kStateMask,
                               ri->DrawInfo);
}

void KillObjsysImage(KEL_ImageRecord *r) {
    ImageClassData *d = DataOf(r);
    // The object goes before its library, and the record goes last because d points into it.
    if (d->image) IIntuition->DisposeObject(d->image);
    if (d->library) IExec->CloseLibrary(d->library);
    d->image = nullptr;
    d->library = nullptr;
    FreeImageRecord(r);
}

} // namespace

KEL_ImageRecord *MakeImageClassImage(KEL_RenderInfo *ri, CONST_STRPTR spec, ULONG flags) {
    const char *body = spec[0] && spec[1] ? spec + 2 : "";
    KEL_ImageRecord *r = AllocImageRecord(body, sizeof(ImageClassData));
    if (!r) return nullptr;
    ImageClassData *d = DataOf(r);
    d->library = OpenClassLibrary(body);
    if (d->library) {
        char name[kClassNameSize];
        ClassNameOf(body, name);
        d->image = static_cast<Object *>(IIntuition->NewObjectA(nullptr, name, nullptr));
    }
    // Also reached when the library did not open, as the data behind a new record starts zeroed.
    if (!d->image) {
        KillObjsysImage(r);
        return nullptr;
    }
    ImageclassQuery q;
    if (Query(d->image, ri, (flags & kSpecFlagHorizontal) != 0, &q) == KELM_Imageclass_Query) {
        // A default below the minimum counts as not given and becomes 8.
        const LONG sizes[6] = {q.minWidth, q.minHeight, q.maxWidth, q.maxHeight,
                               q.defWidth < q.minWidth ? 8 : q.defWidth, q.defHeight < q.minHeight ? 8 : q.defHeight};
        for (int k = 0; k < 6; k++) r->ir_Sizes[k] = WORD(sizes[k]);
    } else {
        const WORD sizes[6] = {0, 0, 10000, 10000, 8, 8};
        memcpy(r->ir_Sizes, sizes, sizeof sizes);
    }
    r->ir_Flags = KELIRK_IMAGECLASS;
    r->ir_Draw = DrawObjsysImage;
    r->ir_Kill = KillObjsysImage;
    return r;
}
