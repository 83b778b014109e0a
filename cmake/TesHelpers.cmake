# Shared build settings and helpers for every group.

# Warnings for our own targets only; third-party headers come in as SYSTEM.
function(tes_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wimplicit-fallthrough
    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>)
  # A batch of a unity build includes each file, so GCC takes a class that
  # uses a file-local type for one seen in a header and warns on every one.
  if(TES_UNITY_BUILD OR TES_TEST_UNITY_BUILD)
    target_compile_options(${target} PRIVATE $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
  endif()
  if(TES_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(TES_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# tes_add_library(name STATIC|SHARED SOURCES ...): a group's library with
# its warnings applied, its files compiled in batches (TES_UNITY_BUILD): the
# headers are parsed once a batch, so a file's own helpers need names that no
# other file of its library uses.
function(tes_add_library name kind)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(${name} ${kind} ${ARG_SOURCES})
  tes_warnings(${name})
  if(TES_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TES_UNITY_BATCH})
  endif()
  # The precompiled header is chosen once every target exists
  # (tes_assign_library_pch), as it depends on what the library links.
  set_property(GLOBAL APPEND PROPERTY TES_LIBRARIES ${name})
endfunction()

# A test or benchmark program declares its own QObjects with MOC; the others
# skip AUTOMOC, which their folder may turn on for its libraries: each target
# it serves costs a scan and a compile of its (here empty) output on the
# precompiled header. A test file that gains a Q_OBJECT without MOC fails
# on its missing "<file>.moc".
function(_tes_moc_only_if_asked name moc)
  if(NOT moc)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

# Called once every target exists: every AUTOMOC target runs moc through
# cmake/tes-moc.in, which passes moc only the project's and Qt's include
# folders. What moc writes is the same (script_tests compares it with moc
# given every folder).
# A class's .cpp includes its "moc_<name>.cpp", so the meta-object code is
# compiled in that file's batch, where the header is already parsed; the
# target's own mocs_compilation.cpp is then empty, or holds the few classes
# without a .cpp of their own, and skips the precompiled header, whose
# loading cost more than all the rest of it.
function(tes_moc_own_includes)
  if(NOT TARGET Qt5::moc)
    return()
  endif()
  get_target_property(TES_QT_MOC Qt5::moc IMPORTED_LOCATION)
  set(kept "")
  foreach(dir IN ITEMS ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${Qt5Core_INCLUDE_DIRS})
    cmake_path(SET dir NORMALIZE "${dir}")
    string(REGEX REPLACE "(.)/+$" "\\1" dir "${dir}")
    list(APPEND kept "\"-I${dir}\"" "\"-I${dir}\"/*")
  endforeach()
  list(REMOVE_DUPLICATES kept)
  list(JOIN kept "|" TES_MOC_KEPT)
  set(wrapper ${CMAKE_BINARY_DIR}/buildtools/tes-moc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/tes-moc.in ${wrapper}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE @ONLY)
  _tes_buildsystem_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# Compile settings every test program and its precompiled header share; a
# precompiled header is only used where these match.
function(_tes_test_compile_settings name)
  tes_warnings(${name})
  target_compile_definitions(${name} PRIVATE
    TES_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    TES_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TES_BINARY_DIR="${CMAKE_BINARY_DIR}"
    TES_RUNTIME_DIR="${TES_RUNTIME_DIR}"
    TES_RESOURCES_DIR="${TES_RESOURCES_DIR}")
  # Test code is set-up and checks; the code under test keeps the release
  # optimisation of its own libraries. -Og compiles the test programs' files
  # in a fifth less processor time than -O1 (-O0 saves no more, -O2 costs a
  # third more), and the suite's processor time stayed within noise: only
  # the engine's reference dilation and layer-reader tests run a fifth
  # longer, about what a precompiled header of their own at -O1 would
  # cost. The sanitizer and fuzz builds keep -O1.
  # GCC 12 takes std::string concatenation at -O1 for an out-of-bounds copy.
  # -fPIC throughout: Qt and the repair library pass it on to some programs,
  # and a precompiled header only serves code of the same kind.
  if(TES_SANITIZE OR TES_FUZZ)
    set(level -O1)
  else()
    set(level -Og)
  endif()
  target_compile_options(${name} PRIVATE ${level} -Wno-array-bounds -fPIC)
endfunction()

# The test programs link with mold where it is installed (tools/install-deps.sh
# --tests brings it): GNU ld takes several times longer over the test
# programs' many objects and libraries. Checked once per build folder, so a
# compiler that cannot use it (or a machine without it) keeps its default.
function(_tes_test_linker name)
  if(NOT DEFINED CACHE{TES_TEST_LINKER_MOLD})
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=mold" TES_TEST_LINKER_MOLD)
  endif()
  if(TES_TEST_LINKER_MOLD)
    target_link_options(${name} PRIVATE -fuse-ld=mold)
  endif()
  # Every test starts its program anew, and most of a start went on the
  # loader's symbol lookups through a hundred system libraries:
  # tools/order-needed.sh lists the largest first (patchelf, from
  # tools/install-deps.sh --tests). Not under the sanitizers, whose runtime
  # must stay first.
  if(NOT DEFINED CACHE{TES_PATCHELF})
    find_program(TES_PATCHELF patchelf)
  endif()
  if(TES_PATCHELF AND NOT TES_SANITIZE AND NOT TES_FUZZ)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E env TES_ORDER_CACHE=${CMAKE_BINARY_DIR}/needed-order
        bash ${PROJECT_SOURCE_DIR}/tools/order-needed.sh $<TARGET_FILE:${name}>
      VERBATIM)
  endif()
endfunction()

# tes_add_gtest(name LABEL label [PLATFORM qpa] [SCREEN WxH] [MOC] SOURCES ... LIBS ...): one
# GoogleTest program per group, registered with CTest under the group's label.
# Discovery runs at test time so building never needs a display. PLATFORM
# picks the Qt platform plugin (default offscreen); OpenGL tests pass xcb,
# which under Xvfb gives the 3.3 core context the program asks for.
# Tests on xcb (and those marked OWN_SCREEN) run each on an X screen of
# their own (tools/own-screen.sh): tests read the screen back and need their
# window to stay active, which windows of tests run beside them would cover
# or take. SCREEN gives that screen another size than the usual 1600 x 1000.
function(tes_add_gtest name)
  cmake_parse_arguments(ARG "OWN_SCREEN;MOC" "LABEL;TIMEOUT;PLATFORM;SCREEN" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  _tes_moc_only_if_asked(${name} ${ARG_MOC})
  if(ARG_OWN_SCREEN OR ARG_PLATFORM STREQUAL "xcb")
    # gtest_discover_tests runs the program (listing and each test) through
    # the emulator command.
    set(emulator ${PROJECT_SOURCE_DIR}/tools/own-screen.sh)
    if(ARG_SCREEN)
      list(APPEND emulator --screen ${ARG_SCREEN})
    endif()
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${emulator}")
  endif()
  if(TES_SANITIZE)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Test files share most of what they read (GoogleTest, Qt, the group's
  # own headers): compiled in batches, each header is parsed once per batch
  # and not once per file. The precompiled header still comes first in each
  # batch. Names a test file keeps to itself (anonymous namespaces, static
  # helpers) must therefore differ between the files of one program.
  if(TES_TEST_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TES_TEST_UNITY_BATCH})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  _tes_test_compile_settings(${name})
  _tes_test_linker(${name})
  # The precompiled header is chosen once every target exists
  # (tes_assign_test_pch), as it depends on the program's Qt modules.
  set_property(GLOBAL APPEND PROPERTY TES_GTESTS ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(NOT ARG_PLATFORM)
    set(ARG_PLATFORM offscreen)
  endif()
  # One variable only: gtest_discover_tests splits a list value into
  # separate property names.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT QT_QPA_PLATFORM=${ARG_PLATFORM})
  # The start order. ctest starts tests in the order they are defined, so a
  # program's tests ran side by side: the network, printer and web page
  # tests, which mostly wait, came together and left the cores idle a sixth
  # of the run, and the processor-bound ones crowded together elsewhere.
  # ctest starts the tests of highest COST first: a cost drawn from each
  # name's hash spreads both kinds through the run, in the same order every
  # run, whatever an earlier run recorded (cmake/TestStartOrder.cmake, read
  # after the discovered tests, whose names gtest_discover_tests leaves in
  # <name>_TESTS).
  set(order ${CMAKE_CURRENT_BINARY_DIR}/${name}_order.cmake)
  file(WRITE ${order} "set(TES_ORDER_TESTS \"\${${name}_TESTS}\")\n"
    "include(\"${PROJECT_SOURCE_DIR}/cmake/TestStartOrder.cmake\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${order})
endfunction()

# tes_add_bench(name [MOC] SOURCES ... LIBS ...): a benchmark program under bench/.
function(tes_add_bench name)
  cmake_parse_arguments(ARG "MOC" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  _tes_moc_only_if_asked(${name} ${ARG_MOC})
  tes_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY TES_BENCHMARKS ${name})
endfunction()

# Targets whose usage requirements reach `target` (its own links, then the
# links its dependencies pass on; link-only edges carry no definitions).
function(_tes_usage_closure target out_var)
  set(seen "")
  get_target_property(queue ${target} LINK_LIBRARIES)
  if(NOT queue)
    set(queue "")
  endif()
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "\\$<" OR item IN_LIST seen)
      continue()
    endif()
    # Imported targets are only visible in the folder that found them:
    # keep their names, walk what is visible.
    list(APPEND seen ${item})
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
      continue()
    endif()
    get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND queue ${next})
    endif()
  endwhile()
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

# Every target the project defines, in every folder.
function(_tes_buildsystem_targets out_var)
  set(all "")
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND all ${targets})
  endwhile()
  set(${out_var} ${all} PARENT_SCOPE)
endfunction()

# tes_run_time_files(target files...): files a custom target makes that
# programs read at run time (tables, profiles), never their compiles.
function(tes_run_time_files target)
  set_property(GLOBAL APPEND PROPERTY TES_RUN_TIME_TARGETS ${target})
  set_property(GLOBAL APPEND PROPERTY TES_RUN_TIME_FILES ${ARGN})
endfunction()

# Called once every target exists: each program's link waits for the run-time
# files, so building any one program (a test, Ostrel) still brings them. A
# target dependency on the library that reads them would instead hold back
# the compiles of that library and of everything linking it until they are
# made. The build tools (and the fuzz programs, which read no such file) are
# left out. Only Ninja can name another target's output file on a link;
# other generators fall back to target dependencies.
function(tes_wait_for_run_time_files)
  get_property(makers GLOBAL PROPERTY TES_RUN_TIME_TARGETS)
  get_property(files GLOBAL PROPERTY TES_RUN_TIME_FILES)
  _tes_buildsystem_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(output ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT type STREQUAL "EXECUTABLE" OR output MATCHES "/(buildtools|tools|fuzz)$")
      continue()
    endif()
    if(CMAKE_GENERATOR MATCHES "Ninja")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${files})
    else()
      add_dependencies(${target} ${makers})
    endif()
  endforeach()
