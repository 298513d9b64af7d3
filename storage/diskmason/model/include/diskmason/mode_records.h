#ifndef DISKMASON_MODE_RECORDS_H
#define DISKMASON_MODE_RECORDS_H
// The models of a unit's SCSI mode pages and vital product data that front ends read in
// place: the context sits in the unit record (du_ModeCtx), every record it points at in
// its pool.
#include <diskmason/records.h>
#include <exec/lists.h>

TAVRO_PACK_BEGIN
// A built-in field: its name, width in bits and display kind.
struct DM_MODEFIELDDEF {
    CONST_STRPTR fd_Name;
    UWORD fd_Width;
    UBYTE fd_Kind;
    UBYTE fd_Spare;
};

// A built-in page: the length its field table covers (negative: the page has a variable
// length and its last field repeats).
struct DM_PAGEDESC {
    UBYTE pd_Code;
    BYTE pd_Length;
    UWORD pd_FieldCount;
    CONST_STRPTR pd_Name;
    const struct DM_MODEFIELDDEF *pd_Fields;
};

struct DM_MODEFIELD {
    struct MinNode mf_Node;
    CONST_STRPTR mf_Name;   // +8
    UBYTE mf_Kind;          // +12
    UBYTE mf_Width;         // +13 bits
    UWORD mf_Offset;        // +14 bit offset in the page body
    ULONG mf_Current;       // +16
    ULONG mf_Default;       // +20
    ULONG mf_Changeable;    // +24 the bits the unit lets change
    ULONG mf_Saved;         // +28 0 when the unit keeps none
    UWORD mf_NotchPosition; // +32
    UWORD mf_PageCode;      // +34
    UWORD mf_Position;      // +36 in the field list
    UWORD mf_Saveable;      // +38 the page's
};

struct DM_MODENOTCH {
    struct MinNode mn_Node;
    UWORD mn_Size;        // +8 page size
    UWORD mn_Pad;
    UWORD mn_Notch;       // +12
    UWORD mn_Changed;     // +14 a field was given a new value
    UBYTE *mn_Current;    // +16 the page bodies (bytes after the 2-byte header)
    UBYTE *mn_Saved;      // +20 none when the unit keeps no saved values
    UBYTE *mn_Default;    // +24
    UBYTE *mn_Changeable; // +28
    struct MinList mn_Fields; // +32 DM_MODEFIELD
};

struct DM_MODEPAGE {
    struct Node mp_Node;      // ln_Name: the page's name
    struct MinList mp_Notches; // +14 DM_MODENOTCH, in the order first met
    UWORD mp_Notched;         // +26 values of a notch above 0 were stored
    UWORD mp_Saveable;        // +28
    UWORD mp_Code;            // +30
    UWORD mp_Size;            // +32 page length byte + 2
    UWORD mp_Pad;
    UBYTE *mp_Current;        // +36 notch 0's current values
    const struct DM_PAGEDESC *mp_Descriptor; // +40
};

struct DM_VPDFIELD {
    struct MinNode vf_Node;
    ULONG vf_Value;      // +8 a number, or the address of a terminated copy of bytes
    CONST_STRPTR vf_Name; // +12
    UWORD vf_Text;       // +16 1 for a text
    UWORD vf_Number;     // +18 1 for a number
    UWORD vf_Length;     // +20 bytes with the terminator (1 for numbers)
    UWORD vf_Pad;
};

struct DM_VPDPAGE {
    UBYTE vp_Code;
    UBYTE vp_FieldCount;
    UWORD vp_Decoded;
    struct MinList vp_Fields; // +4 DM_VPDFIELD
    CONST_STRPTR vp_Title;    // +16
    ULONG vp_Unused;          // +20
};

struct DM_MODECTX {
    ULONG mc_Flags;            // +0 DMMC_*
    UWORD mc_VpdCount;         // +4
    UBYTE mc_Qualifier;        // +6
    UBYTE mc_VpdType;          // +7
    struct DM_VPDPAGE *mc_Vpd; // +8
    UWORD mc_MaxNotches;       // +12
    UWORD mc_Pad0;
    UBYTE mc_NotchedPages[68]; // +16 codes ascending, ended by 255
    struct MinList mc_Pages;   // +84 DM_MODEPAGE
    UWORD mc_Pad1;
    UBYTE mc_PageCount;        // +98
    UBYTE mc_DeviceType;       // +99
    APTR mc_Pool;              // +100
    struct IOStdReq *mc_Request; // +104
    struct DM_SCSIBUF *mc_Cmd;   // +108
    struct DM_SCSIBUF *mc_Data;  // +112
    struct DM_SCSIBUF *mc_Sense; // +116
    UBYTE mc_Lun;              // +120
    UBYTE mc_Pad2[3];
    ULONG mc_BufAttrs;         // +124
};
TAVRO_PACK_END

#define DMMC_SETUP 0x1UL
#define DMMC_PAGES 0x2UL
#define DMMC_NOSAVED 0x4UL
#define DMMC_NOTCHED 0x8UL
#define DMMC_VPD 0x10UL

TAVRO_LAYOUT(DM_MODEFIELDDEF, 8);
TAVRO_LAYOUT(DM_PAGEDESC, 12);
TAVRO_LAYOUT(DM_MODEFIELD, 40);
TAVRO_OFFSET(DM_MODEFIELD, mf_Current, 16);
TAVRO_OFFSET(DM_MODEFIELD, mf_Saveable, 38);
TAVRO_LAYOUT(DM_MODENOTCH, 44);
TAVRO_OFFSET(DM_MODENOTCH, mn_Current, 16);
TAVRO_OFFSET(DM_MODENOTCH, mn_Fields, 32);
TAVRO_LAYOUT(DM_MODEPAGE, 44);
TAVRO_OFFSET(DM_MODEPAGE, mp_Notches, 14);
TAVRO_OFFSET(DM_MODEPAGE, mp_Code, 30);
TAVRO_OFFSET(DM_MODEPAGE, mp_Current, 36);
TAVRO_OFFSET(DM_MODEPAGE, mp_Descriptor, 40);
TAVRO_LAYOUT(DM_VPDFIELD, 24);
TAVRO_OFFSET(DM_VPDFIELD, vf_Length, 20);
TAVRO_LAYOUT(DM_VPDPAGE, 24);
TAVRO_OFFSET(DM_VPDPAGE, vp_Title, 16);
TAVRO_LAYOUT(DM_MODECTX, 128);
TAVRO_OFFSET(DM_MODECTX, mc_MaxNotches, 12);
TAVRO_OFFSET(DM_MODECTX, mc_NotchedPages, 16);
TAVRO_OFFSET(DM_MODECTX, mc_Pages, 84);
TAVRO_OFFSET(DM_MODECTX, mc_PageCount, 98);
TAVRO_OFFSET(DM_MODECTX, mc_Pool, 100);
TAVRO_OFFSET(DM_MODECTX, mc_Cmd, 108);
TAVRO_OFFSET(DM_MODECTX, mc_Lun, 120);
TAVRO_OFFSET(DM_MODECTX, mc_BufAttrs, 124);

// Deletes the context's pool (with every page, notch, field and VPD record) and clears
// its flags; the other words keep their values until the next set-up.
void dm_mode_context_free(struct DM_MODECTX *context);

inline struct DM_MODECTX *dm_mode_context(struct DM_UNIT *unit) {
    return reinterpret_cast<struct DM_MODECTX *>(unit->du_ModeCtx);
}

#endif
