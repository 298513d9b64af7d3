#ifndef DISKMASON_MODE_PAGES_H
#define DISKMASON_MODE_PAGES_H
// Reading, decoding and writing a unit's mode pages, and reading its vital product data,
// into the models of <diskmason/mode_records.h>.
#include <diskmason/mode_records.h>

enum : UBYTE { DM_PC_CURRENT = 0, DM_PC_CHANGEABLE = 1, DM_PC_DEFAULT = 2, DM_PC_SAVED = 3 };

BOOL dm_mode_context_setup(struct DM_MODECTX *context, struct IOStdReq *request, struct DM_SCSIBUF *cmd,
                           struct DM_SCSIBUF *data, struct DM_SCSIBUF *sense, UBYTE deviceType, UBYTE lun,
                           ULONG bufAttrs, UWORD readVpd, UWORD readPages);
BOOL dm_reload_mode_page(struct DM_MODECTX *context, UBYTE code, UWORD notch);

const UBYTE *dm_mode_sense_page(struct DM_MODECTX *context, UBYTE code, UBYTE control);
BOOL dm_mode_select(struct DM_MODECTX *context, UWORD length, WORD save);
BOOL dm_read_notches(struct DM_MODECTX *context);
BOOL dm_select_notch(struct DM_MODECTX *context, UWORD notch);
const UBYTE *dm_notch_page(struct DM_MODECTX *context, UWORD notch, UBYTE code, UBYTE control);
BOOL dm_read_mode_pages(struct DM_MODECTX *context);
BOOL dm_add_page(struct DM_MODECTX *context, const UBYTE *page, UBYTE control, UWORD notch, UBYTE deviceType);
const struct DM_PAGEDESC *dm_page_descriptor(UBYTE code, UBYTE deviceType);
BOOL dm_build_fields(struct DM_MODECTX *context, struct DM_MODEPAGE *page, struct DM_MODENOTCH *notch, UWORD position);
// Bits of a page body of size bytes; bytes beyond it read as 0.
ULONG dm_get_bits(const UBYTE *values, ULONG size, UWORD offset, UBYTE width);
BOOL dm_set_field(struct MinList *pages, UWORD code, UWORD notchPosition, UWORD fieldPosition, ULONG value);
LONG dm_write_page(struct DM_MODECTX *context, UWORD code, UWORD notchPosition, WORD save);
void dm_write_all_pages(struct DM_MODECTX *context, WORD save);

// One command on the context's request and buffers, with autosense (a read starts on a
// cleared buffer, a write sends it as it is); and the data bytes it moved, no more than
// the buffer holds.
BOOL dm_mode_command(struct DM_MODECTX *context, const UBYTE *cdb, UBYTE length, ULONG dataLength, UBYTE flags);
ULONG dm_mode_moved(const struct DM_MODECTX *context);

BOOL dm_inquiry_vpd(struct DM_MODECTX *context, UBYTE code);
BOOL dm_read_vpd(struct DM_MODECTX *context);

ULONG dm_list_count(const struct MinList *list);
struct MinNode *dm_list_nth(const struct MinList *list, ULONG position);
struct DM_MODEPAGE *dm_find_page(const struct MinList *pages, UWORD code);
struct DM_MODENOTCH *dm_find_notch(const struct MinList *pages, UWORD code, UWORD position);

#endif
