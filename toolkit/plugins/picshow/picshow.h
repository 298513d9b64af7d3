#ifndef PICSHOW_H
#define PICSHOW_H
// Picshow.kel's object data and the picture it loads through the datatypes.
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <datatypes/pictureclass.h>

struct DataTypesIFace;
extern struct DataTypesIFace *IDataTypes; // NULL without datatypes.library: nothing loads

namespace picshow {

struct PicshowData {
    CONST_STRPTR name;        // the caller's, not copied
    Object *dto;
    BitMapHeader *header;
    BitMap *current, *normal, *lightened, *darkened;
    ULONG alpha;              // the picture has an alpha channel
    PLANEPTR mask;
    ULONG targetAlpha;
    LONG currentAlpha;
    WORD fadeStep;
    WORD lighten, darken;
    WORD pressed, hover;
    KEL_EventHandlerNode handler;
    TagItem *creationTags;
    LONG leftOffset, topOffset;
    ULONG argbKind, argbRowBytes;
    UBYTE *currentARGB, *normalARGB, *lightenedARGB, *darkenedARGB;
};

enum class Variant { Normal, Lightened, Darkened };

// Loads the picture of d->name for the object's screen, with its variants; false when it
// cannot be loaded (the object then shows no picture). `cl` sets the area flags.
bool Load(KELP_Class *cl, Object *obj, PicshowData *d);
// Frees the picture and its variants; harmless when nothing is loaded.
void Free(PicshowData *d);
// Selects the bitmap and the ARGB pixels of one variant together.
void Select(PicshowData *d, Variant v);

} // namespace picshow

#endif
