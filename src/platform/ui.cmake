# Platform layer additions: the masked edit and the platform's date values.
target_sources(orvane_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mask_edit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mask_edit.h
  ${CMAKE_CURRENT_LIST_DIR}/date_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/date_values.h
)
