#ifndef CLASSES_REQUESTER_H
#define CLASSES_REQUESTER_H
// "requester.class": message, number and text requesters opened modally.
#include <classes/rivet.h>

#define REQ_Dummy (TAG_USER + 0x05045000)
#define REQ_Type (REQ_Dummy + 0x0001)       // REQTYPE_*
#define REQ_TitleText (REQ_Dummy + 0x0002)
#define REQ_BodyText (REQ_Dummy + 0x0003)   // a format, with REQ_VarArgs
#define REQ_GadgetText (REQ_Dummy + 0x0004) // "A|B|C"
#define REQ_ReturnCode (REQ_Dummy + 0x0005) // (get) the last answer
#define REQ_Image (REQ_Dummy + 0x0006)      // REQIMAGE_*
#define REQ_VarArgs (REQ_Dummy + 0x0007)    // the format's arguments
#define REQ_CharSet (REQ_Dummy + 0x0008)    // code set of the texts (kept)

#define REQS_Dummy (REQ_Dummy + 0x0100)
#define REQS_Buffer (REQS_Dummy + 0x0001)   // the text, in and out
#define REQS_MaxChars (REQS_Dummy + 0x0002) // the buffer's size
#define REQS_Invisible (REQS_Dummy + 0x0003) // input not shown while typed
#define REQS_AllowEmpty (REQS_Dummy + 0x0004)

#define REQI_Dummy (REQ_Dummy + 0x0200)
#define REQI_Number (REQI_Dummy + 0x0001)
#define REQI_Minimum (REQI_Dummy + 0x0002)
#define REQI_Maximum (REQI_Dummy + 0x0003)

#define REQTYPE_INFO 0
#define REQTYPE_INTEGER 1
#define REQTYPE_STRING 2          // an empty answer is not taken
#define REQTYPE_STRINGEMPTY 4     // an empty answer is taken

#define REQIMAGE_DEFAULT 0
#define REQIMAGE_INFO 1
#define REQIMAGE_WARNING 2
#define REQIMAGE_ERROR 3
#define REQIMAGE_QUESTION 4

// Buttons answer 1, 2 ... from the left and 0 for the rightmost.
#define RM_OPENREQ 0x650001
struct orRequest {
    ULONG MethodID;
    struct TagItem *or_Attrs;
    struct Window *or_Window;   // NULL: on or_Screen, else the default public screen
    struct Screen *or_Screen;
};

#endif
