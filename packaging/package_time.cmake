# Read by CPack when it packages: DEBFULLNAME and DEBEMAIL set now name the
# maintainer, over those the build was configured with.
include(${CMAKE_CURRENT_LIST_DIR}/maintainer.cmake)
t2a_maintainer(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
