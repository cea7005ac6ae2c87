# One sanitizer set for the whole build, so libraries and tests agree.
if(KVADRON_SANITIZE STREQUAL "address")
    set(_kvadron_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
elseif(KVADRON_SANITIZE STREQUAL "thread")
    set(_kvadron_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT KVADRON_SANITIZE STREQUAL "")
    message(FATAL_ERROR "KVADRON_SANITIZE must be empty, 'address' or 'thread'")
endif()

if(KVADRON_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "KVADRON_FUZZ needs clang (CXX=clang++)")
    endif()
    set(_kvadron_san -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                     -fno-omit-frame-pointer)
endif()

if(_kvadron_san)
    add_compile_options(${_kvadron_san})
    add_link_options(${_kvadron_san})
endif()
