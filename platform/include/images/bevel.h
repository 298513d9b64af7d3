#ifndef IMAGES_BEVEL_H
#define IMAGES_BEVEL_H
// "bevel.image": the frames of the library, by style.
#include <classes/rivet.h>
#include <intuition/imageclass.h>

#define BEVEL_Dummy (TAG_USER + 0x05016000)
#define BEVEL_Style (BEVEL_Dummy + 0x0001)    // BVS_*
#define BEVEL_Label (BEVEL_Dummy + 0x0006)    // a title in the frame
#define BEVEL_ColorMap (BEVEL_Dummy + 0x0011) // the screen's colour map (kept)

#define BVS_THIN 0
#define BVS_BUTTON 1
#define BVS_GROUP 2
#define BVS_FIELD 3
#define BVS_NONE 4
#define BVS_DROPBOX 5
#define BVS_SBAR_HORIZ 6 // a bar between children side by side
#define BVS_SBAR_VERT 7  // a bar between children one above another
#define BVS_BOX 8
#define BVS_STANDARD 11

#define BEVELCLASS "bevel.image"

#endif
