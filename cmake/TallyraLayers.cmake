# The layers of the client, bottom to top, linked into one shared library, `app`. A layer's code sees
# the headers of its own folders and of the layers it links, and nothing else: each layer exports an
# include root of its own holding links to its folders, so an include against the layers does not
# compile. Each layer <name> is three targets: <name>_headers (its include root and what it links,
# usage only), <name>_code (its objects) and <name>, what a program or test links (its headers and
# the library, target tallyra_client). One library instead of ten: the loader maps, relocates and
# looks up one, and what the layers share (the API package and its resource, inline functions) is in
# it once.

set_property(GLOBAL PROPERTY TALLYRA_LAYERS "")
option(TALLYRA_LOCAL_INLINES "Keep the layers' inline functions out of their dynamic symbol tables" ON)

# The loader applies a layer's relative relocations (its vtables' and tables' pointers into itself,
# about 49 000 in the ten layers) from a packed bitmap instead of 24 bytes each: lld says so with
# --pack-dyn-relocs=relr, GNU ld 2.38 and later with -z pack-relative-relocs (glibc 2.36 reads both).
# The check links with the linker of the build and fails on a warning: lld takes an unknown -z for one.
include(CheckLinkerFlag)
set(TALLYRA_PACKED_RELOCS "")
set(_check -Wl,--fatal-warnings)
if(TALLYRA_LINKER AND TALLYRA_HAVE_LINKER_${TALLYRA_LINKER})
  list(APPEND _check -fuse-ld=${TALLYRA_LINKER})
endif()
foreach(_flag -Wl,--pack-dyn-relocs=relr -Wl,-z,pack-relative-relocs)
  string(MAKE_C_IDENTIFIER "TALLYRA_HAVE_${TALLYRA_LINKER}${_flag}" _have)
  check_linker_flag(CXX "${_check};${_flag}" ${_have})
  if(${_have})
    set(TALLYRA_PACKED_RELOCS ${_flag})
    break()
  endif()
endforeach()

