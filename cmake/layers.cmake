# Which of our libraries each library may use. The build links exactly these lists
# (chalice_link_layers), tools/check_layering.py keeps every #include "<folder>/..." to them, and
# ARCHITECTURE.md's diagram is generated from them (tools/check_layering.py --write).
# One line per library: its name, its folder, then the libraries it uses.
set(CHALICE_LAYERS
  "engine       engine"
  "toolkit      toolkit       engine"
  "input        input         toolkit engine"
  "game         game          input toolkit engine"
  "battle_view  battle_view   game input toolkit engine"
  "portal_net   portal/net    engine"
  "portal_shell portal/shell  portal_net engine"
  "progress     progress      game portal_net toolkit engine"
  "flow         flow          progress portal_shell portal_net game input toolkit engine"
  "app          app           flow battle_view progress portal_shell portal_net game input toolkit engine"
  "balance      tools/balance game engine"
)

# Links TARGET to the libraries that LIBRARY's line names (PUBLIC, as headers pass them on).
function(chalice_link_layers target library)
  foreach(line IN LISTS CHALICE_LAYERS)
    string(REGEX REPLACE " +" ";" fields "${line}")
    list(GET fields 0 name)
    if(name STREQUAL library)
      list(SUBLIST fields 2 -1 uses)
      if(uses)
        target_link_libraries(${target} PUBLIC ${uses})
      endif()
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "cmake/layers.cmake has no line for ${library}")
endfunction()
