// The mode-page model of a unit: every page it reports (on a notched drive, for every
// notch) with its current, changeable, default and saved values, split into fields by
// the built-in tables; changed pages go back with MODE SELECT.
#include "mode_pages.h"
#include "scsi_layer.h"
#include <proto/exec.h>
#include <cstring>

namespace {

// Builds a list of pages in mc_Pages, each holding one record per notch, and each record holding
// four value buffers and a list of decoded fields. Setup leads to dm_read_mode_pages, which sends
// MODE SENSE, files the raw pages through dm_add_page and then splits them with dm_build_fields.
// Edits go through dm_set_field into the current buffer, and dm_write_page sends that buffer back.
// Every command shares the data buffer of the context, so a pointer into an answer holds only
// until the next command. After a command sb_Attrs holds a byte count, not memory flags.
constexpr ULONG kSense = 252;
constexpr ULONG kAllPagesLength = 16384;
constexpr UBYTE kNotchPage = 0x0C;

UBYTE *Data(DM_MODECTX *c) { return static_cast<UBYTE *>(c->mc_Data->sb_Buffer); }

// The memory belongs to mc_Pool and is not freed record by record, so a values buffer that gets
// replaced stays allocated as long as the pool does.
template <typename T> T *New(DM_MODECTX *c, ULONG size = sizeof(T)) {
    return static_cast<T *>(IExec->AllocPooled(c->mc_Pool, size));
}

void NewMinList(MinList *list) { IExec->NewList(reinterpret_cast<List *>(list)); }
void Append(MinList *list, MinNode *node) { IExec->AddTail(reinterpret_cast<List *>(list), reinterpret_cast<Node *>(node)); }

// The pages of a MODE SENSE answer: from after the header and block descriptors to the
// end the mode data length gives, never past what came.
bool AddAll(DM_MODECTX *c, bool ten, UBYTE control, UWORD notch) {
    const UBYTE *d = Data(c);
    ULONG moved = dm_mode_moved(c);
    ULONG header = ten ? 8 : 4;
    if (moved < header) return false;
    // The mode data length does not count its own bytes, hence + 2 for the 10-byte form and + 1
    // for the 6-byte form. In a 6-byte answer, d[0] = 31 gives an end of 32, and d[3] = 8 puts the
    // first page at 4 + 8 = 12.
    ULONG end = ten ? (ULONG(d[0]) << 8 | d[1]) + 2 : ULONG(d[0]) + 1;
    ULONG at = header + (ten ? (ULONG(d[6]) << 8 | d[7]) : d[3]);
    if (end > moved) end = moved;
    // Both tests are needed: the first makes sure the length byte is there before the second reads
    // it. A page cut off by the end of the data is dropped, and the pages before it are kept.
    while (at + 2 <= end && at + 2 + d[at + 1] <= end) {
        if (!dm_add_page(c, d + at, control, notch, c->mc_DeviceType)) return false;
        at += 2 + d[at + 1];
    }
    return true;
}

// The writing twin of dm_get_bits, and the two must agree on layout. Value 5 at offset 10, width 3
// goes to byte 1 with shift 2 and mask 0x1C, setting 0x14 and leaving the other bits alone. A
// field that dm_get_bits cannot read, such as 12 bits wide, is not written either.
void PutBits(UBYTE *values, ULONG size, UWORD o, UBYTE w, ULONG v) {
    ULONG byte = o / 8;
    if (o % 8 == 0 && (w == 16 || w == 24 || w == 32)) {
        // Highest byte first: 0x1234 at offset 8, width 16 puts 0x12 in byte 1 and 0x34 in byte 2.
        // Bytes past the end of the body are skipped one by one.
        for (ULONG i = 0; i < ULONG(w / 8); i++)
            if (byte + i < size) values[byte + i] = UBYTE(v >> (w - 8 - 8 * i));
        return;
    }
    if (byte >= size) return;
    UBYTE shift = o % 8;
    if (o % 8 == 0 && w == 8) {
        values[byte] = UBYTE(v);
    } else if (shift + w <= 8) {
        UBYTE mask = UBYTE(((1u << w) - 1) << shift);
        values[byte] = UBYTE((values[byte] & ~mask) | ((v << shift) & mask));
    }
}

} // namespace

