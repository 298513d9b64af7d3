#ifndef DOS_RDARGS_H
#define DOS_RDARGS_H
// Argument parsing by template (ReadArgs), the item readers and their sources.
#include <dos/dos.h>
#include <utility/tagitem.h>

TAVRO_PACK_BEGIN
// Text to parse instead of the process's input.
struct CSource {
    UBYTE *CS_Buffer; // +0
    LONG CS_Length;   // +4
    LONG CS_CurChr;   // +8 next character to read
};

// A ReadArgs context; allocate it with AllocDosObject(DOS_RDARGS).
struct RDArgs {
    struct CSource RDA_Source; // +0  used when CS_Buffer is set
    LONG RDA_DAList;           // +12 dos's own
    UBYTE *RDA_Buffer;         // +16 caller's buffer for the parsed texts, or NULL
    LONG RDA_BufSiz;           // +20
    UBYTE *RDA_ExtHelp;        // +24 shown on a second "?"
    LONG RDA_Flags;            // +28 RDAF_*
};
TAVRO_PACK_END
TAVRO_LAYOUT(CSource, 12);
TAVRO_LAYOUT(RDArgs, 32);
TAVRO_OFFSET(RDArgs, RDA_Buffer, 16);
TAVRO_OFFSET(RDArgs, RDA_Flags, 28);

#define RDAB_STDIN 0    // read the arguments from the input handle
#define RDAB_NOALLOC 1  // use only RDA_Buffer
#define RDAB_NOPROMPT 2 // never prompt on "?"
#define RDAF_STDIN (1 << RDAB_STDIN)
#define RDAF_NOALLOC (1 << RDAB_NOALLOC)
#define RDAF_NOPROMPT (1 << RDAB_NOPROMPT)

#define MAX_TEMPLATE_ITEMS 100
#define MAX_MULTIARGS 128

// ReadItem and ReadLineItem results
#define ITEM_EQUAL (-2)
#define ITEM_ERROR (-1)
#define ITEM_NOTHING 0
#define ITEM_UNQUOTED 1
#define ITEM_QUOTED 2

// ReadLineItem
#define RLI_Dummy (TAG_USER + 5500)
#define RLI_FileHandleInput (RLI_Dummy + 1) // read from this file
#define RLI_CSInput (RLI_Dummy + 2)         // read from this CSource
#define RLI_CommentChars (RLI_Dummy + 3)    // characters that start a comment to the line end
#define RLI_EscapeChars (RLI_Dummy + 4)     // escape characters inside quotes
#define RLI_Substitute_N (RLI_Dummy + 5)    // an escape before N gives a line feed
#define RLI_Substitute_E (RLI_Dummy + 6)    // an escape before E gives an escape character
#define RLI_EqualsItem (RLI_Dummy + 11)     // an "=" between items is read and left out

#endif
