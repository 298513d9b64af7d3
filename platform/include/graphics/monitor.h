#ifndef GRAPHICS_MONITOR_H
#define GRAPHICS_MONITOR_H
// Monitors: one record per display standard or board, on the graphics base's list.
#include <graphics/gfxnodes.h>
#include <graphics/gfx.h>
#include <utility/hooks.h>

TAVRO_PACK_BEGIN
struct AnalogSignalInterval {
    UWORD asi_Start;
    UWORD asi_Stop;
};
struct SpecialMonitor {
    struct ExtendedNode spm_Node;  // +0
    UWORD spm_Flags;               // +24
    struct Hook *spm_DoMonitor;    // +26 sync hook: (hook, monitor, monitor) when the monitor becomes current
    struct AnalogSignalInterval spm_HBlank; // +30
    struct AnalogSignalInterval spm_VBlank; // +34
    struct AnalogSignalInterval spm_HSync;  // +38
    struct AnalogSignalInterval spm_VSync;  // +42
};
struct MonitorSpec {
    struct ExtendedNode ms_Node; // +0  name at +10; xln_Library (+16) is the owner's (board monitors: their board)
    UWORD ms_Flags;              // +24 MSF_*
    LONG ms_RatioH;              // +26 colour clocks per pixel, fixed point
    LONG ms_RatioV;              // +30
    UWORD ms_TotalRows;          // +34
    UWORD ms_TotalColorClocks;   // +36
    UWORD ms_MaxDisplayColumn;   // +38
    UWORD ms_BeamControl;        // +40
    UWORD ms_MinRow;             // +42
    struct SpecialMonitor *ms_Special; // +44
    UWORD ms_OpenCount;          // +48
    WORD ms_XOffset, ms_YOffset; // +50
    struct Rectangle ms_LegalView; // +54
    UWORD ms_MinDisplayColumn;   // +62
    ULONG ms_DisplayCompatible;  // +64
    // Hooks called with (hook, view) or (hook, monitor) and the graphics base as h_Data.
    struct Hook *ms_MergeView;   // +68 builds the view's lists
    struct Hook *ms_LoadView;    // +72 shows a view
    struct Hook *ms_KillView;    // +76 the monitor stops being shown
};
TAVRO_PACK_END
TAVRO_LAYOUT(AnalogSignalInterval, 4);
TAVRO_LAYOUT(SpecialMonitor, 46);
TAVRO_LAYOUT(MonitorSpec, 80);
static_assert(offsetof(MonitorSpec, ms_Node.xln_Node.ln_Name) == 10, "monitor name at 10");
TAVRO_OFFSET(MonitorSpec, ms_Flags, 24);
TAVRO_OFFSET(MonitorSpec, ms_BeamControl, 40);

// Monitor flags
#define MSF_REQUEST_NTSC 0x0001
#define MSF_REQUEST_PAL 0x0002
#define MSF_REQUEST_SPECIAL 0x0004
#define MSF_REQUEST_A2024 0x0008
#define MSF_DOUBLE_SPRITES 0x0010

#endif
