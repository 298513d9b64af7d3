#ifndef GADGETS_LISTBROWSER_H
#define GADGETS_LISTBROWSER_H
// "listbrowser.gadget": a list of nodes in columns, with check boxes, pens and hints.
// Its release reports the clicked row as the code; LISTBROWSER_RelEvent says what
// happened to it.
#include <classes/rivet.h>
#include <exec/lists.h>
#include <utility/hooks.h>

#define LISTBROWSER_Dummy (TAG_USER + 0x05003000)
#define LISTBROWSER_Top (LISTBROWSER_Dummy + 0x0001)
#define LISTBROWSER_Labels (LISTBROWSER_Dummy + 0x0003)       // struct List *; ~0: detached
#define LISTBROWSER_Selected (LISTBROWSER_Dummy + 0x0004)     // row, -1 for none
#define LISTBROWSER_SelectedNode (LISTBROWSER_Dummy + 0x0005)
// struct ColumnInfo[], ended by ci_Width -1; a title row shows when a column has a title
#define LISTBROWSER_ColumnInfo (LISTBROWSER_Dummy + 0x0007)
#define LISTBROWSER_ShowSelected (LISTBROWSER_Dummy + 0x000C)
#define LISTBROWSER_RelEvent (LISTBROWSER_Dummy + 0x0015)     // (get) LBRE_*
#define LISTBROWSER_HorizontalProp (LISTBROWSER_Dummy + 0x001A) // BOOL: a horizontal scroller
#define LISTBROWSER_HintInfoHook (LISTBROWSER_Dummy + 0x0020) // called (hook, gadget, struct lbHintMsg *)
#define LISTBROWSER_TotalNodes (LISTBROWSER_Dummy + 0x0021)   // (get)
#define LISTBROWSER_Left (LISTBROWSER_Dummy + 0x0022)          // first pixel column shown

#define LBRE_NORMAL 1
#define LBRE_DOUBLECLICK 16
#define LBRE_CHECKED 32
#define LBRE_UNCHECKED 64

struct ColumnInfo {
    WORD ci_Width;   // share in percent; -1 ends the table
    const char *ci_Title; // NULL or "": none
    ULONG ci_Flags;
};

struct lbHintMsg {
    ULONG lbh_Row;
    struct Node *lbh_Node;
};

// Node attributes (AllocListBrowserNode ...); LBNA_Column selects the column the
// LBNCA_ tags after it describe.
#define LBNA_Dummy (TAG_USER + 0x05003500)
#define LBNA_Selected (LBNA_Dummy + 0x0001)
#define LBNA_Flags (LBNA_Dummy + 0x0002)
#define LBNA_UserData (LBNA_Dummy + 0x0003)
#define LBNA_Column (LBNA_Dummy + 0x0004)
#define LBNCA_Text (LBNA_Dummy + 0x0005)
#define LBNCA_CopyText (LBNA_Dummy + 0x0006)
#define LBNCA_FGPen (LBNA_Dummy + 0x0007)
#define LBNCA_BGPen (LBNA_Dummy + 0x0008)
#define LBNA_CheckBox (LBNA_Dummy + 0x000E)
#define LBNA_Checked (LBNA_Dummy + 0x000F)
#define LBNA_Priority (LBNA_Dummy + 0x0011) // the node's ln_Pri

#define LISTBROWSERCLASS "listbrowser.gadget"

#endif
