# Sets fonttools_python to a Python that has fontTools (a version manager's
# python3 on PATH may not; Debian's python3-fonttools is the system's), or to
# "" where none has.
set(fonttools_python "")
find_program(TALVENOR_PATH_PYTHON3 python3)
foreach(candidate IN ITEMS "${TALVENOR_PATH_PYTHON3}" /usr/bin/python3)
  if(NOT fonttools_python AND candidate AND EXISTS "${candidate}")
    execute_process(COMMAND "${candidate}" -c "import fontTools.subset"
                    RESULT_VARIABLE no_fonttools OUTPUT_QUIET ERROR_QUIET)
    if(NOT no_fonttools)
      set(fonttools_python "${candidate}")
    endif()
  endif()
endforeach()
