#ifndef EXEC_LIBRARIES_H
#define EXEC_LIBRARIES_H
#include <exec/lists.h>
#include <exec/interfaces.h>

TAVRO_PACK_BEGIN
struct Library {
    struct Node lib_Node;   // +0  type NT_LIBRARY / NT_DEVICE / NT_RESOURCE
    UBYTE lib_Flags;        // +14 LIBF_*
    UBYTE lib_ABIVersion;   // +15 0 = old 68k library, else native
    UWORD lib_NegSize;      // +16 bytes of 68k jump table below the base
    UWORD lib_PosSize;      // +18 bytes of the base record
    UWORD lib_Version;      // +20
    UWORD lib_Revision;     // +22
    APTR lib_IdString;      // +24
    ULONG lib_Sum;          // +28
    UWORD lib_OpenCnt;      // +32
};
TAVRO_PACK_END
TAVRO_LAYOUT(Library, 34);
TAVRO_OFFSET(Library, lib_ABIVersion, 15);
TAVRO_OFFSET(Library, lib_PosSize, 18);
TAVRO_OFFSET(Library, lib_Version, 20);
TAVRO_OFFSET(Library, lib_IdString, 24);
TAVRO_OFFSET(Library, lib_OpenCnt, 32);

#define LIBF_SUMMING (1 << 0)
#define LIBF_CHANGED (1 << 1)
#define LIBF_SUMUSED (1 << 2)
#define LIBF_DELEXP (1 << 3) // expunge pending: run it at the last close
#define LIBF_EXP0CNT (1 << 4)

#define LIBABI_68K 0
#define LIBABI_NATIVE 1

// The kernel keeps, behind the positive part of every library base it creates, the
// pointers to the library's manager and main interfaces (68k trampolines use them).
#define LIB_PRIVATE_MANAGER_OFFSET 4
#define LIB_PRIVATE_MAIN_OFFSET 32
#define LIB_PRIVATE_AREA 64

// 68k jump table: one 6-byte JMP abs.l per entry, the first user entry at -30.
#define LIB_VECTSIZE 6
#define LIB_USERDEF (-30)

// Library creation tags
#define CLT_DataSize (0x80000000 + 0x200 + 1)
#define CLT_InitFunc (0x80000000 + 0x200 + 2)
#define CLT_Interfaces (0x80000000 + 0x200 + 3)
#define CLT_Vector68K (0x80000000 + 0x200 + 4)
#define CLT_InitData (0x80000000 + 0x200 + 5)
#define CLT_NoLegacyIFace (0x80000000 + 0x200 + 6)

// Open and close protocol of a library's "__library" manager interface, slot order:
// Obtain, Release, -, -, Open, Close, Expunge, -. Devices ("__device") add BeginIO and AbortIO.
struct LibraryManagerInterface {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct LibraryManagerInterface *Self);
    ULONG (*Release)(struct LibraryManagerInterface *Self);
    APTR Expunge_;
    APTR Clone_;
    struct Library *(*Open)(struct LibraryManagerInterface *Self, ULONG version);
    APTR (*Close)(struct LibraryManagerInterface *Self);
    APTR (*LibExpunge)(struct LibraryManagerInterface *Self);
    APTR Reserved;
};
TAVRO_OFFSET(LibraryManagerInterface, Open, 76);
TAVRO_OFFSET(LibraryManagerInterface, LibExpunge, 84);

#endif
