#ifndef TAVRO_HW_RADEON_REGS_H
#define TAVRO_HW_RADEON_REGS_H
// The Radeon chips' register sheet as the model serves it: offsets in the register
// aperture (BAR 2), the bits the model gives a meaning, and the packet formats of the
// command queue. Registers are 32-bit words in the processor's byte order; only the
// command words stored into the queue window arrive byte-reversed (the command processor
// reads them little-endian).

#define RADEON_VENDOR_ID 0x1002
#define RADEON_CLASS_DISPLAY 0x030000

// ---- Configuration and memory
#define RADEON_PLL_INDEX 0x0008         // bits 0-5 PLL register, bit 7 write; the byte at 0x0008 is bits 0-7
#define RADEON_PLL_DATA 0x000C
#define RADEON_BUS_CNTL 0x0030
#define RADEON_GEN_INT_CNTL 0x0040      // interrupt enables
#define RADEON_GEN_INT_STATUS 0x0044    // write 1 to clear
#define RADEON_CRTC_GEN_CNTL 0x0050     // bit 16 cursor on, bits 20-21 = 3 ARGB cursor
#define RADEON_GPIO_VGA_DDC 0x0060
#define RADEON_GPIO_DVI_DDC 0x0064
#define RADEON_GPIO_MONID 0x0068
#define RADEON_GPIO_CRT2_DDC 0x006C
#define RADEON_PALETTE_INDEX 0x00B0     // bits 0-7 write index, bits 16-23 read index
#define RADEON_PALETTE_DATA 0x00B4      // 24-bit entries; both indexes step on each access
#define RADEON_CONFIG_CNTL 0x00E0
#define RADEON_RBBM_SOFT_RESET 0x00F0
#define RADEON_CONFIG_MEMSIZE 0x00F8    // 0 until the memory is brought up
#define RADEON_CONFIG_APER_0_BASE 0x0100
#define RADEON_CONFIG_APER_SIZE 0x0108
#define RADEON_HOST_PATH_CNTL 0x0130    // bit 0x00800000: the aperture holds twice its size
#define RADEON_MC_FB_LOCATION 0x0148    // bits 0-15 start >> 16, bits 16-31 end >> 16
#define RADEON_MEM_STATUS 0x0150        // bit 0x4: memory set-up done
#define RADEON_MEM_SDRAM_MODE 0x0158
#define RADEON_CRTC_H_TOTAL_DISP 0x0200
#define RADEON_CRTC_OFFSET 0x0224
#define RADEON_CRTC_PITCH 0x022C
#define RADEON_CUR_OFFSET 0x0260        // bit 31: update lock
#define RADEON_CUR_HORZ_VERT_POSN 0x0264
#define RADEON_CUR_HORZ_VERT_OFF 0x0268 // bit 31: update lock
#define RADEON_OV0_REG_LOAD_CNTL 0x0410 // write 1: bit 0x8 reads set while the lock is held
#define RADEON_OV0_SCALE_CNTL 0x0420    // bit 0x40000000: overlay shown
#define RADEON_OVERLAY_FIRST 0x0400
#define RADEON_OVERLAY_LAST 0x04F8
#define RADEON_CP_RB_CNTL 0x0704
#define RADEON_CP_CSQ_CNTL 0x0740       // 0x10000000 programmed-I/O mode; reads the queue size
#define RADEON_CP_CSQ_STAT 0x07F8       // read and write pointers
#define RADEON_CP_STAT 0x07C0
#define RADEON_CP_ME_CNTL 0x07D0
#define RADEON_CP_ME_RAM_ADDR 0x07D4
#define RADEON_CP_ME_RAM_DATAH 0x07DC
#define RADEON_CP_ME_RAM_DATAL 0x07E0
#define RADEON_SURFACE_CNTL 0x0B00      // aperture byte swapping
#define RADEON_SURFACE0_LOWER 0x0B04    // + 0x10 per slot: lower, upper bound, swap control
#define RADEON_SURFACE_SLOTS 8
#define RADEON_RBBM_STATUS 0x0E40       // bits 0-6 free engine FIFO entries, bit 31 busy
#define RADEON_QUEUE_WINDOW 0x1000      // 0x1000-0x11FC: each store pushes one word
#define RADEON_QUEUE_WINDOW_END 0x1200
#define RADEON_RB2D_DSTCACHE_CTLSTAT 0x342C // bits 0-3 flush; bit 31 busy
#define RADEON_VAP_CNTL_STATUS 0x2140
#define RADEON_RE_STIPPLE_ADDR 0x1CC8   // row of the 32-row polygon stipple
#define RADEON_RE_STIPPLE_DATA 0x1CCC   // the row; the address steps
#define RADEON_FOG_TABLE_INDEX 0x1D50   // entry of the 256-entry fog table
#define RADEON_FOG_TABLE_DATA 0x1D54    // the entry; the index steps

