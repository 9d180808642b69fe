# The site table and its dialog.
target_sources(orvane_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/site_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/site_location.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_navigator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/basea.cpp
)

# The shipped site table, installed beside the other data.
install(FILES ${PROJECT_SOURCE_DIR}/data/coorsat.db DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane)
