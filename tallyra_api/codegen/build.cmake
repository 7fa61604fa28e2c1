# The wire records and enumerations are generated from the API description into the build tree.
add_executable(tallyra_codegen ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(tallyra_codegen PRIVATE yaml-cpp nlohmann_json::nlohmann_json)
set_target_properties(tallyra_codegen PROPERTIES AUTOMOC OFF)

set(TALLYRA_API_DESCRIPTION ${CMAKE_CURRENT_LIST_DIR}/../apispec/tallyra-core.yaml)
# The test build also generates the schemas that only the engine's own tests use.
set(_tallyra_descriptions ${TALLYRA_API_DESCRIPTION})
if(TALLYRA_BUILD_TESTS)
  list(APPEND _tallyra_descriptions ${PROJECT_SOURCE_DIR}/tests/tallyra_api/wire/engine_schemas.yaml)
endif()
set(_tallyra_gen_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
# Record definitions are split into this many sources so that they compile in parallel.
set(_tallyra_gen_chunks 8)
set(_tallyra_gen_sources ${_tallyra_gen_dir}/registry.cpp ${_tallyra_gen_dir}/secrets.cpp)
math(EXPR _last "${_tallyra_gen_chunks} - 1")
foreach(_i RANGE ${_last})
  list(APPEND _tallyra_gen_sources ${_tallyra_gen_dir}/record_${_i}.cpp)
endforeach()

# The generator rewrites only files whose text changed; the stamp tells ninja it ran. Ninja looks
# again after the run only at files it knows as outputs, so the headers of the last generation are
# named too: otherwise the first build after a change to the description keeps objects compiled
# against the old headers. A header that is new has no users yet; the glob notices new and removed
# headers and configures again.
file(GLOB _tallyra_gen_headers CONFIGURE_DEPENDS ${_tallyra_gen_dir}/tallyra_api/gen/*.h)
add_custom_command(
  OUTPUT ${_tallyra_gen_dir}/stamp
  BYPRODUCTS ${_tallyra_gen_sources} ${_tallyra_gen_headers}
  COMMAND tallyra_codegen ${_tallyra_descriptions} ${_tallyra_gen_dir} ${_tallyra_gen_chunks}
  COMMAND ${CMAKE_COMMAND} -E touch ${_tallyra_gen_dir}/stamp
  DEPENDS tallyra_codegen ${_tallyra_descriptions}
  COMMENT "Generating wire records from the API description"
  VERBATIM)
add_custom_target(tallyra_wire_generated DEPENDS ${_tallyra_gen_dir}/stamp)

# The shards are large and built in parallel: never batched with other sources.
set_source_files_properties(${_tallyra_gen_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
target_sources(tallyra_api PRIVATE ${_tallyra_gen_sources})
add_dependencies(tallyra_api tallyra_wire_generated)
target_include_directories(tallyra_api PUBLIC ${_tallyra_gen_dir})
target_link_libraries(tallyra_api PUBLIC yaml-cpp)
