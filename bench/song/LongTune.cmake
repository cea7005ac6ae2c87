# Writes OUTPUT: the tune SOURCE with the rows of its order list after "loop" played COUNT times,
# so that a benchmark has a song whose loop lasts many minutes of the game's own music. The
# order list is the source's last block.
# cmake -DSOURCE=... -DOUTPUT=... -DCOUNT=... -P LongTune.cmake
file(READ ${SOURCE} _text)
string(REGEX MATCH "\n[ \t]*loop[ \t]*\n" _loop_row "${_text}")
if(NOT _loop_row)
    message(FATAL_ERROR "${SOURCE}: no loop row in its order list")
endif()
string(FIND "${_text}" "${_loop_row}" _at)
string(LENGTH "${_loop_row}" _row_length)
math(EXPR _loop_at "${_at} + ${_row_length}")
string(SUBSTRING "${_text}" 0 ${_loop_at} _head)
string(SUBSTRING "${_text}" ${_loop_at} -1 _loop)
set(_long "${_head}")
foreach(_pass RANGE 1 ${COUNT})
    string(APPEND _long "${_loop}")
endforeach()
file(WRITE ${OUTPUT} "${_long}")
