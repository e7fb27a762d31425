# The stage: the deliverables laid out as the layout program expects them, so tests, benchmarks
# and the main job run the real files from the real places.
#   <stage>/LayoutHost.exe, layoutrt.dll                      the stand-in layout program
#   <stage>/Plug-Ins/Quenvar/Pixtrovar.pln, Pixtrovar.xdll    the plug-in and the tool's module
#   <stage>/Plug-Ins/Quenvar/Pixtrovar/Plugins/ZFK_Images.xdll  the module's own plug-in folder
#   <stage>/Quenvar/Pixtrovar_GB.pdf, Pixtrovar_D.pdf          the user manual (docs/manual/)
#   <folder>/.debug/<file>.debug                              each staged binary's debug information
set(PIX_STAGE "${CMAKE_BINARY_DIR}/stage")
set(PIX_STAGE_QUENVAR "${PIX_STAGE}/Plug-Ins/Quenvar")
set(PIX_STAGE_MODULE_PLUGINS "${PIX_STAGE_QUENVAR}/Pixtrovar/Plugins")
set(PIX_STAGE_MANUAL "${PIX_STAGE}/Quenvar")

# Copies a built target into a folder of the stage after every build of it, stripped of its
# debug information: that goes to <folder>/.debug/<file>.debug, which the staged file names in its
# debug link, so gdb and Wine's debugger find it beside the file (in every copy of the
# stage too) and a crash report's addresses can be read against the build that shipped. The
# installer takes the stripped files and is itself shipped so (installer/CMakeLists.txt); the
# target's own file in its build folder stays whole.
#   pix_stage(target folder)      folder absolute, usually one of the PIX_STAGE variables
function(pix_stage target folder)
  set(file "${folder}/$<TARGET_FILE_NAME:${target}>")
  set(debug "${folder}/.debug/$<TARGET_FILE_NAME:${target}>.debug")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}/.debug"
    COMMAND "${CMAKE_OBJCOPY}" --only-keep-debug "$<TARGET_FILE:${target}>" "${debug}"
    COMMAND "${CMAKE_OBJCOPY}" --strip-all "--add-gnu-debuglink=${debug}" "$<TARGET_FILE:${target}>" "${file}"
    VERBATIM)
endfunction()