endfunction()

# What a target compiles against, with the Qt modules Qt's own targets pass
# on (they may be out of sight here); empty for a target with C files: a
# precompiled header serves one language, so those parse their headers
# themselves.
function(_tes_pch_closure target out_var)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.c$")
  if(sources)
    set(${out_var} "" PARENT_SCOPE)
    return()
  endif()
  _tes_usage_closure(${target} closure)
  if("Qt5::Widgets" IN_LIST closure)
    list(APPEND closure Qt5::Gui)
  endif()
  if(closure MATCHES "Qt5::")
    list(APPEND closure Qt5::Core)
  endif()
  set(${out_var} ${closure} PARENT_SCOPE)
endfunction()

# Every test program reuses one precompiled header per set of Qt modules it
# compiles against: a header per program took 150 to 200 MB of disk each.
# GCC accepts a header only where the definitions it was made with are all
# present and no other definition it reads differs, so each flavour's maker
# links exactly the modules whose headers (and QtTest's network switch) it
# holds. OpenVDB programs get no Qt, as Qt's foreach macro breaks OpenVDB.
set(_TES_PCH_Core QtCore/QByteArray QtCore/QDir QtCore/QFile QtCore/QObject QtCore/QString QtCore/QVariant)
set(_TES_PCH_Gui QtGui/QColor QtGui/QImage)
set(_TES_PCH_Widgets QtWidgets/QApplication QtWidgets/QWidget)
set(_TES_PCH_Test QtTest/QSignalSpy QtTest/QTest)
set(_TES_PCH_Network "")
set(_TES_PCH_OpenMP "")
function(tes_assign_test_pch)
  # Test programs below the GUI (the printer link's) use QtTest too, so the
  # test modules are found whether or not the GUI is built.
  find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Test Network)
  if(TES_BUILD_GUI)
    find_package(Qt5 5.15 REQUIRED COMPONENTS Widgets)
  endif()
  find_package(OpenMP)
  get_property(tests GLOBAL PROPERTY TES_GTESTS)
  set(assigned "")
  foreach(test IN LISTS tests)
    _tes_pch_closure(${test} closure)
    if(NOT closure)
      continue()
    endif()
    set(modules "")
    if("OpenVDB::openvdb" IN_LIST closure)
      # A batch of a unity build may read Qt before OpenVDB and TBB, whose
      # names Qt's keyword macros (foreach, emit) would take; the header
      # holds no Qt, so the definition leaves it usable.
      target_compile_definitions(${test} PRIVATE QT_NO_KEYWORDS)
    else()
      foreach(module Core Gui Widgets Test Network)
        if("Qt5::${module}" IN_LIST closure)
          list(APPEND modules ${module})
        endif()
      endforeach()
      # Network only matters to QtTest's header.
      if(NOT "Test" IN_LIST modules)
        list(REMOVE_ITEM modules Network)
      endif()
    endif()
    # -fopenmp defines _OPENMP, which the standard headers read.
    if("OpenMP::OpenMP_CXX" IN_LIST closure)
      list(APPEND modules OpenMP)
    endif()
    list(JOIN modules "_" flavour)
    set(flavour_of_${test} "${flavour}")
    list(APPEND programs_of_${flavour} ${test})
    list(APPEND assigned ${test})
  endforeach()
  foreach(test IN LISTS assigned)
    set(flavour "${flavour_of_${test}}")
    set(modules "")
    if(NOT flavour STREQUAL "")
      string(REPLACE "_" ";" modules "${flavour}")
    endif()
    # Making a header takes 6 to 11 s; the one program over a flavour of its
    # own saved 0 to 6 s with it (the window run, the layer tests, the
    # communication tests), so a flavour needs two programs.
    list(LENGTH programs_of_${flavour} programs)
    if(programs LESS 2)
      continue()
    endif()
    set(maker tes_test_pch_${flavour})
    if(NOT TARGET ${maker})
      add_library(${maker} OBJECT ${PROJECT_SOURCE_DIR}/cmake/TestPrecompiled.cpp)
      _tes_test_compile_settings(${maker})
      target_link_libraries(${maker} PRIVATE GTest::gtest GTest::gmock)
      foreach(module IN LISTS modules)
        if(module STREQUAL "OpenMP")
          target_link_libraries(${maker} PRIVATE OpenMP::OpenMP_CXX)
        else()
          target_link_libraries(${maker} PRIVATE Qt5::${module})
        endif()
      endforeach()
      set(header "#pragma once\n#include \"${PROJECT_SOURCE_DIR}/cmake/TestPrecompiled.h\"\n")
      foreach(module IN LISTS modules)
        if(module STREQUAL "Test" AND NOT "Widgets" IN_LIST modules)
          continue()
        endif()
        foreach(include IN LISTS _TES_PCH_${module})
          string(APPEND header "#include <${include}>\n")
        endforeach()
      endforeach()
      file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/test-pch/${flavour}.h CONTENT "${header}")
      target_precompile_headers(${maker} PRIVATE ${CMAKE_BINARY_DIR}/test-pch/${flavour}.h)
    endif()
    target_precompile_headers(${test} REUSE_FROM ${maker})
  endforeach()
