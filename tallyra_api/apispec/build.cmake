# The API description is an asset of the application, under ":/packages/tallyra_api/apispec/".
qt_add_resources(tallyra_api "tallyra_api_apispec"
  PREFIX "/packages/tallyra_api"
  BASE ${CMAKE_CURRENT_LIST_DIR}/..
  FILES ${CMAKE_CURRENT_LIST_DIR}/tallyra-core.yaml)
