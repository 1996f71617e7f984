# The program's folders are layers, each a static library of its own that links only the layers
# below it: app -> forms -> {ui, updater}; updater -> lookup -> platform; ui -> platform. The
# window automation of the tests and tools sits on ui.
#
# Sources include headers as "<folder>/name.h". A layer's include directory holds nothing but a link
# to its own folder, and it reaches its users only through the link, so a folder sees its own
# headers and those of the layers below it: an include against the direction does not compile.
function(trvkau_add_layer folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "BELOW")
    set(root ${CMAKE_BINARY_DIR}/layers/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    add_library(trvkau_${folder} STATIC)
    target_include_directories(trvkau_${folder} PUBLIC ${root})
    target_link_libraries(trvkau_${folder} PUBLIC trvkau_warnings ${arg_BELOW})
endfunction()

# Generates the header <folder>/<name> of a layer from <name>.in in the folder, with the values of
# the build, in a directory of the layer's own.
function(trvkau_configure_layer_header folder name)
    set(root ${CMAKE_BINARY_DIR}/generated/${folder})
    configure_file(${CMAKE_SOURCE_DIR}/${folder}/${name}.in ${root}/${folder}/${name} @ONLY)
    target_include_directories(trvkau_${folder} PUBLIC ${root})
endfunction()
