// Parts of the kernel still being written: empty installers so the tree builds.
#include "kernel.h"
#include <cstdlib>
#include <cstring>
namespace tavro {
}
