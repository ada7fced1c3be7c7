# Shared by the embedding scripts: sets `arrays` to one C array per file
# (`const unsigned char <PREFIX><n>[]`) and `entries` to one initializer
# `{"<name>", <PREFIX><n>, sizeof <PREFIX><n>},` per file, the name being the
# file's name without extension, in upper case when UPPER is true.
function(ixo_embed_arrays prefix upper)
  set(arrays "")
  set(entries "")
  set(n 0)
  foreach(f ${FILES})
    get_filename_component(name ${f} NAME_WE)
    if(upper)
      string(TOUPPER ${name} name)
    endif()
    file(READ ${f} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND arrays "const unsigned char ${prefix}${n}[] = {${bytes}};\n")
    string(APPEND entries "    {\"${name}\", ${prefix}${n}, sizeof ${prefix}${n}},\n")
    math(EXPR n "${n} + 1")
  endforeach()
  set(arrays "${arrays}" PARENT_SCOPE)
  set(entries "${entries}" PARENT_SCOPE)
endfunction()
