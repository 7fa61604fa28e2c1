# The message catalogue: the generator turns the message files into AppLocalizations.
set(_l10n_dir ${CMAKE_CURRENT_SOURCE_DIR}/l10n)
set(_l10n_out ${TALLYRA_LAYER_GEN}/l10n)
set(_l10n_languages en da de fi nb nn sv)
set(_l10n_chunks 8)

add_executable(tallyra_l10n_gen ${_l10n_dir}/tools/l10n_gen.cpp ${_l10n_dir}/message_syntax.cpp)
target_include_directories(tallyra_l10n_gen PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tallyra_l10n_gen PRIVATE Qt6::Core)
set_target_properties(tallyra_l10n_gen PROPERTIES AUTOMOC OFF)
tallyra_warnings(tallyra_l10n_gen)

set(_l10n_inputs "")
set(_l10n_args "")
foreach(_lang IN LISTS _l10n_languages)
  list(APPEND _l10n_inputs ${_l10n_dir}/messages/${_lang}.msg)
  list(APPEND _l10n_args ${_lang}=${_l10n_dir}/messages/${_lang}.msg)
endforeach()

set(_l10n_outputs ${_l10n_out}/app_localizations.h ${_l10n_out}/app_localizations_keys.cpp)
foreach(_lang IN LISTS _l10n_languages)
  list(APPEND _l10n_outputs ${_l10n_out}/app_localizations_${_lang}.cpp)
endforeach()
math(EXPR _l10n_last "${_l10n_chunks} - 1")
foreach(_i RANGE ${_l10n_last})
  list(APPEND _l10n_outputs ${_l10n_out}/app_localizations_members_${_i}.cpp)
endforeach()

add_custom_command(
  OUTPUT ${_l10n_outputs}
  COMMAND tallyra_l10n_gen ${_l10n_out} ${_l10n_chunks} ${_l10n_args}
  DEPENDS tallyra_l10n_gen ${_l10n_inputs}
  COMMENT "Generating the message catalogue"
  VERBATIM)
set_source_files_properties(${_l10n_outputs} PROPERTIES GENERATED TRUE SKIP_AUTOMOC ON SKIP_UNITY_BUILD_INCLUSION ON)
target_sources(${TALLYRA_LAYER} PRIVATE ${_l10n_outputs})

# Bokmål texts of Qt's own dialogs (Qt ships none), compiled into the layer as a resource.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
set(_qt_nb_qm ${_l10n_out}/qtbase_nb.qm)
add_custom_command(
  OUTPUT ${_qt_nb_qm}
  COMMAND Qt6::lrelease -silent ${_l10n_dir}/qt/qtbase_nb.ts -qm ${_qt_nb_qm}
  DEPENDS ${_l10n_dir}/qt/qtbase_nb.ts
  COMMENT "Compiling the Bokmål texts of Qt's dialogs"
  VERBATIM)
qt_add_resources(${TALLYRA_LAYER} tallyra_qt_texts PREFIX /tallyra/qt BASE ${_l10n_out} FILES ${_qt_nb_qm})
