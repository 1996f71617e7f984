# The build installs and fetches nothing: tools/install-dependencies.sh does, and configure stops,
# naming that script, when something it put there is missing.
function(trvkau_fail_for_missing what)
    message(FATAL_ERROR "${what} missing: run tools/install-dependencies.sh (as root or with sudo), "
                        "which installs it")
endfunction()

# Fails when a compiler that a preset names (clang++, say) is not there, before CMake looks for it.
function(trvkau_require_named_compilers)
    foreach(language C CXX)
        set(compiler "${CMAKE_${language}_COMPILER}")
        if(compiler AND NOT IS_ABSOLUTE "${compiler}")
            find_program(found NAMES ${compiler} NO_CACHE)
            if(NOT found)
                trvkau_fail_for_missing("The compiler ${compiler} is")
            endif()
        endif()
    endforeach()
endfunction()

# Fails when one of the programs is found neither on the PATH nor in /usr/sbin (Debian's servers).
function(trvkau_require_programs)
    set(missing)
    foreach(program IN LISTS ARGN)
        string(MAKE_C_IDENTIFIER ${program} id)
        find_program(TRVKAU_PROGRAM_${id} ${program} PATHS /usr/sbin /sbin)
        if(NOT TRVKAU_PROGRAM_${id})
            list(APPEND missing ${program})
        endif()
    endforeach()
    if(missing)
        list(JOIN missing ", " names)
        trvkau_fail_for_missing("The programs ${names} are")
    endif()
endfunction()
