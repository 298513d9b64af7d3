// The vital-product-data model of a unit: every page the unit lists in page 00, decoded
// into a title and named number, text and byte-string fields.
#include "mode_pages.h"
#include "scsi_layer.h"
#include <proto/exec.h>
#include <cstdio>
#include <cstring>

namespace {

// The value goes into the one-byte length field of the INQUIRY and is also the size of the
// transfer, so it must not exceed 255.
constexpr ULONG kVpdLength = 254;
constexpr ULONG kTitleSize = 80;

// Turns the answer to one page inquiry into fields on that page's list. The bytes lie in a buffer
// the next inquiry fills again, so strings are copied into the pool; field names and fixed titles
// are only pointed to.
struct Decoder {
    DM_MODECTX *c;
    DM_VPDPAGE *page;
    const UBYTE *bytes;
    ULONG moved; // bytes the unit returned

    // A byte past the answer reads as 0, so a length that did not come counts as zero and old
    // buffer contents are never decoded.
    UBYTE At(ULONG i) const { return i < moved ? bytes[i] : 0; }
    DM_VPDFIELD *Field(CONST_STRPTR name) {
        auto *f = static_cast<DM_VPDFIELD *>(IExec->AllocPooled(c->mc_Pool, sizeof(DM_VPDFIELD)));
        if (!f) return nullptr;
        memset(f, 0, sizeof *f);
        f->vf_Name = name;
        IExec->AddTail(reinterpret_cast<List *>(&page->vp_Fields), reinterpret_cast<Node *>(&f->vf_Node));
        page->vp_FieldCount++;
        return f;
    }
    bool Number(CONST_STRPTR name, ULONG value) {
        DM_VPDFIELD *f = Field(name);
        if (!f) return false;
        f->vf_Value = value;
        f->vf_Number = 1;
        f->vf_Length = 1;
        return true;
    }
    // count bytes from `from`, copied with a terminator; only bytes that came are taken.
    bool Bytes(CONST_STRPTR name, ULONG from, ULONG count, bool text, bool lengthWithEnd = true) {
        // A length byte may promise more than came: with 20 bytes moved, 30 asked for from byte 4
        // become 16. The first test keeps the subtraction from wrapping.
        if (from > moved) count = 0;
        else if (count > moved - from) count = moved - from;
        DM_VPDFIELD *f = Field(name);
        if (!f) return false;
        auto *copy = static_cast<UBYTE *>(IExec->AllocPooled(c->mc_Pool, count + 1));
        if (!copy) return false;
        memcpy(copy, bytes + from, count);
        copy[count] = 0;
        f->vf_Value = reinterpret_cast<ULONG>(copy);
        f->vf_Text = text ? 1 : 0;
        // The terminator is counted except for the serial number: 16 characters give 17 here, or
        // 16 with lengthWithEnd false.
        f->vf_Length = UWORD(lengthWithEnd ? count + 1 : count);
        return true;
    }
    // An ASCII part from byte 5 (length byte 4), then whatever the page holds after it.
    bool Ascii(CONST_STRPTR name, CONST_STRPTR restName, bool restText) {
        if (!Bytes(name, 5, At(4), true)) return false;
        // Signed, because the two lengths may disagree. Page length 20 with an ASCII part of 12
        // leaves 7 bytes from byte 17; page length 5 with the same part gives -8, and no second
        // field is made.
        LONG rest = LONG(At(3)) - LONG(At(4)) - 1;
        return rest <= 0 || Bytes(restName, 5 + At(4), ULONG(rest), restText);
    }
    bool PerByte(CONST_STRPTR name) {
        if (ULONG(At(3)) - 3 != moved && (!Number(name, At(2)) || !Number(name, At(3)))) return false;
        for (ULONG i = 4; i < moved; i++)
            if (!Number(name, bytes[i])) return false;
        return true;
    }
    bool Decode() {
        UBYTE code = page->vp_Code;
        if (code == 0x00) {
            page->vp_Title = "Supported vital product data pages";
            for (ULONG i = 0; i < At(3); i++)
                if (!Number("Supported page n.", At(4 + i))) return false;
            return true;
        }
        // Page 00 has to be handled before this range test, just as 80 to 82 must be before the
        // test against BF further down.
        if (code <= 0x7F) {
            auto *title = static_cast<char *>(IExec->AllocPooled(c->mc_Pool, kTitleSize));
            if (!title) return false;
            snprintf(title, kTitleSize, "ASCII information page n.%u", unsigned(code));
            page->vp_Title = title;
            return Ascii("ASCII information", "Vendor-specific information", false);
        }
        if (code == 0x80) {
            page->vp_Title = "Unit serial number";
            return Bytes("Product serial number", 4, At(3), true, false);
        }
        if (code == 0x81) {
            page->vp_Title = "Implemented operating definitions";
            if (!Number("Current operating definition", At(4) & 0x7F)) return false;
            if (At(3) <= 1) return true;
            if (!Number("Save implemented", At(5) >> 7) || !Number("Default operating definition", At(5) & 0x7F))
                return false;
            // The page length counts from byte 4, and bytes 4 and 5 are already used. Length 4
            // therefore leaves two definitions, in bytes 6 and 7.
            for (ULONG i = 0; i + 2 < At(3); i++)
                if (!Number("Save implemented", At(6 + i) >> 7) ||
                    !Number("Supported operating definition", At(6 + i) & 0x7F))
                    return false;
            return true;
        }
        if (code == 0x82) {
            page->vp_Title = "ASCII implemented operating definition";
            return Ascii("ASCII operating definition description", "Vendor-specific description", true);
        }
        if (code <= 0xBF) {
            page->vp_Title = "Reserved: this page shouldn't exists";
            return PerByte("Reserved: this value shouldn't exists");
        }
        page->vp_Title = "Vendor-specific page";
        return PerByte("Vendor-specific information");
    }
};


} // namespace

