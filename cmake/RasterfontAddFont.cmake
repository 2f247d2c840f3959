# rasterfont_add_font(<target> PROJECT <file.rfont> [FORMAT <format>] [OUTPUT <file>])
#
# Adds a build step that writes the export of a font project with rasterfont-cli build: OUTPUT
# (by default <project name> with the format's extension, in <build dir>/rasterfont) joins
# <target>'s sources and its folder the target's include path. The step depends on the project
# file, the font file it names and the program, so the font is written again when one of them
# changes and never otherwise.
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
  get_filename_component(project_name "${project}" NAME_WE)
  # What the project says of its format and font file; read again when the project changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${project}")
  file(STRINGS "${project}" format_line REGEX "^format ")
  file(STRINGS "${project}" font_line REGEX "^font-file ")
  set(format "${ARG_FORMAT}")
  if(NOT format AND format_line)
    string(REGEX REPLACE "^format +" "" format "${format_line}")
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
  set(output "${ARG_OUTPUT}")
  if(NOT output)
    set(output "${project_name}${extension_${format}}")
  endif()
  get_filename_component(output "${output}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}/rasterfont")
  get_filename_component(output_dir "${output}" DIRECTORY)
  set(depends "${project}" "$<TARGET_FILE:rasterfont::cli>")
  if(font_line)
    string(REGEX REPLACE "^font-file +" "" font_file "${font_line}")
    get_filename_component(font_file "${font_file}" ABSOLUTE BASE_DIR "${project_dir}")
    list(APPEND depends "${font_file}")
  endif()
  set(format_arguments)
  if(ARG_FORMAT)
    set(format_arguments --format "${ARG_FORMAT}")
  endif()
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
    COMMAND rasterfont::cli build "${project}" ${format_arguments} -o "${output}"
    DEPENDS ${depends}
    COMMENT "Writing the font ${output} from ${project}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
  target_include_directories(${target} PRIVATE "${output_dir}")
endfunction()
