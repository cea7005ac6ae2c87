# find_package(KvadronYm): libkvadron-ym as the imported targets KvadronYm::kvadron-ym (the
# shared library) and KvadronYm::kvadron-ym-static (the static one, which brings the C++
# run-time and the maths library with it).
include(${CMAKE_CURRENT_LIST_DIR}/KvadronYmTargets.cmake)
