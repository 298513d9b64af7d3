#ifndef TAVRO_HW_PERMEDIA2_REGS_H
#define TAVRO_HW_PERMEDIA2_REGS_H
// Register sheet of the Permedia2 graphics chip: PCI identity, apertures and the register
// offsets its drivers use. No code: the 3D driver includes it as well as the model.

#define P2_VENDOR_ID 0x3D3D
#define P2_DEVICE_ID 0x0007
#define P2_CLASS_DISPLAY 0x030000

// BAR 0: the register aperture; registers appear in host byte order from 0x18000 on
// (a register at offset r sits at 0x18000 + r). BAR 1: video memory. BAR 2: the auxiliary
// memory window.
#define P2_REGISTER_APERTURE 0x40000
#define P2_HOST_ORDER_REGISTERS 0x18000
#define P2_REGISTER_SPAN 0x10000

// Control registers
#define P2_IN_FIFO_SPACE 0x0018 // read: free entries of the input FIFO
#define P2_DMA_CONTROL_BUSY 0x0068 // read: bit 31 set while the chip is busy
#define P2_BUSY_BIT 0x80000000u
#define P2_FIFO_ENTRIES 256
// The monitor's DDC lines, open drain: writing a PULL bit pulls that line low, the IN bits
// read the lines. A control register: its stores take no input-FIFO entry.
#define P2_DDC 0x3000
#define P2_DDC_PULL_CLOCK 0x01
#define P2_DDC_PULL_DATA 0x02
#define P2_DDC_CLOCK_IN 0x100
#define P2_DDC_DATA_IN 0x200

// Graphics unit (0x8000-0x8FFF): plain read-back storage unless named here.
#define P2_RENDER 0x8038 // rectangle fill command
#define P2_RENDER_FILL 0xC0
#define P2_RENDER_BLOCK_FILL 0xC8
#define P2_YLIMITS 0x80A8
#define P2_XLIMITS 0x80C8
#define P2_RECT_ORIGIN 0x80D0 // y<<16 | x
#define P2_RECT_SIZE 0x80D8   // height<<16 | width
#define P2_SCISSOR_MODE 0x8180
#define P2_SCISSOR_MIN 0x8188
#define P2_SCISSOR_MAX 0x8190
#define P2_SCREEN_SIZE 0x8198
#define P2_TEXTURE_ADDRESS_MODE 0x8380
#define P2_TEXTURE_BASE 0x8580
#define P2_TEXTURE_MAP_FORMAT 0x8588
#define P2_TEXTURE_DATA_FORMAT 0x8590
#define P2_TEXTURE_READ_MODE 0x8670
#define P2_TEXTURE_COLOR_MODE 0x8680
#define P2_FOG_MODE 0x8690
#define P2_FOG_COLOR 0x8698
#define P2_COLOR_DDA_MODE 0x87E0
#define P2_CONSTANT_COLOR 0x87E8
#define P2_ALPHA_BLEND_MODE 0x8810
#define P2_DITHER_MODE 0x8818
#define P2_LOGICAL_OP_MODE 0x8828
#define P2_LB_READ_MODE 0x8880 // depth-buffer read: pitch code, 0x400 read enable
#define P2_LB_WINDOW_BASE 0x88B8 // depth buffer, in 16-bit units
#define P2_LB_WRITE_MODE 0x88C0
#define P2_DEPTH_MODE 0x89A0 // bit 0 test, bit 1 write, bits 4-6 compare
#define P2_FB_READ_MODE 0x8A80 // frame-buffer read: pitch code, 0x400 read enable
#define P2_FB_BLOCK_COLOR 0x8AC8
#define P2_FB_WRITE_DATA 0x8AA8
#define P2_FB_WINDOW_BASE 0x8AB0 // in pixels
#define P2_FB_HARD_WRITE_MASK 0x8AC0
#define P2_FB_PIXEL_OFFSET 0x8AD0 // pixel size: 0 one byte, 1 two, 2 four
#define P2_CHROMA_TEST_MODE 0x8F00
#define P2_CHROMA_UPPER 0x8F08
#define P2_CHROMA_LOWER 0x8F10

// Set-up unit: three vertex slots, one register every 8 bytes.
#define P2_VERTEX_SLOT0 0x9180
#define P2_VERTEX_SLOT_STRIDE 0x80
#define P2_SLOT_S 0x00
#define P2_SLOT_T 0x08
#define P2_SLOT_Q 0x10
#define P2_SLOT_FOG 0x48
#define P2_SLOT_X 0x50
#define P2_SLOT_Y 0x58
#define P2_SLOT_Z 0x60
#define P2_SLOT_COLOR 0x70
#define P2_DELTA_MODE 0x9300
#define P2_DRAW_TRIANGLE 0x9308 // from slots 0, 1, 2
#define P2_DRAW_LINE01 0x9318   // line slot 0 to slot 1; with P2_CMD_POINT a point at slot 0
#define P2_DRAW_LINE10 0x9320   // line slot 1 to slot 0

// Draw-command word
#define P2_CMD_ALWAYS 0x10000
#define P2_CMD_TRIANGLE 0x40
#define P2_CMD_POINT 0x80
#define P2_CMD_TEXTURE 0x2000
#define P2_CMD_FOG 0x4000

// Delta-mode bits: the attributes the set-up unit computes slopes for.
#define P2_DELTA_FOG 0x10
#define P2_DELTA_TEXTURE 0x20
#define P2_DELTA_SMOOTH 0x40
#define P2_DELTA_DEPTH 0x80
#define P2_DELTA_PERSPECTIVE 0x8000

// Texture map format
#define P2_TEX_SUBPATCH 0x20000

#endif