// TRUE only if dm_scsi_do returns 0, so a refused command, a device error and a nonzero SCSI
// status all count as failure. The command buffer is 16 bytes, which is the limit for length.
BOOL dm_mode_command(DM_MODECTX *c, const UBYTE *cdb, UBYTE length, ULONG dataLength, UBYTE flags) {
    WORD clear = (flags & DM_SCSI_READ) ? TRUE : FALSE;
    DM_SCSIBUF *cmd = c->mc_Cmd;
    if (!cmd->sb_Buffer) {
        cmd->sb_Buffer = IExec->AllocVec(16, MEMF_SHARED | MEMF_CLEAR);
        if (!cmd->sb_Buffer) return FALSE;
    }
    memcpy(cmd->sb_Buffer, cdb, length);
    cmd->sb_Size = length;
    // Has to be set before each command: dm_scsi_do takes the memory type for new data and sense
    // buffers from here, then overwrites it with the count of command bytes sent.
    cmd->sb_Attrs = c->mc_BufAttrs;
    return dm_scsi_do(c->mc_Request, cmd, c->mc_Data, dataLength, c->mc_Sense, kSense, clear, c->mc_Lun,
                      flags | DM_SCSI_AUTOSENSE) == 0;
}

// dm_scsi_do leaves the transfer count in sb_Attrs, so this is meaningful only right after a
// command and before anything puts memory flags back there.
ULONG dm_mode_moved(const DM_MODECTX *c) {
    return c->mc_Data->sb_Attrs < c->mc_Data->sb_Size ? c->mc_Data->sb_Attrs : c->mc_Data->sb_Size;
}

ULONG dm_list_count(const MinList *list) {
    ULONG n = 0;
    for (MinNode *node = list->mlh_Head; node->mln_Succ; node = node->mln_Succ) n++;
    return n;
}

// Counts from 0 and gives null when the list is shorter. Notch and field positions throughout are
// indexes of this kind.
MinNode *dm_list_nth(const MinList *list, ULONG position) {
    for (MinNode *node = list->mlh_Head; node->mln_Succ; node = node->mln_Succ)
        if (position-- == 0) return node;
    return nullptr;
}

DM_MODEPAGE *dm_find_page(const MinList *pages, UWORD code) {
    for (MinNode *node = pages->mlh_Head; node->mln_Succ; node = node->mln_Succ)
        if (reinterpret_cast<DM_MODEPAGE *>(node)->mp_Code == code) return reinterpret_cast<DM_MODEPAGE *>(node);
    return nullptr;
}

DM_MODENOTCH *dm_find_notch(const MinList *pages, UWORD code, UWORD position) {
    DM_MODEPAGE *page = dm_find_page(pages, code);
    return page ? reinterpret_cast<DM_MODENOTCH *>(dm_list_nth(&page->mp_Notches, position)) : nullptr;
}

// Offsets count bits from the start of the body, with bit 0 the lowest of a byte. Offset 10, width
// 3 reads byte 1, shifts right by 2 and masks with 7; offset 8, width 16 reads bytes 1 and 2, high
// byte first. A null buffer, as left by a value set the unit did not deliver, reads as 0.
ULONG dm_get_bits(const UBYTE *values, ULONG size, UWORD o, UBYTE w) {
    if (!values) return 0;
    auto at = [&](ULONG i) -> ULONG { return i < size ? values[i] : 0; };
    ULONG byte = o / 8;
    if (o % 8 == 0) {
        if (w == 16 || w == 24 || w == 32) {
            ULONG v = 0;
            for (ULONG i = 0; i < ULONG(w / 8); i++) v = v << 8 | at(byte + i);
            return v;
        }
        if (w == 8) return at(byte);
        if (w < 8) return at(byte) & ((1u << w) - 1);
        return 0;
    }
    if (o % 8 + w <= 8) return (at(byte) >> (o % 8)) & ((1u << w) - 1);
    return 0; // a field across a byte boundary that does not start on one
}

