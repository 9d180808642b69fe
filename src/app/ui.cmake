# The application shell: start-up, the frame window and the About box; the
# executable orvane.
target_sources(orvane_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/about_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_icon.cpp
)

add_executable(orvane ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(orvane PRIVATE orvane_ui)
install(TARGETS orvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The user guide, found by the help viewer beside the data or in the
# installed data directory.
install(FILES ${PROJECT_SOURCE_DIR}/data/ORVGUIDE.HLP DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane)
