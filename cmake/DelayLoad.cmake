# Links libraries of the system that are not among its known DLLs (and known DLLs that a start does
# not need at once) so that the program loads each one on its first call instead of at its start.
# Windows looks for a library that the import table names in the program's own folder first, so a
# program unpacked beside a planted VERSION.dll would run that; a library loaded later is looked for
# only in the system directory, which the program makes the one place to look at its first line.
#
# For each library, the toolchain's import library gives the names it exports; dlltool makes from
# them a delay-import library in the build tree, whose calls load the library when first made.
#
#   trvkau_link_delay_loaded(target PUBLIC|PRIVATE|INTERFACE name=DLL.dll ...)
function(trvkau_link_delay_loaded target scope)
    set(directory ${CMAKE_BINARY_DIR}/delay-loaded)
    file(MAKE_DIRECTORY ${directory})
    set(libraries)
    foreach(pair IN LISTS ARGN)
        string(REPLACE "=" ";" pair ${pair})
        list(GET pair 0 name)
        list(GET pair 1 dll)
        find_library(import_library_${name} NAMES lib${name}.a REQUIRED NO_CACHE)
        execute_process(
            COMMAND ${CMAKE_NM} --defined-only -g ${import_library_${name}}
            OUTPUT_VARIABLE symbols
            COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCHALL "__imp_[A-Za-z0-9_]+" imports "${symbols}")
        list(TRANSFORM imports REPLACE "^__imp_" "    ")
        list(REMOVE_DUPLICATES imports)
        list(JOIN imports "\n" exports)
        set(definition ${directory}/${name}.def)
        file(CONFIGURE OUTPUT ${definition} CONTENT "LIBRARY ${dll}\nEXPORTS\n${exports}\n")
        set(library ${directory}/lib${name}_delay.a)
        add_custom_command(
            OUTPUT ${library}
            COMMAND ${CMAKE_DLLTOOL} --input-def ${definition} --dllname ${dll}
                    --output-delaylib ${library}
            DEPENDS ${definition}
            COMMENT "Making the delay-import library of ${dll}"
            VERBATIM)
        list(APPEND libraries ${library})
    endforeach()
    add_custom_target(${target}_delay_libraries DEPENDS ${libraries})
    add_dependencies(${target} ${target}_delay_libraries)
    target_link_libraries(${target} ${scope} ${libraries})
endfunction()
