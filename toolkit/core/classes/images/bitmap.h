#ifndef KEL_CLASSES_IMAGES_BITMAP_H
#define KEL_CLASSES_IMAGES_BITMAP_H
// Bitmap.kel's instance data, which Bodychunk.kel, its subclass, reads.
#include <kel/object.h>

struct BitMap;

struct KEL_BitmapData {
    struct BitMap *bitmap;   // KELA_Bitmap_Bitmap, the application's
    struct BitMap *remapped; // made at setup
    struct BitMap *mask;     // one plane, made at setup
    LONG width, height;
    const UBYTE *penMap;
    UBYTE *pens;     // obtained at setup, one byte per colour
    UBYTE *obtained; // behind the pens: 1 where the pen is to be released
    const ULONG *colours; // three 32-bit guns per colour
    LONG colourCount;
    LONG transparent;
    ULONG friendCopy;
    LONG penPrecision;
    LONG sourceLeft, sourceTop;
    ULONG alpha;
};
static_assert(sizeof(KEL_BitmapData) == 64);

#endif
