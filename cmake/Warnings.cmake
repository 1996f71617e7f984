# Our own targets compile with every useful warning, and warnings are errors.
add_library(trvkau_warnings INTERFACE)
target_compile_options(trvkau_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Werror)
