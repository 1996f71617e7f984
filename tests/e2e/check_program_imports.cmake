# Reads the import table of the program as the release package holds it and fails on any library
# that is not one of the system's known DLLs: Windows looks for any other library that a program
# imports in the program's own folder first, where a planted copy would be run. The program loads
# every other library late, from the system directory only.
#
#   cmake -D OBJDUMP=... -D PROGRAM=.../TrolvikAutoUpdate.exe -P check_program_imports.cmake
cmake_minimum_required(VERSION 3.25)

# The libraries that Windows 10 and 11 always map from the system directory: the values of the
# registry key HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs, and
# ntdll.dll, which every process has before its imports are read. Names compare without case.
set(known_dlls
    advapi32.dll clbcatq.dll combase.dll comdlg32.dll coml2.dll difxapi.dll gdi32.dll gdiplus.dll
    imagehlp.dll imm32.dll kernel32.dll msctf.dll msvcrt.dll normaliz.dll nsi.dll ntdll.dll ole32.dll
    oleaut32.dll psapi.dll rpcrt4.dll sechost.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll
    user32.dll wldap32.dll wow64.dll wow64cpu.dll wow64win.dll ws2_32.dll)

execute_process(
    COMMAND ${OBJDUMP} -p ${PROGRAM}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE headers
    ERROR_VARIABLE headers)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read ${PROGRAM}:\n${headers}")
endif()

# objdump lists the import table first and the delay-import table after it; only the first is
# read at the program's start.
string(FIND "${headers}" "The Import Tables" import_start)
if(import_start EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} has no import table")
endif()
string(SUBSTRING "${headers}" ${import_start} -1 imports)
string(FIND "${imports}" "Delay Import" delay_start)
if(NOT delay_start EQUAL -1)
    string(SUBSTRING "${imports}" 0 ${delay_start} imports)
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" names "${imports}")
list(TRANSFORM names REPLACE "DLL Name: " "")
if(NOT names)
    message(FATAL_ERROR "no library found in the import table of ${PROGRAM}:\n${imports}")
endif()
set(unknown)
foreach(name IN LISTS names)
    string(TOLOWER ${name} lower_name)
    if(NOT lower_name IN_LIST known_dlls)
        list(APPEND unknown ${name})
    endif()
endforeach()
if(unknown)
    message(FATAL_ERROR "${PROGRAM} imports libraries that are not known DLLs: ${unknown}\n"
                        "(all its imports: ${names})")
endif()
message(STATUS "${PROGRAM} imports only known DLLs: ${names}")
