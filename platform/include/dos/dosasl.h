#ifndef DOS_DOSASL_H
#define DOS_DOSASL_H
// Pattern scans over directories (MatchFirst, MatchNext, MatchEnd).
#include <dos/dos.h>

struct AChain;

TAVRO_PACK_BEGIN
struct AnchorPath {
    struct AChain *ap_Base;   // +0  first level of the scan
    struct AChain *ap_Last;   // +4  current level
    LONG ap_BreakBits;        // +8  signals that stop the scan (ERROR_BREAK)
    LONG ap_FoundBreak;       // +12 the break signals seen
    BYTE ap_Flags;            // +16 APF_*
    BYTE ap_Reserved;         // +17
    WORD ap_Strlen;           // +18 size of ap_Buf (0: no full path wanted)
    struct FileInfoBlock ap_Info; // +20 the entry found
    UBYTE ap_Private[32];     // +280 dos's own
    UBYTE ap_Buf[4];          // +312 full path of the entry, ap_Strlen bytes
};

struct AChain {
    struct AChain *an_Child;     // +0
    struct AChain *an_Parent;    // +4
    BPTR an_Lock;                // +8
    struct FileInfoBlock an_Info; // +12
    BYTE an_Flags;               // +272
    UBYTE an_String[3];          // +273 the level's pattern, continued past the record
};
TAVRO_PACK_END
TAVRO_LAYOUT(AnchorPath, 316);
TAVRO_OFFSET(AnchorPath, ap_Info, 20);
TAVRO_OFFSET(AnchorPath, ap_Buf, 312);

#define APB_DOWILD 0
#define APB_ITSWILD 1      // the pattern has wildcards
#define APB_DODIR 2        // enter the directory just found
#define APB_DIDDIR 3       // returning from a directory
#define APB_NOMEMERR 4
#define APB_DODOT 5
#define APB_DirChanged 6
#define APB_FollowHLinks 7
#define APF_DOWILD (1 << APB_DOWILD)
#define APF_ITSWILD (1 << APB_ITSWILD)
#define APF_DODIR (1 << APB_DODIR)
#define APF_DIDDIR (1 << APB_DIDDIR)
#define APF_NOMEMERR (1 << APB_NOMEMERR)
#define APF_DODOT (1 << APB_DODOT)
#define APF_DirChanged (1 << APB_DirChanged)
#define APF_FollowHLinks (1 << APB_FollowHLinks)

#define DDB_PatternBit 0
#define DDB_ExaminedBit 1
#define DDB_Completed 2
#define DDB_AllBit 3
#define DDF_PatternBit (1 << DDB_PatternBit)
#define DDF_ExaminedBit (1 << DDB_ExaminedBit)
#define DDF_Completed (1 << DDB_Completed)
#define DDF_AllBit (1 << DDB_AllBit)

#endif