#define RADEON_RBBM_BUSY 0x80000000u
#define RADEON_RBBM_FIFO_MASK 0x7Fu
#define RADEON_ENGINE_FIFO_ENTRIES 64
#define RADEON_INT_VBLANK 0x1u
#define RADEON_INT_VSYNC 0x4u
#define RADEON_CURSOR_LOCK 0x80000000u
#define RADEON_CSQ_PRIPIO 0x10000000u
#define RADEON_MEM_SETUP_DONE 0x4u
#define RADEON_PLL_WRITE 0x80u

// GPIO DDC bits: output enables pull their line low (the output data bits stay 0).
#define RADEON_GPIO_CLK_OUT_EN 0x00010000u
#define RADEON_GPIO_DATA_OUT_EN 0x00020000u
#define RADEON_GPIO_CLK_IN 0x00000100u
#define RADEON_GPIO_DATA_IN 0x00000200u

// PLL registers with a behaviour
#define RADEON_PLL_PPLL_CNTL 0x02
#define RADEON_PLL_PPLL_REF_DIV 0x03    // bit 0x8000: atomic update, clears when done
#define RADEON_PLL_ATOMIC_UPDATE 0x8000u
#define RADEON_PLL_CLK_PWRMGT 0x14      // bit 0x00010000 busy after a write that sets it
#define RADEON_PLL_CLK_BUSY 0x00010000u

// ---- Legacy VGA: ports 0x3C0-0x3DF, also at the machines' I/O bases in memory
#define RADEON_VGA_PORTS 0x3C0
#define RADEON_VGA_MISC_WRITE 0x02      // 0x3C2
#define RADEON_VGA_MISC_READ 0x0C       // 0x3CC; bit 1: the legacy memory decodes
#define RADEON_VGA_IO_BASE_A 0xFE000000u // machine type 3
#define RADEON_VGA_IO_BASE_B 0xE8000000u // machine types 4 and 7

// ---- 2D engine
#define RADEON_SRC_PITCH_OFFSET 0x1428
#define RADEON_DST_PITCH_OFFSET 0x142C  // (pitch / 64) << 22 | offset / 1024
#define RADEON_SRC_Y_X 0x1434
#define RADEON_DST_Y_X 0x1438
#define RADEON_DP_GUI_MASTER_CNTL 0x146C
#define RADEON_DP_BRUSH_BKGD_CLR 0x1478
#define RADEON_DP_BRUSH_FRGD_CLR 0x147C
#define RADEON_BRUSH_DATA0 0x1480
#define RADEON_SRC_X_Y 0x1590
#define RADEON_DST_X_Y 0x1594
#define RADEON_DST_WIDTH_HEIGHT 0x1598  // width << 16 | height; starts the operation
#define RADEON_DP_SRC_FRGD_CLR 0x15D8
#define RADEON_DP_SRC_BKGD_CLR 0x15DC
#define RADEON_DST_LINE_START 0x1600
#define RADEON_DST_LINE_END 0x1604      // starts the line
#define RADEON_DP_CNTL 0x16C0           // bit 0 left to right, bit 1 top to bottom
#define RADEON_DP_DATATYPE 0x16C4       // bits 0-3 destination, 8-11 brush, 16-18 source
#define RADEON_DP_MIX 0x16C8            // bits 16-23 raster operation, 8-10 source select
#define RADEON_DP_WRITE_MASK 0x16CC
#define RADEON_DST_LINE_DIRECTION 0x16D0 // bit 31 x increasing, bit 15 y increasing
#define RADEON_SC_TOP_LEFT 0x16EC       // y << 16 | x
#define RADEON_SC_BOTTOM_RIGHT 0x16F0   // y << 16 | x, exclusive
#define RADEON_SRC_SC_BOTTOM_RIGHT 0x16F4
#define RADEON_HOST_DATA0 0x17C0

#define RADEON_SOURCE_MEMORY 2          // DP_MIX bits 8-10
#define RADEON_SOURCE_HOST 4
#define RADEON_SOURCE_MONO_TRANSPARENT 1 // DP_DATATYPE bits 16-18: background bits not drawn