endfunction()

# Every library made with tes_add_library reuses one precompiled header per
# set of Qt modules it compiles against (and per visibility, which the
# compiler checks too): Qt libraries spend most of a batch parsing the
# standard library and Qt. The header holds nothing but those, so no fenced
# library (CGAL, OpenVDB, OpenCASCADE, Qt WebEngine) reaches a target through
# it. Libraries without Qt get none. Libraries over OpenVDB or oneTBB get
# none either: Qt's keyword macros (foreach, emit) break their headers. A
# library whose own code uses such a name sets the target property
# TES_PCH_WITHOUT_QT.
set(_TES_LIB_PCH_Core QtCore/QByteArray QtCore/QCoreApplication QtCore/QDateTime QtCore/QDebug QtCore/QDir
  QtCore/QElapsedTimer QtCore/QFile QtCore/QFileInfo QtCore/QHash QtCore/QJsonArray QtCore/QJsonDocument
  QtCore/QJsonObject QtCore/QList QtCore/QMap QtCore/QMutex QtCore/QObject QtCore/QPointer
  QtCore/QRegularExpression QtCore/QSettings QtCore/QString QtCore/QStringList QtCore/QThread QtCore/QTimer
  QtCore/QUrl QtCore/QVariant QtCore/QVector)
set(_TES_LIB_PCH_Gui QtGui/QColor QtGui/QFont QtGui/QFontMetrics QtGui/QIcon QtGui/QImage QtGui/QKeyEvent
  QtGui/QMouseEvent QtGui/QPainter QtGui/QPixmap)
