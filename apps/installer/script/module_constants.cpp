#include "module_constants.h"
#include <Python.h>
#include <dos/dos.h>

namespace {

const struct {
    const char *name;
    long value;
} kConstants[] = {
    // page types
    {"WELCOME", 0}, {"FINISH", 1}, {"DESTINATION", 2}, {"PACKAGESELECT", 3}, {"INSTALL", 4}, {"GUI", 5},
    {"PROCESSING", 6}, {"LICENSE", 7}, {"README", 8},
    // directions handed to exit handlers
    {"PREVIOUS", 0}, {"NEXT", 1}, {"CANCEL", 2}, {"JUMP", 3},
    // bits of the page variable "inhibit"
    {"INHIBIT_FORWARD", 1}, {"INHIBIT_BACKWARD", 2}, {"INHIBIT_CANCEL", 4},
    // package types
    {"ARCHIVEPACKAGE", 0}, {"FILEPACKAGE", 1}, {"HANDLERPACKAGE", 2},
    // group orientation
    {"GROUP_HORIZONTAL", 0}, {"GROUP_VERTICAL", 1},
    // frames
    {"NONE_FRAME", 4}, {"THIN_FRAME", 0}, {"BUTTON_FRAME", 1}, {"GROUP_FRAME", 2}, {"FIELD_FRAME", 3},
    {"DROPBOX_FRAME", 5}, {"SBAR_HORIZ_FRAME", 6}, {"SBAR_VERT_FRAME", 7}, {"BOX_FRAME", 8},
    {"STANDARD_FRAME", 11},
    // chooser modes
    {"CHOOSER_POPUP", 0}, {"CHOOSER_DROPDOWN", 1},
    // attributes of SetUIAttr and GetUIAttr
    {"GUI_LABEL", 0}, {"GUI_SELECTED", 1}, {"GUI_CHECKED", 2}, {"GUI_ONCLICK", 3}, {"GUI_ACTIVE", 4},
    {"GUI_STRING", 5},
    // text alignment
    {"ALIGN_LEFT", 0}, {"ALIGN_RIGHT", 1}, {"ALIGN_CENTER", 2}, {"ALIGN_BLOCK", 3},
    // disk states and types of GetDeviceList, the platform's own codes
    {"ID_WRITE_PROTECTED", ID_WRITE_PROTECTED}, {"ID_VALIDATING", ID_VALIDATING}, {"ID_VALIDATED", ID_VALIDATED},
    {"ID_NO_DISK_PRESENT", -1}, {"ID_UNREADABLE_DISK", 0x42414400}, {"ID_BUSY_DISK", 0x42555359},
    {"ID_DOS_DISK", 0x444F5300}, {"ID_FFS_DISK", 0x444F5301}, {"ID_INTER_DOS_DISK", 0x444F5302},
    {"ID_INTER_FFS_DISK", 0x444F5303}, {"ID_FASTDIR_DOS_DISK", 0x444F5304}, {"ID_FASTDIR_FFS_DISK", 0x444F5305},
    {"ID_LONGNAME_DOS_DISK", 0x444F5306}, {"ID_LONGNAME_FFS_DISK", 0x444F5307}, {"ID_NOT_REALLY_DOS", 0x4E444F53},
    {"ID_KERNROM_DISK", 0x4B45524E}, {"ID_MSDOS_DISK", 0x4D534400}, {"ID_CON", 0x434F4E00},
    {"ID_RAWCON", 0x52415700},
};
static_assert(sizeof kConstants / sizeof kConstants[0] == 62, "the module has 62 constants");

} // namespace

bool AddModuleConstants(PyObject *module) {
    for (const auto &constant : kConstants)
        if (PyModule_AddIntConstant(module, constant.name, constant.value) < 0) return false;
    return true;
}
