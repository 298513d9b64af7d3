#ifndef TAVRO_HW_MACHINE_H
#define TAVRO_HW_MACHINE_H
// The machine's name at a place that stays for the whole run (the machine query hands
// out its address).
namespace tavro::hw {
const char *MachineNameText();
}
#endif