// Returns a pointer to the page header inside the shared data buffer, or null if the command fails
// or the page did not arrive whole. Copy what is needed before sending another command.
const UBYTE *dm_mode_sense_page(DM_MODECTX *c, UBYTE code, UBYTE control) {
    // The page control sits in the top two bits of byte 2: control 1 with page 0x0C gives 0x4C.
    // Block descriptors are not turned off here, so their length in d[3] has to be skipped below.
    const UBYTE cdb[6] = {0x1A, 0x00, UBYTE(control << 6 | (code & 0x3F)), 0x00, 0xFF, 0x00};
    if (!dm_mode_command(c, cdb, 6, 255, DM_SCSI_READ)) return nullptr;
    const UBYTE *d = Data(c);
    ULONG moved = dm_mode_moved(c);
    if (moved < 4) return nullptr;
    ULONG at = 4 + ULONG(d[3]);
    if (at + 2 > moved || at + 2 + d[at + 1] > moved) return nullptr;
    return d + at;
}

// Sends the first length bytes of the data buffer, which the caller has already filled with a
// 4-byte header and the pages.
BOOL dm_mode_select(DM_MODECTX *c, UWORD length, WORD save) {
    // The 6-byte command carries an 8-bit list length.
    if (length > 255 || length < 4) return FALSE;
    Data(c)[0] &= 0x7F;
    // In byte 1, 0x10 says the pages follow the standard page format, and 0x01 asks the unit to
    // save them as well.
    const UBYTE cdb[6] = {0x15, UBYTE(0x10 | (save ? 0x01 : 0x00)), 0, 0, UBYTE(length), 0};
    return dm_mode_command(c, cdb, 6, length, 0);
}

BOOL dm_read_notches(DM_MODECTX *c) {
    const UBYTE *p = dm_mode_sense_page(c, kNotchPage, DM_PC_CURRENT);
    // A page length of 22 means 24 bytes in all, enough for the page map in bytes 16 to 23 read
    // below.
    if (!p || p[1] < 22) return FALSE;
    c->mc_MaxNotches = UWORD(p[4] << 8 | p[5]);
    bool mapped = false;
    for (int i = 16; i < 24; i++) mapped |= p[i] != 0;
    // Without a notch count or any mapped page there is nothing to read per notch, so the drive is
    // handled as unnotched.
    if (c->mc_MaxNotches == 0 || !mapped) return FALSE;
    int n = 0;
    // The map is one 64-bit number with its highest byte first, so page 0 is bit 0 of byte 23.
    // Page 0x0C is 12, found in byte 23 - 1 = 22 at bit 4. The list ends with 255, which no 6-bit
    // page code can equal, and needs room for 65 entries if every bit is set.
    for (int code = 0; code < 64; code++)
        if (p[23 - code / 8] & (1 << (code % 8))) c->mc_NotchedPages[n++] = UBYTE(code);
    c->mc_NotchedPages[n] = 255;
    return TRUE;
}

// Reads the notch page, patches the notch number in place and sends the same bytes back without
// saving them. Mode commands that follow then refer to that notch. It overwrites the data buffer,
// so it must run before a parameter list is built there.
BOOL dm_select_notch(DM_MODECTX *c, UWORD notch) {
    UBYTE *p = const_cast<UBYTE *>(dm_mode_sense_page(c, kNotchPage, DM_PC_CURRENT));
    if (!p || p[1] < 6) return FALSE;
    ULONG moved = dm_mode_moved(c);
    // The mode data length is reserved in MODE SELECT and has to go back as zero.
    Data(c)[0] = 0;
    p[6] = UBYTE(notch >> 8);
    p[7] = UBYTE(notch);
    return dm_mode_select(c, UWORD(moved), FALSE);
}

