#ifndef IMAGES_BITMAP_H
#define IMAGES_BITMAP_H
// "bitmap.image": a picture file (read with datatypes) or a bitmap.
#include <classes/rivet.h>
#include <intuition/imageclass.h>

#define BITMAP_Dummy (TAG_USER + 0x05019000)
#define BITMAP_SourceFile (BITMAP_Dummy + 0x0001)
#define BITMAP_Screen (BITMAP_Dummy + 0x0002)   // the picture is mapped to its colours
#define BITMAP_BitMap (BITMAP_Dummy + 0x0005)   // a bitmap of the program's
#define BITMAP_Width (BITMAP_Dummy + 0x0006)
#define BITMAP_Height (BITMAP_Dummy + 0x0007)

#define BITMAPCLASS "bitmap.image"

#endif
