#ifndef EXPANSION_MACHINE_H
#define EXPANSION_MACHINE_H
// What the expansion library's machine query answers (GetMachineInfo). Each tag takes the
// address of its answer.
#include <exec/types.h>

#define GMIT_Machine 0x80000001       // ULONG *: the machine kind, MACHINETYPE_*
#define GMIT_MachineString 0x80000002 // CONST_STRPTR *: the machine's name

// Machine kinds. Drivers only compare the numbers; what a kind implies for a driver is the
// driver's business.
#define MACHINETYPE_UNKNOWN 0
#define MACHINETYPE_CLASSIC_ACCEL_A 1 // accelerator card in a machine with the native chip set
#define MACHINETYPE_CLASSIC_ACCEL_B 2 // a second such card
#define MACHINETYPE_PCI_BOARD_A 3     // PCI boards of the desktop line
#define MACHINETYPE_PCI_BOARD_B 4
#define MACHINETYPE_PCI_BOARD_C 5
#define MACHINETYPE_PCI_BOARD_D 6
#define MACHINETYPE_PCI_BOARD_E 7
#define MACHINETYPE_SOC_BOARD 8       // system on chip, on-chip graphics and keyboard controller

#endif
