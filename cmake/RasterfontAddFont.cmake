# rasterfont_add_font(<target> PROJECT <file.rfont> [FORMAT <format>] [OUTPUT <file>])
#
# Adds a build step that writes the export of a font project with rasterfont-cli build: OUTPUT
# (by default the project's file name without .rfont, with the format's extension, in
# <build dir>/rasterfont/<target>) joins <target>'s sources and its folder the target's include
# path. The step depends on the project file, the font file it names and the program, so the
# font is written again when one of them changes and never otherwise. Two projects that would
# write the same file fail at configure time, naming both.
function(rasterfont_add_font target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "PROJECT;FORMAT;OUTPUT" "")
  if(NOT ARG_PROJECT)
    message(FATAL_ERROR "rasterfont_add_font(${target}): PROJECT <file.rfont> is required")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "rasterfont_add_font(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  get_filename_component(project "${ARG_PROJECT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT EXISTS "${project}")
    message(FATAL_ERROR "rasterfont_add_font(${target}): ${project} is not there")
  endif()
  get_filename_component(project_dir "${project}" DIRECTORY)
  # The whole name but .rfont: menu.small.rfont and menu.large.rfont write different files.
  get_filename_component(project_name "${project}" NAME)
  string(REGEX REPLACE "\\.[Rr][Ff][Oo][Nn][Tt]$" "" project_name "${project_name}")
  # What the project says of its format and font file; read again when the project changes. The
  # lines are taken as the project reader takes them: blanks around a value are no part of it.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${project}")
  file(STRINGS "${project}" format_line REGEX "^[ \t]*format[ \t]")
  file(STRINGS "${project}" font_line REGEX "^[ \t]*font-file[ \t]")
  set(format "${ARG_FORMAT}")
  if(NOT format AND format_line)
    string(REGEX REPLACE "^[ \t]*format[ \t]+" "" format "${format_line}")
    string(STRIP "${format}" format)
  endif()
  if(NOT format)
    set(format cpp)
  endif()
  set(extension_cpp .h)
  set(extension_c .h)
  set(extension_gfx .h)
  set(extension_asm .inc)
  set(extension_avr-asm .inc)
  set(extension_txt .txt)
  set(extension_bdf .bdf)
  set(extension_u8g2 .h)   # included after u8g2.h
  set(extension_lvgl .c)   # compiled beside LVGL
  set(output "${ARG_OUTPUT}")
  if(NOT output)
    set(output "${project_name}${extension_${format}}")
  endif()
  get_filename_component(output "${output}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}/rasterfont/${target}")
  get_filename_component(output_dir "${output}" DIRECTORY)
  # One project a file: another writing the same one would replace it unseen.
  get_property(written GLOBAL PROPERTY RASTERFONT_OUTPUT_${output})
  if(written)
    message(FATAL_ERROR "rasterfont_add_font(${target}): ${project} would write ${output}, which ${written} "
                        "writes already; give one of them OUTPUT <file>")
  endif()
  set_property(GLOBAL PROPERTY RASTERFONT_OUTPUT_${output} "${project}")
  # Each path one dependency, whatever it holds: given as one quoted argument with its
  # semicolons escaped, as add_custom_command would split it into two otherwise.
  string(REPLACE ";" "\\;" project_dependency "${project}")
  set(font_dependency "${project_dependency}")  # no font file: the project once more
  if(font_line)
    string(REGEX REPLACE "^[ \t]*font-file[ \t]+" "" font_file "${font_line}")
    string(REPLACE "\\;" ";" font_file "${font_file}")  # file(STRINGS) escapes a line's semicolons
    string(STRIP "${font_file}" font_file)
    get_filename_component(font_file "${font_file}" ABSOLUTE BASE_DIR "${project_dir}")
    string(REPLACE ";" "\\;" font_dependency "${font_file}")
  endif()
  set(format_arguments)
  if(ARG_FORMAT)
    set(format_arguments --format "${ARG_FORMAT}")
  endif()
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
    COMMAND rasterfont::cli build "${project}" ${format_arguments} -o "${output}"
    DEPENDS "${project_dependency}" "${font_dependency}" "$<TARGET_FILE:rasterfont::cli>"
    COMMENT "Writing the font ${output} from ${project}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
  target_include_directories(${target} PRIVATE "${output_dir}")
endfunction()
