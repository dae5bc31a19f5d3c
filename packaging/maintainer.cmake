# t2a_maintainer(VAR DEFAULT): the maintainer as Debian's tools take it from
# the environment, "DEBFULLNAME <DEBEMAIL>", into VAR. DEBEMAIL may itself be
# "Name <address>", whose name DEBFULLNAME overrides. Without DEBEMAIL, VAR
# is DEFAULT. Used when the build is configured and again when it is packaged.
function(t2a_maintainer var default)
  set(address "$ENV{DEBEMAIL}")
  set(name "$ENV{DEBFULLNAME}")
  if(address MATCHES "^(.*[^ ]) *<([^<>]*)>$")
    if(name STREQUAL "")
      set(name "${CMAKE_MATCH_1}")
    endif()
    set(address "${CMAKE_MATCH_2}")
  endif()
  if(address STREQUAL "")
    set(${var} "${default}" PARENT_SCOPE)
    return()
  endif()
  if(name STREQUAL "")
    set(name "tle2amsat developers")
  endif()
  set(${var} "${name} <${address}>" PARENT_SCOPE)
endfunction()
