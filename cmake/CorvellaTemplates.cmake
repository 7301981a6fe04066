# Dialog templates: Qt Designer .ui files named after their template number (2003.ui). Each is
# compiled with uic at build time into a setup function, and the numbers and functions go into
# one table that the window framework searches (src/framework/DialogTemplates.h), so nothing
# parses .ui files at run time.
#
#   corvella_compile_templates(TARGET <target> TABLE <symbol> FILES <a.ui> ...)
#
# adds the generated sources to TARGET and defines the table TABLE and its length TABLECount.
# Promoted widgets name their header in the .ui; TARGET needs that header's folder as an
# include directory.
function(corvella_compile_templates)
  cmake_parse_arguments(ARG "" "TARGET;TABLE" "FILES" ${ARGN})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TABLE})
  file(MAKE_DIRECTORY ${work})
  set(declarations "")
  set(entries "")
  set(count 0)
  list(SORT ARG_FILES)
  foreach(ui ${ARG_FILES})
    get_filename_component(number ${ui} NAME_WE)
    if(NOT number MATCHES "^[0-9]+$" OR number GREATER 65535)
      message(FATAL_ERROR "${ui}: a template file is named after its number (0 to 65535)")
    endif()
    file(READ ${ui} content)
    # The form's own class comes first; promoted widgets list theirs further down.
    if(NOT content MATCHES "<class>([A-Za-z_][A-Za-z0-9_]*)</class>")
      message(FATAL_ERROR "${ui}: no form class")
    endif()
    set(form ${CMAKE_MATCH_1})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ui})
    set(header ${work}/ui_${number}.h)
    add_custom_command(OUTPUT ${header}
      COMMAND Qt6::uic -o ${header} ${ui}
      DEPENDS ${ui} Qt6::uic
      COMMENT "Compiling dialog template ${number}"
      VERBATIM)
    set(function "CorvellaSetup_${ARG_TABLE}_${number}")
    file(CONFIGURE OUTPUT ${work}/template_${number}.cpp CONTENT
"// Generated from ${ui}. Do not edit.
#include <QDialog>
#include \"ui_${number}.h\"

void ${function}(QDialog* dialog) {
  Ui::${form} form;
  form.setupUi(dialog);
}
")
    set_source_files_properties(${work}/template_${number}.cpp PROPERTIES OBJECT_DEPENDS ${header})
    target_sources(${ARG_TARGET} PRIVATE ${work}/template_${number}.cpp ${header})
    string(APPEND declarations "void ${function}(QDialog* dialog);\n")
    string(APPEND entries "    {${number}, &${function}},\n")
    math(EXPR count "${count} + 1")
  endforeach()
  if(count EQUAL 0)
    set(entries "    {-1, nullptr},\n")
  endif()
  file(CONFIGURE OUTPUT ${work}/table.cpp CONTENT
"// Generated: the dialog templates of this program. Do not edit.
#include \"framework/DialogTemplates.h\"

${declarations}
extern const DialogTemplateEntry ${ARG_TABLE}[] = {
${entries}};
extern const int ${ARG_TABLE}Count = ${count};
")
  target_sources(${ARG_TARGET} PRIVATE ${work}/table.cpp)
  target_include_directories(${ARG_TARGET} PRIVATE ${work} ${PROJECT_SOURCE_DIR}/src)
endfunction()
