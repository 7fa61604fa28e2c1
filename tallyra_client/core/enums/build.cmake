# The client enumerations: the generator turns the tables into C++, reading the wire twins' members
# from the API description.
set(_enums_dir ${CMAKE_CURRENT_SOURCE_DIR}/core/enums)
set(_enums_out ${TALLYRA_LAYER_GEN}/core/enums)
set(_enums_description ${CMAKE_SOURCE_DIR}/tallyra_api/apispec/tallyra-core.yaml)
set(_enums_tables order_enums payment_enums product_enums service_enums customer_enums tenant_enums)

add_executable(tallyra_enums_gen ${_enums_dir}/tools/enums_gen.cpp)
target_link_libraries(tallyra_enums_gen PRIVATE yaml-cpp)
set_target_properties(tallyra_enums_gen PROPERTIES AUTOMOC OFF)
tallyra_warnings(tallyra_enums_gen)

set(_enums_inputs "")
set(_enums_outputs "")
foreach(_t IN LISTS _enums_tables)
  list(APPEND _enums_inputs ${_enums_dir}/tables/${_t}.table)
  list(APPEND _enums_outputs ${_enums_out}/${_t}.h ${_enums_out}/${_t}.cpp)
endforeach()

# The generator rewrites only files whose text changed; the stamp tells ninja it ran.
add_custom_command(
  OUTPUT ${_enums_out}/stamp
  BYPRODUCTS ${_enums_outputs}
  COMMAND tallyra_enums_gen ${_enums_description} ${_enums_out} ${_enums_inputs}
  COMMAND ${CMAKE_COMMAND} -E touch ${_enums_out}/stamp
  DEPENDS tallyra_enums_gen ${_enums_description} ${_enums_inputs}
  COMMENT "Generating the client enumerations"
  VERBATIM)
add_custom_target(tallyra_enums_generated DEPENDS ${_enums_out}/stamp)
set_source_files_properties(${_enums_outputs} PROPERTIES GENERATED TRUE SKIP_AUTOMOC ON)
target_sources(${TALLYRA_LAYER} PRIVATE ${_enums_outputs})
add_dependencies(${TALLYRA_LAYER} tallyra_enums_generated)
