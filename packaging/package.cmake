# SPDX-License-Identifier: MIT
# The Debian package: cpack -G DEB in a build configured with the package preset
# (scripts/package.sh does both).
set(CPACK_PACKAGE_NAME psytests)
set(CPACK_PACKAGE_VENDOR "The psytests developers")
set(CPACK_PACKAGE_CONTACT "The psytests developers <psytests@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ten short psychological self-assessment tests")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop program with a Russian interface: ten short psychological\n"
    "self-assessment tests. It asks each test's questions one at a time, adds up\n"
    "the scores of the answers chosen and shows the verdict for the total.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The whole project, plus the component of files only the package carries.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")

# A native package: made from this source tree by its own developers, so its
# version is the project's and there is no Debian revision.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://example.org/psytests)
# Libraries from dpkg-shlibdeps; what is loaded at run time by name, here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
