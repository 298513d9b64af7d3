#ifndef INTUITION_POINTERCLASS_H
#define INTUITION_POINTERCLASS_H
// Pointer objects: a mouse pointer from a bitmap with a hot spot (SetWindowPointer).
#include <utility/tagitem.h>

#define POINTERA_Dummy (TAG_USER + 0x39000)
#define POINTERA_BitMap (POINTERA_Dummy + 0x01)      // the image (depth 2: three colours)
#define POINTERA_XOffset (POINTERA_Dummy + 0x02)     // hot spot, negative: left of the image edge
#define POINTERA_YOffset (POINTERA_Dummy + 0x03)
#define POINTERA_WordWidth (POINTERA_Dummy + 0x04)   // width of the image in 16-pixel words
#define POINTERA_XResolution (POINTERA_Dummy + 0x05) // POINTERXRESN_*
#define POINTERA_YResolution (POINTERA_Dummy + 0x06) // POINTERYRESN_*

#define POINTERXRESN_DEFAULT 0
#define POINTERXRESN_140NS 1
#define POINTERXRESN_70NS 2
#define POINTERXRESN_35NS 3
#define POINTERXRESN_SCREENRES 4
#define POINTERXRESN_LORES 5
#define POINTERXRESN_HIRES 6
#define POINTERYRESN_DEFAULT 0
#define POINTERYRESN_HIGH 2
#define POINTERYRESN_HIGHASPECT 3
#define POINTERYRESN_SCREENRES 4
#define POINTERYRESN_SCREENRESASPECT 5

#endif
