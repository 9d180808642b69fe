include(${CMAKE_CURRENT_LIST_DIR}/dates.cmake)
