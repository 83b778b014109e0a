# Lays out the print road tests' bundle: the engine, the voxel helper, the
# repair worker and the printer simulator beside the test program, the
# machine file, and the shipped Resources with the test's slicer profile (thicker layers, so a
# whole engine run stays short) in place of the shipped one.
file(MAKE_DIRECTORY ${BUNDLE}/bin ${BUNDLE}/Resources/engine)
foreach(program ${PROGRAMS})
  get_filename_component(name ${program} NAME)
  file(CREATE_LINK ${program} ${BUNDLE}/bin/${name} SYMBOLIC)
endforeach()
file(COPY_FILE ${MACHINE} ${BUNDLE}/bin/machine)
file(GLOB entries RELATIVE ${RESOURCES} ${RESOURCES}/*)
foreach(entry ${entries})
  if(NOT entry STREQUAL "engine")
    file(CREATE_LINK ${RESOURCES}/${entry} ${BUNDLE}/Resources/${entry} SYMBOLIC)
  endif()
endforeach()
file(GLOB engine_files RELATIVE ${RESOURCES}/engine ${RESOURCES}/engine/*)
foreach(entry ${engine_files})
  if(NOT entry STREQUAL "ambrine.cfg")
    file(CREATE_LINK ${RESOURCES}/engine/${entry} ${BUNDLE}/Resources/engine/${entry} SYMBOLIC)
  endif()
endforeach()
file(COPY_FILE ${PROFILE} ${BUNDLE}/Resources/engine/ambrine.cfg)
