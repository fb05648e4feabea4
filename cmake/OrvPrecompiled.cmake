# Precompiled headers. Most of what compiling one of the project's files
# costs is reading Qt's headers (a test file includes Qt Test, Qt Widgets and
# their templates). They are read once per build into three precompiled
# headers, each made by a small holder target of its own, and every target
# of its kind reuses that one (REUSE_FROM):
#   orv_pch_core     Qt Core and the standard library: libraries on Qt Core alone
#   orv_pch_widgets  that and Qt Gui and Qt Widgets: libraries with windows
#   orv_pch_test     that and Qt Test: the test programs (tests/, orv_add_test)
# A precompiled header serves only files compiled as it was: GCC refuses
# one made with other flags or with other definitions of the macros its
# headers look at (-Winvalid-pch, an error here), clang refuses other
# language options. So each holder is built as its users are: position-
# independent (as Qt asks), with the same warnings, the same optimisation
# (test programs: -O0) and the same Qt modules (every test program links
# Qt Widgets, whose headers Qt Test's look for).
#
# The headers come before a file's own includes, so a file that forgets one
# may still compile here: a build with -DORV_PCH=OFF compiles every file on
# its own includes. They also bring Qt's keywords (emit, signals, slots) as
# macros into files that include no QObject.
#
# With ccache, precompiled headers need the sloppiness
# "pch_defines,time_macros,include_file_mtime,include_file_ctime"
# (scripts/test.sh sets it); clang's are made without a timestamp
# (-fno-pch-timestamp, which CMake adds) so that ccache can hash them.
# On by default with GCC (the normal build); with clang (the sanitizer build)
# -DORV_PCH=ON turns it on: its precompiled headers hold the build folder's
# path, so ccache cannot share what uses them between clones in different
# folders.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(orv_pch_default ON)
else()
  set(orv_pch_default OFF)
endif()
option(ORV_PCH "Precompile Qt's headers (one set for the libraries, one for the tests)" ${orv_pch_default})

set(ORV_PCH_CORE_HEADERS
  <algorithm> <functional> <memory> <optional> <string> <string_view> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QFile> <QFileInfo> <QHash>
  <QList> <QObject> <QPointer> <QProcess> <QRegularExpression> <QSaveFile> <QSet>
  <QStandardPaths> <QString> <QStringList> <QTimer> <QUrl> <QVariant>)
set(ORV_PCH_WIDGETS_HEADERS ${ORV_PCH_CORE_HEADERS}
  <QAbstractItemView> <QAccessible> <QApplication> <QDialog> <QEvent> <QFont> <QFontMetrics>
  <QHeaderView> <QIcon> <QImage> <QLabel> <QLineEdit> <QMenu> <QMenuBar> <QMouseEvent> <QPainter>
  <QPixmap> <QPlainTextEdit> <QPushButton> <QScreen> <QTreeView> <QVBoxLayout> <QWidget>)
set(ORV_PCH_TEST_HEADERS ${ORV_PCH_WIDGETS_HEADERS}
  <QSignalSpy> <QTemporaryDir> <QTest> <QtTest>)

# orv_test_program_options(<target>): how a test program's own files are
# compiled. Not optimised: they only drive the program's libraries (built as
# the build type says), and a test file's code generation at -O2 costs a
# third of its compile time for nothing the tests need.
function(orv_test_program_options target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# orv_pch_holder(<name> <kind: LIBRARY or PROGRAM> <headers var> <Qt targets...>)
function(orv_pch_holder name kind headers)
  set(source "${CMAKE_BINARY_DIR}/pch/${name}.cpp")
  if(kind STREQUAL "PROGRAM")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Holds the tests' precompiled header.\nint main() { return 0; }\n")
    add_executable(${name} EXCLUDE_FROM_ALL "${source}")
  else()
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Holds a precompiled header of the libraries.\n")
    add_library(${name} STATIC EXCLUDE_FROM_ALL "${source}")
  endif()
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  if(kind STREQUAL "PROGRAM")
    orv_test_program_options(${name})
  else()
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)  # as src/ builds its libraries
  endif()
  target_link_libraries(${name} PRIVATE ${ARGN} orv_warnings)
  target_precompile_headers(${name} PRIVATE ${${headers}})
endfunction()

if(ORV_PCH)
  # clang records the headers' times in a precompiled header unless told not
  # to, and ccache does not cache what uses such a header.
  add_compile_options("$<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>")
  orv_pch_holder(orv_pch_core LIBRARY ORV_PCH_CORE_HEADERS Qt6::Core)
  orv_pch_holder(orv_pch_widgets LIBRARY ORV_PCH_WIDGETS_HEADERS Qt6::Widgets)
  orv_pch_holder(orv_pch_test PROGRAM ORV_PCH_TEST_HEADERS Qt6::Test Qt6::Widgets)
endif()

# orv_links_qt_widgets(<target> <var>): whether target compiles with Qt
# Widgets: links it itself, or through what a library it links passes on.
function(orv_links_qt_widgets target var)
  get_target_property(queue ${target} LINK_LIBRARIES)
  set(seen)
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^\\$<" OR item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    if(item STREQUAL "Qt6::Widgets")
      set(found TRUE)
      break()
    endif()
    get_target_property(passed ${item} INTERFACE_LINK_LIBRARIES)
    if(passed)
      list(APPEND queue ${passed})
    endif()
  endwhile()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# orv_precompile_libraries(<folder>): every library made in folder and the
# folders below it reuses the libraries' precompiled header of its kind.
function(orv_precompile_libraries folder)
  if(NOT ORV_PCH)
    return()
  endif()
  get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
      continue()
    endif()
    orv_links_qt_widgets(${target} widgets)
    if(widgets)
      target_precompile_headers(${target} REUSE_FROM orv_pch_widgets)
    else()
      target_precompile_headers(${target} REUSE_FROM orv_pch_core)
    endif()
  endforeach()
  get_property(folders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS folders)
    orv_precompile_libraries("${sub}")
  endforeach()
endfunction()

# orv_precompile_test(<target>): a test program reuses the tests' header.
# Its moc file list stays without: a test's classes are moc'ed into its own
# file (#include "tst_x.moc"), so the list is empty, and loading the header
# would be all its compile time.
function(orv_precompile_test target)
  if(ORV_PCH)
    target_precompile_headers(${target} REUSE_FROM orv_pch_test)
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()
