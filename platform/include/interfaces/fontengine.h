#ifndef INTERFACES_FONTENGINE_H
#define INTERFACES_FONTENGINE_H
// The "main" interface of "fontengine.library", the outline font engine diskfont.library
// opens for fonts whose FONTS: file names an outline font: it renders the 8-bit
// characters of one face at one height into coverage glyphs, and into the 1-bit shapes
// its monochrome rendering gives, for bitmaps of pens.
#include <exec/interfaces.h>

struct FontEngineIFace;

// One character of a rendered face.
struct OutlineGlyph {
    WORD kern;        // where the ink starts against the pen
    WORD advance;     // how far the pen moves
    UWORD width;      // columns of coverage
    UWORD present;    // non-zero: the face has a glyph of its own for the character
    UBYTE *coverage;  // width x the face's height values, 0 clear .. 255 full; row 0 is the top
    UBYTE *shape;     // width x the face's height values, 0 clear, 1 set: the monochrome rendering
};

struct OutlineFace {
    UWORD height;     // rows of every glyph: the height asked for
    UWORD baseline;   // the row the baseline sits on (the lowest row of a capital)
    UWORD ppem;       // the em size in pixels the outlines were scaled to
    UWORD reserved;
    struct OutlineGlyph glyphs[256]; // by character code (ISO 8859-1)
    struct OutlineGlyph fallback;    // the face's glyph for characters it lacks
};

// Heights the engine renders: 1 to this many pixels.
#define FONTENGINE_MAX_HEIGHT 255

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_FONTENGINE_METHODS(M, R) \
    M(4, OpenOutlineFace, struct OutlineFace *(const UBYTE *data, ULONG size, ULONG faceIndex, ULONG height)) \
    M(5, CloseOutlineFace, void(struct OutlineFace *)) \
    R(6, 7)

#define TAVRO_FONTENGINE_SLOTS 8

#define TAVRO_FONTENGINE_MEMBER(slot, name, sig) tavro::Method<slot, struct FontEngineIFace, sig> name;
#define TAVRO_FONTENGINE_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct FontEngineIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct FontEngineIFace *Self);
    ULONG (*Release)(struct FontEngineIFace *Self);
    void (*Expunge)(struct FontEngineIFace *Self);
    struct Interface *(*Clone)(struct FontEngineIFace *Self);
    TAVRO_FONTENGINE_METHODS(TAVRO_FONTENGINE_MEMBER, TAVRO_FONTENGINE_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_FONTENGINE_CHECK(slot, name, sig) TAVRO_OFFSET(FontEngineIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_FONTENGINE_NOCHECK(first, last)
TAVRO_FONTENGINE_METHODS(TAVRO_FONTENGINE_CHECK, TAVRO_FONTENGINE_NOCHECK)
TAVRO_LAYOUT(FontEngineIFace, IFACE_SLOT_OFFSET(TAVRO_FONTENGINE_SLOTS));

#endif
