# The stage: the deliverables laid out as the layout program expects them, so tests, benchmarks
# and the main job run the real files from the real places.
#   <stage>/LayoutHost.exe, layoutrt.dll                      the stand-in layout program
#   <stage>/Plug-Ins/Quenvar/Pixtrovar.pln, Pixtrovar.xdll    the plug-in and the tool's module
#   <stage>/Plug-Ins/Quenvar/Pixtrovar/Plugins/ZFK_Images.xdll  the module's own plug-in folder
#   <stage>/Quenvar/Pixtrovar_GB.pdf, Pixtrovar_D.pdf          the user manual (docs/manual/)
set(PIX_STAGE "${CMAKE_BINARY_DIR}/stage")
set(PIX_STAGE_QUENVAR "${PIX_STAGE}/Plug-Ins/Quenvar")
set(PIX_STAGE_MODULE_PLUGINS "${PIX_STAGE_QUENVAR}/Pixtrovar/Plugins")
set(PIX_STAGE_MANUAL "${PIX_STAGE}/Quenvar")

# Copies a built target into a folder of the stage after every build of it.
#   pix_stage(target folder)      folder absolute, usually one of the PIX_STAGE variables
function(pix_stage target folder)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:${target}>" "${folder}/"
    VERBATIM)
endfunction()
