#ifndef DESKTOP_ICON_H
#define DESKTOP_ICON_H
// Tags of icon.library's calls.
#include <utility/tagitem.h>
#include <exec/types.h>

#define ICONA_Dummy (TAG_USER + 0x9000)

// GetIconTagList
#define ICONGETA_GetDefaultType (ICONA_Dummy + 0x2D)   // a WB* type: that type's default icon
#define ICONGETA_GetDefaultName (ICONA_Dummy + 0x2E)   // "text": ENV:Sys/def_text.info
#define ICONGETA_FailIfUnavailable (ICONA_Dummy + 0x2F) // FALSE: a default icon when none exists
#define ICONGETA_Screen (ICONA_Dummy + 0x45)           // lay the icon out for this screen
#define ICONA_ErrorCode (ICONA_Dummy + 0x01)           // LONG *: the DOS error of a failure
#define ICONGETA_IsDefaultIcon (ICONA_Dummy + 0x30)    // LONG *: set TRUE for a default icon

// PutIconTagList
#define ICONPUTA_NotifyDesktop (ICONA_Dummy + 0x35)
#define ICONPUTA_DropPlanarIconImage (ICONA_Dummy + 0x36)
#define ICONPUTA_DropExtendedData (ICONA_Dummy + 0x37)
#define ICONPUTA_OnlyUpdatePosition (ICONA_Dummy + 0x38)

// DrawIconStateA and GetIconRectangleA
#define ICONDRAWA_Frameless (ICONA_Dummy + 0x46)
#define ICONDRAWA_EraseBackground (ICONA_Dummy + 0x47)
#define ICONDRAWA_Borderless (ICONA_Dummy + 0x53)
#define ICONDRAWA_Transparency (ICONA_Dummy + 0x66)

// IconControlA: each Get tag takes a pointer the answer is written to.
#define ICONCTRLA_IsDefaultIcon (ICONA_Dummy + 0x10)  // LONG *
#define ICONCTRLA_GetFrameless (ICONA_Dummy + 0x11)   // LONG *
#define ICONCTRLA_SetFrameless (ICONA_Dummy + 0x12)   // BOOL
#define ICONCTRLA_GetImage1 (ICONA_Dummy + 0x13)      // struct Image **: the normal planar image
#define ICONCTRLA_GetImage2 (ICONA_Dummy + 0x14)      // struct Image **: the selected one (or NULL)
#define ICONCTRLA_IsPaletteMapped (ICONA_Dummy + 0x15) // LONG *: the icon has palette-mapped images
#define ICONCTRLA_IsTrueColor (ICONA_Dummy + 0x16)    // LONG *: the icon has direct (A8R8G8B8) images
// Palette-mapped and direct images travel in an IconImageRecord. Get fills the record
// with pointers into the icon's own memory (ICONA_ErrorCode: 205 when there is no such
// image); Set copies the record into the icon, for the icon's image kind (a direct image
// takes no palette); setting image 2 to NULL removes it.
#define ICONCTRLA_GetImageData1 (ICONA_Dummy + 0x17)  // struct IconImageRecord *
#define ICONCTRLA_GetImageData2 (ICONA_Dummy + 0x18)
#define ICONCTRLA_SetImageData1 (ICONA_Dummy + 0x19)  // const struct IconImageRecord *
#define ICONCTRLA_SetImageData2 (ICONA_Dummy + 0x1A)
#define ICONCTRLA_SetImageKind (ICONA_Dummy + 0x1B)   // ICONIMAGE_*: another kind drops the images of the old one
#define ICONCTRLA_GetImageKind (ICONA_Dummy + 0x1C)   // ULONG *
// IconControlA also takes ICONA_ErrorCode (LONG *): 0, or the error of the last failed tag.

#define ICONIMAGE_PLANAR 0        // only the planar images of the gadget
#define ICONIMAGE_PALETTEMAPPED 1 // one byte per pixel, a palette of up to 256 colours
#define ICONIMAGE_DIRECT 2        // four bytes per pixel: alpha, red, green, blue

// Largest side of a palette-mapped or direct image.
#define ICON_MAX_CHUNKY_SIDE 256

TAVRO_PACK_BEGIN
struct IconImageRecord {
    ULONG Width, Height;       // +0 1 to ICON_MAX_CHUNKY_SIDE
    LONG TransparentColour;    // +8 palette index drawn as transparent, -1 for none
    ULONG PaletteSize;         // +12 1 to 256 (palette-mapped only)
    ULONG Aspect;              // +16 x in the high, y in the low nibble; 17 for 1:1
    const UBYTE *Palette;      // +20 PaletteSize entries of red, green, blue
    UBYTE *Pixels;             // +24 Width x Height bytes, or x 4 (direct), row after row
};
TAVRO_PACK_END
TAVRO_LAYOUT(IconImageRecord, 28);

// DupDiskObjectA
#define ICONDUPA_ImagesOf (ICONA_Dummy + 0x70) // struct DiskObject *: the copy carries its images and gadget size

// DrawIconStateA states
#define IDS_NORMAL 0
#define IDS_SELECTED 1

#endif
