# For the builds made apart from the main one, with a compiler of their own
# (fuzz/ with clang, web/ with Emscripten): the language and warnings of the
# main build, its source lists, and what they take from it, since the
# issue's text tables, the text screen's font and the sample issue are
# made only there (scripts/build.sh). Sets ZINDO_ROOT, ZINDO_SRC,
# ZINDO_MAIN_BUILD, ISSUE_DIR (zelkofru.n, frunzelk.o), ISSUE_TABLES and
# VGA_FONT_TABLE; the including file sets its default build type first.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
option(ZINDO_WERROR "Treat warnings as errors (CI's builds)" OFF)
add_compile_options(-Wall -Wextra)
if(ZINDO_WERROR)
  add_compile_options(-Werror)
endif()

get_filename_component(ZINDO_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
# The main build's source lists; sets ZINDO_SRC.
include(${ZINDO_ROOT}/src/sources.cmake)

set(ZINDO_MAIN_BUILD ${ZINDO_ROOT}/build CACHE PATH "The main build, which holds the built sample issue")
set(ISSUE_DIR ${ZINDO_MAIN_BUILD}/bin)
set(ISSUE_TABLES ${ZINDO_MAIN_BUILD}/generated/issue_text_tables.cpp)
set(VGA_FONT_TABLE ${ZINDO_MAIN_BUILD}/generated/vga_font.cpp)
foreach(needed ${ISSUE_TABLES} ${VGA_FONT_TABLE} ${ISSUE_DIR}/zelkofru.n ${ISSUE_DIR}/frunzelk.o)
  if(NOT EXISTS ${needed})
    message(FATAL_ERROR "No ${needed} in the main build ${ZINDO_MAIN_BUILD}: run scripts/build.sh first")
  endif()
endforeach()
# The generated tables list their records without inner braces.
set_source_files_properties(${ISSUE_TABLES} PROPERTIES COMPILE_OPTIONS -Wno-missing-braces)
