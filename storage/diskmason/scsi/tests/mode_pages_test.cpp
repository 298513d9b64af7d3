// The mode-page and vital-product-data models over the 53C8xx model's disk: the pages
// read with their four kinds of values and split into the built-in fields (expected
// values taken here from the pages' standard bit layout), fields changed and pages
// written back with MODE SELECT; VPD pages decoded as Debian's sg_vpd reads the same
// bytes.
#include "../../tests/tools_rig.h"
#include "../mode_pages.h"
#include "../scsi_layer.h"
#include <cstring>
#include <regex>
#include <sstream>

using namespace tavro::hw;

namespace {

// The fixture ties the engine's records to the drive model they were read from. A test calls
// Disk() first, which sets up the drive and opens the engine, then sends commands with Serve and
// looks at the outcome from both sides: the mode records of unit 0 through Context, Page, Notch
// and Field, and the command bytes that reached the drive through Sent.
class ModePages : public ToolsRig {
protected:
    // A type of 0xFF leaves the model's own device type alone. The type and the pages are set
    // before Open(), so the engine never sees the drive without them; what a test changes on the
    // returned disk afterwards must be in place before the command that reads it.
    ScsiTarget &Disk(UBYTE type = 0xFF) {
        ScsiTarget &disk = AttachDisk(2, 0x800);
        if (type != 0xFF) disk.GetIdentity().deviceType = type;
        // The read-write error recovery page, saveable, with retry counts and the
        // reallocation bits changeable.
        disk.extraPages[0x01] = {0x81, 0x0A, 0x84, 0x05, 0x0B, 0xFE, 0x02, 0x00, 0x07, 0x00, 0x01, 0x2C};
        // A set bit marks a bit the drive lets the host change. 0xC0 in byte 2 covers bits 6 and
        // 7, the two reallocation bits, and 0xFF in bytes 3 and 8 the read and write retry counts.
        disk.changeablePages[0x01] = {0x01, 0x0A, 0xC0, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00};
        // The defaults differ from the current values, for instance 3 read retries against 5 and a
        // time limit of 0x0064 = 100 against 0x012C = 300, so a mix-up of the kinds of values
        // shows in the comparisons.
        disk.defaultPages[0x01] = {0x01, 0x0A, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x64};
        Open();
        return disk;
    }
    DM_MODECTX *Context() { return dm_mode_context(&dm_->dv_Units[0]); }
    DM_MODEPAGE *Page(UWORD code) { return dm_find_page(&Context()->mc_Pages, code); }
    DM_MODENOTCH *Notch(UWORD code) { return dm_find_notch(&Context()->mc_Pages, code, 0); }
    // A field of notch 0 by name, and its position.
    DM_MODEFIELD *Field(UWORD code, const char *name, ULONG *position = nullptr) {
        // Fields are looked up in notch 0, which exists for pages without notches too.
        DM_MODENOTCH *n = Notch(code);
        ULONG i = 0;
        // An exec list ends at a tail node whose mln_Succ is null, so the loop tests the successor
        // and never treats the tail as a field. Without a notch record it starts at null and falls
        // through to the failure. The index i is the number DMCMD_SETMODEFIELD takes for the
        // field.
        for (MinNode *m = n ? n->mn_Fields.mlh_Head : nullptr; m && m->mln_Succ; m = m->mln_Succ, i++)
            if (!strcmp(reinterpret_cast<DM_MODEFIELD *>(m)->mf_Name, name)) {
                // The position is written only on a match; otherwise the caller's value stays as
                // it was.
                if (position) *position = i;
                return reinterpret_cast<DM_MODEFIELD *>(m);
            }
        // ADD_FAILURE records the failure and lets the test run on, so a caller that follows the
        // returned pointer depends on the name being there.
        ADD_FAILURE() << "no field " << name << " on page " << code;
        return nullptr;
    }
    // The notch is fixed at 0, so a write to another notch has to go through Serve directly. The
    // guard must be DM_GUARD_MODESELECT for the write to be carried out; a test passes 0 to see it
    // refused.
    ULONG WritePage(UWORD code, ULONG save, ULONG guard = DM_GUARD_MODESELECT) {
        return Serve(DMCMD_WRITEMODEPAGE, {0, code, 0, save, 0, guard});
    }
    // Taking the commands empties the bus log, including those of other opcodes, which are dropped
    // here. Each call therefore covers only the time since the previous one, and a call with its
    // result ignored serves to clear the log.
    std::vector<std::vector<UBYTE>> Sent(UBYTE opcode) {
        std::vector<std::vector<UBYTE>> v;
        for (auto &c : bus_[2]->TakeCommands())
            if (c[0] == opcode) v.push_back(c);
        return v;
    }
};

// Where the standard puts each field of the two pages: byte of the page (from its code
// byte), and a bit or the whole byte (-1) or a 16-bit number (-2).
struct Layout {
    UWORD page;
    const char *name;
    int byte, bit;
};
// The names must match the engine's mf_Name letter for letter, since Field compares them with
// strcmp. The table need not name every field: it has 14 for page 0x01, where the engine is
// expected to make 16.
const Layout kLayout[] = {
    {0x01, "Disable correction", 2, 0},           {0x01, "Disable transfer on error", 2, 1},
    {0x01, "Post error", 2, 2},                   {0x01, "Enable early recovery", 2, 3},
    {0x01, "Read continuous", 2, 4},              {0x01, "Transfer block", 2, 5},
    {0x01, "Automatic read reallocation enabled", 2, 6}, {0x01, "Automatic write reallocation enabled", 2, 7},
    {0x01, "Read retry count", 3, -1},            {0x01, "Correction span", 4, -1},
    {0x01, "Head offset count", 5, -1},           {0x01, "Data strobe offset count", 6, -1},
    {0x01, "Write retry count", 8, -1},           {0x01, "Recovery time limit", 10, -2},
    {0x08, "Read cache disable", 2, 0},           {0x08, "Multiplication factor", 2, 1},
    {0x08, "Write cache enable", 2, 2},           {0x08, "Disable pre-fetch transfer length", 4, -2},
    {0x08, "Minimum pre-fetch", 6, -2},           {0x08, "Maximum pre-fetch", 8, -2},
    {0x08, "Maximum pre-fetch ceiling", 10, -2},
};

// Takes the expected value of a field from raw page bytes, independently of the engine's own bit
// reader. For the recovery time limit, bytes 10 and 11 are 0x01 and 0x2C, giving 0x012C = 300; for
// bit 7 of byte 2, 0x84 gives 1. The page must reach the last byte read.
ULONG Standard(const std::vector<UBYTE> &page, const Layout &l) {
    if (l.bit >= 0) return (page[size_t(l.byte)] >> l.bit) & 1;
    if (l.bit == -1) return page[size_t(l.byte)];
    return ULONG(page[size_t(l.byte)]) << 8 | page[size_t(l.byte) + 1];
}

// MODE SENSE(6) of one page and page control, straight from the drive model.
std::vector<UBYTE> DrivePage(ScsiTarget &disk, UBYTE code, UBYTE control) {
    // The 0x08 in byte 1 asks for no block descriptors, so the page follows the 4-byte header
    // directly. The page control sits in the top two bits of byte 2: 0 current, 1 changeable, 2
    // default, 3 saved. Control 2 of page 0x08 makes 0x88.
    const UBYTE cdb[6] = {0x1A, 0x08, UBYTE(control << 6 | code), 0, 0xFF, 0};
    std::vector<UBYTE> in;
    EXPECT_EQ(disk.Execute(cdb, {}, in), 0) << int(code);
    // Drops the header, so that index 0 is the page's code byte as kLayout counts. A reply with
    // nothing after the header gives an empty page.
    return in.size() > 4 ? std::vector<UBYTE>(in.begin() + 4, in.end()) : std::vector<UBYTE>{};
}

TEST_F(ModePages, PagesAreSplitIntoTheirFields) {
    ScsiTarget &disk = Disk();
    EXPECT_EQ(Serve(DMCMD_SETMODEFIELD, {0, 0x08, 0, 0, 1}), ULONG(DM_RES_MODE_FIELD_REFUSED)) << "not read yet";
    EXPECT_EQ(Serve(DMCMD_READMODEPAGES, {0}), ULONG(DM_RES_MODE_PAGES));
    EXPECT_EQ(Serve(DMCMD_READMODEPAGES, {0}), ULONG(DM_RES_NO_MODE_PAGES)) << "read once";
    DM_MODECTX *c = Context();
    // The exact comparison also rules out DMMC_NOTCHED and DMMC_NOSAVED for this drive.
    EXPECT_EQ(c->mc_Flags, ULONG(DMMC_SETUP | DMMC_PAGES));
    EXPECT_EQ(c->mc_PageCount, 2);
    ASSERT_TRUE(Page(0x01) && Page(0x08));
    EXPECT_STREQ(Page(0x01)->mp_Node.ln_Name, "Read-write error recovery");
    EXPECT_STREQ(Page(0x08)->mp_Node.ln_Name, "Caching");
    // The first byte 0x81 is page code 0x01 with the saveable bit 0x80 set.
    EXPECT_EQ(Page(0x01)->mp_Saveable, 1);
    EXPECT_EQ(Page(0x08)->mp_Saveable, 0);
    // The size counts the code and length bytes: 2 + 18 = 20.
    EXPECT_EQ(Page(0x08)->mp_Size, 20);
    EXPECT_EQ(dm_list_count(&Notch(0x01)->mn_Fields), 16u);
    for (const Layout &l : kLayout) {
        DM_MODEFIELD *f = Field(l.page, l.name);
        if (!f) continue;
        EXPECT_EQ(f->mf_Current, Standard(DrivePage(disk, UBYTE(l.page), 0), l)) << l.name;
        EXPECT_EQ(f->mf_Changeable, Standard(DrivePage(disk, UBYTE(l.page), 1), l)) << l.name;
        EXPECT_EQ(f->mf_Default, Standard(DrivePage(disk, UBYTE(l.page), 2), l)) << l.name;
        EXPECT_EQ(f->mf_Saved, Standard(DrivePage(disk, UBYTE(l.page), 3), l)) << l.name;
        EXPECT_EQ(f->mf_PageCode, l.page);
    }
    EXPECT_EQ(Field(0x01, "Head offset count")->mf_Kind, 129) << "a signed offset";
    // A literal value, so this check does not lean on Standard.
    EXPECT_EQ(Field(0x01, "Recovery time limit")->mf_Current, 300u);
}

TEST_F(ModePages, ChangedFieldsAreWrittenBack) {
    ScsiTarget &disk = Disk();
    ASSERT_EQ(Serve(DMCMD_READMODEPAGES, {0}), ULONG(DM_RES_MODE_PAGES));
    ULONG wce = 0, rcd = 0, retries = 0;
    Field(0x08, "Write cache enable", &wce);
    Field(0x08, "Read cache disable", &rcd);
    Field(0x01, "Read retry count", &retries);
    EXPECT_EQ(Serve(DMCMD_SETMODEFIELD, {0, 0x08, 0, wce, 0}), ULONG(DM_RES_OK));
    // The command answers OK although the field cannot change: the changeable mask limits the
    // value that is stored, not whether the request is accepted.
    EXPECT_EQ(Serve(DMCMD_SETMODEFIELD, {0, 0x08, 0, rcd, 1}), ULONG(DM_RES_OK));
    EXPECT_EQ(Field(0x08, "Read cache disable")->mf_Current, 0u) << "not changeable: stays 0";
    EXPECT_EQ(Field(0x08, "Write cache enable")->mf_Current, 0u);
    EXPECT_EQ(Notch(0x08)->mn_Changed, 1);
    // Each row misses at another level: a field number past the last, a notch the page does not
    // have, and a page the drive does not have.
    for (auto [page, notch, field] : {std::array<ULONG, 3>{0x08, 0, 99}, {0x08, 1, 0}, {0x3E, 0, 0}})
        EXPECT_EQ(Serve(DMCMD_SETMODEFIELD, {0, page, notch, field, 1}), ULONG(DM_RES_NOT_FOUND)) << page;

    // Clears the log, so the checks below count only MODE SELECT commands sent from here on.
    Sent(0x15);
    EXPECT_EQ(WritePage(0x08, 0, 0), ULONG(DM_RES_REFUSED));
    EXPECT_EQ(WritePage(0x08, 1), ULONG(DM_RES_MODE_SELECT_FAILED)) << "caching is not saveable here";
    // The reason for a failed write comes back in arg0: -4 for saving a page that is not saveable,
    // and -2 further down for a page without changes.
    EXPECT_EQ(LONG(last_.dm_Arg0), -4);
    EXPECT_TRUE(Sent(0x15).empty()) << "nothing sent";
    EXPECT_EQ(WritePage(0x08, 0), ULONG(DM_RES_OK));
    EXPECT_FALSE(disk.writeCache);
    auto selects = Sent(0x15);
    ASSERT_EQ(selects.size(), 1u);
    // Byte 1 is 0x10, the page format bit, with the save bit 0x01 clear. The list length of 24 is
    // the 4-byte header plus the 20-byte page.
    EXPECT_EQ(selects[0], (std::vector<UBYTE>{0x15, 0x10, 0, 0, 24, 0}));
    std::vector<UBYTE> list(24, 0);
    // The page starts after the header, at byte 4, with its code and then its length of 18.
    // Everything else is 0, since write caching has been turned off and the refused read cache bit
    // never got in.
    list[4] = 0x08, list[5] = 18;
    EXPECT_EQ(disk.modeSelects.back(), list);

    // Saving a saveable page: the drive takes the changeable bits only.
    EXPECT_EQ(Serve(DMCMD_SETMODEFIELD, {0, 0x01, 0, retries, 9}), ULONG(DM_RES_OK));
    EXPECT_EQ(WritePage(0x01, 1), ULONG(DM_RES_OK));
    EXPECT_EQ(Sent(0x15).at(0)[1], 0x11) << "save pages";
    EXPECT_EQ(disk.extraPages[0x01][3], 9);
    // Re-reading a page clears its changed word; an unchanged page is not written.
    EXPECT_EQ(Serve(DMCMD_RELOADMODEPAGE, {0, 0x01, 0}), ULONG(DM_RES_OK));
    EXPECT_EQ(Notch(0x01)->mn_Changed, 0);
    EXPECT_EQ(Field(0x01, "Read retry count")->mf_Current, 9u);
    EXPECT_EQ(WritePage(0x01, 0), ULONG(DM_RES_MODE_SELECT_FAILED));
    EXPECT_EQ(LONG(last_.dm_Arg0), -2);
    // Reloading a notch of an unnotched drive is reported as a failed SCSI command, whereas
    // setting a field there, above, gives DM_RES_NOT_FOUND.
    EXPECT_EQ(Serve(DMCMD_RELOADMODEPAGE, {0, 0x01, 1}), ULONG(DM_RES_SCSI_FAILED)) << "no notches";
    EXPECT_EQ(Serve(DMCMD_WRITEALLMODEPAGES, {0, 0, 0, 0, 0, DM_GUARD_MODESELECT}), ULONG(DM_RES_OK));
    // Writing a page does not clear its changed word, so the caching page written earlier goes out
    // again. The error recovery page was reloaded and is left out.
    EXPECT_EQ(Sent(0x15).size(), 1u) << "only the caching page is still changed";

    // Re-reading the unit's rigid disk blocks resets its model, pages too: they are read afresh.
    Serve(DMCMD_REREADRDB, {0});
    EXPECT_EQ(Context()->mc_Flags, 0u);
    EXPECT_EQ(Serve(DMCMD_READMODEPAGES, {0}), ULONG(DM_RES_MODE_PAGES));
}

TEST_F(ModePages, AnOlderDriveIsReadWithTheSixByteCommand) {
    ScsiTarget &disk = Disk();
    // With the ten-byte command turned down the engine has to fall back to MODE SENSE(6), and
    // without saved pages the request for page control 3 fails.
    disk.acceptsModeSense10 = false;
    disk.savesPages = false;
    Sent(0x1A);
    ASSERT_EQ(Serve(DMCMD_READMODEPAGES, {0}), ULONG(DM_RES_MODE_PAGES));
    std::vector<std::vector<UBYTE>> six;
    // Masks off the page control to find the requests for page 0x3F, which asks for all pages at
    // once. Requests for single pages are ignored.
    for (auto &cdb : Sent(0x1A))
        if ((cdb[2] & 0x3F) == 0x3F) six.push_back(cdb);
    // One request for each page control, the saved values included, even though this drive has
    // none.
    ASSERT_EQ(six.size(), 4u);
    for (UBYTE control = 0; control < 4; control++) EXPECT_EQ(six[control][2], UBYTE(control << 6 | 0x3F));
    EXPECT_TRUE(Context()->mc_Flags & DMMC_NOSAVED);
    // A field's saved value reads 0 here, which could also be a real value; the null mn_Saved and
    // the DMMC_NOSAVED flag tell the two apart.
    EXPECT_EQ(Notch(0x01)->mn_Saved, nullptr);
    EXPECT_EQ(Field(0x01, "Read retry count")->mf_Current, 5u);
    EXPECT_EQ(Field(0x01, "Read retry count")->mf_Saved, 0u);
}

// A notched drive: every notch of a notched page has its own record and values, read,
// reloaded and written with that notch made active first.
TEST_F(ModePages, ANotchedDriveKeepsEachNotchsValues) {
    ScsiTarget &disk = Disk();
    ScsiTarget::Notches notches;
    // This is the highest notch number, not a count: the loop below makes pages for notches 0, 1
    // and 2.
    notches.maxNotches = 2;
    std::vector<UBYTE> page = disk.extraPages[0x01];
    // The page is copied first and then removed from the plain pages, so only the notch-dependent
    // copies remain to answer for it.
    disk.extraPages.erase(0x01);
    for (UBYTE i = 0; i < 3; i++) {
        // Byte 3 is the read retry count, so notches 0, 1 and 2 hold 5, 6 and 7 and can be told
        // apart by that field.
        page[3] = UBYTE(5 + i);
        notches.byNotch[0x01].push_back(page);
    }
    disk.notches = notches;
    ASSERT_EQ(Serve(DMCMD_READMODEPAGES, {0}), ULONG(DM_RES_MODE_PAGES));
    DM_MODECTX *c = Context();
    EXPECT_TRUE(c->mc_Flags & DMMC_NOTCHED);
    EXPECT_EQ(c->mc_MaxNotches, 2);
    EXPECT_EQ(c->mc_NotchedPages[0], 0x01);
    // 255 ends the list of notched pages.
    EXPECT_EQ(c->mc_NotchedPages[1], 255);
    ULONG retries = 0;
    Field(0x01, "Read retry count", &retries);
    // The position found in notch 0 serves for every notch, as their fields come in the same
    // order. A missing notch or field gives 0xFFFFFFFF, which a one-byte count can never equal.
    auto retryCount = [&](UWORD position) {
        DM_MODENOTCH *n = dm_find_notch(&c->mc_Pages, 0x01, position);
        auto *f = n ? reinterpret_cast<DM_MODEFIELD *>(dm_list_nth(&n->mn_Fields, retries)) : nullptr;
        return f ? f->mf_Current : 0xFFFFFFFFu;
    };
    ASSERT_EQ(dm_list_count(&Page(0x01)->mp_Notches), 3u);
    EXPECT_EQ(Page(0x01)->mp_Notched, 1);
    for (UWORD i = 0; i < 3; i++) {
        EXPECT_EQ(dm_find_notch(&c->mc_Pages, 0x01, i)->mn_Notch, i);
        EXPECT_EQ(retryCount(i), 5u + i) << i;
    }
    EXPECT_EQ(dm_list_count(&Page(0x08)->mp_Notches), 1u) << "a page the notches do not change";
    EXPECT_EQ(Field(0x0C, "Maximum number of notches")->mf_Current, 2u);

    // Changed in the drive behind the engine's back, so the new value can only come from a real
    // reload of notch 2.
    disk.notches->byNotch[0x01][2][3] = 0x21;
    EXPECT_EQ(Serve(DMCMD_RELOADMODEPAGE, {0, 0x01, 2}), ULONG(DM_RES_OK));
    EXPECT_EQ(retryCount(2), 0x21u);
    EXPECT_EQ(Serve(DMCMD_RELOADMODEPAGE, {0, 0x01, 3}), ULONG(DM_RES_SCSI_FAILED)) << "past the highest notch";
    EXPECT_EQ(Serve(DMCMD_SETMODEFIELD, {0, 0x01, 1, retries, 0x44}), ULONG(DM_RES_OK));
    EXPECT_EQ(Serve(DMCMD_WRITEMODEPAGE, {0, 0x01, 1, 0, 0, DM_GUARD_MODESELECT}), ULONG(DM_RES_OK));
    EXPECT_EQ(disk.notches->byNotch[0x01][1][3], 0x44);
    // Notch 0 keeps its 5, which shows the write went to notch 1 and not to whichever notch was
    // active before.
    EXPECT_EQ(disk.notches->byNotch[0x01][0][3], 5);
}

// A processor: its pages but the three every type has are the fallback's, one
// "Vendor specific value" a byte.
TEST_F(ModePages, PagesOfATypeWithoutTablesAreVendorSpecific) {
    ScsiTarget &disk = Disk(3);
    // The last two bytes, 0x01F4, are the holdoff period of 500 checked below.
    disk.extraPages[0x0A] = {0x0A, 0x06, 0x01, 0x10, 0x00, 0x00, 0x01, 0xF4};
    ASSERT_EQ(Serve(DMCMD_READMODEPAGES, {0}), ULONG(DM_RES_MODE_PAGES));
    EXPECT_STREQ(Page(0x0A)->mp_Node.ln_Name, "Control mode");
    EXPECT_EQ(Field(0x0A, "Ready AEN holdoff period")->mf_Current, 500u);
    for (UWORD code : {0x01, 0x08}) {
        EXPECT_STREQ(Page(code)->mp_Node.ln_Name, "Vendor specific");
        std::vector<UBYTE> page = DrivePage(disk, UBYTE(code), 0);
        // One field for each byte after the code and length bytes, so field i holds page byte 2 +
        // i.
        ASSERT_EQ(dm_list_count(&Notch(code)->mn_Fields), page.size() - 2);
        ULONG i = 0;
        for (MinNode *m = Notch(code)->mn_Fields.mlh_Head; m->mln_Succ; m = m->mln_Succ, i++) {
            auto *f = reinterpret_cast<DM_MODEFIELD *>(m);
            EXPECT_STREQ(f->mf_Name, "Vendor specific value");
            EXPECT_EQ(f->mf_Current, page[2 + i]) << i;
        }
    }
}

TEST_F(ModePages, DescriptorsByDeviceType) {
    struct Row {
        UBYTE code, type;
        const char *name;
        BYTE length;
    };
    // The same code can mean different pages by device type: 0x03 is one page for type 2 and
    // another for type 6. The last three rows are combinations without a table of their own.
    const Row rows[] = {
        {0x06, 7, "Optical memory", 2},     {0x06, 4, "Optical memory", 2},
        {0x1D, 8, "Element address assignment", 18}, {0x1E, 8, "Transport geometry parameters", -2},
        {0x02, 3, "Disconnect-Reconnect", 14}, {0x09, 5, "Peripheral device", -6},
        {0x01, 1, "Read-write-verify error recovery", 10}, {0x01, 5, "Read error recovery", 6},
        {0x03, 2, "Parallel printer interface", 3}, {0x03, 6, "Measurement units", 6},
        {0x11, 1, "Medium partition page 1", -8}, {0x0E, 5, "CD-ROM audio control", 14},
        {0x0C, 0, "Notch", 22},              {0x08, 3, "Vendor specific", -1},
        {0x08, 9, "Vendor specific", -1},    {0x2A, 5, "Vendor specific", -1},
    };
    for (const Row &r : rows) {
        // The result is used without a null check because an unknown code and type still get a
        // descriptor, the vendor-specific one. Lengths can be negative, hence the signed BYTE in
        // the row.
        const DM_PAGEDESC *d = dm_page_descriptor(r.code, r.type);
        EXPECT_STREQ(d->pd_Name, r.name) << int(r.code) << "/" << int(r.type);
        EXPECT_EQ(d->pd_Length, r.length) << r.name;
    }
    // A 1-bit field at bit 7 of its byte, and one across a byte boundary that does not
    // start on one.
    const UBYTE body[] = {0x80, 0x12, 0x34};
    // Bits count from the least significant end of a byte: position 7 in 0x80 is its top bit.
    EXPECT_EQ(dm_get_bits(body, 3, 7, 1), 1u);
    // Eight bits from position 4 run into the next byte and are expected to read as 0, not as a
    // mix of 0x80 and 0x12.
    EXPECT_EQ(dm_get_bits(body, 3, 4, 8), 0u);
    // Position 8 is the start of byte 1, and whole bytes are joined high byte first.
    EXPECT_EQ(dm_get_bits(body, 3, 8, 16), 0x1234u);
    EXPECT_EQ(dm_get_bits(body, 3, 16, 16), 0x3400u) << "bytes past the body read as 0";
}

// ---- vital product data --------------------------------------------------------------

class Vpd : public ModePages {
protected:
    // Taking ints lets numbers and character literals stand in one list; each is cut down to a
    // byte.
    static std::vector<UBYTE> Bytes(std::initializer_list<int> b) { return std::vector<UBYTE>(b.begin(), b.end()); }
    std::vector<UBYTE> DriveVpd(ScsiTarget &disk, UBYTE code) {
        // INQUIRY with the vital product data bit set in byte 1 and the page code in byte 2,
        // asking for up to 254 bytes.
        const UBYTE cdb[6] = {0x12, 0x01, code, 0, 0xFE, 0};
        std::vector<UBYTE> in;
        EXPECT_EQ(disk.Execute(cdb, {}, in), 0) << int(code);
        return in;
    }
    // Lets sg_vpd decode the bytes from a hex file instead of a device, so the tool must be
    // present on the host. Each call writes the same scratch file again; only the returned text
    // lasts.
    std::string SgVpd(const std::vector<UBYTE> &page, const std::string &options = "") {
        std::string file = Scratch("vpd.hex");
        FILE *f = fopen(file.c_str(), "w");
        fputs(HexText(page.data(), page.size()).c_str(), f);
        fclose(f);
        return HostRun("sg_vpd " + options + " --inhex=" + file);
    }
    const DM_VPDPAGE *VpdPage(UBYTE code) {
        DM_MODECTX *c = Context();
        for (ULONG i = 0; i < c->mc_VpdCount; i++)
            if (c->mc_Vpd[i].vp_Code == code) return &c->mc_Vpd[i];
        ADD_FAILURE() << "no VPD page " << int(code);
        return nullptr;
    }
    // The pointers lead into the engine's own records and hold only as long as its VPD model does.
    static std::vector<const DM_VPDFIELD *> Fields(const DM_VPDPAGE *p) {
        std::vector<const DM_VPDFIELD *> v;
        for (MinNode *m = p->vp_Fields.mlh_Head; m->mln_Succ; m = m->mln_Succ)
            v.push_back(reinterpret_cast<const DM_VPDFIELD *>(m));
        return v;
    }
};

TEST_F(Vpd, PagesDecodeAsSgVpdReadsThem) {
    ScsiTarget &disk = Disk();
    disk.vpdPages[0x80] = Bytes({0, 0x80, 0, 8, 'S', 'N', '1', '2', '3', '4', '5', '6'});
    // The length 9 covers the text length byte, the 5 letters and the 3 vendor bytes.
    disk.vpdPages[0x01] = Bytes({0, 0x01, 0, 9, 5, 'H', 'E', 'L', 'L', 'O', 0xAA, 0xBB, 0xCC});
    disk.vpdPages[0x81] = Bytes({0, 0x81, 0, 1, 0x85});
    disk.vpdPages[0xC0] = Bytes({0, 0xC0, 0, 3, 0x11, 0x22, 0x33});
    ASSERT_EQ(Serve(DMCMD_READVPD, {0}), ULONG(DM_RES_MODE_PAGES));
    EXPECT_EQ(Serve(DMCMD_READVPD, {0}), ULONG(DM_RES_NO_MODE_PAGES));
    DM_MODECTX *c = Context();
    EXPECT_TRUE(c->mc_Flags & DMMC_VPD);
    // The four pages set above and page 00, which the drive model supplies itself.
    ASSERT_EQ(c->mc_VpdCount, 5);

    // Page 00: the codes and the peripheral bits sg_vpd lists.
    std::string sg = SgVpd(DriveVpd(disk, 0x00), "--long");
    std::vector<ULONG> sgCodes;
    std::istringstream lines(sg);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, std::regex("^\\s+0x([0-9a-f]+)"))) sgCodes.push_back(std::stoul(m[1], nullptr, 16));
    }
    std::vector<ULONG> codes;
    const DM_VPDPAGE *p0 = VpdPage(0x00);
    ASSERT_TRUE(p0);
    EXPECT_STREQ(p0->vp_Title, "Supported vital product data pages");
    for (const DM_VPDFIELD *f : Fields(p0)) {
        EXPECT_STREQ(f->vf_Name, "Supported page n.");
        codes.push_back(f->vf_Value);
    }
    // Compares the order of the codes as well as the codes.
    EXPECT_EQ(codes, sgCodes) << sg;
    EXPECT_NE(sg.find("PQual=0  Peripheral device type: disk"), std::string::npos) << sg;
    EXPECT_EQ(c->mc_Qualifier, 0);
    EXPECT_EQ(c->mc_VpdType, 0);

    // Page 80: the serial number sg_vpd prints, its length without the terminator.
    sg = SgVpd(DriveVpd(disk, 0x80));
    const DM_VPDFIELD *serial = Fields(VpdPage(0x80)).at(0);
    EXPECT_STREQ(serial->vf_Name, "Product serial number");
    size_t at = sg.find("Unit serial number: ");
    ASSERT_NE(at, std::string::npos) << sg;
    // Skips the 20 characters of the label, leaving the serial number up to the end of the line.
    at += 20;
    // For a text field vf_Value holds the address of the string, not a number.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(serial->vf_Value)), sg.substr(at, sg.find('\n', at) - at));
    EXPECT_EQ(serial->vf_Length, 8);

    // Page 01, which sg_vpd shows in hex: the ASCII part (length byte 4, from byte 5) and
    // the vendor's bytes after it, as the hex dump has them.
    sg = SgVpd(DriveVpd(disk, 0x01));
    std::vector<UBYTE> dump;
    std::regex hexByte("\\b([0-9a-f]{2})\\b");
    std::string row = sg.substr(sg.find(" 00 ") + 4);
    // Cuts off the character column at the right, so its text cannot be taken for hex bytes. The
    // search starts at 50 to get past the gaps between the hex columns.
    row = row.substr(0, row.find("  ", 50));
    for (std::sregex_iterator i(row.begin(), row.end(), hexByte), e; i != e; ++i)
        dump.push_back(UBYTE(std::stoul((*i)[1], nullptr, 16)));
    // The 4 header bytes and the 9 bytes after them; the indexing below relies on this.
    ASSERT_GE(dump.size(), 13u) << sg;
    auto f01 = Fields(VpdPage(0x01));
    ASSERT_EQ(f01.size(), 2u);
    EXPECT_STREQ(VpdPage(0x01)->vp_Title, "ASCII information page n.1");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(f01[0]->vf_Value)),
              std::string(dump.begin() + 5, dump.begin() + 5 + dump[4]));
    EXPECT_EQ(f01[0]->vf_Text, 1);
    EXPECT_EQ(f01[1]->vf_Length, 4);
    // The vendor bytes start at 5 + 5 = 10, right after the text.
    EXPECT_EQ(memcmp(reinterpret_cast<const UBYTE *>(f01[1]->vf_Value), dump.data() + 5 + dump[4], 3), 0);

    // Page 81 with one byte of definitions; page C0 one number a byte.
    auto f81 = Fields(VpdPage(0x81));
    ASSERT_EQ(f81.size(), 1u);
    EXPECT_STREQ(f81[0]->vf_Name, "Current operating definition");
    // The page byte is 0x85; its top bit is a flag and is left out of the definition's number.
    EXPECT_EQ(f81[0]->vf_Value, 5u);
    std::vector<ULONG> c0;
    for (const DM_VPDFIELD *f : Fields(VpdPage(0xC0))) c0.push_back(f->vf_Value);
    // A vendor-specific page is split from byte 2 on, so its two length bytes, 0 and 3, come out
    // as the first two numbers.
    EXPECT_EQ(c0, (std::vector<ULONG>{0, 3, 0x11, 0x22, 0x33}));
    EXPECT_STREQ(VpdPage(0xC0)->vp_Title, "Vendor-specific page");
}

// Page 00 is readable but lists page 0x83, which the drive lacks. That one failure makes the whole
// read fail, and the VPD flag stays clear instead of marking a partial model as read.
TEST_F(Vpd, APageThatDoesNotAnswerDropsTheModel) {
    ScsiTarget &disk = Disk();
    disk.vpdPages[0x00] = Bytes({0, 0x00, 0, 2, 0x00, 0x83});
    EXPECT_EQ(Serve(DMCMD_READVPD, {0}), ULONG(DM_RES_SCSI_FAILED));
    EXPECT_FALSE(Context()->mc_Flags & DMMC_VPD);
    disk.vpdPages.clear();
    EXPECT_EQ(Serve(DMCMD_READVPD, {0}), ULONG(DM_RES_SCSI_FAILED)) << "a drive without VPD pages";
}

} // namespace
