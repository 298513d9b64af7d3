#ifndef TAVRO_TABLE_PRIVATE_H
#define TAVRO_TABLE_PRIVATE_H
// What the parts of table.image share: the interfaces it opened, its cell, row and
// instance records.
#include <interfaces/diskfont.h>
#include <interfaces/graphics.h>
#include <interfaces/intuition.h>
#include <interfaces/layers.h>
#include <interfaces/ombraapi.h>
#include <interfaces/utility.h>
#include <proto/exec.h>
#include <intuition/classes.h>
#include <intuition/imageclass.h>
#include <stddef.h>

extern struct DiskfontIFace *IDiskfont;
extern struct GfxIFace *IGraphics;
extern struct IntuitionIFace *IIntuition;
extern struct LayersIFace *ILayers;
extern struct UtilityIFace *IUtility;
extern struct OmbraAPIIFace *IOmbraAPI;

namespace tavro::table {

constexpr ULONG kTextCell = 1, kImageCell = 4;
constexpr ULONG kMaxColumns = 65535;
constexpr ULONG kInstanceSize = 152;

// One cell. Colours and the image have fields of their own, so a colour is never taken
// for an object nor an image for a colour when a cell changes kind.
struct TableCell {
    ULONG width, height;        // measured, pixels
    ULONG backgroundOn;
    ULONG background;           // 0xAARRGGBB
    ULONG kind;                 // kTextCell, kImageCell
    ULONG align;                // TABLE_ALIGN_*
    ULONG textColor;            // 0xAARRGGBB
    ULONG textBackground;       // 0xAARRGGBB, handed to the rastport (text is drawn in JAM1)
    Object *image;
    ULONG imageShared;          // non-zero: the table never disposes the image
    char *text;                 // the cell's copy, or NULL
    const TextAttr *fontAttr;
    TextFont *font;             // opened for this cell on first use
};

struct TableRow {
    MinNode node;
    ULONG height;
    TableCell *cells;           // one per column
};

struct TableInstance {
    Region *region;             // made and freed with the object
    RastPort rastport;          // draws into the cache
    BitMap *cache;
    Layer *cacheLayer;
    Layer_Info *layerInfo;
    LONG cacheWidth, cacheHeight;
    ULONG columns;
    TableCell *columnTemplate;  // the defaults of each column
    MinList rows;
    ULONG rowSpacing, columnSpacing;
};
static_assert(sizeof(TableInstance) == kInstanceSize);

inline TableInstance *InstanceOf(IClass *cl, Object *o) { return static_cast<TableInstance *>(INST_DATA(cl, o)); }

IClass *MakeTableClass();

} // namespace tavro::table

#endif
