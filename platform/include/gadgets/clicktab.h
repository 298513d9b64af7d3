#ifndef GADGETS_CLICKTAB_H
#define GADGETS_CLICKTAB_H
// "clicktab.gadget": a row of tabs, one current; it switches a page group when given one.
// Its release reports the new tab's number as the code.
#include <classes/rivet.h>
#include <exec/lists.h>

#define CLICKTAB_Dummy (TAG_USER + 0x05029000)
#define CLICKTAB_Labels (CLICKTAB_Dummy + 0x0001)    // struct List * of tab nodes
#define CLICKTAB_Current (CLICKTAB_Dummy + 0x0002)
#define CLICKTAB_CurrentNode (CLICKTAB_Dummy + 0x0003)
#define CLICKTAB_PageGroup (CLICKTAB_Dummy + 0x0004) // a page group shown with the current tab

#define TNA_Dummy (TAG_USER + 0x05029100)
#define TNA_UserData (TNA_Dummy + 0x0001)
#define TNA_Text (TNA_Dummy + 0x0005)   // copied
#define TNA_Number (TNA_Dummy + 0x0006) // the code reported for the tab (default: its place)
#define TNA_Disabled (TNA_Dummy + 0x0007)

#define CLICKTABCLASS "clicktab.gadget"

#endif
