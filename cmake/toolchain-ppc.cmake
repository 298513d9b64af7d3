# 32-bit big-endian PowerPC, Debian's cross compiler; binaries run under qemu-ppc.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR powerpc)
set(CMAKE_C_COMPILER powerpc-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/powerpc-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc -L /usr/powerpc-linux-gnu)
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Paths inside the checkout are hashed relative to it and the build folder is not hashed,
  # so a second clone or worktree at another path reuses what the first one compiled.
  get_filename_component(TAVRO_CHECKOUT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
  set(TAVRO_CCACHE env CCACHE_BASEDIR=${TAVRO_CHECKOUT} CCACHE_NOHASHDIR=true ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${TAVRO_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TAVRO_CCACHE})
endif()
