#ifndef TAVRO_HW_MODELBOARD_REGS_H
#define TAVRO_HW_MODELBOARD_REGS_H
/* The model graphics board: a PCI display function with its registers in BAR 0
   (32-bit big-endian words) and its card memory in BAR 1 (plain memory). Its
   accelerator fills rectangles of card memory; a fill takes a few reads of the status
   register, and the pixels change when it ends. Plain C: 68k drivers share it. */

#define MODELBOARD_VENDOR_ID 0x7A57
#define MODELBOARD_DEVICE_ID 0x0B0D
#define MODELBOARD_CLASS 0x030000 /* display controller, VGA compatible */

#define MB_ID 0x00          /* read-only: MODELBOARD_ID_VALUE */
#define MB_STATUS 0x04      /* MBF_* */
#define MB_APERTURE 0x08    /* the pixel format the processor's view of card memory is set for */
#define MB_DISPLAY 0x0C     /* 1: the picture is shown */
#define MB_POWER 0x10       /* display power level, 0 on */
#define MB_FILL_OFFSET 0x20 /* card-memory offset of the surface */
#define MB_FILL_PITCH 0x24  /* bytes per row */
#define MB_FILL_BYTES 0x28  /* bytes per pixel, 1 to 4 */
#define MB_FILL_X 0x2C
#define MB_FILL_Y 0x30
#define MB_FILL_WIDTH 0x34
#define MB_FILL_HEIGHT 0x38
#define MB_FILL_PEN 0x3C    /* the pixel value, its low bytes big-endian first */
#define MB_COMMAND 0x40     /* write MBC_FILL to start a fill (reads as 0) */
#define MB_DDC 0x44         /* the monitor's DDC lines, open drain: MBD_* */
#define MB_REGISTERS 0x80

#define MODELBOARD_ID_VALUE 0x4D424431UL /* "MBD1" */
#define MODELBOARD_MEMORY (1UL << 20)

#define MBF_BUSY 0x01
#define MBF_ERROR 0x02      /* a fill outside card memory, not done */
#define MBC_FILL 0x01

/* MB_DDC: writing a PULL bit pulls that line low; the IN bits read the lines. */
#define MBD_PULL_CLOCK 0x01
#define MBD_PULL_DATA 0x02
#define MBD_CLOCK_IN 0x100
#define MBD_DATA_IN 0x200

#endif
