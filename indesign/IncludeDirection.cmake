# Refuses a relative include in the plug-in's folders: they include each other's headers by
# name, through their include paths, so that a folder reaches only what it may (the adapter
# stands on plugin_common, the plug-in services on both).
#   cmake -DLIST=file-of-paths -DSTAMP=file -P IncludeDirection.cmake
file(READ "${LIST}" sources)
foreach(source IN LISTS sources)
  file(STRINGS "${source}" relative REGEX "^#include \"\\.\\./")
  if(relative)
    message(FATAL_ERROR "${source}: ${relative}: the plug-in's folders include by name (the adapter stands on plugin_common, the plug-in services on both)")
  endif()
endforeach()
file(TOUCH "${STAMP}")
