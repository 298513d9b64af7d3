/*
 * Declares the built-in device tables, each with its entry count, since sizeof cannot measure them
 * here.
 */
#ifndef DISKMASON_DEVICE_TABLES_H
#define DISKMASON_DEVICE_TABLES_H
#include "device_lists.h"
extern const char *const kDmSkipNames[];
extern const unsigned kDmSkipCount;
extern const DM_DEVDEFENTRY kDmDefaults[];
extern const unsigned kDmDefaultsCount;
extern const char *const kDmIdUnitNames[];
extern const unsigned kDmIdUnitCount;
#endif