BOOL dm_inquiry_vpd(DM_MODECTX *c, UBYTE code) {
    const UBYTE cdb[6] = {0x12, 0x01, code, 0x00, UBYTE(kVpdLength), 0x00};
    if (!dm_mode_command(c, cdb, 6, kVpdLength, DM_SCSI_READ)) return FALSE;
    // The four header bytes must have come, and byte 1 must name the page asked for. Callers rely
    // on the first check when they subtract 4 from the byte count.
    return dm_mode_moved(c) >= 4 && static_cast<const UBYTE *>(c->mc_Data->sb_Buffer)[1] == code;
}

BOOL dm_read_vpd(DM_MODECTX *c) {
    if (!dm_inquiry_vpd(c, 0x00)) return FALSE;
    const auto *d = static_cast<const UBYTE *>(c->mc_Data->sb_Buffer);
    ULONG moved = dm_mode_moved(c);
    c->mc_Qualifier = UBYTE(d[0] >> 5);
    c->mc_VpdType = UBYTE(d[0] & 0x1F);
    // Only codes that came are asked for.
    ULONG n = d[3];
    if (n > moved - 4) n = moved - 4;
    // The extra 4 bytes keep the size above zero when no page is listed; drop must free with the
    // same sizes.
    auto *pages = static_cast<DM_VPDPAGE *>(IExec->AllocPooled(c->mc_Pool, n * sizeof(DM_VPDPAGE) + 4));
    auto *codes = static_cast<UBYTE *>(IExec->AllocPooled(c->mc_Pool, n + 4));
    auto drop = [&] {
        if (pages) IExec->FreePooled(c->mc_Pool, pages, n * sizeof(DM_VPDPAGE) + 4);
        if (codes) IExec->FreePooled(c->mc_Pool, codes, n + 4);
        return FALSE;
    };
    if (!pages || !codes) return drop();
    // The list is copied out because the first inquiry in the loop overwrites the buffer it came
    // in.
    memcpy(codes, d + 4, n);
    memset(pages, 0, n * sizeof(DM_VPDPAGE));
    for (ULONG i = 0; i < n; i++) {
        if (!dm_inquiry_vpd(c, codes[i])) return drop();
        DM_VPDPAGE *page = &pages[i];
        page->vp_Code = codes[i];
        // An empty Exec list header points into itself, so zeroed memory will not do and the page
        // must stay at this address.
        IExec->NewList(reinterpret_cast<List *>(&page->vp_Fields));
        Decoder decoder{c, page, static_cast<const UBYTE *>(c->mc_Data->sb_Buffer), dm_mode_moved(c)};
        if (!decoder.Decode()) return drop();
        page->vp_Decoded = 1;
    }
    // The model is handed over only when every listed page was read and decoded; one failure
    // leaves mc_Vpd and mc_VpdCount as they were.
    c->mc_Vpd = pages;
    c->mc_VpdCount = UWORD(n);
    return TRUE;
}
