# SQLite 3, Mini-XML, libjpeg-turbo, libpng, libdeflate, libtiff and GoogleTest, cross-built by scripts/setup.sh into PIX_DEPS.
if(NOT PIX_DEPS)
  if(DEFINED ENV{PIX_DEPS})
    set(PIX_DEPS "$ENV{PIX_DEPS}")
  else()
    set(PIX_DEPS "$ENV{HOME}/.cache/pixtrovar/deps-bookworm")
  endif()
endif()
set(PIX_DEPS "${PIX_DEPS}" CACHE PATH "Folder of the cross-built dependencies")

# Mini-XML is built with the tree's patch for failed allocations (libmxml-guarded.a).
foreach(lib sqlite3:sqlite3 mxml:mxml-guarded)
  string(REPLACE ":" ";" names "${lib}")
  list(GET names 0 target)
  list(GET names 1 file)
  if(NOT EXISTS "${PIX_DEPS}/lib/lib${file}.a")
    message(FATAL_ERROR "${PIX_DEPS}/lib/lib${file}.a is missing: run scripts/setup.sh deps")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${PIX_DEPS}/lib/lib${file}.a"
    INTERFACE_INCLUDE_DIRECTORIES "${PIX_DEPS}/include")
endforeach()

# libjpeg-turbo keeps its headers in a folder of their own: its jconfig.h and jmorecfg.h
# must not be found by anything else. It is built with the tree's memory manager, which keeps
# what does not fit packed in memory (libjpeg-packed.a).
if(NOT EXISTS "${PIX_DEPS}/lib/libjpeg-packed.a")
  message(FATAL_ERROR "${PIX_DEPS}/lib/libjpeg-packed.a is missing: run scripts/setup.sh deps")
endif()
add_library(jpeg STATIC IMPORTED GLOBAL)
set_target_properties(jpeg PROPERTIES
  IMPORTED_LOCATION "${PIX_DEPS}/lib/libjpeg-packed.a"
  INTERFACE_INCLUDE_DIRECTORIES "${PIX_DEPS}/include/jpeg")

# libpng, with its headers in a folder of their own as well.
if(NOT EXISTS "${PIX_DEPS}/lib/libpng.a")
  message(FATAL_ERROR "${PIX_DEPS}/lib/libpng.a is missing: run scripts/setup.sh deps")
endif()
add_library(png STATIC IMPORTED GLOBAL)
set_target_properties(png PROPERTIES
  IMPORTED_LOCATION "${PIX_DEPS}/lib/libpng.a"
  INTERFACE_INCLUDE_DIRECTORIES "${PIX_DEPS}/include/png")

# libtiff, with its headers in a folder of their own too, built on libdeflate (libtiff-deflate.a).
foreach(file tiff-deflate deflate)
  if(NOT EXISTS "${PIX_DEPS}/lib/lib${file}.a")
    message(FATAL_ERROR "${PIX_DEPS}/lib/lib${file}.a is missing: run scripts/setup.sh deps")
  endif()
endforeach()
add_library(deflate STATIC IMPORTED GLOBAL)
set_target_properties(deflate PROPERTIES IMPORTED_LOCATION "${PIX_DEPS}/lib/libdeflate.a")
add_library(tiff STATIC IMPORTED GLOBAL)
set_target_properties(tiff PROPERTIES
  IMPORTED_LOCATION "${PIX_DEPS}/lib/libtiff-deflate.a"
  INTERFACE_INCLUDE_DIRECTORIES "${PIX_DEPS}/include/tiff"
  INTERFACE_LINK_LIBRARIES deflate)

# Real pictures for the image module's tests (scripts/setup.sh collects them).
set(PIX_PICTURES "${PIX_DEPS}/pictures")

list(PREPEND CMAKE_FIND_ROOT_PATH "${PIX_DEPS}")
find_package(GTest CONFIG REQUIRED PATHS "${PIX_DEPS}" NO_DEFAULT_PATH)
include(GoogleTest)