const UBYTE *dm_notch_page(DM_MODECTX *c, UWORD notch, UBYTE code, UBYTE control) {
    if (!dm_select_notch(c, notch)) return nullptr;
    return dm_mode_sense_page(c, code, control);
}

// Files one raw page under its code, notch and page control, creating the page and notch records
// when first met. The bytes are copied, so the caller may reuse its buffer at once.
BOOL dm_add_page(DM_MODECTX *c, const UBYTE *bytes, UBYTE control, UWORD notch, UBYTE type) {
    UWORD code = bytes[0] & 0x3F;
    DM_MODEPAGE *page = dm_find_page(&c->mc_Pages, code);
    if (!page) {
        if (!(page = New<DM_MODEPAGE>(c))) return FALSE;
        memset(page, 0, sizeof *page);
        // The top bit of the first byte says the page can be saved. It is taken only when the page
        // is first met through its current values, which is why dm_read_mode_pages reads those
        // first.
        if (control == DM_PC_CURRENT) page->mp_Saveable = (bytes[0] & 0x80) ? 1 : 0;
        page->mp_Code = code;
        page->mp_Size = UWORD(bytes[1] + 2);
        NewMinList(&page->mp_Notches);
        Append(&c->mc_Pages, reinterpret_cast<MinNode *>(page));
    }
    // Every values buffer of a page holds its body as first met; a longer variant is cut
    // there, a shorter one filled with zeros.
    ULONG body = page->mp_Size - 2u;
    // An empty body still gets one byte, so a null result can only mean that memory ran out.
    UBYTE *values = New<UBYTE>(c, body ? body : 1);
    if (!values) return FALSE;
    memset(values, 0, body ? body : 1);
    memcpy(values, bytes + 2, bytes[1] < body ? bytes[1] : body);
    if (notch > 0) page->mp_Notched = 1;
    if (notch == 0 && control == DM_PC_CURRENT) page->mp_Current = values;
    if (!page->mp_Node.ln_Name) {
        page->mp_Descriptor = dm_page_descriptor(UBYTE(code), type);
        page->mp_Node.ln_Name = const_cast<char *>(page->mp_Descriptor->pd_Name);
    }
    // The notch number doubles as the list position, so notches have to be added in order from 0.
    auto *record = reinterpret_cast<DM_MODENOTCH *>(dm_list_nth(&page->mp_Notches, notch));
    if (!record) {
        if (!(record = New<DM_MODENOTCH>(c))) return FALSE;
        memset(record, 0, sizeof *record);
        record->mn_Size = page->mp_Size;
        record->mn_Notch = notch;
        NewMinList(&record->mn_Fields);
        Append(&page->mp_Notches, &record->mn_Node);
    }
    // The order follows DM_PC_CURRENT to DM_PC_SAVED, so the page control serves directly as the
    // index.
    UBYTE **slot[4] = {&record->mn_Current, &record->mn_Changeable, &record->mn_Default, &record->mn_Saved};
    *slot[control & 3] = values;
    return TRUE;
}

