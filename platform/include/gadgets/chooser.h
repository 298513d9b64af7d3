#ifndef GADGETS_CHOOSER_H
#define GADGETS_CHOOSER_H
// "chooser.gadget": one of a list of labels, picked from a list that pops up while the
// select button is held over the gadget. Its release reports the choice as the code.
#include <classes/rivet.h>
#include <exec/lists.h>

#define CHOOSER_Dummy (TAG_USER + 0x05001000)
#define CHOOSER_PopUp (CHOOSER_Dummy + 0x0001)     // BOOL: a pop-up symbol, no label shown
#define CHOOSER_DropDown (CHOOSER_Dummy + 0x0002)  // BOOL: a menu-like button showing CHOOSER_Title
#define CHOOSER_Title (CHOOSER_Dummy + 0x0003)
#define CHOOSER_Labels (CHOOSER_Dummy + 0x0004)    // struct List * of chooser nodes
#define CHOOSER_Selected (CHOOSER_Dummy + 0x0005)  // the choice, from 0
#define CHOOSER_MaxLabels (CHOOSER_Dummy + 0x0009) // rows the pop-up list shows at most
#define CHOOSER_LabelArray (CHOOSER_Dummy + 0x000C) // STRPTR[] ended by NULL, in place of the list

// Node attributes (AllocChooserNode ...)
#define CNA_Dummy (TAG_USER + 0x05001100)
#define CNA_Text (CNA_Dummy + 0x0001)      // copied
#define CNA_Disabled (CNA_Dummy + 0x0004)
#define CNA_UserData (CNA_Dummy + 0x0005)

#define CHOOSERCLASS "chooser.gadget"

#endif
