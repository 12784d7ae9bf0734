# The error dialog itself (error_dialog.h/.cpp) is built into kf_core_app,
# listed in core/CMakeLists.txt, because global_dialogs.cpp of that target
# creates F_Erro. The accounting inconsistency window stands on the base forms
# and the report layer, which both link kf_core_app, so it is a library of its
# own above them; InstalaJanelaInconsistencias() hands it to the dialog.
if(NOT TARGET kf_error_dialog)
  add_library(kf_error_dialog STATIC
    ${PROJECT_SOURCE_DIR}/core/forms/inconsistency_window.cpp
    ${PROJECT_SOURCE_DIR}/core/forms/inconsistency_window.h
    ${PROJECT_SOURCE_DIR}/core/forms/inconsistency_report.cpp)
  target_include_directories(kf_error_dialog PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(kf_error_dialog PUBLIC kf_core_forms kf_core_report kf_core_app Qt6::PrintSupport)
endif()
