# The folder the theme fonts are loaded from (scripts/install-deps fills it); TALLYRA_FONT_DIR in the
# environment overrides it at run time. Without fonts there the system font is used.
if(DEFINED ENV{TALLYRA_FONT_CACHE})
  set(_tallyra_font_default "$ENV{TALLYRA_FONT_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(_tallyra_font_default "$ENV{XDG_CACHE_HOME}/tallyra/fonts")
else()
  set(_tallyra_font_default "$ENV{HOME}/.cache/tallyra/fonts")
endif()
set(TALLYRA_FONT_DIR "${_tallyra_font_default}" CACHE PATH "Folder with the IBM Plex font files")
target_compile_definitions(${TALLYRA_LAYER} PRIVATE TALLYRA_FONT_DIR="${TALLYRA_FONT_DIR}")
