#ifndef GADGETS_LAYOUT_H
#define GADGETS_LAYOUT_H
// "layout.gadget": groups that place their children by their sizes, and the page group
// ("page.gadget", from the same library) that shows one of its pages.
#include <classes/rivet.h>

#define LAYOUT_Dummy (TAG_USER + 0x05007000)
#define LAYOUT_Orientation (LAYOUT_Dummy + 0x0001)    // LAYOUT_HORIZONTAL (default) or LAYOUT_VERTICAL
#define LAYOUT_HorizAlignment (LAYOUT_Dummy + 0x0002) // LALIGN_*
#define LAYOUT_VertAlignment (LAYOUT_Dummy + 0x0003)
#define LAYOUT_SpaceOuter (LAYOUT_Dummy + 0x0005)     // BOOL: the spacing around the children too
#define LAYOUT_EvenSize (LAYOUT_Dummy + 0x0009)       // BOOL: children share their largest minimum
#define LAYOUT_TopSpacing (LAYOUT_Dummy + 0x0007)
#define LAYOUT_BottomSpacing (LAYOUT_Dummy + 0x0008)
#define LAYOUT_InnerSpacing (LAYOUT_Dummy + 0x000B)   // between children
#define LAYOUT_LeftSpacing (LAYOUT_Dummy + 0x000C)
#define LAYOUT_RightSpacing (LAYOUT_Dummy + 0x000D)
#define LAYOUT_BevelStyle (LAYOUT_Dummy + 0x000F)     // BVS_* of bevel.image
#define LAYOUT_Label (LAYOUT_Dummy + 0x0010)          // a title in the group's frame
#define LAYOUT_AddChild (LAYOUT_Dummy + 0x0014)       // a gadget; CHILD_ tags after it apply to it
#define LAYOUT_AddImage (LAYOUT_Dummy + 0x0015)       // an image placed like a child
#define LAYOUT_ModifyChild (LAYOUT_Dummy + 0x0016)    // CHILD_ tags after it apply to this child
#define LAYOUT_RemoveChild (LAYOUT_Dummy + 0x0017)    // taken out and disposed
#define LAYOUT_WindowObject (LAYOUT_Dummy + 0x0018)   // set by window.class on its layout

#define LAYOUT_HORIZONTAL 0
#define LAYOUT_VERTICAL 1
#define LALIGN_LEFT 0
#define LALIGN_TOP 0
#define LALIGN_RIGHT 1
#define LALIGN_BOTTOM 1
#define LALIGN_CENTER 2

#define CHILD_Dummy (LAYOUT_Dummy + 0x0100)
#define CHILD_MinWidth (CHILD_Dummy + 0x0001)
#define CHILD_MinHeight (CHILD_Dummy + 0x0002)
#define CHILD_MaxWidth (CHILD_Dummy + 0x0003)
#define CHILD_MaxHeight (CHILD_Dummy + 0x0004)
#define CHILD_WeightedWidth (CHILD_Dummy + 0x0005)  // share of the room left along a row (default 100; 0: nominal size)
#define CHILD_WeightedHeight (CHILD_Dummy + 0x0006)
#define CHILD_ReplaceObject (CHILD_Dummy + 0x0007)  // with LAYOUT_ModifyChild: the new child (the old one is disposed)
#define CHILD_Label (CHILD_Dummy + 0x0008)          // an image (label.image) shown before the child
#define CHILD_CacheDomain (CHILD_Dummy + 0x0009)    // BOOL (default TRUE): sizes kept until WM_RETHINK
#define CHILD_NoDispose (CHILD_Dummy + 0x000B)      // BOOL: the child is not disposed with the layout

#define PAGE_Dummy (LAYOUT_Dummy + 0x0200)
#define PAGE_Add (PAGE_Dummy + 0x0001)     // a layout as the next page
#define PAGE_Remove (PAGE_Dummy + 0x0002)
#define PAGE_Current (PAGE_Dummy + 0x0003) // the page shown, from 0

#define LAYOUTCLASS "layout.gadget"
#define PAGECLASS "page.gadget"

#endif