# tallyra_layer(<name> FOLDERS <folder>... [LINKS <target>...])
# The folders are paths below the current source folder. A folder claimed by a lower layer (one
# below a higher layer's folder) is left out of the higher layer. Every *build.cmake
# file in the folders is included afterwards with TALLYRA_LAYER naming the target of its code,
# TALLYRA_LAYER_HEADERS that of its usage and TALLYRA_LAYER_GEN the folder for generated sources whose
# headers the layer exports. After the last layer, tallyra_client_library() links the library.
function(tallyra_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 L "" "" "FOLDERS;LINKS")
  get_property(_claimed GLOBAL PROPERTY TALLYRA_LAYER_FOLDERS)
  set(_root ${CMAKE_CURRENT_BINARY_DIR}/include/${name})
  set(_gen ${CMAKE_CURRENT_BINARY_DIR}/gen/${name})
  file(REMOVE_RECURSE ${_root})
  file(MAKE_DIRECTORY ${_root} ${_gen})

  set(_sources "")
  set(_hooks "")
  foreach(_folder IN LISTS L_FOLDERS)
    set(_dir ${CMAKE_CURRENT_SOURCE_DIR}/${_folder})
    # The lower layers' subfolders of this folder.
    set(_taken "")
    foreach(_c IN LISTS _claimed)
      string(FIND "${_c}" "${_folder}/" _at)
      if(_at EQUAL 0)
        list(APPEND _taken ${_c})
      endif()
    endforeach()

    if(_taken)
      # Links to each entry of the folder that no lower layer holds.
      file(MAKE_DIRECTORY ${_root}/${_folder})
      file(GLOB _entries RELATIVE ${_dir} CONFIGURE_DEPENDS ${_dir}/*)
      foreach(_e IN LISTS _entries)
        if(NOT "${_folder}/${_e}" IN_LIST _taken)
          file(CREATE_LINK ${_dir}/${_e} ${_root}/${_folder}/${_e} SYMBOLIC)
        endif()
      endforeach()
    else()
      get_filename_component(_parent ${_root}/${_folder} DIRECTORY)
      file(MAKE_DIRECTORY ${_parent})
      file(CREATE_LINK ${_dir} ${_root}/${_folder} SYMBOLIC)
    endif()

    file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/*.h)
    file(GLOB_RECURSE _found_hooks CONFIGURE_DEPENDS ${_dir}/*build.cmake)
    foreach(_t IN LISTS _taken)
      list(FILTER _found EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${_t}/")
      list(FILTER _found_hooks EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${_t}/")
    endforeach()
    # Generators and build helpers are programs of their own.
    list(FILTER _found EXCLUDE REGEX "/tools/")
    list(APPEND _sources ${_found})
    list(APPEND _hooks ${_found_hooks})
    set_property(GLOBAL APPEND PROPERTY TALLYRA_LAYER_FOLDERS ${_folder})
    set_property(GLOBAL APPEND PROPERTY TALLYRA_LAYER_OF_${_folder} ${name})
  endforeach()

  get_property(_layers GLOBAL PROPERTY TALLYRA_LAYERS)
  add_library(${name}_headers INTERFACE)
  target_include_directories(${name}_headers INTERFACE ${_root} ${_gen})
  set(_uses "")
  foreach(_link IN LISTS L_LINKS)
    if(_link IN_LIST _layers)
      # A lower layer, whose code is in `app`: named here, an object library gives its usage only
      # (and its generated headers come before this layer's compiles).
      list(APPEND _uses ${_link}_code)
    elseif(TARGET ${_link}_headers)
      # The API package: its usage only.
      list(APPEND _uses ${_link}_headers)
    else()
      list(APPEND _uses ${_link})
    endif()
  endforeach()
  target_link_libraries(${name}_headers INTERFACE ${_uses})

  add_library(${name}_code OBJECT ${_sources})
  target_link_libraries(${name}_code PUBLIC ${name}_headers)
  if(NOT TARGET tallyra_client)
    add_library(tallyra_client SHARED)
  endif()
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${name}_headers tallyra_client)
  # Every start runs a layer's static initialisers. Left among their units' code they are spread over
  # the library, and the page read for each maps its neighbours too (up to 64 kB a fault: 12 MB of the
  # resident set at start). The compiler puts them in sections of their own (-O2 does so by
  # itself, -Og when asked) and lld keeps those sections together only when told (tallyra_app).
  target_compile_options(${name}_code PRIVATE -freorder-functions)
  # A layer below the widgets (linking no layer and not Qt Widgets) takes the common headers of core.
  set(_pch core)
  foreach(_link IN LISTS L_LINKS)
    if(_link STREQUAL "Qt6::Widgets" OR _link IN_LIST _layers)
      set(_pch widgets)
    endif()
  endforeach()
  tallyra_target(${name}_code WIDGETS UNITY PCH ${_pch})
  set_property(GLOBAL APPEND PROPERTY TALLYRA_LAYERS ${name})

  list(SORT _hooks)
  set(TALLYRA_LAYER ${name}_code)
  set(TALLYRA_LAYER_HEADERS ${name}_headers)
  set(TALLYRA_LAYER_GEN ${_gen})
  foreach(_hook IN LISTS _hooks)
    include(${_hook})
  endforeach()
endfunction()

# The layer whose folders hold the path (relative to tallyra_client/); empty when none does.
function(tallyra_layer_of out path)
  get_property(_claimed GLOBAL PROPERTY TALLYRA_LAYER_FOLDERS)
  set(_best "")
  foreach(_c IN LISTS _claimed)
    string(FIND "${path}/" "${_c}/" _at)
    string(LENGTH "${_c}" _len)
    string(LENGTH "${_best}" _best_len)
    if(_at EQUAL 0 AND _len GREATER _best_len)
      set(_best ${_c})
    endif()
  endforeach()
  set(_layer "")
  if(_best)
    get_property(_layer GLOBAL PROPERTY TALLYRA_LAYER_OF_${_best})
  endif()
  set(${out} ${_layer} PARENT_SCOPE)
endfunction()

# tallyra_layer_module(<target> SOURCE <file> DEFINE <macro> [LINKS <target>...])
# Inside a folder's *build.cmake: <file> leaves the layer and becomes a module of its own beside it,
# which the layer loads on first use (widgets/module_beside.h); <macro> gives the layer the module's
# file name.
function(tallyra_layer_module target)
  cmake_parse_arguments(ARG "" "SOURCE;DEFINE" "LINKS" ${ARGN})
  get_target_property(_layer_sources ${TALLYRA_LAYER} SOURCES)
  list(REMOVE_ITEM _layer_sources ${ARG_SOURCE})
  set_property(TARGET ${TALLYRA_LAYER} PROPERTY SOURCES ${_layer_sources})
  add_library(${target} MODULE ${ARG_SOURCE})
  set_property(GLOBAL APPEND PROPERTY TALLYRA_INSTALLED_LIBRARIES ${target})
  target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${TALLYRA_LAYER_HEADERS},INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(${target} PRIVATE ${ARG_LINKS})
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  tallyra_warnings(${target})
  target_compile_definitions(${TALLYRA_LAYER} PRIVATE ${ARG_DEFINE}="$<TARGET_FILE_NAME:${target}>")
  target_link_libraries(${TALLYRA_LAYER} PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(${TALLYRA_LAYER} ${target})
endfunction()

# The library libapp.so (target tallyra_client): every layer's objects, linked with the API package's
# own library; it gives the programs and tests no headers (each layer's target does). Call after the
# last layer.
function(tallyra_client_library)
  get_property(_layers GLOBAL PROPERTY TALLYRA_LAYERS)
  set(_objects "")
  foreach(_layer IN LISTS _layers)
    target_link_libraries(tallyra_client PRIVATE ${_layer}_code)
    list(APPEND _objects $<TARGET_OBJECTS:${_layer}_code>)
  endforeach()
  target_link_libraries(tallyra_client PUBLIC tallyra_api)
  set_property(GLOBAL APPEND PROPERTY TALLYRA_INSTALLED_LIBRARIES tallyra_api)
  target_link_options(tallyra_api PRIVATE -Wl,--no-undefined -Wl,-Bsymbolic-functions ${TALLYRA_PACKED_RELOCS})
  if(TALLYRA_PACKED_RELOCS STREQUAL "-Wl,--pack-dyn-relocs=relr")
    target_sources(tallyra_api PRIVATE ${PROJECT_SOURCE_DIR}/cmake/relr_version_need.cpp)
  endif()
  set_target_properties(tallyra_client PROPERTIES OUTPUT_NAME app)
  set_property(GLOBAL APPEND PROPERTY TALLYRA_INSTALLED_LIBRARIES tallyra_client)
  # Its calls of its own functions bind when it is linked: at start the loader then neither looks
  # them up nor fills their slots (it defines tens of thousands of symbols). Data symbols, the static
  # variables of inline functions among them, stay process-wide.
  target_link_options(tallyra_client PRIVATE -Wl,--no-undefined -Wl,-Bsymbolic-functions ${TALLYRA_PACKED_RELOCS}
                      -Wl,-z,keep-text-section-prefix)
  if(TALLYRA_PACKED_RELOCS STREQUAL "-Wl,--pack-dyn-relocs=relr")
    # The glibc version need that lld leaves out (cmake/relr_version_need.cpp).
    target_sources(tallyra_client PRIVATE ${PROJECT_SOURCE_DIR}/cmake/relr_version_need.cpp)
  else()
    # A library needs one source of its own; this one defines nothing.
    target_sources(tallyra_client PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
  endif()
  tallyra_warnings(tallyra_client)
  # Its inline functions and template instances stay out of its dynamic symbol table: whoever calls
  # one compiles a copy of their own, and four symbols in five are such (their names were most of
  # the library's pages read at start). Their static variables stay process-wide.
  if(TALLYRA_LOCAL_INLINES)
    set(_local ${CMAKE_CURRENT_BINARY_DIR}/tallyra_client_local_inlines.ver)
    add_custom_command(TARGET tallyra_client PRE_LINK
                       COMMAND ${PROJECT_SOURCE_DIR}/cmake/local_inline_symbols ${_local} ${CMAKE_CURRENT_SOURCE_DIR}
                               ${_objects}
                       COMMAND_EXPAND_LISTS VERBATIM)
    target_link_options(tallyra_client PRIVATE -Wl,--version-script=${_local})
    set_property(TARGET tallyra_client APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/local_inline_symbols)
  endif()
endfunction()