// Creates one field record per table entry, each starting at the bit where the previous one ended.
// A page without a table entry or fields succeeds with an empty list.
BOOL dm_build_fields(DM_MODECTX *c, DM_MODEPAGE *page, DM_MODENOTCH *notch, UWORD position) {
    const DM_PAGEDESC *d = page->mp_Descriptor;
    if (!d || d->pd_FieldCount == 0) return TRUE;
    ULONG body = page->mp_Size - 2u;
    bool repeats = d->pd_Length < 0;
    UWORD offset = 0;
    // With three 8-bit entries, a negative pd_Length and a 10-byte body, entries 0 to 2 are used
    // once and entry 2 then repeats up to offset 80, giving ten fields. The last entry of such a
    // table needs a nonzero width, or offset would stop moving.
    for (ULONG i = 0;; i++) {
        ULONG entry = i;
        if (i >= d->pd_FieldCount) {
            // A variable page runs its last field on to the end of the page.
            if (!repeats || offset / 8u >= body) break;
            entry = d->pd_FieldCount - 1u;
        }
        const DM_MODEFIELDDEF &def = d->pd_Fields[entry];
        auto *f = New<DM_MODEFIELD>(c);
        if (!f) return FALSE;
        memset(f, 0, sizeof *f);
        f->mf_Name = def.fd_Name;
        f->mf_Kind = def.fd_Kind;
        f->mf_Width = UBYTE(def.fd_Width);
        f->mf_Offset = offset;
        f->mf_Current = dm_get_bits(notch->mn_Current, body, offset, f->mf_Width);
        f->mf_Default = dm_get_bits(notch->mn_Default, body, offset, f->mf_Width);
        f->mf_Changeable = dm_get_bits(notch->mn_Changeable, body, offset, f->mf_Width);
        f->mf_Saved = dm_get_bits(notch->mn_Saved, body, offset, f->mf_Width);
        f->mf_NotchPosition = position;
        f->mf_PageCode = page->mp_Code;
        f->mf_Position = UWORD(i);
        f->mf_Saveable = page->mp_Saveable;
        Append(&notch->mn_Fields, &f->mf_Node);
        offset = UWORD(offset + def.fd_Width);
    }
    return TRUE;
}

BOOL dm_read_mode_pages(DM_MODECTX *c) {
    if (c->mc_DeviceType == 0 && dm_read_notches(c)) {
        c->mc_Flags |= DMMC_NOTCHED;
        // The bulk reads below are filed under notch 0, so the drive is set to that notch first.
        dm_select_notch(c, 0);
    } else {
        c->mc_Flags &= ~DMMC_NOTCHED;
    }
    UBYTE ten[10] = {0x5A, 0x08, 0x3F, 0, 0, 0, 0, UBYTE(kAllPagesLength >> 8), UBYTE(kAllPagesLength), 0};
    UBYTE six[6] = {0x1A, 0x08, 0x3F, 0, 0xFF, 0};
    // This probe already asks for current values, since the page control bits of 0x3F are 0.
    // Whichever form succeeds has its answer still in the buffer for the first AddAll and is used
    // for all later bulk reads.
    bool useTen = dm_mode_command(c, ten, 10, kAllPagesLength, DM_SCSI_READ);
    if (!useTen && !dm_mode_command(c, six, 6, 255, DM_SCSI_READ)) return FALSE;
    auto read = [&](UBYTE control) {
        ten[2] = six[2] = UBYTE(control << 6 | 0x3F);
        return useTen ? dm_mode_command(c, ten, 10, kAllPagesLength, DM_SCSI_READ) : dm_mode_command(c, six, 6, 255, DM_SCSI_READ);
    };
    if (!AddAll(c, useTen, DM_PC_CURRENT, 0)) return FALSE;
    if (!read(DM_PC_CHANGEABLE) || !AddAll(c, useTen, DM_PC_CHANGEABLE, 0)) return FALSE;
    // Default values are optional: if the command fails, mn_Default stays null and the fields show
    // 0. Changeable values are required, as dm_set_field masks with them.
    if (read(DM_PC_DEFAULT) && !AddAll(c, useTen, DM_PC_DEFAULT, 0)) return FALSE;
    if (!read(DM_PC_SAVED)) {
        c->mc_Flags |= DMMC_NOSAVED;
    } else {
        c->mc_Flags &= ~DMMC_NOSAVED;
        if (!AddAll(c, useTen, DM_PC_SAVED, 0)) return FALSE;
    }
    if (c->mc_Flags & DMMC_NOTCHED) {
        // A ULONG counter lets the loop end even if mc_MaxNotches is 65535, where a UWORD would
        // wrap to 0.
        for (ULONG notch = 1; notch <= c->mc_MaxNotches; notch++) {
            if (!dm_select_notch(c, UWORD(notch))) continue;
            for (const UBYTE *code = c->mc_NotchedPages; *code != 255; code++)
                for (UBYTE control = 0; control < 4; control++) {
                    if (control == DM_PC_SAVED && (c->mc_Flags & DMMC_NOSAVED)) continue;
                    if (const UBYTE *p = dm_notch_page(c, UWORD(notch), *code, control))
                        if (!dm_add_page(c, p, control, UWORD(notch), c->mc_DeviceType)) return FALSE;
                }
        }
    }
    ULONG pages = 0;
    for (MinNode *n = c->mc_Pages.mlh_Head; n->mln_Succ; n = n->mln_Succ, pages++) {
        auto *page = reinterpret_cast<DM_MODEPAGE *>(n);
        UWORD position = 0;
        for (MinNode *m = page->mp_Notches.mlh_Head; m->mln_Succ; m = m->mln_Succ, position++) {
            auto *notch = reinterpret_cast<DM_MODENOTCH *>(m);
            // Fields copy all four value sets, so they are built only after every read is done. A
            // list that already has fields is left as it is.
            if (IsMinListEmpty(&notch->mn_Fields) && !dm_build_fields(c, page, notch, position)) return FALSE;
        }
    }
    c->mc_PageCount = UBYTE(pages > 255 ? 255 : pages);
    return TRUE;
}

