# Tests of the windowed program (Qt Test, offscreen), one executable per
# area, each run by CTest.
find_package(Qt6 6.4 REQUIRED COMPONENTS Test)

add_library(orvane_ui_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/position_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_fixture.cpp
)
target_include_directories(orvane_ui_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(orvane_ui_test_support PUBLIC orvane_app Qt6::Test)
target_compile_definitions(orvane_ui_test_support PRIVATE ORVANE_SITE_TABLE="${PROJECT_SOURCE_DIR}/data/coorsat.db")

foreach(name frame document file fit go)
  add_executable(ui_${name}_test ${CMAKE_CURRENT_LIST_DIR}/${name}_test.cpp)
  target_link_libraries(ui_${name}_test PRIVATE orvane_ui_test_support)
  target_compile_definitions(ui_${name}_test PRIVATE ORVANE_GUIDE="${PROJECT_SOURCE_DIR}/data/ORVGUIDE.HLP")
  add_test(NAME ui_${name} COMMAND ui_${name}_test)
  # ORVANE_DATA emptied: the tests' own directories are the only data.
  set_tests_properties(ui_${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVANE_DATA=" TIMEOUT 120)
endforeach()

# The memory of a window line, in a process of its own.
add_executable(ui_line_memory_test ${CMAKE_CURRENT_LIST_DIR}/line_memory_test.cpp)
target_link_libraries(ui_line_memory_test PRIVATE orvane_ui_test_support)
add_test(NAME ui_line_memory COMMAND ui_line_memory_test)
set_tests_properties(ui_line_memory PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVANE_DATA=" TIMEOUT 120)

# Go to a text file writes the bytes of orvane-table.
target_compile_definitions(ui_go_test PRIVATE ORVANE_TABLE="$<TARGET_FILE:orvane-table>")
add_dependencies(ui_go_test orvane-table)

# The real executable started under Xvfb: the start-up error report and a
# normal start and exit (skipped without xvfb-run and xdotool).
add_executable(write-ui-position-files ${CMAKE_CURRENT_LIST_DIR}/write_position_files_main.cpp)
target_link_libraries(write-ui-position-files PRIVATE orvane_ui_test_support)
add_test(NAME ui_startup_process
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/startup_process.sh $<TARGET_FILE:orvane> $<TARGET_FILE:orvane-table>
          $<TARGET_FILE:write-ui-position-files> ${CMAKE_CURRENT_BINARY_DIR}/startup_process)
set_tests_properties(ui_startup_process PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 ENVIRONMENT "ORVANE_DATA=")

# The real executable saving under a file-size limit (ulimit -f), under Xvfb.
add_test(NAME ui_save_limit_process
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/save_limit_process.sh $<TARGET_FILE:orvane>
          $<TARGET_FILE:write-ui-position-files> ${CMAKE_CURRENT_BINARY_DIR}/save_limit_process)
set_tests_properties(ui_save_limit_process PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 ENVIRONMENT "ORVANE_DATA=")

# Screenshots of the program under Xvfb (scripts/screenshot). The target
# "screenshots" draws them anew into docs/ from the shipped data, so that the
# pictures follow the program and its data.
add_executable(orvane-screenshot ${CMAKE_CURRENT_LIST_DIR}/screenshot_main.cpp)
target_link_libraries(orvane-screenshot PRIVATE orvane_ui_test_support)
file(GLOB orvane_shipped_data ${PROJECT_SOURCE_DIR}/data/*.XYZ ${PROJECT_SOURCE_DIR}/data/ORVGUIDE.HLP
     ${PROJECT_SOURCE_DIR}/data/coorsat.db)
# Pictures of the chart window (offscreen): fitted, mirrored, turned, close
# about Jupiter, and printed.
add_executable(orvane-chart-screenshot ${CMAKE_CURRENT_LIST_DIR}/chart_screenshot_main.cpp
                                       ${CMAKE_CURRENT_LIST_DIR}/screenshot_frame.cpp)
target_link_libraries(orvane-chart-screenshot PRIVATE orvane_app)
add_custom_target(screenshots
  COMMAND ${CMAKE_COMMAND} -E env ORVANE_SCREENSHOT_TOOL=$<TARGET_FILE:orvane-screenshot>
          sh ${PROJECT_SOURCE_DIR}/scripts/screenshot ${PROJECT_SOURCE_DIR}/docs
  COMMAND $<TARGET_FILE:orvane-chart-screenshot> ${PROJECT_SOURCE_DIR}/data ${PROJECT_SOURCE_DIR}/docs/chart-window
  DEPENDS orvane-screenshot orvane-chart-screenshot ${orvane_shipped_data} ${PROJECT_SOURCE_DIR}/scripts/screenshot
  COMMENT "Pictures of the program and of its charts on the shipped data into docs/"
  VERBATIM)

# Each subsystem's own window tests, which may link orvane_ui_test_support
# (stand-in position files, answering modal boxes).
include(${CMAKE_CURRENT_LIST_DIR}/dates.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sites.cmake)

# The chart window over the shipped position files.
add_executable(ui_chart_window_test ${CMAKE_CURRENT_LIST_DIR}/chart_window_test.cpp)
target_link_libraries(ui_chart_window_test PRIVATE orvane_ui_test_support Qt6::Svg)
target_compile_definitions(ui_chart_window_test PRIVATE ORVANE_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
                           ORVANE_GUIDE="${PROJECT_SOURCE_DIR}/data/ORVGUIDE.HLP")
add_test(NAME ui_chart_window COMMAND ui_chart_window_test)
set_tests_properties(ui_chart_window PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)

# The Plan window over the shipped position files.
add_executable(ui_plan_window_test ${CMAKE_CURRENT_LIST_DIR}/plan_window_test.cpp)
target_link_libraries(ui_plan_window_test PRIVATE orvane_ui_test_support)
target_compile_definitions(ui_plan_window_test PRIVATE ORVANE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
add_test(NAME ui_plan_window COMMAND ui_plan_window_test)
set_tests_properties(ui_plan_window PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)

# A picture of the Plan window (offscreen; for the documentation):
# build/tests/orvane-plan-screenshot data docs/orvane-plan-window.png
add_executable(orvane-plan-screenshot ${CMAKE_CURRENT_LIST_DIR}/plan_screenshot_main.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/screenshot_frame.cpp)
target_link_libraries(orvane-plan-screenshot PRIVATE orvane_app)
# A picture of the Observations window (offscreen; for the documentation):
# build/tests/orvane-observations-screenshot data docs/observations-window.png
add_executable(orvane-observations-screenshot ${CMAKE_CURRENT_LIST_DIR}/observations_screenshot_main.cpp
                                              ${CMAKE_CURRENT_LIST_DIR}/screenshot_frame.cpp)
target_link_libraries(orvane-observations-screenshot PRIVATE orvane_app)


# The pictures in docs/ are those the program draws now: each drawn again and
# compared byte for byte (skipped without xvfb-run).
if(TARGET orvane-plan AND TARGET orvane-table)
  add_test(NAME docs_pictures
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/docs_pictures.sh ${PROJECT_SOURCE_DIR} $<TARGET_FILE:orvane-screenshot>
            $<TARGET_FILE:orvane-chart-screenshot> $<TARGET_FILE:orvane-plan-screenshot> $<TARGET_FILE:orvane-table>
            $<TARGET_FILE:orvane-plan> $<TARGET_FILE:orvane-observations-screenshot> ${CMAKE_CURRENT_BINARY_DIR}/docs-pictures)
  set_tests_properties(docs_pictures PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 ENVIRONMENT "ORVANE_DATA=")
endif()

# The Observations window over the shipped position files, read back
# against orvane-oc run on the same file.
add_executable(ui_observations_window_test ${CMAKE_CURRENT_LIST_DIR}/observations_window_test.cpp)
target_link_libraries(ui_observations_window_test PRIVATE orvane_ui_test_support)
target_compile_definitions(ui_observations_window_test PRIVATE ORVANE_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
                           ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ORVANE_OC="$<TARGET_FILE:orvane-oc>")
add_dependencies(ui_observations_window_test orvane-oc)
add_test(NAME ui_observations_window COMMAND ui_observations_window_test)
set_tests_properties(ui_observations_window PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 180)

# Refit... with a stand-in orvane-fit, and the data folder chooser.
add_executable(ui_observations_refit_test ${CMAKE_CURRENT_LIST_DIR}/observations_refit_test.cpp)
target_link_libraries(ui_observations_refit_test PRIVATE orvane_ui_test_support)
target_compile_definitions(ui_observations_refit_test PRIVATE ORVANE_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
                           ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
if(TARGET orvane-fit)
  target_compile_definitions(ui_observations_refit_test PRIVATE ORVANE_FIT_DIR="$<TARGET_FILE_DIR:orvane-fit>")
  add_dependencies(ui_observations_refit_test orvane-fit)
endif()
add_test(NAME ui_observations_refit COMMAND ui_observations_refit_test)
set_tests_properties(ui_observations_refit PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVANE_DATA=" TIMEOUT 600)
