include(${CMAKE_CURRENT_LIST_DIR}/sites.cmake)
