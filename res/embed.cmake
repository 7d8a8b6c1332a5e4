# Writes OUTPUT: a C++ source holding the resource script and every picture in res/ as byte
# arrays, so the program needs no files beside it. Run by the build whenever an input changes.
#   cmake -DOUTPUT=file.cpp -DSCRIPT=byteloom.rc "-DFILES=a.png;b.png" -P embed.cmake

function(byte_array path out_var)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  # Sixteen bytes a line keeps the generated file readable in a debugger.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  set(${out_var} "${bytes}" PARENT_SCOPE)
  set(${out_var}_size ${size} PARENT_SCOPE)
endfunction()

byte_array("${SCRIPT}" script)
set(text "// Generated from res/ by res/embed.cmake; do not edit.\n\n")
string(APPEND text "#include \"res/program_resources.h\"\n\n")
string(APPEND text "// The script, with a zero after it.\n")
string(APPEND text "const BYTE g_resourceScript[] = {\n    ${script}0x00};\n")
string(APPEND text "const DWORD g_cbResourceScript = ${script_size};\n\n")

set(index 0)
set(table "")
foreach(path IN LISTS FILES)
  get_filename_component(name "${path}" NAME)
  byte_array("${path}" data)
  string(APPEND text "static const BYTE kFile${index}[] = {\n    ${data}};\n")
  string(APPEND table "    {\"${name}\", kFile${index}, ${data_size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
if(index EQUAL 0)
  set(table "    {nullptr, nullptr, 0},\n")  # an array cannot be empty; the count says 0
endif()
string(APPEND text "\nconst RESOURCEFILE g_resourceFiles[] = {\n${table}};\n")
string(APPEND text "const UINT g_nResourceFiles = ${index};\n")

# Rewrite only on change, so that an unchanged script does not rebuild its dependents.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