set(_TES_LIB_PCH_Widgets QtWidgets/QAction QtWidgets/QApplication QtWidgets/QCheckBox QtWidgets/QComboBox
  QtWidgets/QDialog QtWidgets/QFrame QtWidgets/QGridLayout QtWidgets/QHBoxLayout QtWidgets/QLabel
  QtWidgets/QLineEdit QtWidgets/QMenu QtWidgets/QPushButton QtWidgets/QVBoxLayout QtWidgets/QWidget)
set(_TES_LIB_PCH_OpenMP "")
set(_TES_LIB_PCH_hidden "")
function(tes_assign_library_pch)
  if(NOT TES_LIBRARY_PCH)
    return()
  endif()
  find_package(OpenMP)
  get_property(libraries GLOBAL PROPERTY TES_LIBRARIES)
  foreach(library IN LISTS libraries)
    _tes_pch_closure(${library} closure)
    if(NOT closure)
      continue()
    endif()
    set(modules "")
    get_target_property(without_qt ${library} TES_PCH_WITHOUT_QT)
    if(NOT without_qt AND NOT closure MATCHES "OpenVDB::|TBB::")
      foreach(module Core Gui Widgets)
        if("Qt5::${module}" IN_LIST closure)
          list(APPEND modules ${module})
        endif()
      endforeach()
    endif()
    # The standard library alone saved nothing measurable in a batch (its
    # own heavy headers dominate), and each header costs a compile of its own.
    if(modules STREQUAL "")
      continue()
    endif()
    if("OpenMP::OpenMP_CXX" IN_LIST closure)
      list(APPEND modules OpenMP)
    endif()
    get_target_property(visibility ${library} CXX_VISIBILITY_PRESET)
    if(visibility STREQUAL "hidden")
      list(APPEND modules hidden)
    endif()
    list(JOIN modules "_" flavour)
    set(maker tes_library_pch_${flavour})
    if(NOT TARGET ${maker})
      add_library(${maker} OBJECT ${PROJECT_SOURCE_DIR}/cmake/LibraryPrecompiled.cpp)
      tes_warnings(${maker})
      set(header "#pragma once\n#include \"${PROJECT_SOURCE_DIR}/cmake/LibraryPrecompiled.h\"\n")
      foreach(module IN LISTS modules)
        if(module STREQUAL "OpenMP")
          target_link_libraries(${maker} PRIVATE OpenMP::OpenMP_CXX)
        elseif(module STREQUAL "hidden")
          set_target_properties(${maker} PROPERTIES C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden
            VISIBILITY_INLINES_HIDDEN ON)
        else()
          target_link_libraries(${maker} PRIVATE Qt5::${module})
        endif()
        foreach(include IN LISTS _TES_LIB_PCH_${module})
          string(APPEND header "#include <${include}>\n")
        endforeach()
      endforeach()
      file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/library-pch/${flavour}.h CONTENT "${header}")
      target_precompile_headers(${maker} PRIVATE ${CMAKE_BINARY_DIR}/library-pch/${flavour}.h)
    endif()
    target_precompile_headers(${library} REUSE_FROM ${maker})
  endforeach()
endfunction()
