#ifndef KEL_TESTS_SETTINGS_DOUBLE_H
#define KEL_TESTS_SETTINGS_DOUBLE_H
// What the tests' settings editor keeps of its creation and of the configurations it was
// handed, read back through kSettingsDoubleRecordAttr. Each editor carries the user data
// kSettingsDoubleMark, so a test finds it in the application's windows.
#include <exec/types.h>

struct SettingsDoubleUse {
    ULONG config, update;
};

struct SettingsDoubleRecord {
    ULONG application, config, param, screenOnly;
    bool pageGiven;
    ULONG pageAtCreation;
    ULONG uses;                   // UseConfig calls; the first ones kept below
    SettingsDoubleUse used[4];
    ULONG refreshes;              // UseConfig calls that updated the shown page
    ULONG getConfigs;
};

inline constexpr ULONG kSettingsDoubleRecordAttr = 0x7e57f101;
inline constexpr ULONG kSettingsDoubleMark = 0x7e57f1ed;
// {item, value}: a gadget of the shown page set as the user would; the page stores it
// into the editor's configuration at the next GetConfig.
inline constexpr ULONG kSettingsDoubleSetGadget = 0x7e57f102;

#endif
