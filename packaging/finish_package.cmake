# Run by CPack on the staged files before it builds the package: the
# program loses its .comment section (the compilers' version strings, which
# a package does not ship), and the changelog is written beside the
# copyright file as a native package has it, its maintainer line the
# package's Maintainer, compressed as Debian's tools do (gzip -9n).
file(GLOB_RECURSE programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/tle2amsat)
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_T2A_OBJCOPY} --remove-section=.comment ${program}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy ${program} failed")
  endif()
endforeach()

file(GLOB_RECURSE copyrights ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/tle2amsat/copyright)
foreach(copyright ${copyrights})
  get_filename_component(folder ${copyright} DIRECTORY)
  file(READ ${CPACK_T2A_CHANGELOG} text)
  string(REPLACE "@MAINTAINER@" "${CPACK_DEBIAN_PACKAGE_MAINTAINER}" text "${text}")
  file(WRITE ${folder}/changelog "${text}")
  execute_process(COMMAND gzip -9nf ${folder}/changelog RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${folder}/changelog failed")
  endif()
  file(CHMOD ${folder}/changelog.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
