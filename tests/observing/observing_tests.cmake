# The observing quantities against ERFA and Swiss Ephemeris, the magnitudes
# against Swiss Ephemeris and measured magnitudes.
if(ORVANE_TEST_SWE_INCLUDE AND ORVANE_TEST_SWE_LIBRARY)
  set(ORVANE_TEST_SWE_EPHE_DIR "/usr/share/libswe/ephe" CACHE PATH "Swiss Ephemeris data for the tests")
  add_executable(observing_tests ${CMAKE_CURRENT_LIST_DIR}/observing_test.cpp ${CMAKE_CURRENT_LIST_DIR}/night_plan_test.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/magnitude_test.cpp ${CMAKE_CURRENT_LIST_DIR}/night_chart_test.cpp)
  target_include_directories(observing_tests PRIVATE ${ORVANE_TEST_SWE_INCLUDE} ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(observing_tests PRIVATE orvane_observing orvane_observations GTest::gtest_main erfa
                        ${ORVANE_TEST_SWE_LIBRARY} m)
  target_compile_definitions(observing_tests PRIVATE ORVANE_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
                             ORVANE_SWE_EPHE_DIR="${ORVANE_TEST_SWE_EPHE_DIR}")
  gtest_discover_tests(observing_tests DISCOVERY_TIMEOUT 60)
else()
  message(STATUS "observing tests skipped: libswe-dev not found")
endif()

# orvane-table's --observing rows, computed eight instants at a time,
# against the rows of one instant at a time.
add_executable(observing_rows_tests ${CMAKE_CURRENT_LIST_DIR}/observing_rows_test.cpp)
target_include_directories(observing_rows_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../core)
target_link_libraries(observing_rows_tests PRIVATE orvane_table_columns GTest::gtest_main)
target_compile_definitions(observing_rows_tests PRIVATE ORVANE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
gtest_discover_tests(observing_rows_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ORVANE_DATA=")