// ---- Command packets (words as the command processor reads them)
#define RADEON_PACKET_TYPE(h) ((h) >> 30)
#define RADEON_PACKET_COUNT(h) (((h) >> 16) & 0x3FFF) // words after the header, minus one
#define RADEON_PACKET0_REGISTER(h) (((h) & 0x1FFF) << 2)
#define RADEON_PACKET0_ONE_REG 0x8000u                // every value to the one register
#define RADEON_PACKET3_OPCODE(h) (((h) >> 8) & 0xFF)
#define RADEON_PACKET2 0x80000000u                    // filler without data
#define RADEON_OP_HOSTDATA_BLT 0x14
#define RADEON_OP_SET_SCISSORS 0x1E
#define RADEON_OP_DRAW_IMMD 0x29                      // R100: format, control, vertices
#define RADEON_OP_DRAW_IMMD_2 0x35                    // R200: control, vertices

// ---- 3D engine (R100 offsets unless marked; texture units at the R100 stride)
#define RADEON_RE_SOLID_COLOR 0x1C1C    // the blend stages' constant colour
#define RADEON_RB3D_BLENDCNTL 0x1C20    // source factor bits 16-21, destination 24-29
#define RADEON_RB3D_DEPTHOFFSET 0x1C24 // R100 depth buffer
#define RADEON_RB3D_DEPTHPITCH 0x1C28  // pixels in bits 3-12; 0x40000 / 0x80000 host-order 16 / 32-bit values
#define RADEON_RB3D_ZSTENCILCNTL 0x1C2C // format 0-3, depth function 4-6, stencil function 12-14,
                                        // fail / depth-pass / depth-fail operations 16, 20, 24; 0x40000000 depth write
#define RADEON_SE_COORD_FMT 0x1C50     // R100: bit 8 + unit: that unit's coordinates are in texels
#define RADEON_RB3D_STENCILREFMASK 0x1D7C // reference 0-7, compare mask 16-23, write mask 24-31
#define RADEON_PP_CNTL 0x1C38           // R100: bit 1 scissor, bits 4-7 texture units, 12-15 stages
#define RADEON_RB3D_CNTL 0x1C3C         // bit 0 blend, 1 plane mask, 10-13 colour format, 16 separate alpha
#define RADEON_RB3D_COLOROFFSET 0x1C40
#define RADEON_RE_WIDTH_HEIGHT 0x1C44   // inclusive bottom-right: y << 16 | x
#define RADEON_RB3D_COLORPITCH 0x1C48   // pixels; bit 0x80000 little-endian pixels
#define RADEON_SE_CNTL 0x1C4C          // R100: bits 8-11 shading (0xA Gouraud)
#define RADEON_R200_RE_CNTL 0x1C50      // R200: bit 1 scissor
#define RADEON_PP_TXFILTER_0 0x1C54     // R100 unit u at + 0x18 u: filter, format, offset, colour and alpha stage
#define RADEON_PP_TXFORMAT_0 0x1C58
#define RADEON_PP_TXOFFSET_0 0x1C5C     // bit 0: texels little-endian
#define RADEON_PP_TXCBLEND_0 0x1C60
#define RADEON_PP_TXABLEND_0 0x1C64
#define RADEON_PP_TFACTOR_0 0x1C68      // R100 unit u at + 0x18 u: the stage's constant colour
#define RADEON_PP_TEX_SIZE_0 0x1D04     // R100 unit u at + 8 u: (height - 1) << 16 | (width - 1)
#define RADEON_PP_TEX_PITCH_0 0x1D08    // row bytes - 32
#define RADEON_RB3D_PLANEMASK 0x1D84
#define RADEON_SE_VTX_FMT_0 0x2088      // R200: bit 0 z, 8 fog, 11 packed colour, 14 secondary
#define RADEON_SE_VTX_FMT_1 0x208C      // R200: words of coordinate set 0 in bits 0-2, set 1 in 3-5
#define RADEON_RE_TOP_LEFT 0x26C0
#define RADEON_R200_PP_TXFILTER_0 0x2C00 // R200 unit u at + 0x20 u: filter, format, format X, size, pitch
#define RADEON_R200_PP_CNTL 0x2CC0      // R200: bits 4-9 texture units, 11-18 stages
#define RADEON_R200_PP_TXOFFSET_0 0x2D00 // R200 unit u at + 0x18 u
#define RADEON_R200_PP_TFACTOR_0 0x2EE0 // R200 unit u at + 4 u: the stages' constant colours
#define RADEON_R200_PP_TXBLEND_0 0x2F00 // R200 stage k at + 0x10 k: colour, its output, alpha, its output
#define RADEON_R200_RB3D_ABLENDCNTL 0x321C
#define RADEON_ENGINE_WAIT 0x1720       // wait control (0x00060000, 0x00050000)
#define RADEON_BLEND_ZERO 32
#define RADEON_BLEND_ONE 33
#define RADEON_BLEND_SRC_ALPHA 38
#define RADEON_BLEND_INV_SRC_ALPHA 39
#define RADEON_BLEND_DST_ALPHA 40
#define RADEON_BLEND_INV_DST_ALPHA 41

#endif
