# The three servers and the About window's default web address are fixed values of the program,
# chosen at build time. Tests and the demo point them at loopback.
set(TRVKAU_NIGHTLY_SERVER "http://nightly.trolvik.example" CACHE STRING
    "Base address of the game's nightly-build server (http://host[:port] or https://host[:port], no trailing slash)")
set(TRVKAU_PUBLIC_SERVER "http://ruzazizaraz.trolvik.example" CACHE STRING
    "Base address of the community public server (http://host[:port] or https://host[:port], no trailing slash)")
set(TRVKAU_SELF_SERVER "http://autoupdate.trolvik.example" CACHE STRING
    "Base address of the updater's own web space (http://host[:port] or https://host[:port], no trailing slash)")
set(TRVKAU_DEFAULT_WEBSITE "http://forum.trolvik.example/viewtopic.php?t=trolvik-auto-update" CACHE STRING
    "Web address the About window opens when the Website document cannot be used")

foreach(address TRVKAU_NIGHTLY_SERVER TRVKAU_PUBLIC_SERVER TRVKAU_SELF_SERVER)
    if(NOT ${address} MATCHES "^https?://[^/]+$")
        message(FATAL_ERROR "${address} must be http://host[:port] or https://host[:port] without a trailing slash, not '${${address}}'")
    endif()
endforeach()
