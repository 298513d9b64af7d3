# Libraries that scripts/setup cross-builds for PowerPC into the dependency cache
# ($TAVRO_DEPS, default ~/.cache/tavro-deps). Each one found is an interface target
# tavro_dep_NAME (its headers and its static archive, whose symbols stay inside whatever
# links it) and TAVRO_HAVE_DEP_NAME is ON.
if(DEFINED ENV{TAVRO_DEPS})
  set(TAVRO_DEPS_DIR $ENV{TAVRO_DEPS})
else()
  set(TAVRO_DEPS_DIR $ENV{HOME}/.cache/tavro-deps)
endif()

# tavro_dependency(NAME ARCHIVE HEADER [LINKS targets...]): ARCHIVE and HEADER relative to
# the cache; the header's folder is the include path.
function(tavro_dependency name archive header)
  cmake_parse_arguments(DEP "" "" "LINKS" ${ARGN})
  set(lib ${TAVRO_DEPS_DIR}/${archive})
  set(inc ${TAVRO_DEPS_DIR}/${header})
  if(NOT EXISTS ${lib} OR NOT EXISTS ${inc})
    set(TAVRO_HAVE_DEP_${name} OFF PARENT_SCOPE)
    return()
  endif()
  get_filename_component(incdir ${inc} DIRECTORY)
  get_filename_component(libfile ${lib} NAME)
  add_library(tavro_dep_${name} INTERFACE)
  target_include_directories(tavro_dep_${name} SYSTEM INTERFACE ${incdir})
  target_link_libraries(tavro_dep_${name} INTERFACE ${lib} ${DEP_LINKS} -Wl,--exclude-libs,${libfile})
  set(TAVRO_HAVE_DEP_${name} ON PARENT_SCOPE)
endfunction()

tavro_dependency(zlib zlib/lib/libz.a zlib/include/zlib.h)
tavro_dependency(png libpng/lib/libpng16.a libpng/include/png.h LINKS tavro_dep_zlib m)
tavro_dependency(bzip2 bzip2/lib/libbz2.a bzip2/include/bzlib.h)
tavro_dependency(freetype freetype/lib/libfreetype.a freetype/include/freetype2/ft2build.h)
tavro_dependency(xz xz/lib/liblzma.a xz/include/lzma.h)
# The Python runtime pkginstall embeds, with the compression libraries of its modules; its
# pure-Python library is pyruntime/Lib.
set(TAVRO_PYTHON_DIR ${TAVRO_DEPS_DIR}/pyruntime)
if(TAVRO_HAVE_DEP_bzip2 AND TAVRO_HAVE_DEP_xz AND EXISTS ${TAVRO_PYTHON_DIR}/Lib/encodings)
  tavro_dependency(python pyruntime/lib/libpython3.11.a pyruntime/include/python3.11/Python.h
                   LINKS tavro_dep_zlib tavro_dep_bzip2 tavro_dep_xz m dl pthread util)
else()
  set(TAVRO_HAVE_DEP_python OFF)
endif()
foreach(required zlib png)
  if(NOT TAVRO_HAVE_DEP_${required})
    message(FATAL_ERROR "${required} for PowerPC not found in ${TAVRO_DEPS_DIR} (run scripts/setup)")
  endif()
endforeach()
