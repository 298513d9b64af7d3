#ifndef KEL_BUBBLE_H
#define KEL_BUBBLE_H
// The record of an open help bubble: a borderless window near the pointer showing an
// object's short help. The owner window keeps its bubbles in a list of these records and
// moves their windows along with its own, so the layout is part of the toolkit's binary
// interface.
#include <kel/object.h>
#include <kel/renderinfo.h>
#include <graphics/rastport.h>

struct BitMap;
struct Screen;
struct Window;

// Flag of the bubble calls: never change the owner window's pointer.
#define KELBUBBLEF_KEEPPOINTER 1

TAVRO_PACK_BEGIN
struct KEL_Bubble {
    struct MinNode node;             // +0 in the owner window's bubble list
    Object *owner;                   // +8
    LONG xOffset, yOffset;           // +12 position relative to the owner window
    ULONG unused[2];                 // +20
    struct KEL_RenderInfo *renderInfo; // +28
    ULONG textSize;                  // +32 height << 16 | width, as measured
    LONG textWidth, textHeight;      // +36
    LONG tailOffset;                 // +44 how far the tail is shifted right
    LONG tailless;                   // +48
    LONG screenLeft, screenTop;      // +52 the bubble window's box on the screen
    LONG width, height;              // +60
    LONG innerWidth, innerHeight;    // +68 the balloon's body (comic look)
    LONG depth;                      // +76 of the screen bitmap
    struct BitMap *drawing;          // +80 the whole bubble, painted before it is shown
    struct RastPort rastPort;        // +84 draws into the drawing bitmap
    struct Screen *screen;           // +184
    struct BitMap *picture;          // +188 the balloon remapped to the screen
    struct BitMap *pictureMask;      // +192
    Object *pictureObject;           // +196 the balloon for deeper screens
    STRPTR textCopy;                 // +200 wrapped in place
    struct Window *window;           // +204
    ULONG textBorrowed;              // +208 the text came from the owner and goes back to it
    ULONG helpValue;                 // +212 the text passed in or answered by the owner
    UWORD pointerSet;                // +216 the owner window shows the bubble pointer
    UWORD linked;                    // +218 in the owner window's list
    UWORD comic;                     // +220 the comic look was asked for
    UWORD comicLaidOut;              // +222 and could be laid out
    KEL_ImageHandle background;      // +224 of the framed look
    ULONG fillPen;                   // +228 pen value of the balloon's inside
};
TAVRO_PACK_END
TAVRO_OFFSET(KEL_Bubble, owner, 8);
TAVRO_OFFSET(KEL_Bubble, renderInfo, 28);
TAVRO_OFFSET(KEL_Bubble, drawing, 80);
TAVRO_OFFSET(KEL_Bubble, rastPort, 84);
TAVRO_OFFSET(KEL_Bubble, screen, 184);
TAVRO_OFFSET(KEL_Bubble, window, 204);
TAVRO_OFFSET(KEL_Bubble, pointerSet, 216);
TAVRO_LAYOUT(KEL_Bubble, 232);

#endif
