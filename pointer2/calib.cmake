# Calibration mathematics and image helpers of the second-generation pointer program:
# vx_p2_cvutils (frame helpers on OpenCV) and vx_p2_calib (models, solver, target layout,
# calibration point routines, threshold map, pattern scan).
find_package(OpenCV REQUIRED COMPONENTS core imgproc calib3d)

add_library(vx_p2_cvutils STATIC
  cvutils/lucetra2cvutils.h
  cvutils/cvutils_log.h cvutils/cvutils_log.cpp
  cvutils/cvutils_frames.cpp
  cvutils/cvutils_median.cpp
  cvutils/cvutils_shapes.cpp
)
target_include_directories(vx_p2_cvutils PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_p2_cvutils PUBLIC opencv_core opencv_imgproc Qt6::Core)

add_library(vx_p2_calib STATIC
  calib/calib_log.h calib/calib_log.cpp
  calib/fixed_lens_model.h calib/fixed_lens_model.cpp
  calib/projective_guard.h
  calib/point_spread.h calib/point_spread.cpp
  calib/projective_map.h calib/projective_map.cpp
  calib/lens_model.h calib/lens_model.cpp
  calib/target_layout.h calib/target_layout.cpp
  calib/calib_points.h calib/calib_points.cpp
  calib/camera_mapping.h calib/camera_mapping.cpp
  calib/threshold_map.h calib/threshold_map.cpp
  calib/pattern_scan.h calib/pattern_scan.cpp
)
target_include_directories(vx_p2_calib PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_p2_calib PUBLIC vx_p2_cvutils vx_p2_screen opencv_core opencv_imgproc Qt6::Core)

vx_add_test(test_p2_cvutils SOURCES
  cvutils/tests/test_cvutils.cpp
  LIBS vx_p2_cvutils)

vx_add_test(test_p2_calib SOURCES
  calib/tests/calib_truth.h calib/tests/calib_truth.cpp
  calib/tests/test_fixed_lens_projective.cpp
  calib/tests/test_lens_model.cpp
  calib/tests/test_calib_points.cpp
  calib/tests/test_camera_mapping.cpp
  calib/tests/test_pattern_scan.cpp
  LIBS vx_p2_calib opencv_calib3d)

vx_add_bench(bench_p2_calib SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_p2_calib.cpp
  LIBS vx_p2_calib opencv_calib3d)
