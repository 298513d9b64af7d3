#ifndef KEL_TESTS_MENUSHOW_DOUBLE_H
#define KEL_TESTS_MENUSHOW_DOUBLE_H
// Attributes of the tests' menu bar plug-in: what it was made with and bound to.
#include <exec/types.h>

inline constexpr ULONG kMenushowStrip = 0x7e57f101, kMenushowPosition = 0x7e57f102, kMenushowHorizontal = 0x7e57f103,
                       kMenushowCycleChain = 0x7e57f104, kMenushowUserData = 0x7e57f105;

#endif