// Changes only the copy in memory; dm_write_page sends it. Bits of value outside the changeable
// mask are ignored.
BOOL dm_set_field(MinList *pages, UWORD code, UWORD notchPosition, UWORD fieldPosition, ULONG value) {
    DM_MODENOTCH *notch = dm_find_notch(pages, code, notchPosition);
    if (!notch) return FALSE;
    auto *f = reinterpret_cast<DM_MODEFIELD *>(dm_list_nth(&notch->mn_Fields, fieldPosition));
    if (!f) return FALSE;
    ULONG body = notch->mn_Size - 2u;
    value &= f->mf_Changeable;
    // Width 32 is left out because shifting a 32-bit 1 by 32 is undefined.
    if (f->mf_Width < 32) value &= (1u << f->mf_Width) - 1;
    PutBits(notch->mn_Current, body, f->mf_Offset, f->mf_Width, value);
    // A field the page cannot hold whole keeps what the page says.
    f->mf_Current = dm_get_bits(notch->mn_Current, body, f->mf_Offset, f->mf_Width);
    notch->mn_Changed = 1;
    return TRUE;
}

// Returns 1 when sent, 0 if the record is missing, memory runs out or the select fails, -1 if the
// notch cannot be selected, -2 if nothing was changed, and -4 if saving was asked of a page that
// cannot be saved.
LONG dm_write_page(DM_MODECTX *c, UWORD code, UWORD notchPosition, WORD save) {
    DM_MODEPAGE *page = dm_find_page(&c->mc_Pages, code);
    DM_MODENOTCH *notch = page ? reinterpret_cast<DM_MODENOTCH *>(dm_list_nth(&page->mp_Notches, notchPosition)) : nullptr;
    if (!notch) return 0;
    if ((c->mc_Flags & DMMC_NOTCHED) && !dm_select_notch(c, notch->mn_Notch)) return -1;
    if (!notch->mn_Changed) return -2;
    if (save && !page->mp_Saveable) return -4;
    // Four header bytes plus the whole page: a 10-byte body gives mp_Size 12 and length 16. As
    // dm_mode_select takes at most 255, the longest body that can be sent is 249.
    ULONG length = page->mp_Size + 4u;
    // dm_buf_grow reads sb_Attrs as the memory type, but the last command left a byte count there.
    if (!c->mc_Data->sb_Buffer || c->mc_Data->sb_Size < length) c->mc_Data->sb_Attrs = c->mc_BufAttrs;
    if (!dm_buf_grow(c->mc_Data, length, TRUE)) return 0;
    UBYTE *list = Data(c);
    memset(list, 0, length);
    list[4] = UBYTE(code);
    list[5] = UBYTE(page->mp_Size - 2);
    memcpy(list + 6, notch->mn_Current, page->mp_Size - 2u);
    return dm_mode_select(c, UWORD(length), save) ? 1 : 0;
}

