# chalice_set_warnings(<target>): the project's warning set, as errors when CHALICE_WERROR is on.
function(chalice_set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wsuggest-override
    $<$<BOOL:${CHALICE_WERROR}>:-Werror>)
  # GCC 12 at -O2 and above reports overlapping or overflowing copies inside the standard library
  # for plain code such as "m" + std::to_string(n) (GCC bugs 105329, 105651; fixed in GCC 13).
  # They stay visible as warnings, but are not errors with that compiler.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE
      $<$<BOOL:${CHALICE_WERROR}>:-Wno-error=restrict -Wno-error=stringop-overflow>)
  endif()
endfunction()
