#ifndef KELMASTER_BUBBLES_H
#define KELMASTER_BUBBLES_H
// Help bubbles: a borderless window near the pointer showing an object's short help,
// painted off-screen first and copied into a window that never fills itself.
//   bubbles.cpp          making and deleting a bubble
//   bubbles_layout.cpp   the text wrap and where each look goes on the screen
//   bubbles_paint.cpp    the balloon picture and painting both looks
//   bubbles_picture.cpp  the balloon picture (written by bubbles_picture.py)
#include "../frame/kelmaster_private.h"
#include "../render/render.h"
#include <kel/bubble.h>

KEL_Bubble *KELP_CreateBubble(Object *owner, LONG x, LONG y, CONST_STRPTR text, ULONG flags);
void KELP_DeleteBubble(APTR bubble);

namespace kel::bubbles {

// The balloon picture: an ILBM body for screens of up to 8 planes and compressed 32-bit
// pixels for deeper ones.
inline constexpr LONG kPictureWidth = 73, kPictureHeight = 61;
extern const UBYTE kBalloonBody[];
extern const ULONG kBalloonBodySize;
extern const UBYTE kBalloonPixels[];
extern const ULONG kBalloonPixelsSize;

// Configuration item n as the owner reads it.
ULONG Config(Object *owner, ULONG item);

// Breaks a text without line feeds at spaces so that its height is about `ratio` percent
// of its width, measured with the render info's rastport.
void WrapText(struct KEL_RenderInfo *ri, STRPTR text, LONG ratio);
// Sizes and places the comic look for the pointer at (x, y) of the owner window; false
// when it does not fit the screen's height.
bool LayOutComic(KEL_Bubble *b, const struct Window *owner, LONG x, LONG y);
void LayOutFramed(KEL_Bubble *b, const struct Window *owner, LONG x, LONG y, CONST_STRPTR frameSpec);

// Makes the balloon picture for the bubble's screen; false when it cannot.
bool MakePicture(KEL_Bubble *b);
void DropPicture(KEL_Bubble *b);
void PaintComic(KEL_Bubble *b);
void PaintFramed(KEL_Bubble *b, CONST_STRPTR frameSpec);
void PrintText(KEL_Bubble *b);

} // namespace kel::bubbles

#endif