// Keeps going when a page fails and does not report it; callers who need the outcome use
// dm_write_page.
void dm_write_all_pages(DM_MODECTX *c, WORD save) {
    for (MinNode *n = c->mc_Pages.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        auto *page = reinterpret_cast<DM_MODEPAGE *>(n);
        UWORD position = 0;
        for (MinNode *m = page->mp_Notches.mlh_Head; m->mln_Succ; m = m->mln_Succ, position++)
            if (reinterpret_cast<DM_MODENOTCH *>(m)->mn_Changed) dm_write_page(c, page->mp_Code, position, save);
    }
}

// Replaces the current values with what the unit now reports, dropping edits not yet written.
// Changeable, default and saved values are not read again.
BOOL dm_reload_mode_page(DM_MODECTX *c, UBYTE code, UWORD n) {
    if (n != 0 && !(c->mc_Flags & DMMC_NOTCHED)) return FALSE;
    if (n > c->mc_MaxNotches && (c->mc_Flags & DMMC_NOTCHED)) return FALSE;
    DM_MODEPAGE *page = dm_find_page(&c->mc_Pages, code);
    if (!page) return FALSE;
    auto *notch = reinterpret_cast<DM_MODENOTCH *>(dm_list_nth(&page->mp_Notches, n));
    if (!notch) return FALSE;
    const UBYTE *p = (c->mc_Flags & DMMC_NOTCHED) ? dm_notch_page(c, n, code, DM_PC_CURRENT)
                                                    : dm_mode_sense_page(c, code, DM_PC_CURRENT);
    if (!p) return FALSE;
    ULONG body = notch->mn_Size - 2u;
    memcpy(notch->mn_Current, p + 2, p[1] < body ? p[1] : body);
    notch->mn_Changed = 0;
    for (MinNode *m = notch->mn_Fields.mlh_Head; m->mln_Succ; m = m->mln_Succ) {
        auto *f = reinterpret_cast<DM_MODEFIELD *>(m);
        f->mf_Current = dm_get_bits(notch->mn_Current, body, f->mf_Offset, f->mf_Width);
    }
    return TRUE;
}

// TRUE means this call read something new; asking again for data already read gives FALSE. The
// context's flags must start without DMMC_SETUP. Once that is set, the request, buffers and type
// passed later are ignored.
BOOL dm_mode_context_setup(DM_MODECTX *c, IOStdReq *request, DM_SCSIBUF *cmd, DM_SCSIBUF *data, DM_SCSIBUF *sense,
                           UBYTE type, UBYTE lun, ULONG attrs, UWORD readVpd, UWORD readPages) {
    if (!(c->mc_Flags & DMMC_SETUP)) {
        c->mc_Pool = IExec->CreatePool(MEMF_SHARED | MEMF_CLEAR, 32768, 16384);
        if (!c->mc_Pool) return FALSE;
        c->mc_Request = request;
        c->mc_Cmd = cmd;
        c->mc_Data = data;
        c->mc_Sense = sense;
        c->mc_DeviceType = type;
        c->mc_Lun = lun;
        c->mc_BufAttrs = attrs;
        NewMinList(&c->mc_Pages);
        c->mc_Flags = DMMC_SETUP;
    }
    BOOL result = FALSE;
    if (readVpd && !(c->mc_Flags & DMMC_VPD) && dm_read_vpd(c)) {
        c->mc_Flags |= DMMC_VPD;
        result = TRUE;
    }
    if (!readPages) return result;
    if (c->mc_Flags & DMMC_PAGES) return result;
    // DMMC_PAGES is set only after success, so a later call tries again. A failed page read still
    // reports TRUE if the vital product data was read in this call.
    if (!dm_read_mode_pages(c)) return result;
    c->mc_Flags |= DMMC_PAGES;
    return TRUE;
}
