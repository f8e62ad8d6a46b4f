# Build settings shared by every target: C++20, warnings, position-independent code.
add_library(kartevo_common INTERFACE)
target_compile_features(kartevo_common INTERFACE cxx_std_20)
target_compile_options(kartevo_common INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    $<$<BOOL:${KARTEVO_WERROR}>:-Werror>)
target_compile_definitions(kartevo_common INTERFACE _FILE_OFFSET_BITS=64)
