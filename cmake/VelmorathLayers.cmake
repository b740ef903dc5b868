# One static library per layer. Its sources are the .cpp files of the layer's
# folder; files under a "wx/" folder belong to the wx side and are left out,
# and so are those under a "play/" folder: the program's scripted test
# player, which goes into the program itself (velmorath_play_sources).
# A generated empty unit keeps a layer that has no code yet a real library, so
# its links never change form as the layer fills.
# The folders are matched below dir only, so that a tree checked out under
# a folder of one of these names builds alike.
function(velmorath_layer name dir)
  file(GLOB_RECURSE _srcs RELATIVE "${dir}" CONFIGURE_DEPENDS "${dir}/*.cpp")
  list(FILTER _srcs EXCLUDE REGEX "(^|/)wx/")
  list(FILTER _srcs EXCLUDE REGEX "(^|/)play/")
  # A "module/" folder holds a shared module of its own (see platform/).
  list(FILTER _srcs EXCLUDE REGEX "(^|/)module/")
  list(TRANSFORM _srcs PREPEND "${dir}/")
  set(_anchor "${CMAKE_BINARY_DIR}/layers/${name}_anchor.cpp")
  if(NOT EXISTS "${_anchor}")
    file(WRITE "${_anchor}" "// keeps the layer ${name} a library while it is empty\n")
  endif()
  add_library(${name} STATIC ${_srcs} "${_anchor}")
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
endfunction()

# Sources of a layer's wx side (files under its "wx/" folder).
function(velmorath_wx_sources out dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/wx/*.cpp")
  set(${out} ${_srcs} PARENT_SCOPE)
endfunction()

# Sources of a program's scripted test player (files under its "play/" folder).
function(velmorath_play_sources out dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/play/*.cpp")
  set(${out} ${_srcs} PARENT_SCOPE)
endfunction()

# velmorath_generator(<name> <sources>...): a content generator run at build
# time; with VELMORATH_TOOLS_FROM the one that build made, unbuilt here.
# Returns whether it is built here (in <name>_BUILT).
function(velmorath_generator name)
  if(VELMORATH_TOOLS_FROM)
    set(_tool "${VELMORATH_TOOLS_FROM}/tools/${name}/${name}")
    if(NOT EXISTS "${_tool}")
      message(FATAL_ERROR "${_tool} is not built: build ${VELMORATH_TOOLS_FROM} first")
    endif()
    add_executable(${name} IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${_tool}")
    set(${name}_BUILT FALSE PARENT_SCOPE)
  else()
    add_executable(${name} ${ARGN})
    set(${name}_BUILT TRUE PARENT_SCOPE)
  endif()
endfunction()
