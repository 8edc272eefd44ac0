# chalice_set_warnings(<target>): the project's warning set, as errors when CHALICE_WERROR is on.
function(chalice_set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wsuggest-override
    $<$<BOOL:${CHALICE_WERROR}>:-Werror>)
endfunction()
