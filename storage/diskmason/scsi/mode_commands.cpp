// The commands on a unit's mode-page and vital-product-data models.
#include "mode_pages.h"
#include "../engine/command_table.h"

namespace {

DM_MODECTX *Context(DmRequest &req) { return dm_mode_context(req.unit); }

// Lends the context the device's shared command, data and sense buffers; vpd and pages choose
// which of the two models is read.
BOOL Setup(DmRequest &req, UWORD vpd, UWORD pages) {
    DM_DEVICE *d = req.device;
    DM_UNIT *u = req.unit;
    return dm_mode_context_setup(Context(req), u->du_Request, &d->dv_ScsiCmd, &d->dv_ScsiData, &d->dv_ScsiSense,
                                 u->du_Address.ua_Type & DMUA_TYPEMASK, u->du_Address.ua_Lun,
                                 d->dv_Defaults.dd_BufMemType, vpd, pages);
}

} // namespace

// With DMMC_PAGES already set nothing is read, so field values set in the model are not replaced.
DmOutcome dm_cmd_readmodepages(DmRequest &req) {
    if (Context(req)->mc_Flags & DMMC_PAGES) return dm_answer(req, DM_RES_NO_MODE_PAGES);
    return dm_answer(req, Setup(req, 0, 1) ? DM_RES_MODE_PAGES : DM_RES_SCSI_FAILED);
}

DmOutcome dm_cmd_readvpd(DmRequest &req) {
    if (Context(req)->mc_Flags & DMMC_VPD) return dm_answer(req, DM_RES_NO_MODE_PAGES);
    return dm_answer(req, Setup(req, 1, 0) ? DM_RES_MODE_PAGES : DM_RES_SCSI_FAILED);
}

// Works on the page model alone, without request or buffers; dm_cmd_writemodepage is the step
// towards the drive. A model not yet read and a field not found get different answers.
DmOutcome dm_cmd_setmodefield(DmRequest &req) {
    DM_MODECTX *c = Context(req);
    const DM_MSG *m = req.msg;
    if (!(c->mc_Flags & DMMC_PAGES)) return dm_answer(req, DM_RES_MODE_FIELD_REFUSED);
    return dm_answer(req, dm_set_field(&c->mc_Pages, UWORD(m->dm_Arg1), UWORD(m->dm_Arg2), UWORD(m->dm_Arg3), m->dm_Arg4)
                              ? DM_RES_OK
                              : DM_RES_NOT_FOUND);
}

DmOutcome dm_cmd_reloadmodepage(DmRequest &req) {
    DM_MODECTX *c = Context(req);
    // The ranges are tested before the casts, and && keeps that order: a page code of 0x105 would
    // otherwise be cut to 0x05 and reload the wrong page. Page codes have 6 bits, hence 64.
    bool ok = (c->mc_Flags & DMMC_PAGES) && req.msg->dm_Arg1 < 64 && req.msg->dm_Arg2 <= 0xFFFF &&
              dm_reload_mode_page(c, UBYTE(req.msg->dm_Arg1), UWORD(req.msg->dm_Arg2));
    return dm_answer(req, ok ? DM_RES_OK : DM_RES_SCSI_FAILED);
}

DmOutcome dm_cmd_writemodepage(DmRequest &req) {
    DM_MODECTX *c = Context(req);
    DM_MSG *m = req.msg;
    // Without a page model the result is 0, which is handled as a failure. Only 1 is success;
    // other values go back in Arg0.
    LONG v = (c->mc_Flags & DMMC_PAGES) ? dm_write_page(c, UWORD(m->dm_Arg1), UWORD(m->dm_Arg2), WORD(m->dm_Arg3)) : 0;
    if (v == 1) return dm_answer(req, DM_RES_OK);
    m->dm_Arg0 = ULONG(v);
    return dm_answer(req, DM_RES_MODE_SELECT_FAILED);
}

DmOutcome dm_cmd_writeallmodepages(DmRequest &req) {
    DM_MODECTX *c = Context(req);
    // The answer is DM_RES_OK whether or not there were pages to write, so it tells nothing about
    // single pages.
    if (c->mc_Flags & DMMC_PAGES) dm_write_all_pages(c, WORD(req.msg->dm_Arg1));
    return dm_answer(req, DM_RES_OK);
}
