#ifndef KEL_RENDERINFO_H
#define KEL_RENDERINFO_H
// The drawing record a window (or a help bubble, or an off-screen buffer) builds once and
// every visible object draws through. Everything before the embedded rastport is the
// head, which a buffer copy copies alone.
#include <exec/types.h>
#include <graphics/rastport.h>
#include <intuition/classusr.h>

struct Screen;
struct DrawInfo;
struct Window;
struct TextFont;
struct Region;

typedef ULONG KEL_ImageHandle;

// The toolkit pens (KELPEN_SHINE ... KELPEN_MARK, kel/ids/services.h) index PenTable.
#define KELPEN_COUNT 8

#define KEL_RENDERINFO_FONTS 10
#define KEL_RENDERINFO_CLIPDEPTH 10

TAVRO_PACK_BEGIN
struct KEL_RenderInfo {
    Object *WindowObject;          // +0 stored by the window when it opens
    struct Screen *Screen;         // +4
    struct DrawInfo *DrawInfo;     // +8
    UWORD *Pens;                   // +12 PenTable here; a buffer copy keeps its parent's
    struct Window *Window;         // +16
    struct RastPort *RastPort;     // +20
    ULONG Flags;                   // +24 KELRIF_*
    ULONG Reserved7;               // +28
    struct TextFont *FontList;     // +32 font -2
    struct TextFont *FontNormal;   // +36 font -1 and 0
    struct TextFont *FontTiny;     // +40 font -3
    struct TextFont *FontFixed;    // +44 font -4
    struct TextFont *FontTitle;    // +48 font -5
    struct TextFont *FontBig;      // +52 font -6
    struct TextFont *FontButton;   // +56 font -7
    struct TextFont *FontSlider;   // +60 font -8
    KEL_ImageHandle BackgroundDrawn; // +64 what BufferRastPort was just filled with, -1 none
    LONG ClipDepth;                // +68 0..10
    ULONG GlobalHead;              // +72 first word of the owner's KEL_GlobalInfo
    ULONG Reserved19;              // +76
    ULONG FocusPen;                // +80 pen value
    struct Region *ClipStack[KEL_RENDERINFO_CLIPDEPTH]; // +84
    struct TextFont *FontExtra1;   // +124 font -9
    struct TextFont *FontExtra2;   // +128 font -10
    UWORD PenTable[KELPEN_COUNT];  // +132
    struct RastPort *OwnRastPort;  // +148 the rastport embedded at the end
    KEL_ImageHandle StdImage7;     // +152
    KEL_ImageHandle StdImage44;    // +156
    ULONG Reserved40[2];           // +160
    LONG BufferWidth;              // +168
    LONG BufferHeight;             // +172
    LONG BufferLeft;               // +176 the buffer's origin in window coordinates
    LONG BufferTop;                // +180
    struct KEL_RenderInfo *Self;   // +184 own address while valid
    ULONG SettingPen222;           // +188 pen value
    KEL_ImageHandle StdImage0;     // +192 the window background
    ULONG HalfShinePen;            // +196 pen value, -1 none
    ULONG HalfShadowPen;           // +200
    ULONG MarkPen;                 // +204
    ULONG FontColours[KEL_RENDERINFO_FONTS]; // +208 list, normal, tiny, fixed, title, big, button, slider, extra 1, 2
    Object *BufferOwner;           // +248
    struct RastPort *BufferRastPort; // +252
    struct RastPort EmbeddedRastPort; // +256
};
TAVRO_PACK_END

TAVRO_OFFSET(KEL_RenderInfo, Pens, 12);
TAVRO_OFFSET(KEL_RenderInfo, Flags, 24);
TAVRO_OFFSET(KEL_RenderInfo, FontList, 32);
TAVRO_OFFSET(KEL_RenderInfo, FontSlider, 60);
TAVRO_OFFSET(KEL_RenderInfo, BackgroundDrawn, 64);
TAVRO_OFFSET(KEL_RenderInfo, GlobalHead, 72);
TAVRO_OFFSET(KEL_RenderInfo, FocusPen, 80);
TAVRO_OFFSET(KEL_RenderInfo, ClipStack, 84);
TAVRO_OFFSET(KEL_RenderInfo, FontExtra1, 124);
TAVRO_OFFSET(KEL_RenderInfo, PenTable, 132);
TAVRO_OFFSET(KEL_RenderInfo, OwnRastPort, 148);
TAVRO_OFFSET(KEL_RenderInfo, BufferWidth, 168);
TAVRO_OFFSET(KEL_RenderInfo, Self, 184);
TAVRO_OFFSET(KEL_RenderInfo, MarkPen, 204);
TAVRO_OFFSET(KEL_RenderInfo, FontColours, 208);
TAVRO_OFFSET(KEL_RenderInfo, BufferOwner, 248);
TAVRO_OFFSET(KEL_RenderInfo, BufferRastPort, 252);
TAVRO_OFFSET(KEL_RenderInfo, EmbeddedRastPort, 256);
TAVRO_LAYOUT(KEL_RenderInfo, 256 + sizeof(struct RastPort));
#define KEL_RENDERINFO_HEADSIZE 256

// KEL_RenderInfo.Flags
#define KELRIF_BUILT 0x0001
#define KELRIF_DIRECTCOLOUR 0x0002   // the screen bitmap is deeper than 8 planes
#define KELRIF_BUILTMARK 0x0004
#define KELRIF_REFRESHING 0x0008
#define KELRIF_PLANAR 0x0010
#define KELRIF_BUFFERCOPY 0x0040
#define KELRIF_FASTPPA 0x0080
#define KELRIF_ICONPALETTE 0x0100

#endif
