# cmake -DINPUT=FILE -DOUTPUT=FILE.gz -P GzipFile.cmake: compresses as Debian wants manual pages
# and changelogs, at the best level and without the name and time stamp (reproducible).
execute_process(COMMAND gzip -9 -n -c ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "gzip ${INPUT}: ${_result}")
endif()
