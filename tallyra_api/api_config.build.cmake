# Backend addresses of the short server names and the application identifier (build configuration).
set(TALLYRA_APP_ID "2f9aaf22-d4f8-4461-8545-4c95d30cf4f2" CACHE STRING "Application identifier sent when linking a device")
set(TALLYRA_SERVER_PRODUCTION "https://api.tallyra.example" CACHE STRING "Production backend, where onboarding connects unless TALLYRA_BACKEND is set")
set(TALLYRA_SERVER_STAGE "https://stage.tallyra.example" CACHE STRING "Backend of the short name stage")
set(TALLYRA_SERVER_LOCAL "http://localhost:3010/vx" CACHE STRING "Backend of the short name local")
set(TALLYRA_SERVER_BRANNEXFI "https://brannex-fi.tallyra.example" CACHE STRING "Backend of the short name brannexfi")
set(TALLYRA_SERVER_BRANNEXNO "https://brannex-no.tallyra.example" CACHE STRING "Backend of the short name brannexno")
set(TALLYRA_SERVER_BRANNEXDK "https://brannex-dk.tallyra.example" CACHE STRING "Backend of the short name brannexdk")
set(TALLYRA_SERVER_BRANNEXSE "https://brannex-se.tallyra.example" CACHE STRING "Backend of the short name brannexse")
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/api_config.cpp PROPERTIES COMPILE_DEFINITIONS
  "TALLYRA_APP_ID=\"${TALLYRA_APP_ID}\";TALLYRA_SERVER_PRODUCTION=\"${TALLYRA_SERVER_PRODUCTION}\";TALLYRA_SERVER_STAGE=\"${TALLYRA_SERVER_STAGE}\";TALLYRA_SERVER_LOCAL=\"${TALLYRA_SERVER_LOCAL}\";TALLYRA_SERVER_BRANNEXFI=\"${TALLYRA_SERVER_BRANNEXFI}\";TALLYRA_SERVER_BRANNEXNO=\"${TALLYRA_SERVER_BRANNEXNO}\";TALLYRA_SERVER_BRANNEXDK=\"${TALLYRA_SERVER_BRANNEXDK}\";TALLYRA_SERVER_BRANNEXSE=\"${TALLYRA_SERVER_BRANNEXSE}\"")
