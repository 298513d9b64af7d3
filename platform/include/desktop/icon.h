#ifndef DESKTOP_ICON_H
#define DESKTOP_ICON_H
// Tags of icon.library's calls.
#include <utility/tagitem.h>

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
#define ICONCTRLA_IsPaletteMapped (ICONA_Dummy + 0x15) // LONG *: always FALSE, images are planar
#define ICONCTRLA_IsTrueColor (ICONA_Dummy + 0x16)    // LONG *: always FALSE

// DrawIconStateA states
#define IDS_NORMAL 0
#define IDS_SELECTED 1

#endif
