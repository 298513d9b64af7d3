# tavro_board_driver([CARD <file> CARD_SOURCES ...] [CHIP <file> CHIP_SOURCES ...]
#                    [CHIP68K <file> CHIP68K_SOURCES ... [CHIP68K_DEPENDS ...]]
#                    [MODEL <chip model library>] [SYSTEM])
# A board driver's parts, each named by its file ("modelcard.card" is target
# modelcard_card): the native card and chip parts as modules on the shared driver
# support, and optionally a 68k chip part as a hunk file beside them (its target exists
# only with the 68k cross compiler; HUNK_FILE gives its path). MODEL names the chip model
# whose register sheet the parts include, without linking the model. SYSTEM puts the native
# parts into the system tree's Libs/Ombra/, where the graphics core looks for them at boot.
# A card part and its chip parts may be declared apart (a card driver serving several
# chip drivers), but each part needs its sources.
function(tavro_board_driver)
  cmake_parse_arguments(B "SYSTEM" "CARD;CHIP;CHIP68K;MODEL" "CARD_SOURCES;CHIP_SOURCES;CHIP68K_SOURCES;CHIP68K_DEPENDS"
                        ${ARGN})
  if((NOT B_CARD AND NOT B_CHIP) OR (B_CARD AND NOT B_CARD_SOURCES) OR (B_CHIP AND NOT B_CHIP_SOURCES))
    message(FATAL_ERROR "tavro_board_driver: a card or a chip part, each with its sources")
  endif()
  set(dest "")
  if(B_SYSTEM)
    set(dest Libs/Ombra)
  endif()
  foreach(part CARD CHIP)
    if(NOT B_${part})
      continue()
    endif()
    string(REPLACE "." "_" target ${B_${part}})
    tavro_module(${target} FILE ${B_${part}} DEST "${dest}" SOURCES ${B_${part}_SOURCES})
    target_link_libraries(${target} PRIVATE board_driver_support)
    if(B_MODEL)
      target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${B_MODEL},INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
  endforeach()
  if(B_CHIP68K)
    string(REPLACE "." "_" target ${B_CHIP68K})
    set(hunk ${CMAKE_CURRENT_BINARY_DIR}/${B_CHIP68K})
    set(sources)
    foreach(src ${B_CHIP68K_SOURCES})
      list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endforeach()
    tavro_m68k_hunk(${target} OUTPUT ${hunk} SOURCES ${sources}
      INCLUDES ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/graphics/core/include
      DEPENDS ${B_CHIP68K_DEPENDS} ${PROJECT_SOURCE_DIR}/graphics/core/include/vidcore/board_offsets.h)
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES HUNK_FILE ${hunk})
    endif()
  endif()
endfunction()
