# Writes the build's commit into OUT (a C++ source) at every build, rewriting the file only when
# the commit or the tree's state changed, so an unchanged tree rebuilds nothing. Without git, or
# outside a git checkout, the commit is "unknown".
#   cmake -DSOURCE_DIR=... -DOUT=... -P build_id.cmake
set(commit "unknown")
set(modified 0)
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
    OUTPUT_VARIABLE head RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(rc EQUAL 0 AND head)
    set(commit "${head}")
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
      OUTPUT_VARIABLE changes RESULT_VARIABLE rc ERROR_QUIET)
    if(rc EQUAL 0 AND changes)
      set(modified 1)
    endif()
  endif()
endif()
if(modified)
  set(modified true)
else()
  set(modified false)
endif()
set(text "// Written by cmake/build_id.cmake at build time.\nnamespace app {\nextern const char* const kBuildCommit;\nextern const bool kBuildModified;\nconst char* const kBuildCommit = \"${commit}\";\nconst bool kBuildModified = ${modified};\n}  // namespace app\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE ${OUT} "${text}")
endif()
