# QL_SANITIZE=address builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# QL_SANITIZE=thread with ThreadSanitizer. Use a separate build folder for each.
set(QL_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
set_property(CACHE QL_SANITIZE PROPERTY STRINGS "" address thread)

if(QL_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(QL_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT QL_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QL_SANITIZE must be empty, address or thread")
endif()

# QL_FUZZ=ON (clang only) instruments everything for libFuzzer and builds the
# fuzz targets under tests/fuzz, with AddressSanitizer.
option(QL_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(QL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
