#ifndef GADGETS_GETFILE_H
#define GADGETS_GETFILE_H
// "getfile.gadget": a file name with a button beside it; the button reports its release,
// and GFILE_REQUEST then asks for a file with the asl file requester.
#include <classes/rivet.h>

#define GETFILE_Dummy (TAG_USER + 0x05060000)
#define GETFILE_TitleText (GETFILE_Dummy + 0x0001)
#define GETFILE_File (GETFILE_Dummy + 0x0006)
#define GETFILE_Drawer (GETFILE_Dummy + 0x0007)
#define GETFILE_FullFile (GETFILE_Dummy + 0x0008)    // the drawer and the file joined
#define GETFILE_Pattern (GETFILE_Dummy + 0x000A)
#define GETFILE_DoSaveMode (GETFILE_Dummy + 0x000B)
#define GETFILE_DoMultiSelect (GETFILE_Dummy + 0x000C)
#define GETFILE_DoPatterns (GETFILE_Dummy + 0x000D)
#define GETFILE_DrawersOnly (GETFILE_Dummy + 0x000E)
#define GETFILE_RejectIcons (GETFILE_Dummy + 0x0010)
#define GETFILE_ReadOnly (GETFILE_Dummy + 0x0012)

// Answers TRUE when a file was chosen (the gadget then shows it and notifies).
#define GFILE_REQUEST 0x620001
struct gfRequest {
    ULONG MethodID;
    struct Window *gfr_Window;
};

#define GETFILECLASS "getfile.gadget"

#endif
